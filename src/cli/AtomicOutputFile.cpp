#include "cli/AtomicOutputFile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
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

/** Where the output goes once opened: writes in the manner of a file device, and the end of the output. */
class AtomicOutputFile::Output
{
public:
    /** The reason a device gives for a failure that the system did not explain. */
    static constexpr const char* UnknownError = "Unknown error";

    virtual ~Output() = default;

    /** Takes up to a_Size bytes; the number taken, or -1 when a write failed. */
    virtual std::int64_t write(const char* a_Data, std::size_t a_Size) = 0;

    /** Why the last write failed, in the system's words, or UnknownError. */
    virtual std::string errorString() const = 0;

    /** Writes what is still gathered; false, with the reason in a_Reason, when the output is not
     * complete (a_StreamIsGood false: an earlier write was refused). */
    virtual bool finish(bool a_StreamIsGood, std::string& a_Reason) = 0;
};

namespace
{

/**
 * The temporary file of an AtomicFile: writes are gathered into blocks, and a failed write keeps the
 * system's reason, such as "No space left on device", and fails every later one.
 */
class ReplacementOutput : public AtomicOutputFile::Output
{
public:
    explicit ReplacementOutput(const std::string& a_Path) : m_File(a_Path) {}

    AtomicFile& file() { return m_File; }

    std::int64_t write(const char* a_Data, std::size_t a_Size) override
    {
        if (m_Pending.size() + a_Size > BlockBytes)
        {
            flushAll();
        }
        if (a_Size >= BlockBytes)
        {
            writeThrough(a_Data, a_Size);
        }
        else if (!m_Failed)
        {
            m_Pending.insert(m_Pending.end(), a_Data, a_Data + a_Size);
        }
        return m_Failed ? -1 : static_cast<std::int64_t>(a_Size);
    }

    std::string errorString() const override { return m_Failed ? m_Failure : UnknownError; }

    bool finish(bool a_StreamIsGood, std::string& a_Reason) override
    {
        if (flushAll() && a_StreamIsGood)
        {
            return true;
        }
        // A device without a reason of its own words its failure plainly.
        a_Reason = m_Failed ? m_Failure : "write error";
        return false;
    }

private:
    static constexpr std::size_t BlockBytes = std::size_t{1} << 16;

    bool flushAll()
    {
        if (!m_Failed && !m_Pending.empty())
        {
            writeThrough(m_Pending.data(), m_Pending.size());
            m_Pending.clear();
        }
        return !m_Failed;
    }

    void writeThrough(const char* a_Data, std::size_t a_Size)
    {
        if (!m_Failed && !m_File.write(a_Data, a_Size))
        {
            m_Failed = true;
            m_Failure = systemErrorText(errno);
        }
    }

    AtomicFile m_File;
    std::vector<char> m_Pending;
    bool m_Failed = false;
    std::string m_Failure;
};

/**
 * A device, pipe, terminal or open file written into, as a buffered file device writes: writes
 * that fit are gathered into one block, and a larger one goes straight through. A write that the
 * system takes only in part counts its bytes without a reason; one that it refuses outright gives
 * the system's reason for the device's last error. Every write starts afresh, and what is still
 * gathered is written when the output ends, even after a failure.
 */
class DirectOutput : public AtomicOutputFile::Output
{
public:
    /** Owns a_Descriptor, which it closes. */
    explicit DirectOutput(int a_Descriptor) : m_Descriptor(a_Descriptor) {}

    ~DirectOutput() override
    {
        flush();
        ::close(m_Descriptor);
    }

    DirectOutput(const DirectOutput&) = delete;
    DirectOutput& operator=(const DirectOutput&) = delete;

    std::int64_t write(const char* a_Data, std::size_t a_Size) override
    {
        m_Error.reset();
        if ((m_Pending.size() + a_Size > BlockBytes) && !flush())
        {
            return -1;
        }
        if (a_Size > BlockBytes)
        {
            const std::int64_t written = writeToSystem(a_Data, a_Size);
            if (written < 0)
            {
                m_Error = m_SystemError;
            }
            return written;
        }
        m_Pending.insert(m_Pending.end(), a_Data, a_Data + a_Size);
        return static_cast<std::int64_t>(a_Size);
    }

