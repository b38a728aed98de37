#pragma once

#include "serve/EventFeed.h"
#include "serve/FileWatcher.h"
#include "serve/GeneratorPool.h"
#include "serve/ServeOptions.h"
#include "serve/ServedWorld.h"
#include "serve/TileService.h"

#include <httplib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

/**
 * The live web map of one world file: the embedded page, its configuration, the tiles and the
 * JSON API, over HTTP. The world file is read again whenever it changes; the last good reading
 * stays in use when a new one fails, and the event stream tells the open pages about both.
 */
class MapServer
{
public:
    /** The most event streams open at once; each holds a connection thread. */
    static constexpr int MaxEventStreams = 32;

    /** The most /api/find and /api/seeds requests that run at once, each. */
    static constexpr int MaxSearches = 2;

    /** The largest picture /api/render draws, in pixels. */
    static constexpr std::int64_t MaxRenderPixels = std::int64_t{4096} * 4096;

    /** a_Log hears about reloads, their warnings and errors. */
    MapServer(const ServeOptions& a_Options, std::ostream& a_Log);

    /** Stops serving. */
    ~MapServer();

    MapServer(const MapServer&) = delete;
    MapServer& operator=(const MapServer&) = delete;

    /**
     * Reads the world file, binds the address and starts answering requests on other threads.
     * On failure sets a_Error and returns false; a_Status tells whether the file (ExitFailure)
     * or the address failed.
     */
    bool start(std::string& a_Error);

    /** The port that is listened on, once started. */
    int port() const { return m_Port; }

    /** Ends every stream and request and stops listening; returns once all threads have ended. */
    void stop();

    /** How many tiles have been drawn so far; cached and shared requests draw none. */
    std::uint64_t drawnTiles() const { return m_Tiles.drawnTiles(); }

    /** The bytes that cached tiles take, as counted against --cache-mb. */
    std::size_t cachedBytes() const { return m_Tiles.cachedBytes(); }

    /** Reads the world file again now, as a change of the file does. */
    void reload();

private:
    struct WorldStatus
    {
        std::shared_ptr<const ServedWorld> m_World;
        std::optional<std::string> m_Error;
    };

    WorldStatus status() const;
    std::string worldJson() const;
    void publishWorld(const char* a_EventName);

    void setUpRoutes();
    void serveFile(const std::string& a_Path, httplib::Response& a_Response) const;
    void serveTile(const httplib::Request& a_Request, httplib::Response& a_Response);
    void serveBiome(const httplib::Request& a_Request, httplib::Response& a_Response);
    void serveRender(const httplib::Request& a_Request, httplib::Response& a_Response);
    void serveFind(const httplib::Request& a_Request, httplib::Response& a_Response);
    void serveSeeds(const httplib::Request& a_Request, httplib::Response& a_Response);
    void serveEvents(httplib::Response& a_Response);

    ServeOptions m_Options;
    std::ostream& m_Log;
    GeneratorPool m_Generators;
    TileService m_Tiles;
    EventFeed m_Events;
    httplib::Server m_Server;
    int m_Port = 0;
    std::thread m_ListenThread;

    mutable std::mutex m_StatusMutex;
    WorldStatus m_Status;
    std::int64_t m_NextGeneration;

    std::mutex m_RenderMutex; ///< held while /api/render draws, which uses every worker
    std::atomic<int> m_EventStreams{0};
    std::atomic<int> m_Finds{0};     ///< /api/find requests running
    std::atomic<int> m_SeedScans{0}; ///< /api/seeds streams running
    std::unique_ptr<FileWatcher> m_Watcher;
    bool m_Stopped = false;
};
