/*
 * Turns each HTTP request into a reply for the map pages. The transport calls handle(), which
 * turns away foreign hosts and origins and then lets route() pick the answer. Quick routes return
 * their reply, tiles, single biomes and pictures answer later through the sink, and events and
 * searches hand back a stream that is written piece by piece. The current world and the last load
 * error share one mutex-guarded status; a request works on its own snapshot of it, so reload() can
 * swap the world meanwhile. start() needs a loaded world before it listens, and stop() takes the
 * parts down in a fixed order.
 */
#include "serve/MapServer.h"

#include "operations/BiomeAtOperation.h"
#include "operations/RenderOperation.h"
#include "operations/TileOperation.h"
#include "render/PngEncoder.h"
#include "render/TilePicture.h"
#include "search/SearchOutput.h"
#include "serve/HttpReplies.h"
#include "serve/QueryReader.h"
#include "serve/SearchRoutes.h"
#include "support/JsonText.h"
#include "support/NumberParsing.h"
#include "web/EmbeddedFiles.h"
#include "web/PageConfig.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

namespace
{

/** How long an event stream waits before it writes a comment line to see whether the page is still there. */
constexpr std::chrono::seconds EventKeepAlive{5};

/** Threads for /api/biome and /api/render, and how many of their requests may wait. */
constexpr std::size_t WorkThreads = 2;
constexpr std::size_t MaxWaitingWork = 64;

/** The transport's limits: a whole request head within 32 KiB and 100 header lines, which the
 * page's requests (well under 4 KiB) never come near. */
HttpServer::Limits transportLimits(const ServeOptions& a_Options)
{
    // Limits not set here keep the defaults of HttpServer::Limits.
    HttpServer::Limits limits;
    // A quarter of the drawing threads, but 2 to 4: 1 thread gives 0 and so 2, 12 give 3, 32 give
    // 8 and so 4. The inner max keeps a negative option from turning into a huge unsigned number.
    limits.m_Threads =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max(a_Options.m_Threads, 1)) / 4, 2, 4);
    // A quiet stream must be polled about as often as its keep-alive falls due, because pull() is
    // where that comment line is written.
    limits.m_StreamPoll = EventKeepAlive;
    return limits;
}

/** The tile path /tiles/G/Z/X/Y.png split into its four parts; nothing for another path. */
std::optional<std::array<std::string, 4>> tilePathParts(const std::string& a_Path)
{
    constexpr std::string_view Prefix = "/tiles/";
    constexpr std::string_view Suffix = ".png";
    // The length is tested first: on a path shorter than both ends together (7 + 4 characters) the
    // subtractions here and below would wrap around.
    if ((a_Path.size() < Prefix.size() + Suffix.size()) || (a_Path.compare(0, Prefix.size(), Prefix) != 0) ||
        (a_Path.compare(a_Path.size() - Suffix.size(), Suffix.size(), Suffix) != 0))
    {
        return std::nullopt;
    }
    const std::string middle = a_Path.substr(Prefix.size(), a_Path.size() - Prefix.size() - Suffix.size());
    std::array<std::string, 4> parts;
    std::size_t start = 0;
    for (std::size_t index = 0; index < parts.size(); ++index)
    {
        // The first three parts end at the next slash, the last one at the end of the text:
        // /tiles/5/3/-2/7.png leaves 5/3/-2/7 and yields 5, 3, -2 and 7.
        const std::size_t end = (index + 1 < parts.size()) ? middle.find('/', start) : middle.size();
        // Too few parts leave no slash to find; an empty part, as in 5//2/7 or 5/3/2/, ends where
        // it starts.
        if ((end == std::string::npos) || (end == start))
        {
            return std::nullopt;
        }
        parts[index] = middle.substr(start, end - start);
        start = end + 1;
    }
    // The last part takes the whole rest, so a fifth part shows up as a slash inside it: 5/3/2/7/9
    // gives 7/9.
    if (parts[3].find('/') != std::string::npos)
    {
        return std::nullopt;
    }
    return parts;
}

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

