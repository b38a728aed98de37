#pragma once

#include <QSaveFile>

#include <ostream>
#include <streambuf>
#include <string>

/**
 * An output file that appears under its name only once it is complete. Everything is written to a
 * temporary file in the target's directory, which commit() renames onto the target; a file that
 * is not committed is removed, so a failed run neither leaves a partial file nor replaces a good one.
 */
class AtomicOutputFile
{
public:
    /** Names the target; nothing is created yet. */
    explicit AtomicOutputFile(const std::string& a_Path);

    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    /** Whether the target exists and is the file at a_Path (possibly through a link), which it would replace.
     */
    bool wouldReplace(const std::string& a_Path) const;

    /** Creates the temporary file; false, with the reason in a_Error, when the target cannot be written. */
    bool open(std::string& a_Error);

    /** The temporary file, for writers that take a device. */
    QIODevice& device() { return m_File; }

    /** The temporary file as a stream. */
    std::ostream& stream() { return m_Stream; }

    /** Renames the complete temporary file onto the target; false, with the reason, after any write error. */
    bool commit(std::string& a_Error);

private:
    /** Passes a stream's output to a device; a failed write fails the stream. */
    class DeviceBuffer : public std::streambuf
    {
    public:
        explicit DeviceBuffer(QIODevice& a_Device) : m_Device(a_Device) {}

    protected:
        int_type overflow(int_type a_Char) override;
        std::streamsize xsputn(const char* a_Text, std::streamsize a_Count) override;

    private:
        QIODevice& m_Device;
    };

    std::string failure(const QString& a_Reason) const;

    std::string m_Path;
    QSaveFile m_File;
    DeviceBuffer m_Buffer;
    std::ostream m_Stream;
};
