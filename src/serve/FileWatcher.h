#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

/**
 * Calls a function on its own thread whenever a file's identity, size or times change. Editors
 * often save by writing a new file and renaming it over the old one, so the folder is watched
 * (inotify) rather than the file, and the file is also looked at a few times a second in case no
 * notification arrives (network file systems, or when inotify is not available).
 */
class FileWatcher
{
public:
    /** Starts watching; a_Changed runs on the watcher's thread, never twice at once. */
    FileWatcher(std::string a_Path, std::function<void()> a_Changed);

    /** Stops watching and waits for a running a_Changed to end. */
    ~FileWatcher();

    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

private:
    /** What changes when a file is written, replaced, created or removed. */
    struct Signature;

    /** The watcher thread's loop; a_Last is the file's state when watching began. */
    void watch(Signature a_Last);

    std::string m_Path;
    std::function<void()> m_Changed;
    int m_WakeFd; ///< an eventfd that ends the wait of the watcher's thread
    std::atomic<bool> m_Stopping{false};
    std::thread m_Thread;
};