/** The answer for a tile the service drew or found in its cache, in the palette asked for. */
HttpReply tileReply(const TileService::Result& a_Result, BiomePalette a_Palette)
{
    if (a_Result.m_Outcome == TileService::Outcome::Busy)
    {
        HttpReply reply = errorReply(503, "the server is busy with newer tiles; try again");
        reply.setHeader("Retry-After", "1");
        return reply;
    }
    // Whatever is neither Busy nor Ready ends here, so m_Png is not touched below unless the tile
    // is there.
    if (a_Result.m_Outcome != TileService::Outcome::Ready)
    {
        return errorReply(503, "not enough memory to draw the tile");
    }
    HttpReply reply;
    // Set on the picture's reply alone. The errors are built as separate replies, since one kept
    // for a year under a tile's address would hide the tile.
    reply.setHeader("Cache-Control", TileCaching);
    if (a_Palette == BiomePalette::Classic)
    {
        reply.setContent(a_Result.m_Png, "image/png");
        return reply;
    }
    // The cache holds the classic tiles; the other palettes are recoloured from them.
    std::string png = tileInPalette(*a_Result.m_Png, a_Palette);
    // An empty string is how a failed recolouring shows itself.
    if (png.empty())
    {
        return errorReply(500, "the tile could not be recoloured");
    }
    reply.setContent(std::move(png), "image/png");
    return reply;
}

/** The picture encoded as `biomemap render` encodes it: the encoder's bytes do not depend on its
 * thread count. */
std::string renderCommandPng(const Picture& a_Picture)
{
    return encodePng(a_Picture);
}

// Builds one server-sent event; the empty line at its end is what makes the browser deliver it.
// The name and the data must each be a single line, as a line break inside would start a new
// field. Sequence 7 with the data {} gives "id: 7", "event: ...", "data: {}" and an empty line.
std::string eventText(const EventFeed::Event& a_Event)
{
    return "id: " + std::to_string(a_Event.m_Sequence) + "\nevent: " + a_Event.m_Name +
           "\ndata: " + a_Event.m_Data + "\n\n";
}

} // namespace

/** One page's event stream: the current state first, then every event of the feed. */
class MapServer::EventStream : public ReplyStream
{
public:
    // m_Sent starts at the newest event, so older ones are not replayed. The world is read later,
    // in the first pull(), so a change published in between may be told twice but is not missed.
    explicit EventStream(MapServer& a_Server) : m_Server(a_Server), m_Sent(a_Server.m_Events.latest()) {}

    // Withdraws what notify() registered under this pointer, so the feed keeps no wake-up for a
    // dead stream, and gives back the place taken in serveEvents(). The server must therefore
    // outlive its streams.
    ~EventStream() override
    {
        m_Server.m_Events.forget(this);
        --m_Server.m_EventStreams;
    }

