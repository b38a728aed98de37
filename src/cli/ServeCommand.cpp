// biomemap serve: the live web map over HTTP.

#include "cli/ToolOptions.h"
#include "cli/WorldCommand.h"
#include "serve/MapServer.h"

#include <csignal>
#include <pthread.h>

namespace
{

/** SIGINT and SIGTERM, which end the server. */
sigset_t stopSignals()
{
    // sigemptyset() has to come first, because sigaddset() only works on a set that has been
    // initialised.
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

// The constructor declares the options on m_Syntax, readOptions() moves their checked values into
// m_Options, and run() hands m_Options to the MapServer. Since run() is const, everything it needs
// must be settled in readOptions().
class ServeCommand : public WorldCommand<ServeOptions>
{
public:
    explicit ServeCommand(const CommandContext& a_Context)
        : WorldCommand("serve", "biomemap serve WORLD_INI [OPTIONS]",
                       "Serves a live web map of the world that WORLD_INI configures over HTTP until it\n"
                       "is stopped with Ctrl+C (SIGINT) or SIGTERM. Open the address it prints in a\n"
                       "browser: drag and zoom the map, point at a block to see its biome, and edit the\n"
                       "world file to see every open page redraw.\n"),
          m_Port(m_Syntax.option<int>("--port", "N",
                                      "the TCP port, 0 to 65535 (default 8080; 0 picks a\n"
                                      "free port, which the printed address shows)",
                                      intIn(0, 65535), "a whole number from 0 to 65535")),
          m_Bind(m_Syntax.option<std::string>(
              "--bind", "ADDR",
              "the address to listen on (default 127.0.0.1, which\n"
              "only this machine can reach)",
              [](const std::string& a_Text) { return a_Text.empty() ? std::nullopt : std::optional(a_Text); },
              "an address to listen on, such as 127.0.0.1 or 0.0.0.0")),
          m_Palette(m_Syntax.palette("the colours where an address names none")),
          m_Threads(m_Syntax.threads("tile workers", a_Context.m_DefaultThreads)),
          m_CacheMegabytes(m_Syntax.option<int>(
              "--cache-mb", "N",
              "memory for finished tiles in megabytes, 1 to " + std::to_string(MaxCacheMegabytes) +
                  "\n"
                  "(default 256); the least recently used go first",
              intIn(1, MaxCacheMegabytes),
              "a whole number of megabytes from 1 to " + std::to_string(MaxCacheMegabytes))),
          m_AllowedHosts(m_Syntax.repeated("--allowed-host", "NAME",
                                           "a host name the server answers to besides its bind\n"
                                           "address, localhost, 127.0.0.1 and [::1], such as the\n"
                                           "name a proxy or the network gives it; may be repeated"))
    {
    }

    // The list is evaluated from left to right before firstProblem() is called, so every option is
    // read even when an earlier one has a problem.
    std::optional<std::string> readOptions() override
    {
        return firstProblem({m_Port.read(m_Options.m_Port), m_Bind.read(m_Options.m_BindAddress),
                             m_Palette.read(m_Options.m_Palette), m_Threads.read(m_Options.m_Threads),
                             m_CacheMegabytes.read(m_Options.m_CacheMegabytes), readAllowedHosts()});
    }

    int run(const ToolStreams& a_Streams) const override;

private:
    Option<int> m_Port;
    Option<std::string> m_Bind;
    Option<BiomePalette> m_Palette;
    Option<int> m_Threads;
    Option<int> m_CacheMegabytes;
    RepeatedTextOption m_AllowedHosts;

    // Unlike the other options, the host names are checked here, and the first bad one is quoted
    // in the problem returned. Without any names the loop does nothing and the list becomes
    // whatever texts() holds.
    std::optional<std::string> readAllowedHosts()
    {
        for (const std::string& name : m_AllowedHosts.texts())
        {
            if (name.empty() || (name.find_first_of(" /\\\t@") != std::string::npos))
            {
                return m_AllowedHosts.name() + " expects a host name, such as maps.example.org, got '" +
                       name + "'";
            }
        }
        // Stored only after all names have passed, so a refused name leaves the options' list as
        // it was.
        m_Options.m_AllowedHosts = m_AllowedHosts.texts();
        return std::nullopt;
    }
};

// Runs the server on its own threads while this one sleeps in sigwait(). A failed start skips the
// wait and returns the status from fail().
int ServeCommand::run(const ToolStreams& a_Streams) const
{
    // Blocked before any thread starts, so that every thread inherits the mask and the signals
    // wait for sigwait() below instead of ending the process in the middle of a request.
    const sigset_t stopping = stopSignals();
    // Keeps the caller's mask, which is put back at the end.
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &stopping, &previous);
    int status = ExitSuccess;
    {
        // The inner block destroys the server before the signal mask is restored below, so its
        // teardown still runs with both signals blocked.
        MapServer server(m_Options, a_Streams.m_Err);
        std::string error;
        if (!server.start(error))
        {
            status = fail(a_Streams, error);
        }
        else
        {
            // The port comes from the server and not from the options, because with --port 0 it is
            // known only after start(). std::endl flushes, so the address is visible during the
            // wait even when the output is a pipe.
            a_Streams.m_Out << "Serving http://" << urlHost(m_Options.m_BindAddress) << ':' << server.port()
                            << "/ - press Ctrl+C to stop" << std::endl;
            int received = 0;
            // sigwait() needs the signals to be blocked, and it takes the one it returns off the
            // pending set. Which of the two arrived makes no difference.
            sigwait(&stopping, &received);
            server.stop();
        }
    }
    // A stop signal that is still pending, such as a second Ctrl+C during stop(), is delivered
    // once this unblocks it.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return status;
}

} // namespace

// A const object at namespace scope has internal linkage by default; extern lets other source
// files refer to this descriptor although the class itself stays in the unnamed namespace.
extern const CommandDescriptor ServeCommandDescriptor = {
    "serve", "serve a live web map of the world over HTTP", &declareCommand<ServeCommand>};
