#pragma once

#include <cstddef>
#include <string>

/**
 * A new file that appears under its name only once it is complete: it is written to a temporary
 * file beside the target, flushed to disk, and only then given the target's name. A file that is
 * not committed, because a write, the flush or the renaming failed, is removed, so a full disk or
 * a file size limit never leaves an empty or partial file in place of the old one, or of nothing.
 * An existing target's permissions are kept; a new file gets those that the umask leaves of 0666.
 */
class AtomicFile
{
public:
    /** What commit() does when something stands at the target's name. */
    enum class Placement
    {
        Replace,      ///< the complete file replaces it
        KeepExisting, ///< it stays, and commit() fails with EEXIST
    };

    /** Names the target; nothing is created yet. */
    explicit AtomicFile(std::string a_Path);

    /** Removes the temporary file unless it was committed. */
    ~AtomicFile();

    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /** Creates the temporary file; false, with errno set, when it cannot be created. */
    bool create();

    /** The temporary file's descriptor once created, for writers of their own; -1 before. */
    int descriptor() const { return m_Descriptor; }

    /** Writes all the bytes, retrying after signals; false, with errno set, when a write fails. */
    bool write(const char* a_Data, std::size_t a_Size);

    /** Flushes the file to disk, closes it and gives it the target's name; false, with errno set,
     * when any of these fails, and the temporary file is then removed. */
    bool commit(Placement a_Placement = Placement::Replace);

private:
    void discard();

    std::string m_Path;
    std::string m_TempPath;
    int m_Descriptor = -1;
};

/** The folder part of a path, "." when it has none, so that a file can be created beside it. */
std::string folderOf(const std::string& a_Path);

/** The system's wording of an error number, such as "No space left on device"; safe on any thread. */
std::string systemErrorText(int a_Error);