    // Returning false ends the stream, which happens once the feed is closed. Returning true with
    // no text means there is nothing to write for now.
    bool pull(std::string& a_Text) override
    {
        if (m_Server.m_Events.isClosed())
        {
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (m_First)
        {
            // The stream starts with the current state, so a page that connects late misses nothing.
            m_First = false;
            const std::string world = m_Server.worldJson();
            // The retry field tells the browser to reconnect 1000 ms after the connection breaks.
            // The state goes out under the id m_Sent, the number the stream started from, so the
            // numbering continues with the next real event.
            a_Text = "retry: 1000\n\n" + eventText(EventFeed::Event{m_Sent, "generation", world});
            if (m_Server.status().m_Error)
            {
                a_Text += eventText(EventFeed::Event{m_Sent, "error", world});
            }
        }
        for (const EventFeed::Event& event : m_Server.m_Events.eventsAfter(m_Sent))
        {
            a_Text += eventText(event);
            // Moves on with each event written, so that the next pull() and notify() continue
            // after it and none is sent twice.
            m_Sent = event.m_Sequence;
        }
        // A comment now and then finds out whether the page is still there.
        if (a_Text.empty() && (now - m_LastWrite >= EventKeepAlive - std::chrono::milliseconds(100)))
        {
            // A line that begins with a colon is a comment, which the browser ignores. The margin
            // of 100 ms lets a poll that comes slightly early count: at 4.95 s the line is
            // written, instead of waiting for the next poll near 10 s.
            a_Text = ": still here\n\n";
        }
        if (!a_Text.empty())
        {
            m_LastWrite = now;
        }
        return true;
    }

    void notify(std::function<void()> a_Wake) override
    {
        // Handing over m_Sent lets the feed recognise an event that was published after the last
        // pull() but before this call.
        m_Server.m_Events.notifyAfter(this, m_Sent, std::move(a_Wake));
    }

private:
    MapServer& m_Server;
    // Sequence number of the last event written, or of the newest one when the stream was made.
    std::uint64_t m_Sent;
    bool m_First = true;
    std::chrono::steady_clock::time_point m_LastWrite = std::chrono::steady_clock::now();
};

// Sizes the pools from the thread count, with at least 1: 8 threads give 8 * 2 + 4 = 20 for the
// generators and 8 for the tiles. A negative cache size counts as 0. m_Searches gets twice
// MaxSearches because finds and seed scans are counted apart, each up to MaxSearches. The request
// handler captures this object, and requests come in once start() has opened the transport.
MapServer::MapServer(const ServeOptions& a_Options, std::ostream& a_Log)
    : m_Options(a_Options), m_HostNames(a_Options.m_BindAddress, a_Options.m_AllowedHosts), m_Log(a_Log),
      m_Generators(static_cast<std::size_t>(std::max(a_Options.m_Threads, 1)) * 2 + 4),
      m_Tiles(m_Generators, static_cast<std::size_t>(std::max(a_Options.m_Threads, 1)),
              static_cast<std::size_t>(std::max(a_Options.m_CacheMegabytes, 0)) * 1024 * 1024),
      m_Work(WorkThreads, MaxWaitingWork), m_Searches(2 * MaxSearches, 2 * MaxSearches),
      m_Http(
          transportLimits(a_Options),
          [this](const HttpRequest& a_Request, ReplySink a_Reply) { handle(a_Request, std::move(a_Reply)); },
          [](int a_Status, const std::string& a_Reason)
          {
              // Requests the transport refuses by itself get the same kind of error reply as those
              // refused by the routes, with the same hint to retry after a 503.
              HttpReply reply = errorReply(a_Status, a_Reason);
              if (a_Status == 503)
              {
                  reply.setHeader("Retry-After", "1");
              }
              return reply;
          })
{
}

// The handler and the watcher call into this object, so they are stopped before its members are
// destroyed.
MapServer::~MapServer()
{
    stop();
}

// The order matters: routes use the world without a null test, so it is stored before the
// transport opens, and reload() compares with the stored world, so the watcher comes last. Returns
// false if the world cannot be loaded or the address cannot be listened on; no watcher is made
// then.
bool MapServer::start(std::string& a_Error)
{
    std::shared_ptr<const ServedWorld> world = loadServedWorld(m_Options.m_WorldIni, m_Generators, a_Error);
    if (!world)
    {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_StatusMutex);
        m_Status.m_World = world;
    }
    for (const std::string& warning : world->m_World.warnings())
    {
        m_Log << "warning: " << warning << '\n';
    }
    m_Log << std::flush;
    publishWorld("generation");

    if (!m_Http.start(m_Options.m_BindAddress, m_Options.m_Port, a_Error))
    {
        return false;
    }
    // Asked after start(), since the answer is about the address that was bound.
    if (!m_Http.isLoopback())
    {
        m_Log << "warning: " << m_Options.m_BindAddress
              << " is not a loopback address: the map is open to the network, without authentication"
              << std::endl;
    }
    m_Watcher = std::make_unique<FileWatcher>(m_Options.m_WorldIni, [this] { reload(); });
    return true;
}

void MapServer::stop()
{
    // Lets the destructor follow an explicit stop() without taking anything down twice.
    if (m_Stopped)
    {
        return;
    }
    m_Stopped = true;
    // The watcher goes first, as its callback reload() uses the tile service and the event feed
    // that are stopped next.
    m_Watcher.reset();
    // Streams, waiting tiles and pictures end first, each with its answer, then the connections.
    m_Events.close();
    m_Tiles.stop();
    m_Work.stop();
    m_Http.stop();
    // Each search ends at its next send now that its stream has gone, and uses the server until then.
    m_Searches.stop();
}

int MapServer::port() const
{
    return m_Http.port();
}

