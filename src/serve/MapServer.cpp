#include "serve/MapServer.h"

#include "operations/BiomeAtOperation.h"
#include "operations/RenderOperation.h"
#include "render/PngEncoder.h"
#include "serve/ConnectionPool.h"
#include "serve/HttpReplies.h"
#include "serve/SearchRoutes.h"
#include "support/NumberParsing.h"
#include "web/EmbeddedFiles.h"
#include "web/PageConfig.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <chrono>

namespace
{

/** Threads that serve connections: enough for many pages and scripts at once, each page holding a few. */
constexpr std::size_t ConnectionThreads = 128;

/** Connections that may wait for a thread before the waiting ones are turned away as busy. */
constexpr std::size_t MaxWaitingConnections = 256;

/** No request of this server has a body; a few bytes are tolerated. */
constexpr std::size_t MaxBodyBytes = 4096;

/** The most bytes of header names and values a request may carry; the page's requests carry well under 4 KiB.
 */
constexpr std::size_t MaxHeaderBytes = 32 * 1024;

/** The total size of the request's header names and values. */
std::size_t headerBytes(const httplib::Request& a_Request)
{
    std::size_t bytes = 0;
    for (const auto& [name, value] : a_Request.headers)
    {
        bytes += name.size() + value.size();
    }
    return bytes;
}

/** How long an idle connection stays open for the next request. */
constexpr int KeepAliveSeconds = 1;

/** How long an event stream waits before it writes a comment line to see whether the page is still there. */
constexpr std::chrono::seconds EventKeepAlive{5};

/** How often an event stream looks whether the server stops. */
constexpr std::chrono::milliseconds EventPoll{500};

/** Tiles of one generation never change, so the browser may keep them. */
constexpr const char* TileCaching = "public, max-age=31536000, immutable";

const char* reasonForStatus(int a_Status)
{
    switch (a_Status)
    {
    case 400:
        return "bad request";
    case 404:
        return "no such path";
    case 405:
        return "method not allowed; only GET and HEAD are served";
    case 413:
        return "the request is too large";
    case 414:
        return "the request line is too long";
    case 503:
        return "the server is busy; try again";
    default:
        return "the request failed";
    }
}

/** The seed override of a request, if it has one; a_Bad tells whether it is malformed. */
std::optional<int> seedOverride(const httplib::Request& a_Request, bool& a_Bad, std::string& a_Reason)
{
    return optionalIntParameter(a_Request, "seed", a_Bad, a_Reason);
}

/** The picture encoded as `biomemap render` encodes it: the encoder's bytes do not depend on its
 * thread count. */
QByteArray renderCommandPng(const QImage& a_Picture)
{
    return encodePng(a_Picture);
}

std::string eventText(const EventFeed::Event& a_Event)
{
    return "id: " + std::to_string(a_Event.m_Sequence) + "\nevent: " + a_Event.m_Name +
           "\ndata: " + a_Event.m_Data + "\n\n";
}

} // namespace

MapServer::MapServer(const ServeOptions& a_Options, std::ostream& a_Log)
    : m_Options(a_Options), m_Log(a_Log),
      m_Generators(static_cast<std::size_t>(std::max(a_Options.m_Threads, 1)) * 2 + 4),
      m_Tiles(m_Generators, static_cast<std::size_t>(std::max(a_Options.m_Threads, 1)),
              static_cast<std::size_t>(std::max(a_Options.m_CacheMegabytes, 0)) * 1024 * 1024),
      // Generation numbers start from the clock, so that a restarted server never reuses the URL of a
      // tile that a browser may still hold from an earlier run.
      m_NextGeneration(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count())
{
}

MapServer::~MapServer()
{
    stop();
}

