#include "cli/PictureFile.h"

#include "render/PngEncoder.h"

std::optional<std::string> writePictureFile(const Picture& a_Picture, AtomicOutputFile& a_Output,
                                            const std::string& a_Path, int a_Threads)
{
    std::string error;
    if (!writePng(a_Picture, a_Output.stream(), a_Threads, error))
    {
        // A failed stream is the file's failure, which the file can name; one it cannot name is
        // worded plainly.
        std::string reason = a_Output.stream() ? error : a_Output.writeFailure();
        if (reason == "Unknown error")
        {
            reason = error;
        }
        return "cannot write '" + a_Path + "': " + reason;
    }
    if (!a_Output.commit(error))
    {
        return error;
    }
    return std::nullopt;
}
