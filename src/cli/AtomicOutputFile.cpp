#include "cli/AtomicOutputFile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace
{

/** The kernel's limit on symbolic links in one path lookup. */
constexpr int MaxLinkHops = 40;

/** What stands at the end of a path once its symbolic links are followed. */
struct Target
{
    enum class Kind
    {
        Replaceable, ///< nothing, or a regular file: written through a temporary file
        Direct,      ///< a device, pipe, terminal or socket: written into
        OpenFile,    ///< a file of this process, named through procfs: appended to
    };
    Kind m_Kind = Kind::Replaceable;
    std::string m_Path; ///< with every symbolic link of the last component resolved, except procfs ones
};

/** The contents of a symbolic link, resolved against its folder; false with errno set. */
bool readLink(const std::string& a_Link, std::string& a_Target)
{
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = readlink(a_Link.c_str(), buffer.data(), buffer.size());
    if (length < 0)
    {
        return false;
    }
    if (static_cast<std::size_t>(length) >= buffer.size())
    {
        errno = ENAMETOOLONG;
        return false;
    }
    const std::string contents(buffer.data(), static_cast<std::size_t>(length));
    a_Target = (contents.rfind('/', 0) == 0) ? contents : folderOf(a_Link) + "/" + contents;
    return true;
}

/**
 * Follows the symbolic links of the last component of a_Path, one at a time, as the kernel would
 * with protected symlinks: in a world-writable sticky folder a link is followed only when its owner
 * is the caller or the folder's owner. Sets a_Error and returns false when the path cannot be written.
 */
bool resolveTarget(const std::string& a_Path, Target& a_Target, std::string& a_Error)
{
    std::string path = a_Path;
    for (int hop = 0; hop <= MaxLinkHops; ++hop)
    {
        struct stat status = {};
        if (lstat(path.c_str(), &status) != 0)
        {
            if (errno == ENOENT)
            {
                a_Target = Target{Target::Kind::Replaceable, path};
                return true;
            }
            a_Error = systemErrorText(errno);
            return false;
        }
        if (S_ISDIR(status.st_mode))
        {
            a_Error = "it is a directory";
            return false;
        }
        if (S_ISREG(status.st_mode))
        {
            a_Target = Target{Target::Kind::Replaceable, path};
            return true;
        }
        if (!S_ISLNK(status.st_mode))
        {
            a_Target = Target{Target::Kind::Direct, path};
            return true;
        }

        const std::string folder = folderOf(path);
        struct statfs folderSystem = {};
        if ((statfs(folder.c_str(), &folderSystem) == 0) && (folderSystem.f_type == PROC_SUPER_MAGIC))
        {
            // /proc/self/fd/1 and the like name files that are open already, which may be neither
            // found nor replaced under the name the link shows: the link is opened as it is.
            a_Target = Target{Target::Kind::OpenFile, path};
            return true;
        }
        struct stat folderStatus = {};
        if (stat(folder.c_str(), &folderStatus) != 0)
        {
            a_Error = systemErrorText(errno);
            return false;
        }
        const bool isSharedStickyFolder =
            ((folderStatus.st_mode & S_ISVTX) != 0) && ((folderStatus.st_mode & S_IWOTH) != 0);
        if (isSharedStickyFolder && (status.st_uid != geteuid()) && (status.st_uid != folderStatus.st_uid))
        {
            a_Error = "the symbolic link '" + path + "' lies in the world-writable sticky folder '" + folder +
                      "' and belongs to another user, so it is not followed";
            return false;
        }
        if (!readLink(path, path))
        {
            a_Error = systemErrorText(errno);
            return false;
        }
    }
    a_Error = systemErrorText(ELOOP);
    return false;
}

} // namespace

/**
 * The open file: the temporary file of an AtomicFile, or a descriptor of the target. Small writes are
 * gathered into blocks; the first failed write keeps the system's reason, and every later one fails.
 */
class AtomicOutputFile::Output
{
public:
    /** Gathering blocks of this size for the temporary file; a device, pipe or terminal gets smaller
     * ones, so that a reader sees the output sooner. */
    static constexpr std::size_t FileBlockBytes = std::size_t{1} << 16;
    static constexpr std::size_t DirectBlockBytes = std::size_t{1} << 14;

    /** The temporary file for a_Path, not yet created. */
    explicit Output(const std::string& a_Path) : m_File(a_Path), m_BlockBytes(FileBlockBytes) {}

    /** The open descriptor a_Descriptor of the target, which is closed with this. */
    explicit Output(int a_Descriptor) : m_Descriptor(a_Descriptor), m_BlockBytes(DirectBlockBytes) {}

    ~Output()
    {
        if (m_File)
        {
            return;
        }
        if (m_Descriptor >= 0)
        {
            ::close(m_Descriptor);
        }
    }

    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    /** The temporary file; only for an Output made from a path. */
    AtomicFile& file() { return *m_File; }

    bool write(const char* a_Data, std::size_t a_Size)
    {
        if (m_Pending.size() + a_Size > m_BlockBytes)
        {
            flushAll();
        }
        if (a_Size >= m_BlockBytes)
        {
            writeThrough(a_Data, a_Size);
        }
        else if (!m_Failed)
        {
            m_Pending.insert(m_Pending.end(), a_Data, a_Data + a_Size);
        }
        return !m_Failed;
    }