bool MapServer::start(std::string& a_Error)
{
    std::shared_ptr<const ServedWorld> world =
        loadServedWorld(m_Options.m_WorldIni, m_NextGeneration, m_Generators, a_Error);
    if (!world)
    {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_StatusMutex);
        m_Status.m_World = world;
        ++m_NextGeneration;
    }
    for (const std::string& warning : world->m_World.warnings())
    {
        m_Log << "warning: " << warning << '\n';
    }
    m_Log << std::flush;
    publishWorld("generation");

    setUpRoutes();
    const std::string& host = m_Options.m_BindAddress;
    if (m_Options.m_Port == 0)
    {
        m_Port = m_Server.bind_to_any_port(host);
    }
    else
    {
        m_Port = m_Server.bind_to_port(host, m_Options.m_Port) ? m_Options.m_Port : -1;
    }
    if (m_Port <= 0)
    {
        a_Error = "cannot listen on " + host + " port " + std::to_string(m_Options.m_Port) +
                  ": the address is not available or the port is in use";
        return false;
    }
    m_ListenThread = std::thread([this] { m_Server.listen_after_bind(); });
    m_Watcher = std::make_unique<FileWatcher>(m_Options.m_WorldIni, [this] { reload(); });
    return true;
}

void MapServer::stop()
{
    if (m_Stopped)
    {
        return;
    }
    m_Stopped = true;
    m_Watcher.reset();
    // Streams and waiting tile requests end first, so that the connection threads can finish.
    m_Events.close();
    m_Tiles.stop();
    m_Server.stop();
    if (m_ListenThread.joinable())
    {
        m_ListenThread.join();
    }
}

void MapServer::reload()
{
    std::int64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_StatusMutex);
        generation = m_NextGeneration;
    }
    std::string error;
    std::shared_ptr<const ServedWorld> world =
        loadServedWorld(m_Options.m_WorldIni, generation, m_Generators, error);
    if (!world)
    {
        {
            std::lock_guard<std::mutex> lock(m_StatusMutex);
            m_Status.m_Error = error;
        }
        m_Log << "biomemap serve: " << error << "; the last good map stays in use" << std::endl;
        publishWorld("error");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_StatusMutex);
        m_Status.m_World = world;
        m_Status.m_Error.reset();
        ++m_NextGeneration;
    }
    m_Tiles.keepOnlyGeneration(world->m_Generation);
    m_Log << "biomemap serve: read " << m_Options.m_WorldIni << " again (generation " << world->m_Generation
          << ")\n";
    for (const std::string& warning : world->m_World.warnings())
    {
        m_Log << "warning: " << warning << '\n';
    }
    m_Log << std::flush;
    publishWorld("generation");
}

MapServer::WorldStatus MapServer::status() const
{
    std::lock_guard<std::mutex> lock(m_StatusMutex);
    return m_Status;
}

std::string MapServer::worldJson() const
{
    const WorldStatus current = status();
    QJsonArray warnings;
    for (const std::string& warning : current.m_World->m_World.warnings())
    {
        warnings.append(QString::fromStdString(warning));
    }
    const QJsonObject world{
        {"generation", static_cast<qint64>(current.m_World->m_Generation)},
        {"seed", current.m_World->m_World.seed()},
        {"generator", QString::fromStdString(current.m_World->m_World.generatorKind())},
        {"warnings", warnings},
        {"error", current.m_Error ? QJsonValue(QString::fromStdString(*current.m_Error)) : QJsonValue()},
    };
    return QJsonDocument(world).toJson(QJsonDocument::Compact).toStdString();
}

void MapServer::publishWorld(const char* a_EventName)
{
    m_Events.publish(a_EventName, worldJson());
}

