#pragma once

#include "support/AtomicFile.h"

#include <cstddef>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

/**
 * An output file that appears under its name only once it is complete. A regular file, or a path
 * with nothing there yet, is written to a temporary file in the target's directory, which commit()
 * renames onto the target; a file that is not committed is removed, so a failed run neither leaves
 * a partial file nor replaces a good one. A symbolic link is followed, and its target replaced.
 *
 * Anything else that exists is written into directly, since renaming over it would destroy it: a
 * device such as /dev/null, a named pipe, a terminal, or a file this process has open, reached
 * through /dev/stdout or /proc/self/fd (which is appended to, as the shell set it up). A directory
 * is refused, and so is a symbolic link that the kernel's protected-symlinks rule would not
 * follow: one in a world-writable sticky folder, such as /tmp, whose owner is neither the caller
 * nor the folder's owner.
 */
class AtomicOutputFile
{
public:
    /** Names the target; nothing is created yet. */
    explicit AtomicOutputFile(const std::string& a_Path);
    ~AtomicOutputFile();

    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    /** Whether the target exists and is the file at a_Path (possibly through a link), which it would replace.
     */
    bool wouldReplace(const std::string& a_Path) const;

    /** Opens the temporary file, or the target itself when it is written into directly; false, with
     * the reason in a_Error, when the target cannot be written. */
    bool open(std::string& a_Error);

    /** Writes all of a_Data (some of it perhaps only at commit()); false when a write failed. */
    bool write(const char* a_Data, std::size_t a_Size);

    /** Why the last write failed, in the system's words, such as "No space left on device", or
     * "Unknown error" when the system took only part of the bytes without saying why. */
    std::string writeFailure() const;

    /** The file opened by open() as a stream, which fails when a write fails. */
    std::ostream& stream() { return m_Stream; }

    /** Completes the output: renames the temporary file onto the target, or flushes the target that
     * is written into directly; false, with the reason, after any write error. */
    bool commit(std::string& a_Error);

    /** The open temporary file or target, as the file's own source defines them. */
    class Output;

private:
    /** Passes a stream's output to the file; a failed write fails the stream. */
    class OutputBuffer : public std::streambuf
    {
    public:
        void setOutput(Output* a_Output) { m_Output = a_Output; }

    protected:
        int_type overflow(int_type a_Char) override;
        std::streamsize xsputn(const char* a_Text, std::streamsize a_Count) override;

    private:
        Output* m_Output = nullptr;
    };

    /** Opens a_Path, which is not a regular file, for writing into it; O_APPEND added by a_Flags. */
    bool openDirectly(const std::string& a_Path, int a_Flags, std::string& a_Error);

    std::string failure(const std::string& a_Reason) const;

    std::string m_Path;
    /** The temporary file that replaces a regular file or takes a free name once complete, or the
     * target itself when it is written into directly. */
    std::unique_ptr<Output> m_Output;
    /** The temporary file within m_Output, renamed onto the target by commit(); null when the
     * target is written into directly. */
    AtomicFile* m_Temporary = nullptr;
    OutputBuffer m_Buffer;
    std::ostream m_Stream;
};
