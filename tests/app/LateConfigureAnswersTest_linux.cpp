// The deciding part of our JUCE patch for the Linux peer's ConfigureNotify handling
// (patches/juce-linux-window-place-late-answers.patch), which adds this header to JUCE.
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_basics/native/juce_LateConfigureAnswers_linux.h>

#include <gtest/gtest.h>

#include <vector>

namespace ORVELA
{
namespace
{
    using Rect = juce::Rectangle<int>;

    // Three frames of a shrink about one centre, then the ghost it ends at.
    const Rect frame1{110, 111, 480, 499}, frame2{133, 134, 435, 453}, frame3{180, 184, 340, 352},
        ghost{225, 230, 250, 260};

    /** A window that asked for the given rectangles, one every 16 ms from time 0. */
    juce::LateConfigureAnswers askedFor (const std::vector<Rect>& requests)
    {
        juce::LateConfigureAnswers answers;
        double time = 0.0;

        for (const auto& r : requests)
            answers.requested (r, time += 16.0);

        return answers;
    }
} // namespace

TEST (LateConfigureAnswers, TellsReadingsOfEarlierRequestsFromTheLatestAndFromMovesByOthers)
{
    struct Case
    {
        const char* what;
        Rect shown;
        bool late;
    };

    const Case cases[] = {
        {"an early frame, after the ghost was asked for", frame1, true},
        {"a later frame", frame3, true},
        {"the ghost itself", ghost, false},
        {"a place never asked for (the user, or the window manager)", {300, 40, 250, 260}, false},
        {"a frame's size at a place never asked for", {0, 0, 435, 453}, false},
        {"the size of one frame at the place of the next (read in two requests)", {180, 184, 435, 453}, true},
    };

    for (const auto& c : cases)
    {
        auto answers = askedFor ({frame1, frame2, frame3, ghost});
        EXPECT_EQ (answers.isLateAnswer (c.shown, 100.0), c.late) << c.what;
    }
}

TEST (LateConfigureAnswers, AWindowManagersRefusalOfHalfTheLatestRequestIsTaken)
{
    // The window shrinks from its full size into the ghost (and grows back); the window manager
    // carries out one half of the requests and refuses the other. A reading that keeps the latest
    // request's half is its answer, not a late one.
    const Rect full{100, 100, 500, 520};
    const std::vector<Rect> shrink{full, frame1, frame2, frame3, ghost};
    const std::vector<Rect> shrinkAndGrow{full, frame1, frame2, frame3, ghost, frame3, frame2, frame1, full};

    struct Case
    {
        const char* what;
        std::vector<Rect> requests;
        Rect shown;
        bool late;
    };

    const Case cases[] = {
        {"the moves carried out, the resizes refused", shrink, full.withPosition (ghost.getPosition()), false},
        {"the moves back to the full place refused, the resizes carried out", shrinkAndGrow,
         full.withPosition (ghost.getPosition()), false},
        {"an earlier frame's place at the size kept: still late", shrink, full.withPosition (frame1.getPosition()),
         true},
    };

    for (const auto& c : cases)
    {
        auto answers = askedFor (c.requests);
        EXPECT_EQ (answers.isLateAnswer (c.shown, 200.0), c.late) << c.what;
    }
}

TEST (LateConfigureAnswers, AnEarlierRequestReadAgainAfterTheLatestIsStillLate)
{
    // A window manager may carry out an old request again (from the size hints it also set).
    auto answers = askedFor ({frame1, frame2, frame3, ghost});

    EXPECT_FALSE (answers.isLateAnswer (ghost, 100.0));
    EXPECT_TRUE (answers.isLateAnswer (frame2, 120.0));
    EXPECT_TRUE (answers.isLateAnswer (frame1, 130.0));
    EXPECT_FALSE (answers.isLateAnswer (ghost, 140.0));
}

TEST (LateConfigureAnswers, OldRequestsAreForgotten)
{
    auto answers = askedFor ({frame1, frame2, ghost});

    EXPECT_TRUE (answers.isLateAnswer (frame2, 48.0 + juce::LateConfigureAnswers::keepMs - 40.0));
    EXPECT_FALSE (answers.isLateAnswer (frame2, 48.0 + juce::LateConfigureAnswers::keepMs));
}

TEST (LateConfigureAnswers, WithoutRequestsEveryReadingIsTaken)
{
    juce::LateConfigureAnswers answers;
    EXPECT_FALSE (answers.isLateAnswer (ghost, 0.0));
}

} // namespace ORVELA
