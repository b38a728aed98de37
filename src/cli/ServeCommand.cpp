#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "serve/MapServer.h"

#include <csignal>
#include <pthread.h>

namespace
{

/** SIGINT and SIGTERM, which end the server. */
sigset_t stopSignals()
{
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    return stopping;
}

/** The address as a URL writes it: IPv6 addresses in brackets. */
std::string urlHost(const std::string& a_Address)
{
    return (a_Address.find(':') != std::string::npos) ? "[" + a_Address + "]" : a_Address;
}

} // namespace

int runServeCommand(const ServeOptions& a_Options, const ToolStreams& a_Streams)
{
    // Blocked before any thread starts, so that every thread inherits the mask and the signals
    // wait for sigwait() below instead of ending the process in the middle of a request.
    const sigset_t stopping = stopSignals();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &stopping, &previous);
    int status = ExitSuccess;
    {
        MapServer server(a_Options, a_Streams.m_Err);
        std::string error;
        if (!server.start(error))
        {
            status = reportFailure(a_Streams, "serve", error, ExitFailure);
        }
        else
        {
            a_Streams.m_Out << "Serving http://" << urlHost(a_Options.m_BindAddress) << ':' << server.port()
                            << "/ - press Ctrl+C to stop" << std::endl;
            int received = 0;
            sigwait(&stopping, &received);
            server.stop();
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return status;
}