void MapServer::setUpRoutes()
{
    m_Server.new_task_queue = [] { return new ConnectionPool(ConnectionThreads, MaxWaitingConnections); };
    m_Server.set_payload_max_length(MaxBodyBytes);
    m_Server.set_keep_alive_max_count(1000);
    // An idle connection holds its thread, and a stop waits for it, until this time-out.
    m_Server.set_keep_alive_timeout(KeepAliveSeconds);
    m_Server.set_read_timeout(5);
    m_Server.set_write_timeout(5);
    // A tile's reply would otherwise wait for the browser's delayed acknowledgement of its headers.
    m_Server.set_tcp_nodelay(true);

    m_Server.set_pre_routing_handler(
        [](const httplib::Request& a_Request, httplib::Response& a_Response)
        {
            if (ConnectionPool::isShedding())
            {
                a_Response.set_header("Connection", "close");
                a_Response.set_header("Retry-After", "1");
                replyError(a_Response, 503, reasonForStatus(503));
                return httplib::Server::HandlerResponse::Handled;
            }
            if (headerBytes(a_Request) > MaxHeaderBytes)
            {
                a_Response.set_header("Connection", "close");
                replyError(a_Response, 413, "the request headers are too large");
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
    m_Server.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& a_Response)
        {
            if (a_Response.body.empty())
            {
                replyError(a_Response, a_Response.status, reasonForStatus(a_Response.status));
            }
            return httplib::Server::HandlerResponse::Handled;
        }));
    m_Server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& a_Response, std::exception_ptr)
        { replyError(a_Response, 500, "the request failed inside the server"); });

    m_Server.Get("/", [this](const httplib::Request&, httplib::Response& a_Response)
                 { serveFile("index.html", a_Response); });
    m_Server.Get(R"(/((?:assets|leaflet)/.+))",
                 [this](const httplib::Request& a_Request, httplib::Response& a_Response)
                 { serveFile(a_Request.matches[1].str(), a_Response); });
    m_Server.Get("/config.js",
                 [](const httplib::Request&, httplib::Response& a_Response)
                 {
                     a_Response.set_header("Cache-Control", "no-cache");
                     a_Response.set_content(pageConfigScript(), "text/javascript; charset=utf-8");
                 });
    m_Server.Get("/api/world",
                 [this](const httplib::Request&, httplib::Response& a_Response)
                 {
                     a_Response.set_header("Cache-Control", "no-store");
                     a_Response.set_content(worldJson(), "application/json");
                 });
    m_Server.Get(R"(/tiles/([^/]+)/([^/]+)/([^/]+)/([^/]+)\.png)",
                 [this](const httplib::Request& a_Request, httplib::Response& a_Response)
                 { serveTile(a_Request, a_Response); });
    m_Server.Get("/api/biome", [this](const httplib::Request& a_Request, httplib::Response& a_Response)
                 { serveBiome(a_Request, a_Response); });
    m_Server.Get("/api/render", [this](const httplib::Request& a_Request, httplib::Response& a_Response)
                 { serveRender(a_Request, a_Response); });
    m_Server.Get("/api/find", [this](const httplib::Request& a_Request, httplib::Response& a_Response)
                 { serveFind(a_Request, a_Response); });
    m_Server.Get("/api/seeds", [this](const httplib::Request& a_Request, httplib::Response& a_Response)
                 { serveSeeds(a_Request, a_Response); });
    m_Server.Get("/api/events",
                 [this](const httplib::Request&, httplib::Response& a_Response) { serveEvents(a_Response); });

    const auto notAllowed = [](const httplib::Request&, httplib::Response& a_Response)
    {
        a_Response.set_header("Allow", "GET, HEAD");
        replyError(a_Response, 405, reasonForStatus(405));
    };
    m_Server.Post(".*", notAllowed);
    m_Server.Put(".*", notAllowed);
    m_Server.Patch(".*", notAllowed);
    m_Server.Delete(".*", notAllowed);
    m_Server.Options(".*", notAllowed);
}

void MapServer::serveFile(const std::string& a_Path, httplib::Response& a_Response) const
{
    // Only the embedded table is looked in; no request path ever reaches the file system.
    const EmbeddedFile* file = findEmbeddedFile(a_Path);
    if (file == nullptr)
    {
        replyError(a_Response, 404, "no such file: /" + a_Path);
        return;
    }
    a_Response.set_header("Cache-Control", "no-cache");
    a_Response.set_content(file->m_Content.data(), file->m_Content.size(), contentTypeOf(a_Path));
}

