#pragma once

#include "serve/EventFeed.h"
#include "serve/FileWatcher.h"
#include "serve/GeneratorPool.h"
#include "serve/HostNames.h"
#include "serve/HttpServer.h"
#include "serve/SearchRoutes.h"
#include "serve/ServeOptions.h"
#include "serve/ServedWorld.h"
#include "serve/TileService.h"
#include "support/ThreadPool.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

/**
 * The live web map of one world file: the embedded page, its configuration, the tiles and the
 * JSON API, over HTTP. The world file is read again whenever it changes; the last good reading
 * stays in use when a new one fails, and the event stream tells the open pages about both.
 */
class MapServer
{
public:
    /** The most event streams open at once; each holds a connection. */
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
     * On failure sets a_Error and returns false. Warns on the log when the address is open to
     * other machines.
     */
    bool start(std::string& a_Error);

    /** The port that is listened on, once started. */
    int port() const;

    /** Ends every stream and request and stops listening; returns once all threads have ended. */
    void stop();

    /** How many tiles have been drawn so far; cached and shared requests draw none. */
    std::uint64_t drawnTiles() const { return m_Tiles.drawnTiles(); }

    /** The bytes that cached tiles take, as counted against --cache-mb. */
    std::size_t cachedBytes() const { return m_Tiles.cachedBytes(); }

    /** Reads the world file again now, as a change of the file does. A reading whose map is the
     * current one (only comments changed, say) keeps the generation and tells the pages nothing. */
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

    class EventStream;

    /** Answers one request of the transport. */
    void handle(const HttpRequest& a_Request, ReplySink a_Reply);
    /** The reply to the request; or, with a_Deferred set, none yet: a_Later will get it. */
    HttpReply route(const HttpRequest& a_Request, const ReplySink& a_Later, bool& a_Deferred);
    HttpReply serveFile(const std::string& a_Path) const;
    /** The page's configuration script, with the server's palette. */
    HttpReply serveConfig() const;
    /** The /api/world description of the world served now. */
    HttpReply serveWorld() const;
    HttpReply serveTile(const HttpRequest& a_Request, const std::string& a_Path, const ReplySink& a_Later,
                        bool& a_Deferred);
    /** Queues slow work for the work threads, which answer through a_Later; a busy reply when too
     * much waits. */
    HttpReply serveLater(std::function<HttpReply()> a_Work, const ReplySink& a_Later, bool& a_Deferred);
    HttpReply serveBiome(const HttpRequest& a_Request);
    HttpReply serveRender(const HttpRequest& a_Request);
    HttpReply serveEvents();
    /** A search's streamed reply, or a busy reply when MaxSearches of its kind (a_What, counted by
     * a_Running) are running already. */
    HttpReply serveSearch(std::atomic<int>& a_Running, const char* a_What, const char* a_ContentType,
                          std::function<void(const SearchStream::Send& a_Send)> a_Search);
    HttpReply serveFind(const HttpRequest& a_Request);
    HttpReply serveSeeds(const HttpRequest& a_Request);

    /** Refuses a request whose Host is not one of the server's names, and one that starts work
     * from a page of another site; empty when the request may go on. */
    std::optional<HttpReply> refuseForeignRequest(const HttpRequest& a_Request) const;

    ServeOptions m_Options;
    HostNames m_HostNames;
    std::ostream& m_Log;
    GeneratorPool m_Generators;
    TileService m_Tiles;
    EventFeed m_Events;
    std::mutex m_RenderMutex; ///< held while /api/render draws, which uses every worker
    std::atomic<int> m_EventStreams{0};
    std::atomic<int> m_Finds{0};     ///< /api/find searches running
    std::atomic<int> m_SeedScans{0}; ///< /api/seeds streams running

    mutable std::mutex m_StatusMutex;
    WorldStatus m_Status;

    ThreadPool m_Work; ///< /api/biome and /api/render
    /** /api/find and /api/seeds: a thread for each search that may run at once, so none waits. */
    ThreadPool m_Searches;
    // Last among the parts that requests use: its connections, which hold event streams, end first.
    HttpServer m_Http;
    std::unique_ptr<FileWatcher> m_Watcher;
    bool m_Stopped = false;
};
