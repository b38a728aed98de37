#include "app/DisplayCheck.h"

#include <QtGlobal>

#include <cstring>

bool DisplayAvailable(int a_Argc, const char* const* a_Argv)
{
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    {
        return true;
    }
    // The framework's own option names the platform on the command line instead.
    for (int i = 1; i < a_Argc; ++i)
    {
        if ((std::strcmp(a_Argv[i], "-platform") == 0) || (std::strcmp(a_Argv[i], "--platform") == 0))
        {
            return true;
        }
    }
    return false;
#else
    (void)a_Argc;
    (void)a_Argv;
    return true;
#endif
}
