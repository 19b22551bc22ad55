#pragma once

#include <utility>

namespace ORVELA
{

/** Calls one of the content's Actions when the window filled it in; an empty one is skipped. */
template <typename Callback, typename... Arguments> void callIfSet (const Callback& callback, Arguments&&... arguments)
{
    if (callback != nullptr)
        callback (std::forward<Arguments> (arguments)...);
}

} // namespace ORVELA
