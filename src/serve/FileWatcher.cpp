#include "serve/FileWatcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <tuple>

namespace
{

/** How often the file is looked at when no notification arrives. */
constexpr int PollMilliseconds = 250;

/** How long a change must rest before the file is read, so that a save in several writes is read once. */
constexpr auto SettleTime = std::chrono::milliseconds(60);

/** The folder that holds the file, "." for a bare file name. */
std::string folderOf(const std::string& a_Path)
{
    const std::string folder = std::filesystem::path(a_Path).parent_path().string();
    return folder.empty() ? "." : folder;
}

} // namespace

/** What changes when a file is written, replaced, created or removed. */
struct FileWatcher::Signature
{
    bool m_Exists = false;
    dev_t m_Device = 0;
    ino_t m_Inode = 0;
    off_t m_Size = 0;
    std::int64_t m_ModifiedNs = 0;
    std::int64_t m_ChangedNs = 0;

    static Signature of(const std::string& a_Path)
    {
        struct stat status
        {
        };
        if (::stat(a_Path.c_str(), &status) != 0)
        {
            return {};
        }
        const auto nanoseconds = [](const timespec& a_Time)
        { return std::int64_t{a_Time.tv_sec} * 1000000000 + a_Time.tv_nsec; };
        return Signature{true,
                         status.st_dev,
                         status.st_ino,
                         status.st_size,
                         nanoseconds(status.st_mtim),
                         nanoseconds(status.st_ctim)};
    }

    bool operator!=(const Signature& a_Other) const
    {
        return std::tie(m_Exists, m_Device, m_Inode, m_Size, m_ModifiedNs, m_ChangedNs) !=
               std::tie(a_Other.m_Exists, a_Other.m_Device, a_Other.m_Inode, a_Other.m_Size,
                        a_Other.m_ModifiedNs, a_Other.m_ChangedNs);
    }
};

FileWatcher::FileWatcher(std::string a_Path, std::function<void()> a_Changed)
    : m_Path(std::move(a_Path)), m_Changed(std::move(a_Changed)), m_WakeFd(::eventfd(0, EFD_CLOEXEC))
{
    // The file as it is now, before the thread starts: a change right after the constructor
    // returns is never taken for the starting state.
    m_Thread = std::thread([this, initial = Signature::of(m_Path)] { watch(initial); });
}

FileWatcher::~FileWatcher()
{
    m_Stopping = true;
    if (m_WakeFd >= 0)
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_WakeFd, &one, sizeof(one));
    }
    m_Thread.join();
    if (m_WakeFd >= 0)
    {
        ::close(m_WakeFd);
    }
}

void FileWatcher::watch(Signature a_Last)
{
    const int notifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notifyFd >= 0)
    {
        // A failure leaves only the polling, which still sees every change.
        ::inotify_add_watch(notifyFd, folderOf(m_Path).c_str(),
                            IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_MODIFY |
                                IN_ATTRIB);
    }
    std::array<pollfd, 2> waits{pollfd{m_WakeFd, POLLIN, 0}, pollfd{notifyFd, POLLIN, 0}};
    std::array<char, 4096> events{};
    while (!m_Stopping)
    {
        ::poll(waits.data(), (notifyFd >= 0) ? 2 : 1, PollMilliseconds);
        if (m_Stopping)
        {
            break;
        }
        if (notifyFd >= 0)
        {
            while (::read(notifyFd, events.data(), events.size()) > 0)
            {
            }
        }
        Signature current = Signature::of(m_Path);
        if (!(current != a_Last))
        {
            continue;
        }
        // Wait until the file stops changing.
        for (;;)
        {
            std::this_thread::sleep_for(SettleTime);
            const Signature settled = Signature::of(m_Path);
            if (!(settled != current) || m_Stopping)
            {
                break;
            }
            current = settled;
        }
        a_Last = current;
        if (!m_Stopping)
        {
            m_Changed();
        }
    }
    if (notifyFd >= 0)
    {
        ::close(notifyFd);
    }
}