void MapServer::serveTile(const httplib::Request& a_Request, httplib::Response& a_Response)
{
    const std::optional<std::int64_t> generation = parseInt64(a_Request.matches[1].str());
    std::optional<int> numbers[3];
    for (int index = 0; index < 3; ++index)
    {
        numbers[index] = parseInt(a_Request.matches[2 + index].str());
    }
    if (!generation || !numbers[0] || !numbers[1] || !numbers[2])
    {
        replyError(a_Response, 400, "a tile path is /tiles/GENERATION/ZOOM/X/Y.png with whole numbers");
        return;
    }
    const TileAddress tile{*numbers[0], *numbers[1], *numbers[2]};
    const std::string problem = tileProblem(tile);
    if (!problem.empty())
    {
        replyError(a_Response, 400, problem);
        return;
    }
    bool badSeed = false;
    std::string reason;
    const std::optional<int> seed = seedOverride(a_Request, badSeed, reason);
    if (badSeed)
    {
        replyError(a_Response, 400, reason);
        return;
    }
    const std::shared_ptr<const ServedWorld> world = status().m_World;
    if (*generation != world->m_Generation)
    {
        // Never an old picture as if it were current: the page asks /api/world for the generation.
        replyError(a_Response, 404,
                   "generation " + std::to_string(*generation) + " is not the current one, " +
                       std::to_string(world->m_Generation));
        return;
    }
    const TileService::Result result = m_Tiles.get(world, seed, tile);
    if (result.m_Outcome != TileService::Outcome::Ready)
    {
        if (result.m_Outcome == TileService::Outcome::Busy)
        {
            a_Response.set_header("Retry-After", "1");
            replyError(a_Response, 503, "the server is busy with newer tiles; try again");
        }
        else
        {
            replyError(a_Response, 503, "not enough memory to draw the tile");
        }
        return;
    }
    a_Response.set_header("Cache-Control", TileCaching);
    // The body shares nothing with the cache: httplib keeps the response body as a string.
    a_Response.set_content(*result.m_Png, "image/png");
}

void MapServer::serveBiome(const httplib::Request& a_Request, httplib::Response& a_Response)
{
    std::string reason;
    const std::optional<int> x = intParameter(a_Request, "x", reason);
    const std::optional<int> z = x ? intParameter(a_Request, "z", reason) : std::nullopt;
    bool badSeed = false;
    const std::optional<int> seed = z ? seedOverride(a_Request, badSeed, reason) : std::nullopt;
    if (!x || !z || badSeed)
    {
        replyError(a_Response, 400, reason);
        return;
    }
    BiomeAtResult result;
    {
        GeneratorLease generator(m_Generators, status().m_World, seed);
        result = biomeAt(BiomeAtRequest{*x, *z}, generator.generator());
    }
    replyJson(a_Response, 200,
              QJsonObject{{"x", result.m_X},
                          {"z", result.m_Z},
                          {"biome", result.m_Biome},
                          {"name", QString::fromStdString(result.m_Name)},
                          {"colour", QString::fromStdString(result.m_Colour)}});
}

void MapServer::serveRender(const httplib::Request& a_Request, httplib::Response& a_Response)
{
    std::string reason;
    RenderRequest request;
    MapView& view = request.m_View;
    bool badSeed = false;
    std::optional<int> seed;
    bool good = true;
    for (const auto& [name, field] : {std::pair<const char*, int*>{"x", &view.m_CentreX},
                                      {"z", &view.m_CentreZ},
                                      {"width", &view.m_Width},
                                      {"height", &view.m_Height},
                                      {"bpp", &view.m_BlocksPerPixel}})
    {
        const std::optional<int> value = good ? intParameter(a_Request, name, reason) : std::nullopt;
        good = good && value;
        *field = value.value_or(0);
    }
    if (good)
    {
        seed = seedOverride(a_Request, badSeed, reason);
        good = !badSeed;
    }
    if (good)
    {
        reason = request.problem();
        good = reason.empty();
    }
    if (good)
    {
        reason = request.sizeProblem(MaxRenderPixels);
        good = reason.empty();
    }
    if (!good)
    {
        replyError(a_Response, 400, reason);
        return;
    }
    std::unique_lock<std::mutex> rendering(m_RenderMutex, std::try_to_lock);
    if (!rendering.owns_lock())
    {
        a_Response.set_header("Retry-After", "1");
        replyError(a_Response, 503, "another picture is being drawn; try again");
        return;
    }
    const std::shared_ptr<const ServedWorld> world = status().m_World;
    request.m_Threads = m_Options.m_Threads;
    PooledGenerators generators(m_Generators, *world, seed);
    const QImage picture = renderPicture(request, generators);
    const QByteArray png = picture.isNull() ? QByteArray() : renderCommandPng(picture);
    if (png.isEmpty())
    {
        replyError(a_Response, 503, "not enough memory for the picture");
        return;
    }
    a_Response.set_header("Cache-Control", "no-store");
    a_Response.set_content(png.constData(), static_cast<std::size_t>(png.size()), "image/png");
}

