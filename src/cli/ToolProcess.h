#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <vector>

/** A stream buffer that writes to a file descriptor and remembers why the first write failed. */
class DescriptorOutputBuffer : public std::streambuf
{
public:
    /** Writes to a_Descriptor, which it does not own, through a buffer of its own. */
    explicit DescriptorOutputBuffer(int a_Descriptor);

    /** The error number of the first failed write, 0 while every write succeeded. */
    int failure() const { return m_Failure; }

protected:
    int_type overflow(int_type a_Char) override;
    std::streamsize xsputn(const char* a_Text, std::streamsize a_Count) override;
    int sync() override;

private:
    /** Writes out the buffered bytes; false once a write has failed. */
    bool writeBuffered();

    /** Writes the bytes in full, retrying after signals; false once a write has failed. */
    bool writeAll(const char* a_Bytes, std::size_t a_Count);

    int m_Descriptor;
    int m_Failure = 0;
    std::vector<char> m_Buffer;
};

/**
 * Runs a command as the body of the biomemap process and returns the exit status. The command
 * writes its results to the stream it is given, which goes to a_OutDescriptor (standard output).
 * Whatever goes wrong is reported here, once for every command: an exception that escapes the
 * command (such as std::bad_alloc when memory runs out) becomes a message on a_Err and
 * ExitFailure, and so does output that did not get there (a full disk, `> /dev/full`), even when
 * the command itself succeeded.
 */
int runToolProcess(const std::function<int(std::ostream& a_Out)>& a_Command, int a_OutDescriptor,
                   std::ostream& a_Err);