    /** Writes what is gathered; false when a write failed. */
    bool flushAll()
    {
        if (!m_Failed && !m_Pending.empty())
        {
            writeThrough(m_Pending.data(), m_Pending.size());
            m_Pending.clear();
        }
        return !m_Failed;
    }

    const std::string& failure() const { return m_Failure; }

private:
    void writeThrough(const char* a_Data, std::size_t a_Size)
    {
        if (!m_Failed && !(m_File ? m_File->write(a_Data, a_Size) : writeAll(a_Data, a_Size)))
        {
            m_Failed = true;
            m_Failure = systemErrorText(errno);
        }
    }

    /** Writes all the bytes to m_Descriptor, retrying after signals; false, with errno set, on failure. */
    bool writeAll(const char* a_Data, std::size_t a_Size) const
    {
        while (a_Size > 0)
        {
            const ssize_t count = ::write(m_Descriptor, a_Data, a_Size);
            if (count < 0)
            {
                if (errno == EINTR)
                {
                    continue;
                }
                return false;
            }
            a_Data += count;
            a_Size -= static_cast<std::size_t>(count);
        }
        return true;
    }

    std::optional<AtomicFile> m_File;
    int m_Descriptor = -1;
    std::size_t m_BlockBytes;
    std::vector<char> m_Pending;
    bool m_Failed = false;
    std::string m_Failure;
};

AtomicOutputFile::AtomicOutputFile(const std::string& a_Path) : m_Path(a_Path), m_Stream(&m_Buffer) {}

AtomicOutputFile::~AtomicOutputFile() = default;

bool AtomicOutputFile::wouldReplace(const std::string& a_Path) const
{
    std::error_code error;
    return std::filesystem::equivalent(m_Path, a_Path, error) && !error;
}

bool AtomicOutputFile::open(std::string& a_Error)
{
    Target target;
    std::string reason;
    if (!resolveTarget(m_Path, target, reason))
    {
        a_Error = failure(reason);
        return false;
    }
    switch (target.m_Kind)
    {
    case Target::Kind::Direct:
        return openDirectly(target.m_Path, 0, a_Error);
    case Target::Kind::OpenFile:
        return openDirectly(target.m_Path, O_APPEND, a_Error);
    case Target::Kind::Replaceable:
        break;
    }
    auto replacement = std::make_unique<Output>(target.m_Path);
    if (!replacement->file().create())
    {
        a_Error = failure(systemErrorText(errno));
        return false;
    }
    m_Output = std::move(replacement);
    m_Buffer.setOutput(this);
    return true;
}

bool AtomicOutputFile::openDirectly(const std::string& a_Path, int a_Flags, std::string& a_Error)
{
    // Opening a named pipe waits for its reader, as writing into one does.
    const int descriptor = ::open(a_Path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | a_Flags);
    if (descriptor < 0)
    {
        a_Error = failure(systemErrorText(errno));
        return false;
    }
    struct stat status = {};
    if ((fstat(descriptor, &status) != 0) || S_ISDIR(status.st_mode) ||
        (S_ISREG(status.st_mode) && ((a_Flags & O_APPEND) == 0)))
    {
        // The entry was swapped for a directory or a file since it was looked at: write nothing.
        ::close(descriptor);
        a_Error = failure("it changed while it was opened");
        return false;
    }
    m_Output = std::make_unique<Output>(descriptor);
    m_IsDirect = true;
    m_Buffer.setOutput(this);
    return true;
}

bool AtomicOutputFile::write(const char* a_Data, std::size_t a_Size)
{
    return m_Output && m_Output->write(a_Data, a_Size);
}

const std::string& AtomicOutputFile::writeFailure() const
{
    static const std::string none;
    return m_Output ? m_Output->failure() : none;
}

bool AtomicOutputFile::commit(std::string& a_Error)
{
    const bool isWritten = m_Output->flushAll() && m_Stream;
    if (!isWritten)
    {
        a_Error = failure(m_Output->failure());
        m_Output.reset();
        return false;
    }
    if (m_IsDirect)
    {
        m_Output.reset();
        return true;
    }
    // The temporary file goes with m_Output unless every write, the flush to disk and the renaming
    // succeed: a failure leaves the old file, or nothing, in place.
    if (!m_Output->file().commit(AtomicFile::Placement::Replace))
    {
        a_Error = failure(systemErrorText(errno));
        m_Output.reset();
        return false;
    }
    m_Output.reset();
    return true;
}

std::string AtomicOutputFile::failure(const std::string& a_Reason) const
{
    return "cannot write '" + m_Path + "': " + a_Reason;
}

AtomicOutputFile::OutputBuffer::int_type AtomicOutputFile::OutputBuffer::overflow(int_type a_Char)
{
    if (traits_type::eq_int_type(a_Char, traits_type::eof()))
    {
        return traits_type::not_eof(a_Char);
    }
    const char byte = traits_type::to_char_type(a_Char);
    return ((m_File != nullptr) && m_File->write(&byte, 1)) ? a_Char : traits_type::eof();
}

std::streamsize AtomicOutputFile::OutputBuffer::xsputn(const char* a_Text, std::streamsize a_Count)
{
    return ((m_File != nullptr) && m_File->write(a_Text, static_cast<std::size_t>(a_Count))) ? a_Count : 0;
}
