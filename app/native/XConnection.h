#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

// Xlib's types, declared without its header: its macros (KeyPress, None, Bool) clash with JUCE's.
struct _XDisplay;
union _XEvent;

namespace ORVELA
{

/** An X connection of the program's own, apart from JUCE's, whose socket wakes the message loop
    only when an event arrives. Listeners select the events they want and take them in the order
    they were added; once the queue is empty each delivers what it gathered, so a burst of events
    of one kind reaches a callback once. Without an X server it is closed and does nothing. */
class XConnection final
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void take (const _XEvent& event) = 0; ///< one event from the queue
        virtual void deliver() = 0;                   ///< the queue is empty: report what was taken
    };

    XConnection();
    ~XConnection();

    bool isOpen() const { return display != nullptr; }
    _XDisplay* getDisplay() const { return display; }
    unsigned long getRoot() const { return root; }
    int getScreen() const { return screen; }

    /** Starts handing events to the listener, which must outlive this connection's use. */
    void addListener (Listener& listener);

    unsigned long atom (const juce::String& name) const;

    /** A whole property of 32-bit items, or nothing when the window lacks it. */
    std::vector<long> readCardinals (unsigned long window, unsigned long property) const;

    /** Where the X server says the window stands and how large it is, in physical pixels (read in
        two requests, so a window manager may change the window in between). */
    std::optional<juce::Rectangle<int>> boundsOf (unsigned long window) const;

    void flush() const;

private:
    void handlePendingEvents();

    _XDisplay* display = nullptr;
    unsigned long root = 0;
    int screen = 0;
    std::vector<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XConnection)
};

} // namespace ORVELA
