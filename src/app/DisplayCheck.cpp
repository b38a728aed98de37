#include "app/DisplayCheck.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstring>

#if defined(Q_OS_LINUX)
#include <xcb/xcb.h>
#endif

#if defined(Q_OS_LINUX)
namespace
{

/** The platform list the framework will use: a -platform argument's value, else QT_QPA_PLATFORM. */
std::string RequestedPlatforms(int a_Argc, const char* const* a_Argv)
{
    for (int i = 1; i + 1 < a_Argc; ++i)
    {
        if ((std::strcmp(a_Argv[i], "-platform") == 0) || (std::strcmp(a_Argv[i], "--platform") == 0))
        {
            return a_Argv[i + 1];
        }
    }
    return qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
}

/** Whether every entry of a ";"-separated platform list (each "name:options") names the X11 platform. */
bool OnlyX11(const std::string& a_Platforms)
{
    bool any = false;
    std::size_t start = 0;
    while (start <= a_Platforms.size())
    {
        std::size_t end = a_Platforms.find(';', start);
        if (end == std::string::npos)
        {
            end = a_Platforms.size();
        }
        const std::string entry = a_Platforms.substr(start, end - start);
        const std::string name = entry.substr(0, entry.find(':'));
        if (!name.empty())
        {
            if (name != "xcb")
            {
                return false;
            }
            any = true;
        }
        start = end + 1;
    }
    return any;
}

} // namespace
#endif

std::string DisplayProblem(int a_Argc, const char* const* a_Argv)
{
#if defined(Q_OS_LINUX)
    const std::string platforms = RequestedPlatforms(a_Argc, a_Argv);
    const bool needsX11 =
        platforms.empty() ? qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") : OnlyX11(platforms);
    if (!needsX11)
    {
        return {};
    }
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
    {
        return "DISPLAY is not set";
    }
    // The framework aborts when its X11 platform cannot connect; trying first lets us fail politely.
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool connected = (xcb_connection_has_error(connection) == 0);
    xcb_disconnect(connection);
    if (!connected)
    {
        return "no X server answers at DISPLAY=" + display.toStdString();
    }
    return {};
#else
    (void)a_Argc;
    (void)a_Argv;
    return {};
#endif
}
