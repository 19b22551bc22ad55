/*
 * Listens on the shared connection for XFixes ownership events of one selection and turns them
 * into a callback. take() only sets a flag and deliver() clears it and calls back, so several
 * events taken before one deliver() give a single call.
 */
#include "app/native/CompositorWatch.h"

#include <utility>

// After JUCE: Xlib's macros (KeyPress, None, Bool) would clash with JUCE's names.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace ORVELA
{

CompositorWatch::CompositorWatch (XConnection& connection, std::function<void()> changedCallback)
    : changed (std::move (changedCallback))
{
    if (! connection.isOpen())
        return;

    auto* display = connection.getDisplay();
    int errorBase = 0;

    if (! XFixesQueryExtension (display, &xfixesEventBase, &errorBase))
    {
        xfixesEventBase = -1;
        return;
    }

    // The selection is named per screen: on screen 0 it is _NET_WM_CM_S0.
    const auto selection = connection.atom ("_NET_WM_CM_S" + juce::String (connection.getScreen()));
    // A compositor that crashes names no new owner, so its window's destruction and its client's
    // closing are selected too.
    XFixesSelectSelectionInput (display, connection.getRoot(), selection,
                                XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                    XFixesSelectionClientCloseNotifyMask);
    connection.addListener (*this);
    connection.flush();
}

void CompositorWatch::take (const XEvent& event)
{
    if (event.type == xfixesEventBase + XFixesSelectionNotify)
        ownerChanged = true;
}

void CompositorWatch::deliver()
{
    if (std::exchange (ownerChanged, false) && changed)
        changed();
}

} // namespace ORVELA
