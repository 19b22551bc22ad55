#pragma once

#include "app/native/XConnection.h"

#include <functional>

namespace ORVELA
{

/** Tells whenever a compositing manager starts, stops or is replaced: the owner of the
    _NET_WM_CM_Sn selection changes, which XFixes reports. Without XFixes it reports nothing. */
class CompositorWatch final : private XConnection::Listener
{
public:
    CompositorWatch (XConnection& connection, std::function<void()> changed);

private:
    void take (const _XEvent& event) override;
    void deliver() override;

    std::function<void()> changed;
    int xfixesEventBase = -1;
    bool ownerChanged = false;
};

} // namespace ORVELA
