#include "app/native/UpdateCloseRequest.h"

namespace ORVELA
{

// A running program's file can be replaced on Linux: an update closes nothing.
void listenForUpdateCloseRequest() {}

} // namespace ORVELA
