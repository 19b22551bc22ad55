#include "app/native/DesktopWatcher.h"

#include "app/native/HiddenWindow_windows.h"

#include <windows.h>

namespace ORVELA
{

/** Windows tells JUCE what the X desktop must be watched for: JUCE's displays leave the taskbar
    out of each user area, the desktop always composites, and the pointer's crossings reach the
    window itself. What is left is the pointer's motion while a resting ghost sleeps: the mouse's
    raw input, which the system sends to a message-only window of ours wherever the pointer is and
    whichever program has the focus (RIDEV_INPUTSINK), only while watching. A pointer placed by a
    program (SetCursorPos, as remote-desktop tools move it) makes no raw input, so
    pointerMovedUnreported() compares where it stands. The system sends a process's raw mouse
    input to one window only, so a process has one such watch (the program has one window). */
class DesktopWatcher::Watches
{
public:
    explicit Watches (std::function<void()> movedToCall);
    ~Watches();

    bool watchMotion (bool shouldWatch);
    bool pointerMovedUnreported();

private:
    static LRESULT CALLBACK receive (HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool receiveRawMouseInput (bool shouldReceive);
    void rawInputArrived();

    std::function<void()> moved;
    HWND sink = nullptr;
    bool watching = false;
    POINT pointerWhenLastAsked{};
};

namespace
{
    constexpr USHORT genericDesktopUsagePage = 0x01, mouseUsage = 0x02;
} // namespace

DesktopWatcher::Watches::Watches (std::function<void()> movedToCall)
    : moved (std::move (movedToCall))
    , sink (createHiddenWindow (L"ORVELAPointerMotionWatch", receive, HWND_MESSAGE))
{
    if (sink != nullptr)
        ::SetWindowLongPtrW (sink, GWLP_USERDATA, reinterpret_cast<LONG_PTR> (this));
}

DesktopWatcher::Watches::~Watches()
{
    watchMotion (false);

    if (sink != nullptr)
        ::DestroyWindow (sink);
}

bool DesktopWatcher::Watches::watchMotion (bool shouldWatch)
{
    if (sink == nullptr)
        return false;

    if (watching != shouldWatch)
    {
        watching = receiveRawMouseInput (shouldWatch) && shouldWatch;

        if (watching)
            ::GetCursorPos (&pointerWhenLastAsked);
    }

    return watching;
}

bool DesktopWatcher::Watches::pointerMovedUnreported()
{
    POINT pointer{};

    // No position while the secure desktop (a lock screen, an elevation prompt) has the input.
    if (! watching || ! ::GetCursorPos (&pointer))
        return false;

    const auto movedSinceAsked = pointer.x != pointerWhenLastAsked.x || pointer.y != pointerWhenLastAsked.y;
    pointerWhenLastAsked = pointer;
    return movedSinceAsked;
}

bool DesktopWatcher::Watches::receiveRawMouseInput (bool shouldReceive)
{
    const RAWINPUTDEVICE mouse{genericDesktopUsagePage, mouseUsage,
                               shouldReceive ? (DWORD) RIDEV_INPUTSINK : (DWORD) RIDEV_REMOVE,
                               shouldReceive ? sink : nullptr};
    return ::RegisterRawInputDevices (&mouse, 1, sizeof (mouse)) != FALSE;
}

void DesktopWatcher::Watches::rawInputArrived()
{
    // One motion is enough: the engine stops the watch from the callback, and the input that
    // was queued meanwhile means nothing any more.
    if (watching && moved)
        moved();
}

LRESULT CALLBACK DesktopWatcher::Watches::receive (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_INPUT goes to DefWindowProc as well: the system frees the input's data there.
    const auto result = ::DefWindowProcW (window, message, wParam, lParam);

    if (message == WM_INPUT)
        if (auto* watches = reinterpret_cast<Watches*> (::GetWindowLongPtrW (window, GWLP_USERDATA)))
            watches->rawInputArrived();

    return result;
}

//==============================================================================
DesktopWatcher::DesktopWatcher (Callbacks callbacks)
    : watches (std::make_unique<Watches> (std::move (callbacks.pointerMoved)))
{
}

DesktopWatcher::~DesktopWatcher() = default;

std::vector<juce::Rectangle<int>> DesktopWatcher::readWorkAreas() { return {}; }

void DesktopWatcher::watchPointerCrossings (void*) {}

bool DesktopWatcher::watchPointerMotion (bool shouldWatch) { return watches->watchMotion (shouldWatch); }

bool DesktopWatcher::pointerMovedUnreported() { return watches->pointerMovedUnreported(); }

std::optional<juce::Rectangle<int>> DesktopWatcher::watchedWindowBounds() { return std::nullopt; }

} // namespace ORVELA
