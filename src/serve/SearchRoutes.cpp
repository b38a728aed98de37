/*
 * Reads the queries of the two searches into requests, runs the searches, and carries their text
 * from a pool thread to the transport. A search writes through SearchClient, which asks it to stop
 * once a send fails. SearchStream hands its search a send function that appends to a shared
 * buffer, which pull() empties. One lock guards that buffer, the flags and the wake-up, and
 * wake-ups are called with the lock released.
 */
#include "serve/SearchRoutes.h"

#include "search/SearchOutput.h"
#include "support/NumberParsing.h"

#include <atomic>
#include <climits>
#include <vector>

namespace
{

/** Reads seeds=A:B into the scan; why not when it is wrong. */
std::string readSeedRange(const std::string& a_Text, search::SeedScanRequest& a_Scan)
{
    const auto range = parseIntPair(a_Text, ':');
    if (!range)
    {
        return "parameter seeds must be A:B, whole numbers within the int range";
    }
    // seeds=0:99 sets the first seed to 0 and the last to 99; text that can't be read leaves the
    // scan's range as it was.
    std::tie(a_Scan.m_FirstSeed, a_Scan.m_LastSeed) = *range;
    return {};
}

} // namespace

// The blank line ends the event. a_Data has to be a single line, because only its start gets the
// data: prefix.
std::string serverSentEvent(const std::string& a_Name, const std::string& a_Data)
{
    return "event: " + a_Name + "\ndata: " + a_Data + "\n\n";
}

std::optional<FindQuery> readFindQuery(const QueryValues& a_Values, const SearchLimits& a_Limits,
                                       int a_Threads, std::string& a_Reason)
{
    FindQuery query;
    query.m_Request.m_Threads = a_Threads;
    search::FindRequest& request = query.m_Request.m_Search;
    QueryReader reader(a_Values);
    std::optional<std::string> biomes;
    // The order of the chain matters: a check runs only while the reader is good, so the second
    // one may dereference biomes because the first has refused a query without it. The request's
    // own check comes last, when its fields are filled.
    reader.text("biome", biomes)
        .check([&] { return biomes ? std::string() : std::string("give exactly one parameter biome"); })
        .check(
            [&]
            {
                const search::BiomeListReading reading = search::readBiomeList(*biomes);
                request.m_Biomes = reading.m_Set.value_or(request.m_Biomes);
                return reading.m_Set ? std::string() : reading.m_Error;
            })
        .ranged("x", INT_MIN, INT_MAX, request.m_FromX)
        .ranged("z", INT_MIN, INT_MAX, request.m_FromZ)
        .parameters(findParameters(), request, {{"count", a_Limits.m_FindCount}})
        .ranged("seed", INT_MIN, INT_MAX, query.m_Seed)
        .check([&] { return query.m_Request.problem(); });
    a_Reason = reader.reason();
    return reader.good() ? std::optional<FindQuery>(std::move(query)) : std::nullopt;
}

std::optional<SeedsRequest> readSeedsQuery(const QueryValues& a_Values, const SearchLimits& a_Limits,
                                           int a_Threads, std::string& a_Reason)
{
    SeedsRequest request;
    request.m_Threads = a_Threads;
    search::SeedScanRequest& scan = request.m_Scan;
    // These defaults hold for whatever the query leaves out: seeds from 0 up to INT_MAX, and as
    // many matches as the server allows. The same maximum caps the limit parameter, so a query
    // can't raise it.
    scan.m_FirstSeed = 0;
    scan.m_LastSeed = INT_MAX;
    scan.m_Limit = a_Limits.m_SeedMatches;
    QueryReader reader(a_Values);
    std::vector<std::string> conditions;
    std::optional<std::string> seeds;
    reader.texts("where", conditions)
        .check(
            [&]
            {
                return conditions.empty()
                           ? std::string("give at least one parameter where, such as where=Jungle "
                                         "within 256")
                           : std::string();
            })
        .check(
            [&]
            {
                std::string error;
                return readSeedConditions(conditions, scan, error) ? std::string() : error;
            })
        .text("seeds", seeds)
        .check([&] { return seeds ? readSeedRange(*seeds, scan) : std::string(); })
        .parameters(seedsParameters(), scan, {{"limit", static_cast<int>(a_Limits.m_SeedMatches)}})
        .check([&] { return request.problem(); });
    a_Reason = reader.reason();
    return reader.good() ? std::optional<SeedsRequest>(std::move(request)) : std::nullopt;
}

// Two things can stop the search through one token: a failed send, or a_Time running out. The time
// counts from here, so create the client just before its search. The control points back at this
// object, which must stay in place while the search runs.
SearchClient::SearchClient(const Send& a_Send, std::string a_KeepAlive, std::chrono::milliseconds a_Time)
    : m_Send(a_Send), m_KeepAlive(std::move(a_KeepAlive))
{
    m_Control.m_Stop = StopToken(m_Gone).until(std::chrono::steady_clock::now() + a_Time);
    m_Control.m_Progress = this;
}

void SearchClient::send(const std::string& a_Text)
{
    if (!gone() && !m_Send(a_Text))
    {
        m_Gone.requestStop();
    }
}