// Called by the watcher when the file changes. A failed load keeps the old world and records the
// error; a good load clears the error and replaces the world only if its generation differs.
void MapServer::reload()
{
    std::string error;
    // Loaded before the mutex is taken, so requests can go on reading the status during a slow
    // load.
    std::shared_ptr<const ServedWorld> world = loadServedWorld(m_Options.m_WorldIni, m_Generators, error);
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
    bool unchanged = false;
    bool hadError = false;
    {
        std::lock_guard<std::mutex> lock(m_StatusMutex);
        unchanged = (m_Status.m_World->m_Generation == world->m_Generation);
        // Must be read before the reset below, which wipes the error.
        hadError = m_Status.m_Error.has_value();
        if (!unchanged)
        {
            m_Status.m_World = world;
        }
        m_Status.m_Error.reset();
    }
    if (unchanged)
    {
        // Only what the map does not depend on changed (a comment, say): same tiles, same addresses.
        m_Log << "biomemap serve: " << m_Options.m_WorldIni << " changed, but not its map (generation "
              << world->m_Generation << ")" << std::endl;
        // Pages that were shown the error have to learn that it is over, although the map is the
        // same. Without an earlier error there is nothing to tell them.
        if (hadError)
        {
            publishWorld("generation");
        }
        return;
    }
    // Comes after the swap: serveTile() by now answers 404 to new requests for the old generation,
    // so its tiles have no further use.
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

// Returns a copy made under the lock. Its shared pointer keeps the world alive for the caller even
// if reload() replaces it meanwhile. Values that must belong together have to come from one copy,
// not from two calls.
MapServer::WorldStatus MapServer::status() const
{
    std::lock_guard<std::mutex> lock(m_StatusMutex);
    return m_Status;
}

std::string MapServer::worldJson() const
{
    // One snapshot for the whole text, so the generation and the error belong to the same moment.
    // The error is null when the last load went well.
    const WorldStatus current = status();
    nlohmann::json world{
        {"generation", static_cast<std::int64_t>(current.m_World->m_Generation)},
        {"seed", current.m_World->m_World.seed()},
        {"generator", current.m_World->m_World.generatorKind()},
        {"warnings", current.m_World->m_World.warnings()},
        {"error", current.m_Error ? nlohmann::json(*current.m_Error) : nlohmann::json()},
    };
    return compactJson(std::move(world));
}

// Call it without holding m_StatusMutex, because worldJson() locks that mutex again through
// status().
void MapServer::publishWorld(const char* a_EventName)
{
    m_Events.publish(a_EventName, worldJson());
}

// Answers through the sink exactly once on each path here: with a refusal, with the reply of
// route(), or, if that was deferred, by whoever was given the sink.
void MapServer::handle(const HttpRequest& a_Request, ReplySink a_Reply)
{
    std::optional<std::string> range;
    if (const std::optional<std::string_view> header = a_Request.header("Range"))
    {
        // Copied into a string of its own, because a deferred reply may be sent after the request
        // and its header text are gone.
        range = std::string(*header);
    }
    // Wraps the sink so that immediate, deferred and refused replies all pass through
    // applyRange(). Deferred work keeps its own copy of this function.
    ReplySink later = [range, sink = a_Reply](HttpReply a_Later)
    {
        applyRange(range, a_Later);
        sink(std::move(a_Later));
    };
    // Comes before route(), so that a refused request starts no work.
    if (std::optional<HttpReply> refused = refuseForeignRequest(a_Request))
    {
        later(std::move(*refused));
        return;
    }
    bool deferred = false;
    HttpReply reply = route(a_Request, later, deferred);
    // When deferred, the returned reply is an empty placeholder; sending it would answer the
    // request a second time.
    if (!deferred)
    {
        later(std::move(reply));
    }
}

// A page of another site can reach this server under a host name of its own, so a Host that is not
// known gets a 421. Returns nothing when the request may go on, which includes one that has no
// Host or no Origin header.
std::optional<HttpReply> MapServer::refuseForeignRequest(const HttpRequest& a_Request) const
{
    if (a_Request.m_Host && !m_HostNames.allowsHost(*a_Request.m_Host))
    {
        return errorReply(421, "the host name '" + *a_Request.m_Host +
                                   "' does not name this server; serve --allowed-host NAME allows a name");
    }
    const std::string& path = a_Request.m_Path;
    // These paths must match those in route(); a new route that starts costly work needs its entry
    // here to get the Origin check.
    const bool startsWork = (path == "/api/find") || (path == "/api/seeds") || (path == "/api/render");
    if (startsWork)
    {
        const std::optional<std::string_view> origin = a_Request.header("Origin");
        // Browsers normally leave Origin out of a page's GET requests to its own server, so a
        // missing header is no reason to refuse.
        if (origin && !m_HostNames.allowsOrigin(*origin))
        {
            return errorReply(403, "a page of another site ('" + std::string(*origin) +
                                       "') may not start work on this server");
        }
    }
    return std::nullopt;
}

// Picks the answer by path. a_Deferred comes in false and is set by serveLater() and serveTile();
// when it is true, the returned reply is to be ignored. HEAD takes the same way as GET.
HttpReply MapServer::route(const HttpRequest& a_Request, const ReplySink& a_Later, bool& a_Deferred)
{
    if ((a_Request.m_Method != "GET") && (a_Request.m_Method != "HEAD"))
    {
        HttpReply reply = errorReply(405, reasonForStatus(405));
        reply.setHeader("Allow", "GET, HEAD");
        return reply;
    }
    const std::string& path = a_Request.m_Path;
    if (path == "/")
    {
        return serveFile("index.html");
    }
    for (const char* folder : {"/assets/", "/leaflet/"})
    {
        const std::string_view prefix(folder);
        // The folder name alone does not match and falls through to the 404 at the end.
        if ((path.size() > prefix.size()) && (path.compare(0, prefix.size(), prefix) == 0))
        {
            // Drops the leading slash: /assets/x is looked up as assets/x.
            return serveFile(path.substr(1));
        }
    }
    if (path == "/config.js")
    {
        return serveConfig();
    }
    if (path == "/api/world")
    {
        return serveWorld();
    }
    if (path == "/api/biome")
    {
        // The request is captured by value, as the work may run after this call has returned and
        // the reference is gone.
        return serveLater([this, a_Request] { return serveBiome(a_Request); }, a_Later, a_Deferred);
    }
    if (path == "/api/render")
    {
        return serveLater([this, a_Request] { return serveRender(a_Request); }, a_Later, a_Deferred);
    }
    if (path == "/api/events")
    {
        return serveEvents();
    }
    if (path == "/api/find")
    {
        return serveFind(a_Request);
    }
    if (path == "/api/seeds")
    {
        return serveSeeds(a_Request);
    }
    if (path.compare(0, 7, "/tiles/") == 0)
    {
        return serveTile(a_Request, path, a_Later, a_Deferred);
    }
    return errorReply(404, reasonForStatus(404));
}

HttpReply MapServer::serveConfig() const
{
    HttpReply reply;
    // The script depends on the palette option, so the browser has to ask again before it reuses a
    // stored copy.
    reply.setHeader("Cache-Control", "no-cache");
    reply.setContent(pageConfigScript(m_Options.m_Palette), "text/javascript; charset=utf-8");
    return reply;
}

HttpReply MapServer::serveWorld() const
{
    HttpReply reply;
    // Tile addresses are built on the generation given here; a stored answer could lead the page
    // to tiles that are refused.
    reply.setHeader("Cache-Control", "no-store");
    reply.setContent(worldJson(), "application/json");
    return reply;
}

HttpReply MapServer::serveLater(std::function<HttpReply()> a_Work, const ReplySink& a_Later, bool& a_Deferred)
{
    // If the queue takes the work, a work thread sends its reply through the sink, possibly before
    // this function returns. If it refuses, the work does not run and the caller sends the 503
    // below.
    a_Deferred = m_Work.post([work = std::move(a_Work), a_Later] { a_Later(work()); });
    if (a_Deferred)
    {
        return {};
    }
    HttpReply reply = errorReply(503, reasonForStatus(503));
    reply.setHeader("Retry-After", "1");
    return reply;
}

HttpReply MapServer::serveFile(const std::string& a_Path) const
{
    // Only the embedded table is looked in; no request path ever reaches the file system.
    const EmbeddedFile* file = findEmbeddedFile(a_Path);
    if (file == nullptr)
    {
        return errorReply(404, "no such file: /" + a_Path);
    }
    HttpReply reply;
    reply.setHeader("Cache-Control", "no-cache");
    reply.setHeader("Accept-Ranges", "bytes");
    // Built from pointer and size, so zero bytes inside a picture do not cut the content short.
    reply.setContent(std::string(file->m_Content.data(), file->m_Content.size()), contentTypeOf(a_Path));
    return reply;
}

// Checks from the outside in: a path of another shape gets a 404, parts that are not numbers, a
// bad address or a bad query a 400, and a generation other than the current one a 404. What passes
// goes to the tile service.
HttpReply MapServer::serveTile(const HttpRequest& a_Request, const std::string& a_Path,
                               const ReplySink& a_Later, bool& a_Deferred)
{
    const std::optional<std::array<std::string, 4>> parts = tilePathParts(a_Path);
    if (!parts)
    {
        return errorReply(404, reasonForStatus(404));
    }
    const std::optional<std::int64_t> generation = parseInt64((*parts)[0]);
    std::optional<int> numbers[3];
    for (int index = 0; index < 3; ++index)
    {
        // Parts 1 to 3 are zoom, X and Y; part 0 was the generation.
        numbers[index] = parseInt((*parts)[1 + index]);
    }
    if (!generation || !numbers[0] || !numbers[1] || !numbers[2])
    {
        return errorReply(400, "a tile path is /tiles/GENERATION/ZOOM/X/Y.png with whole numbers");
    }
    const TileRequest request{TileAddress{*numbers[0], *numbers[1], *numbers[2]}};
    const std::string problem = request.problem();
    if (!problem.empty())
    {
        return errorReply(400, problem);
    }
    std::optional<int> seed;
    BiomePalette palette = m_Options.m_Palette;
    QueryReader query(a_Request.m_Query);
    if (!query.optional("seed", seed).palette(m_Options.m_Palette, palette).good())
    {
        return errorReply(400, query.reason());
    }
    const std::shared_ptr<const ServedWorld> world = status().m_World;
    if (*generation != world->m_Generation)
    {
        // Never an old picture as if it were current: the page asks /api/world for the generation.
        return errorReply(404, "generation " + std::to_string(*generation) + " is not the current one, " +
                                   std::to_string(world->m_Generation));
    }
    // Deferred in any case, unlike in serveLater(): a busy or failed tile also arrives through the
    // callback, where tileReply() makes it a 503.
    a_Deferred = true;
    // The palette goes to the callback and not to the service, so one cached tile can serve all
    // palettes.
    m_Tiles.request(world, seed, request.m_Tile,
                    [a_Later, palette](const TileService::Result& a_Result)
                    { a_Later(tileReply(a_Result, palette)); });
    return {};
}

HttpReply MapServer::serveBiome(const HttpRequest& a_Request)
{
    BiomeAtRequest request;
    std::optional<int> seed;
    QueryReader query(a_Request.m_Query);
    query.required("x", request.m_X)
        .required("z", request.m_Z)
        .optional("seed", seed)
        .palette(m_Options.m_Palette, request.m_Palette);
    if (!query.good())
    {
        return errorReply(400, query.reason());
    }
    BiomeAtResult result;
    {
        // The world is declared before the generators made from it and so outlives them. Both are
        // released at the end of this block, before the reply is built.
        const std::shared_ptr<const ServedWorld> world = status().m_World;
        PooledGenerators generators(m_Generators, *world, seed);
        result = biomeAt(request, generators);
    }
    return jsonReply(200, nlohmann::json{{"x", result.m_X},
                                         {"z", result.m_Z},
                                         {"biome", result.m_Biome},
                                         {"name", result.m_Name},
                                         {"colour", result.m_Colour}});
}

HttpReply MapServer::serveRender(const HttpRequest& a_Request)
{
    RenderRequest request;
    // A reference into the request, so the values read below land in the request that the two
    // checks look at.
    MapView& view = request.m_View;
    std::optional<int> seed;
    QueryReader query(a_Request.m_Query);
    query.required("x", view.m_CentreX)
        .required("z", view.m_CentreZ)
        .required("width", view.m_Width)
        .required("height", view.m_Height)
        .required("bpp", view.m_BlocksPerPixel)
        .optional("seed", seed)
        .palette(m_Options.m_Palette, request.m_Palette)
        .check([&] { return request.problem(); })
        .check([&] { return request.sizeProblem(MaxRenderPixels); });
    if (!query.good())
    {
        return errorReply(400, query.reason());
    }
    // One picture at a time, and a second is refused rather than made to wait: waiting would hold
    // the other of the two work threads and leave none for /api/biome. The lock lasts until the
    // function returns, encoding included.
    std::unique_lock<std::mutex> rendering(m_RenderMutex, std::try_to_lock);
    if (!rendering.owns_lock())
    {
        HttpReply reply = errorReply(503, "another picture is being drawn; try again");
        reply.setHeader("Retry-After", "1");
        return reply;
    }
    const std::shared_ptr<const ServedWorld> world = status().m_World;
    request.m_Threads = m_Options.m_Threads;
    PooledGenerators generators(m_Generators, *world, seed);
    const Picture picture = renderPicture(request, generators);
    // A picture that could not be made becomes an empty text, so it shares the failure reply below
    // with a failed encoding.
    std::string png = picture.isNull() ? std::string() : renderCommandPng(picture);
    if (png.empty())
    {
        return errorReply(503, "not enough memory for the picture");
    }
    HttpReply reply;
    reply.setHeader("Cache-Control", "no-store");
    reply.setContent(std::move(png), "image/png");
    return reply;
}

HttpReply MapServer::serveEvents()
{
    // Takes the place before comparing and gives it back at once if that was one too many.
    // Otherwise the destructor of EventStream gives it back.
    if (++m_EventStreams > MaxEventStreams)
    {
        --m_EventStreams;
        return errorReply(503, "too many event streams are open");
    }
    HttpReply reply;
    reply.setHeader("Content-Type", "text/event-stream");
    reply.setHeader("Cache-Control", "no-store");
    reply.m_Stream = std::make_shared<EventStream>(*this);
    return reply;
}

// Shared by both kinds of search, each with its own counter, so a full set of one kind does not
// refuse the other. a_What appears in the refusal text only.
HttpReply MapServer::serveSearch(std::atomic<int>& a_Running, const char* a_What, const char* a_ContentType,
                                 std::function<void(const SearchStream::Send& a_Send)> a_Search)
{
    // Counting and testing are one atomic step: if one place is left and two requests come
    // together, one gets MaxSearches and runs, the other gets one more and is refused.
    if (++a_Running > MaxSearches)
    {
        --a_Running;
        HttpReply reply = errorReply(503, std::string("too many ") + a_What + " are running; try again");
        reply.setHeader("Retry-After", "1");
        return reply;
    }
    // The search runs as the reply is sent, and stops once a send shows that the client has gone.
    HttpReply reply;
    reply.setHeader("Content-Type", a_ContentType);
    reply.setHeader("Cache-Control", "no-store");
    // The callback gives the place back. It refers to the counter itself, a member of the server,
    // which must therefore outlive the stream.
    reply.m_Stream =
        std::make_shared<SearchStream>(m_Searches, std::move(a_Search), [&a_Running] { --a_Running; });
    return reply;
}

HttpReply MapServer::serveFind(const HttpRequest& a_Request)
{
    const SearchLimits limits;
    std::string reason;
    const std::optional<FindQuery> query =
        readFindQuery(a_Request.m_Query, limits, m_Options.m_Threads, reason);
    if (!query)
    {
        return errorReply(400, reason);
    }
    // The search captures this pointer, so it ends on the map it began with even if the file is
    // read again meanwhile.
    const std::shared_ptr<const ServedWorld> world = status().m_World;
    return serveSearch(m_Finds, "searches", "application/json",
                       [this, world, query, limits](const SearchStream::Send& a_Send)
                       {
                           // Taken when the search runs, not when the request is read, so a search
                           // that is still waiting holds no generators.
                           PooledGenerators generators(m_Generators, *world, query->m_Seed);
                           streamFind(query->m_Request, generators, limits, a_Send);
                       });
}

HttpReply MapServer::serveSeeds(const HttpRequest& a_Request)
{
    const SearchLimits limits;
    std::string reason;
    const std::optional<SeedsRequest> request =
        readSeedsQuery(a_Request.m_Query, limits, m_Options.m_Threads, reason);
    if (!request)
    {
        return errorReply(400, reason);
    }
    const std::shared_ptr<const ServedWorld> world = status().m_World;
    return serveSearch(m_SeedScans, "seed searches", "text/event-stream",
                       [this, world, request, limits](const SearchStream::Send& a_Send)
                       {
                           // No single seed is passed here, unlike in serveFind(), whose query may
                           // name one.
                           const PooledGenerators generators(m_Generators, *world, std::nullopt);
                           streamSeeds(*request, generators, limits, a_Send);
                       });
}
