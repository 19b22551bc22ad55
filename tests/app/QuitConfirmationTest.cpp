// Every way of asking the program to quit: the operating system's quit request to the
// application, the window's own close request and the content's close button. With a countdown
// running or paused each asks first; otherwise the program quits at once.
//
// A quit request cannot be taken back inside a process, so each case runs in a process of its
// own (CTest runs every case of a parameterised test separately).

#include "app/ORVELAApplication.h"
#include "content/ORVELAContent.h"
#include "support/MessageLoop.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ORVELA
{
namespace
{
    enum class Request
    {
        operatingSystem, // ORVELAApplication::systemRequestedQuit
        windowClose,     // MainWindow::closeButtonPressed
        closeButton      // the content's close button
    };

    enum class Answer
    {
        none, // no confirmation expected
        quit,
        cancel
    };

    struct Case
    {
        const char* name;
        Request request;
        TimerState countdown;
        Answer answer;
        bool quits;

        friend void PrintTo (const Case& c, std::ostream* os) { *os << c.name; }
    };

    const Case cases[] = {
        {"SystemReady", Request::operatingSystem, TimerState::ready, Answer::none, true},
        {"SystemRunningCancel", Request::operatingSystem, TimerState::running, Answer::cancel, false},
        {"SystemRunningQuit", Request::operatingSystem, TimerState::running, Answer::quit, true},
        {"SystemPausedCancel", Request::operatingSystem, TimerState::paused, Answer::cancel, false},
        {"SystemPausedQuit", Request::operatingSystem, TimerState::paused, Answer::quit, true},
        {"WindowReady", Request::windowClose, TimerState::ready, Answer::none, true},
        {"WindowRunningCancel", Request::windowClose, TimerState::running, Answer::cancel, false},
        {"WindowPausedQuit", Request::windowClose, TimerState::paused, Answer::quit, true},
        {"CloseButtonRunningCancel", Request::closeButton, TimerState::running, Answer::cancel, false},
        {"CloseButtonPausedQuit", Request::closeButton, TimerState::paused, Answer::quit, true},
    };

    MainWindow* findMainWindow()
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* window = dynamic_cast<MainWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                return window;

        return nullptr;
    }

    juce::AlertWindow* openConfirmation()
    {
        test::deliverPostedMessages(); // the box opens asynchronously
        return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    }

    /** The text of the box's accessible label, which JUCE makes of its title and message. */
    juce::String messageOf (const juce::AlertWindow& box)
    {
        for (auto* child : box.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->getText();

        return {};
    }

    bool quitRequested() { return juce::MessageManager::getInstance()->hasStopMessageBeenSent(); }

    class QuitConfirmationTest : public ::testing::TestWithParam<Case>
    {
    protected:
        test::TemporaryHome home;
        ORVELAApplication application;

        void TearDown() override
        {
            if (auto* box = juce::Component::getCurrentlyModalComponent())
                box->exitModalState (0);

            test::deliverPostedMessages();
            application.shutdown();
        }

        /** Brings the window's countdown into a state through the content's own operations. */
        static void prepareCountdown (ORVELAContent& content, TimerState state)
        {
            if (state == TimerState::ready)
                return;

            content.startTimerFromControls();

            if (state == TimerState::paused)
                content.togglePause();

            ASSERT_EQ (content.getTimerState(), state);
        }

        void sendRequest (Request request, MainWindow& window)
        {
            switch (request)
            {
                case Request::operatingSystem:
                    application.systemRequestedQuit();
                    break;
                case Request::windowClose:
                    window.closeButtonPressed();
                    break;
                case Request::closeButton:
                    window.getContent()->actions.closeRequested();
                    break;
            }
        }
    };
} // namespace

TEST_P (QuitConfirmationTest, AsksOnlyWhileACountdownRunsOrIsPaused)
{
    const auto& c = GetParam();
    ASSERT_FALSE (quitRequested()) << "each case needs a process of its own";

    application.initialise ({});
    auto* window = findMainWindow();
    ASSERT_NE (window, nullptr);
    auto& content = *window->getContent();
    prepareCountdown (content, c.countdown);

    sendRequest (c.request, *window);
    auto* box = openConfirmation();

    if (c.answer == Answer::none)
    {
        EXPECT_EQ (box, nullptr) << "no confirmation";
        EXPECT_TRUE (quitRequested());
        return;
    }

    ASSERT_NE (box, nullptr) << "the confirmation did not open";
    EXPECT_FALSE (quitRequested()) << "nothing quits before the answer";
    EXPECT_EQ (box->getName(), "ORVELA Timer");
    EXPECT_EQ (box->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (messageOf (*box), "ORVELA Timer. Timer is running.\nQuit ORVELA Timer?") << "title. message";
    ASSERT_NE (box->getButton ("Quit"), nullptr);
    ASSERT_NE (box->getButton ("Cancel"), nullptr);
    EXPECT_EQ (content.getTimerState(), c.countdown) << "the countdown goes on while the box is open";

    box->getButton (c.answer == Answer::quit ? "Quit" : "Cancel")->triggerClick();

    EXPECT_TRUE (test::deliverMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }))
        << "the box closed";
    EXPECT_EQ (quitRequested(), c.quits);
    EXPECT_EQ (content.getTimerState(), c.countdown);
}

std::string caseName (const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P (Requests, QuitConfirmationTest, ::testing::ValuesIn (cases), caseName);

} // namespace ORVELA
