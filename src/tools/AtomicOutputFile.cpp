/*
 * Lets writers use either a Qt device or a standard stream over one QSaveFile; stream output
 * passes through DeviceBuffer, which keeps no buffer of its own. Call open() first, then write,
 * then commit(); without a successful commit() the target stays as it was.
 */
#include "tools/AtomicOutputFile.h"

#include <QFile>

#include <filesystem>

AtomicOutputFile::AtomicOutputFile(const std::string& a_Path)
    : m_Path(a_Path), m_File(QFile::decodeName(QByteArray::fromStdString(a_Path))), m_Buffer(m_File),
      m_Stream(&m_Buffer)
{
}

bool AtomicOutputFile::wouldReplace(const std::string& a_Path) const
{
    // With the error_code overload a missing file gives false instead of an exception.
    std::error_code error;
    return std::filesystem::equivalent(m_Path, a_Path, error) && !error;
}

bool AtomicOutputFile::open(std::string& a_Error)
{
    if (!m_File.open(QIODevice::WriteOnly))
    {
        a_Error = failure(m_File.errorString());
        return false;
    }
    return true;
}

bool AtomicOutputFile::commit(std::string& a_Error)
{
    if (!m_Stream)
    {
        // A write through the stream failed; the file is discarded when it goes out of scope.
        a_Error = failure(m_File.errorString());
        m_File.cancelWriting();
        return false;
    }
    // commit() also fails after any earlier write error, a failed flush or a failed rename.
    if (!m_File.commit())
    {
        a_Error = failure(m_File.errorString());
        return false;
    }
    return true;
}

std::string AtomicOutputFile::failure(const QString& a_Reason) const
{
    return "cannot write '" + m_Path + "': " + a_Reason.toStdString();
}

AtomicOutputFile::DeviceBuffer::int_type AtomicOutputFile::DeviceBuffer::overflow(int_type a_Char)
{
    // An eof argument brings no byte to write, so this reports success.
    if (traits_type::eq_int_type(a_Char, traits_type::eof()))
    {
        return traits_type::not_eof(a_Char);
    }
    const char byte = traits_type::to_char_type(a_Char);
    return (m_Device.write(&byte, 1) == 1) ? a_Char : traits_type::eof();
}

std::streamsize AtomicOutputFile::DeviceBuffer::xsputn(const char* a_Text, std::streamsize a_Count)
{
    const qint64 written = m_Device.write(a_Text, a_Count);
    // A device error is negative; turned into 0 it becomes a short count, on which the stream sets
    // its bad state.
    return (written < 0) ? 0 : static_cast<std::streamsize>(written);
}
