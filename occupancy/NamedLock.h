#pragma once

#include <juce_core/juce_core.h>

#include <utility>

namespace ORVELA
{

/** A named lock shared by every process of this user, with the blocking, unlimited wait of
    juce::InterProcessLock but without its shared /var/tmp folder: the lock file lives in a folder
    only this user can write (by default "Locks", mode 0700, in the user's ORVELA state folder),
    so another user can neither be blocked by nor block our windows.

    The lock is an flock(2) on the lock file (on Windows, LockFileEx on its first byte), held
    through an open file of this object alone, which stays open between holds (a hold then checks
    the folder, locks, checks that the lock file is still the one open, and unlocks; no file is
    opened or closed):
    - two processes exclude each other, and a lock held by a process that dies is free again;
    - two NamedLock objects of the same name in one process exclude each other too (one thread
      must therefore never try to hold two such objects at once: it would wait for itself);
    - one object is re-entrant, like juce::InterProcessLock: every successful enter() needs
      one exit(), and the lock is released by the last exit() or by the destructor.
    One object is used by one thread at a time. Lock files are never deleted. */
class NamedLock final
{
public:
    /** A lock called name whose lock file lives in folder (created with mode 0700 on first use). */
    NamedLock (const juce::String& name, const juce::File& folder);

    /** A lock called name in defaultFolder(), as that folder is at construction. */
    explicit NamedLock (const juce::String& name);

    /** Releases the lock if this object still holds it. */
    ~NamedLock();

    /** Waits without limit until this object holds the lock. Re-entrant within this object.
        Returns false, without waiting, when the lock file cannot be made or opened. */
    bool enter();

    /** Gives back one enter(); the lock is released when every enter() has been given back. */
    void exit();

    /** True while this object holds the lock. */
    bool isLocked() const noexcept { return depth > 0; }

    const juce::String& getName() const noexcept { return name; }

    /** The file the lock is taken on: the name (without path characters) plus ".lock". */
    const juce::File& getLockFile() const noexcept { return lockFile; }

    /** "Locks" in the current user's ORVELA state folder. */
    static juce::File defaultFolder();

    /** Enters a lock for the lifetime of the holder and exits it afterwards. */
    class ScopedHold final
    {
    public:
        explicit ScopedHold (NamedLock& lockToHold)
            : lock (lockToHold)
            , locked (lockToHold.enter())
        {
        }

        ~ScopedHold()
        {
            if (locked)
                lock.exit();
        }

        /** False when entering failed; the caller must then leave the guarded files alone. */
        bool isLocked() const noexcept { return locked; }

    private:
        NamedLock& lock;
        const bool locked;

        JUCE_DECLARE_NON_COPYABLE (ScopedHold)
    };

private:
    // One file per platform holds these three.
    bool openAndLock();
    bool unlock();
    void closeLockFile();

    juce::String name;
    juce::File lockFile;
#if JUCE_WINDOWS
    void* handle = nullptr; // the open lock file's HANDLE
#else
    int descriptor = -1;
    std::pair<juce::uint64, juce::uint64> openedFile; // device and inode of the open lock file
#endif
    int depth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NamedLock)
};

} // namespace ORVELA