    std::string errorString() const override
    {
        return (m_Error && !m_Error->empty()) ? *m_Error : UnknownError;
    }

    bool finish(bool a_StreamIsGood, std::string& a_Reason) override
    {
        const bool isWritten = a_StreamIsGood && flush() && !m_Error;
        a_Reason = errorString();
        return isWritten;
    }

private:
    static constexpr std::size_t BlockBytes = std::size_t{1} << 14;

    /** Writes what is gathered; false, with the device's error set, when the system took less. */
    bool flush()
    {
        if (m_Pending.empty())
        {
            return true;
        }
        const auto size = static_cast<std::int64_t>(m_Pending.size());
        const std::int64_t written = writeToSystem(m_Pending.data(), m_Pending.size());
        if (written > 0)
        {
            m_Pending.erase(m_Pending.begin(), m_Pending.begin() + written);
        }
        if (written != size)
        {
            m_Error = m_SystemError;
            return false;
        }
        return true;
    }

    /** Writes until all is written or the system stops taking bytes: the count, or -1 with
     * m_SystemError set when it took none. */
    std::int64_t writeToSystem(const char* a_Data, std::size_t a_Size)
    {
        std::size_t written = 0;
        while (written < a_Size)
        {
            const ssize_t count = ::write(m_Descriptor, a_Data + written, a_Size - written);
            if ((count < 0) && (errno == EINTR))
            {
                continue;
            }
            if (count <= 0)
            {
                break;
            }
            written += static_cast<std::size_t>(count);
        }
        if ((a_Size > 0) && (written == 0))
        {
            m_SystemError = systemErrorText(errno);
            return -1;
        }
        return static_cast<std::int64_t>(written);
    }

    int m_Descriptor;
    std::vector<char> m_Pending;
    /** The device's error since the last write began, if any; empty when the system gave no reason. */
    std::optional<std::string> m_Error;
    /** The reason the system gave for the last write that it refused. */
    std::string m_SystemError;
};

} // namespace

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
    auto replacement = std::make_unique<ReplacementOutput>(target.m_Path);
    if (!replacement->file().create())
    {
        a_Error = failure(systemErrorText(errno));
        return false;
    }
    m_Temporary = &replacement->file();
    m_Output = std::move(replacement);
    m_Buffer.setOutput(m_Output.get());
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
    m_Output = std::make_unique<DirectOutput>(descriptor);
    m_Buffer.setOutput(m_Output.get());
    return true;
}

bool AtomicOutputFile::write(const char* a_Data, std::size_t a_Size)
{
    return m_Output->write(a_Data, a_Size) == static_cast<std::int64_t>(a_Size);
}

std::string AtomicOutputFile::writeFailure() const
{
    return m_Output->errorString();
}

bool AtomicOutputFile::commit(std::string& a_Error)
{
    std::string reason;
    if (!m_Output->finish(static_cast<bool>(m_Stream), reason))
    {
        // The temporary file goes with m_Output: a failure leaves the old file, or nothing, in place.
        a_Error = failure(reason);
        m_Output.reset();
        return false;
    }
    // The temporary file is renamed onto the target only once every write and the flush to disk
    // succeed.
    if ((m_Temporary != nullptr) && !m_Temporary->commit(AtomicFile::Placement::Replace))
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
    return ((m_Output != nullptr) && (m_Output->write(&byte, 1) == 1)) ? a_Char : traits_type::eof();
}

std::streamsize AtomicOutputFile::OutputBuffer::xsputn(const char* a_Text, std::streamsize a_Count)
{
    const std::int64_t written =
        (m_Output != nullptr) ? m_Output->write(a_Text, static_cast<std::size_t>(a_Count)) : -1;
    return (written < 0) ? 0 : static_cast<std::streamsize>(written);
}
