// The pointer's motion while a resting ghost sleeps: the mouse's own input (sent here with
// SendInput, which reaches the system as a mouse's does) is reported only while watched, and a
// pointer placed by a program is found by asking.

#include "app/native/DesktopWatcher.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace ORVELA
{
namespace
{
    /** Moves the pointer a little, as a mouse would: to absolute places in turn, so that every
        call moves it, wherever it stood. */
    void sendMouseMotion()
    {
        static int step = 0;
        const auto x = 200 + 20 * (++step % 8), y = 200;

        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dx = ::MulDiv (x, 65536, ::GetSystemMetrics (SM_CXSCREEN));
        input.mi.dy = ::MulDiv (y, 65536, ::GetSystemMetrics (SM_CYSCREEN));
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        ::SendInput (1, &input, sizeof (input));
    }

    /** Delivers messages for a while: nothing can be waited for when nothing must happen. */
    void deliverMessagesFor (int milliseconds)
    {
        test::deliverMessagesUntil ([] { return false; }, milliseconds);
    }

    /** Wine sends the mouse's raw input to no process while no window has the foreground, which
        one always has on Windows (a test run without a window in front can leave it so). */
    struct ForegroundWindow
    {
        HWND window = ::CreateWindowExW (WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr,
                                         nullptr, ::GetModuleHandleW (nullptr), nullptr);

        ForegroundWindow() { ::SetForegroundWindow (window); }
        ~ForegroundWindow() { ::DestroyWindow (window); }
    };

    struct WatchedDesktop
    {
        ForegroundWindow foreground;
        int motions = 0;
        DesktopWatcher watcher{{{}, {}, {}, {}, [this] { ++motions; }}};
    };
} // namespace

TEST (DesktopWatcherTest, ReportsTheMousesMotionOnlyWhileWatching)
{
    WatchedDesktop desktop;

    sendMouseMotion();
    deliverMessagesFor (200);
    EXPECT_EQ (desktop.motions, 0) << "not watched yet";

    ASSERT_TRUE (desktop.watcher.watchPointerMotion (true));
    sendMouseMotion();
    EXPECT_TRUE (test::deliverMessagesUntil ([&] { return desktop.motions > 0; }));

    EXPECT_FALSE (desktop.watcher.watchPointerMotion (false));
    deliverMessagesFor (100);
    desktop.motions = 0;
    sendMouseMotion();
    deliverMessagesFor (200);
    EXPECT_EQ (desktop.motions, 0) << "no longer watched";
}

TEST (DesktopWatcherTest, FindsAPointerPlacedByAProgramOnceWhileWatching)
{
    WatchedDesktop desktop;
    ::SetCursorPos (300, 300);
    EXPECT_FALSE (desktop.watcher.pointerMovedUnreported()) << "not watched";

    ASSERT_TRUE (desktop.watcher.watchPointerMotion (true));
    EXPECT_FALSE (desktop.watcher.pointerMovedUnreported()) << "where it stood when the watch began";

    ::SetCursorPos (340, 320);
    EXPECT_TRUE (desktop.watcher.pointerMovedUnreported());
    EXPECT_FALSE (desktop.watcher.pointerMovedUnreported()) << "told once";

    desktop.watcher.watchPointerMotion (false);
    ::SetCursorPos (380, 320);
    EXPECT_FALSE (desktop.watcher.pointerMovedUnreported()) << "no longer watched";
}

} // namespace ORVELA
