#include "support/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace
{

/** The last part of a path. */
std::string nameOf(const std::string& a_Path)
{
    const std::size_t slash = a_Path.rfind('/');
    return (slash == std::string::npos) ? a_Path : a_Path.substr(slash + 1);
}

/** Gives a complete file the name a_Path only if nothing exists there; false, with errno set,
 * otherwise. a_IsRenamed tells whether the temporary name is gone. */
bool moveIntoPlaceIfFree(const std::string& a_TempPath, const std::string& a_Path, bool& a_IsRenamed)
{
    a_IsRenamed = renameat2(AT_FDCWD, a_TempPath.c_str(), AT_FDCWD, a_Path.c_str(), RENAME_NOREPLACE) == 0;
    if (a_IsRenamed)
    {
        return true;
    }
    if ((errno != EINVAL) && (errno != ENOSYS) && (errno != ENOTSUP))
    {
        return false;
    }
    // The file system cannot rename without replacing; a hard link fails just as surely on an
    // existing entry.
    return link(a_TempPath.c_str(), a_Path.c_str()) == 0;
}

} // namespace

AtomicFile::AtomicFile(std::string a_Path) : m_Path(std::move(a_Path)) {}

AtomicFile::~AtomicFile()
{
    discard();
}

bool AtomicFile::create()
{
    // Short enough for any file system's name limit, whatever the name it is next to.
    constexpr std::size_t maxNameStem = 200;
    const std::string stem = folderOf(m_Path) + "/." + nameOf(m_Path).substr(0, maxNameStem) + ".";
    std::random_device randomSource;
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        char suffix[9];
        std::snprintf(suffix, sizeof(suffix), "%08x", static_cast<unsigned>(randomSource()));
        const std::string tempPath = stem + suffix;
        const int descriptor = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0)
        {
            m_TempPath = tempPath;
            m_Descriptor = descriptor;
            struct stat existing = {};
            if ((stat(m_Path.c_str(), &existing) == 0) && S_ISREG(existing.st_mode))
            {
                // Failing to keep the permissions is no reason to fail the output.
                (void)fchmod(descriptor, existing.st_mode & 07777);
            }
            return true;
        }
        if (errno != EEXIST)
        {
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

bool AtomicFile::write(const char* a_Data, std::size_t a_Size)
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

bool AtomicFile::commit(Placement a_Placement)
{
    if (m_Descriptor < 0)
    {
        errno = EBADF;
        return false;
    }
    // A file system may report a failed write only when the data reaches the disk, or on close.
    const int descriptor = m_Descriptor;
    m_Descriptor = -1;
    bool isPlaced = fdatasync(descriptor) == 0;
    int error = errno;
    if ((close(descriptor) != 0) && isPlaced)
    {
        isPlaced = false;
        error = errno;
    }
    bool isRenamed = false;
    if (isPlaced)
    {
        if (a_Placement == Placement::Replace)
        {
            isRenamed = isPlaced = std::rename(m_TempPath.c_str(), m_Path.c_str()) == 0;
        }
        else
        {
            isPlaced = moveIntoPlaceIfFree(m_TempPath, m_Path, isRenamed);
        }
        error = errno;
    }
    if (isRenamed)
    {
        m_TempPath.clear();
    }
    discard();
    errno = error;
    return isPlaced;
}

void AtomicFile::discard()
{
    if (m_Descriptor >= 0)
    {
        close(m_Descriptor);
        m_Descriptor = -1;
    }
    if (!m_TempPath.empty())
    {
        const int error = errno;
        unlink(m_TempPath.c_str());
        errno = error;
        m_TempPath.clear();
    }
}

std::string folderOf(const std::string& a_Path)
{
    const std::size_t slash = a_Path.rfind('/');
    if (slash == std::string::npos)
    {
        return ".";
    }
    return (slash == 0) ? "/" : a_Path.substr(0, slash);
}

std::string systemErrorText(int a_Error)
{
    return std::error_code(a_Error, std::generic_category()).message();
}
