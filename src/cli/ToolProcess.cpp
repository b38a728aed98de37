/*
 * Runs a command with an output stream that goes straight to a file descriptor and turns whatever
 * goes wrong into a message and an exit status. Text collects in DescriptorOutputBuffer until it
 * is full or flushed, and then passes through writeAll(), which records the first error in
 * m_Failure. runToolProcess() reads that record after its final flush, so a command need not check
 * its own writes.
 */
#include "cli/ToolProcess.h"

#include "cli/ToolStreams.h"

#include <unistd.h>

#include <cerrno>
#include <exception>
#include <new>
#include <string>
#include <system_error>

namespace
{

constexpr std::size_t OutputBufferSize = 64 * 1024;

} // namespace

DescriptorOutputBuffer::DescriptorOutputBuffer(int a_Descriptor)
    : m_Descriptor(a_Descriptor), m_Buffer(OutputBufferSize)
{
    // The whole vector is the put area, so its size must not change afterwards.
    setp(m_Buffer.data(), m_Buffer.data() + m_Buffer.size());
}

// Called when the put area is full. The character that did not fit goes into the emptied buffer,
// while an end-of-file argument only asks for the flush.
DescriptorOutputBuffer::int_type DescriptorOutputBuffer::overflow(int_type a_Char)
{
    if (!writeBuffered())
    {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(a_Char, traits_type::eof()))
    {
        *pptr() = traits_type::to_char_type(a_Char);
        pbump(1);
    }
    return traits_type::not_eof(a_Char);
}

std::streamsize DescriptorOutputBuffer::xsputn(const char* a_Text, std::streamsize a_Count)
{
    const auto count = static_cast<std::size_t>(a_Count);
    // A piece that exactly fills the remaining space is still buffered.
    if (count <= static_cast<std::size_t>(epptr() - pptr()))
    {
        traits_type::copy(pptr(), a_Text, count);
        pbump(static_cast<int>(count));
        return a_Count;
    }
    // Larger pieces go out directly, after what is buffered.
    return (writeBuffered() && writeAll(a_Text, count)) ? a_Count : 0;
}

int DescriptorOutputBuffer::sync()
{
    return writeBuffered() ? 0 : -1;
}

bool DescriptorOutputBuffer::writeBuffered()
{
    const bool isWritten = writeAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // Empties the buffer even after a failed write, so there is room again and the unwritten bytes
    // are dropped.
    setp(m_Buffer.data(), m_Buffer.data() + m_Buffer.size());
    return isWritten;
}

bool DescriptorOutputBuffer::writeAll(const char* a_Bytes, std::size_t a_Count)
{
    // One call may write only a part: if 4 of 10 bytes go out, the next round sends the other 6.
    // After a recorded failure the loop is never entered again, so later output is discarded.
    while ((m_Failure == 0) && (a_Count > 0))
    {
        const ssize_t written = ::write(m_Descriptor, a_Bytes, a_Count);
        if (written >= 0)
        {
            a_Bytes += written;
            a_Count -= static_cast<std::size_t>(written);
        }
        else if (errno != EINTR)
        {
            m_Failure = errno;
        }
    }
    return m_Failure == 0;
}

int runToolProcess(const std::function<int(std::ostream& a_Out)>& a_Command, int a_OutDescriptor,
                   std::ostream& a_Err)
{
    DescriptorOutputBuffer outBuffer(a_OutDescriptor);
    std::ostream out(&outBuffer);
    // Stays in force when an exception escapes, because the assignment below is then never
    // reached.
    int status = ExitFailure;
    try
    {
        status = a_Command(out);
    }
    catch (const std::bad_alloc&)
    {
        a_Err << "biomemap: out of memory\n";
    }
    catch (const std::exception& a_Exception)
    {
        a_Err << "biomemap: internal error: " << a_Exception.what() << '\n';
    }
    catch (...)
    {
        a_Err << "biomemap: internal error\n";
    }
    // Must come before failure() is asked, since short output may not have been written until now.
    out.flush();
    if (outBuffer.failure() != 0)
    {
        a_Err << "biomemap: cannot write to standard output: "
              << std::error_code(outBuffer.failure(), std::generic_category()).message() << '\n';
        // A status that already reports a problem, such as ExitUsage, is kept.
        if (status == ExitSuccess)
        {
            status = ExitFailure;
        }
    }
    a_Err << std::flush;
    return status;
}