void MapServer::serveFind(const httplib::Request& a_Request, httplib::Response& a_Response)
{
    std::string reason;
    const std::optional<FindQuery> query =
        readFindQuery(a_Request.params, SearchLimits(), m_Options.m_Threads, reason);
    if (!query)
    {
        replyError(a_Response, 400, reason);
        return;
    }
    if (++m_Finds > MaxSearches)
    {
        --m_Finds;
        a_Response.set_header("Retry-After", "1");
        replyError(a_Response, 503, "too many searches are running; try again");
        return;
    }
    // The search runs as the reply is sent: a blank before the JSON between batches of work shows
    // whether the client is still there, and the search stops when it is not.
    const std::shared_ptr<const ServedWorld> world = status().m_World;
    a_Response.set_header("Cache-Control", "no-store");
    a_Response.set_chunked_content_provider(
        "application/json",
        [this, world, query](std::size_t, httplib::DataSink& a_Sink)
        {
            std::atomic<bool> gone{false};
            search::SearchBudget budget;
            budget.m_Cancel = &gone;
            budget.m_MaxColumns = SearchLimits().m_FindColumns;
            budget.m_Deadline = std::chrono::steady_clock::now() + SearchLimits().m_FindTime;
            PooledGenerators generators(m_Generators, *world, query->m_Seed);
            const search::FindOutcome outcome =
                findBiome(query->m_Request, generators, budget,
                          [&](const search::FindProgress&) { gone = gone || !a_Sink.write(" ", 1); });
            const std::string json = findReplyJson(*query, outcome);
            if (gone || !a_Sink.write(json.data(), json.size()))
            {
                return false;
            }
            a_Sink.done();
            return true;
        },
        [this](bool) { --m_Finds; });
}

void MapServer::serveSeeds(const httplib::Request& a_Request, httplib::Response& a_Response)
{
    std::string reason;
    const std::optional<SeedsRequest> request =
        readSeedsQuery(a_Request.params, SearchLimits(), m_Options.m_Threads, reason);
    if (!request)
    {
        replyError(a_Response, 400, reason);
        return;
    }
    if (++m_SeedScans > MaxSearches)
    {
        --m_SeedScans;
        a_Response.set_header("Retry-After", "1");
        replyError(a_Response, 503, "too many seed searches are running; try again");
        return;
    }
    const std::shared_ptr<const ServedWorld> world = status().m_World;
    a_Response.set_header("Cache-Control", "no-store");
    a_Response.set_chunked_content_provider(
        "text/event-stream",
        [world, request](std::size_t, httplib::DataSink& a_Sink)
        {
            streamSeeds(*request, world->m_World, SearchLimits(),
                        [&](const std::string& a_Text)
                        { return a_Sink.write(a_Text.data(), a_Text.size()); });
            a_Sink.done();
            return true;
        },
        [this](bool) { --m_SeedScans; });
}

void MapServer::serveEvents(httplib::Response& a_Response)
{
    if (++m_EventStreams > MaxEventStreams)
    {
        --m_EventStreams;
        replyError(a_Response, 503, "too many event streams are open");
        return;
    }
    a_Response.set_header("Cache-Control", "no-store");
    // The stream starts with the current state, so a page that connects late misses nothing.
    const std::uint64_t first = m_Events.latest();
    auto sent = std::make_shared<std::uint64_t>(first);
    auto initial = std::make_shared<bool>(true);
    a_Response.set_chunked_content_provider(
        "text/event-stream",
        [this, sent, initial](std::size_t, httplib::DataSink& a_Sink)
        {
            std::string text;
            if (*initial)
            {
                *initial = false;
                text = "retry: 1000\n\n" + eventText(EventFeed::Event{*sent, "generation", worldJson()});
                if (status().m_Error)
                {
                    text += eventText(EventFeed::Event{*sent, "error", worldJson()});
                }
            }
            const auto waitStart = std::chrono::steady_clock::now();
            while (text.empty())
            {
                if (m_Events.isClosed() || !a_Sink.is_writable())
                {
                    a_Sink.done();
                    return true;
                }
                for (const EventFeed::Event& event : m_Events.waitAfter(*sent, EventPoll))
                {
                    text += eventText(event);
                    *sent = event.m_Sequence;
                }
                if (text.empty() && (std::chrono::steady_clock::now() - waitStart > EventKeepAlive))
                {
                    text = ": still here\n\n";
                }
            }
            return a_Sink.write(text.data(), text.size());
        },
        [this](bool) { --m_EventStreams; });
}