void streamFind(const FindBiomeRequest& a_Request, GeneratorSource& a_Generators,
                const SearchLimits& a_Limits, const std::function<bool(const std::string& a_Text)>& a_Send)
{
    // A blank between batches of work: a client that has gone makes the send fail.
    SearchClient client(a_Send, " ", a_Limits.m_FindTime);
    const search::FindOutcome outcome =
        findBiome(a_Request, a_Generators, client.control(), {a_Limits.m_FindColumns});
    // The blanks sent before are whitespace ahead of the JSON, which a parser skips, so the reply
    // as a whole is still one document.
    if (!client.gone())
    {
        a_Send(search::findOutcomeJson(outcome, a_Request.m_Search.m_MaxRadius));
    }
}

void streamSeeds(const SeedsRequest& a_Request, const GeneratorSource& a_Generators,
                 const SearchLimits& a_Limits, const std::function<bool(const std::string& a_Text)>& a_Send)
{
    // A comment now and then: a client that has gone makes the send fail.
    SearchClient client(a_Send, ": scanning\n\n", a_Limits.m_SeedsTime);
    const search::SeedScanRequest& scan = a_Request.m_Scan;
    // Each match is sent from inside the scan, as it is reported; the summary follows when the
    // scan has returned.
    const search::SeedScanOutcome outcome =
        findSeeds(a_Request, a_Generators,
                  [&](const search::SeedMatch& a_Match)
                  { client.send(serverSentEvent("match", search::seedMatchJson(scan, a_Match))); },
                  client.control(), {a_Limits.m_Seeds});
    if (client.gone())
    {
        return;
    }
    a_Send(serverSentEvent("summary", search::seedScanSummaryJson(scan, outcome)));
}

SearchStream::SearchStream(ThreadPool& a_Threads, std::function<void(const Send& a_Send)> a_Search,
                           std::function<void()> a_Ended)
    : m_Shared(std::make_shared<Shared>())
{
    // Shared because the callback is needed in two places: in the posted work, and below when the
    // pool refuses that work.
    auto ended = std::make_shared<std::function<void()>>(std::move(a_Ended));
    const bool posted = a_Threads.post(
        [shared = m_Shared, search = std::move(a_Search), ended]
        {
            {
                std::lock_guard<std::mutex> guard(shared->m_Lock);
                // Recorded before the search can send anything, so that a destructor reached from
                // one of its wake-ups recognises its own thread.
                shared->m_Runner = std::this_thread::get_id();
            }
            search([&shared](const std::string& a_Text) { return shared->send(a_Text); });
            // The order matters: finish() lets the reader see the end, then the callback runs, and
            // done() comes last because it releases a waiting destructor. A destructor that waited
            // therefore returns only after the callback has run. The work holds its own reference
            // to the shared state, which thus outlives the stream.
            shared->finish();
            (*ended)();
            shared->done();
        });
    if (!posted)
    {
        // The server is stopping: the stream ends empty.
        m_Shared->finish();
        (*ended)();
        m_Shared->done();
    }
}

SearchStream::~SearchStream()
{
    std::unique_lock<std::mutex> guard(m_Shared->m_Lock);
    // From here on send() returns false, which is how a running search learns that its reader has
    // gone.
    m_Shared->m_Ended = true;
    m_Shared->m_Wake = nullptr;
    // The transport's wake-up, which the search's thread calls, can drop the last reference to the
    // stream there: the search then finds the stream ended at its next send and ends by itself.
    // Anywhere else the stream lasts until its search is over.
    if (m_Shared->m_Runner != std::this_thread::get_id())
    {
        // Waiting gives up the lock, which the search's thread needs for its remaining sends and
        // for done().
        m_Shared->m_Changed.wait(guard, [&] { return m_Shared->m_Done; });
    }
}

void SearchStream::Shared::done()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Done = true;
    m_Changed.notify_all();
}

bool SearchStream::Shared::send(const std::string& a_Text)
{
    // Moved out under the lock but called after it is released: the wake-up may pull, ask for
    // another wake-up or destroy the stream, and each of these takes the same lock.
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (m_Ended)
        {
            return false;
        }
        m_Ready += a_Text;
        wake = std::move(m_Wake);
    }
    if (wake)
    {
        wake();
    }
    return true;
}

void SearchStream::Shared::finish()
{
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Finished = true;
        wake = std::move(m_Wake);
    }
    if (wake)
    {
        wake();
    }
}

// Appends to a_Text, and returns false once no more will come. Text and flag are read under one
// lock, so the last text can arrive together with false: with "ab" waiting and the search
// finished, the caller gets "ab" and false, and must still use it.
bool SearchStream::pull(std::string& a_Text)
{
    std::lock_guard<std::mutex> guard(m_Shared->m_Lock);
    a_Text += m_Shared->m_Ready;
    m_Shared->m_Ready.clear();
    return !m_Shared->m_Finished;
}

void SearchStream::notify(std::function<void()> a_Wake)
{
    bool ready = false;
    {
        std::lock_guard<std::mutex> guard(m_Shared->m_Lock);
        // Tested and stored under one lock, so text that arrives in between can't be missed. If
        // something is waiting already, or the search has finished, a_Wake is called at once on
        // the caller's thread instead of being kept.
        ready = !m_Shared->m_Ready.empty() || m_Shared->m_Finished;
        if (!ready)
        {
            m_Shared->m_Wake = std::move(a_Wake);
        }
    }
    if (ready)
    {
        a_Wake();
    }
}
