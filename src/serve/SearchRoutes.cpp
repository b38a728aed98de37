#include "serve/SearchRoutes.h"

#include "search/SearchOutput.h"
#include "support/NumberParsing.h"

#include <atomic>
#include <climits>
#include <vector>

namespace
{

/** The one value of a parameter; a_Present says whether it was given. False, with the reason, when
it was given more than once. */
bool singleValue(const QueryValues& a_Values, const char* a_Name, std::string& a_Value, bool& a_Present,
                 std::string& a_Reason)
{
    std::size_t count = 0;
    for (const auto& [name, value] : a_Values)
    {
        if (name == a_Name)
        {
            a_Value = value;
            ++count;
        }
    }
    a_Present = count == 1;
    if (count > 1)
    {
        a_Reason = std::string("give parameter ") + a_Name + " at most once";
        return false;
    }
    return true;
}

bool hasValue(const QueryValues& a_Values, const char* a_Name)
{
    for (const auto& entry : a_Values)
    {
        if (entry.first == a_Name)
        {
            return true;
        }
    }
    return false;
}

/** An optional whole-number parameter from a_Min to a_Max into a_Value. */
bool readInt(const QueryValues& a_Values, const char* a_Name, int a_Min, int a_Max, int& a_Value,
             std::string& a_Reason)
{
    std::string text;
    bool present = false;
    if (!singleValue(a_Values, a_Name, text, present, a_Reason))
    {
        return false;
    }
    if (!present)
    {
        return true;
    }
    const std::optional<int> value = parseInt(text);
    if (!value || (*value < a_Min) || (*value > a_Max))
    {
        a_Reason = std::string("parameter ") + a_Name + " must be a whole number from " +
                   std::to_string(a_Min) + " to " + std::to_string(a_Max);
        return false;
    }
    a_Value = *value;
    return true;
}

} // namespace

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
    std::string biomes;
    bool present = false;
    if (!singleValue(a_Values, "biome", biomes, present, a_Reason))
    {
        return std::nullopt;
    }
    if (!present)
    {
        a_Reason = "give exactly one parameter biome";
        return std::nullopt;
    }
    const search::BiomeListReading reading = search::readBiomeList(biomes);
    if (!reading.m_Set)
    {
        a_Reason = reading.m_Error;
        return std::nullopt;
    }
    request.m_Biomes = *reading.m_Set;
    int seed = 0;
    const bool read = readInt(a_Values, "x", INT_MIN, INT_MAX, request.m_FromX, a_Reason) &&
                      readInt(a_Values, "z", INT_MIN, INT_MAX, request.m_FromZ, a_Reason) &&
                      readInt(a_Values, "count", 1, a_Limits.m_FindCount, request.m_Count, a_Reason) &&
                      readInt(a_Values, "gap", 0, INT_MAX, request.m_MinGap, a_Reason) &&
                      readInt(a_Values, "radius", 0, INT_MAX, request.m_MaxRadius, a_Reason) &&
                      readInt(a_Values, "step", 1, INT_MAX, request.m_Step, a_Reason) &&
                      readInt(a_Values, "seed", INT_MIN, INT_MAX, seed, a_Reason);
    if (!read)
    {
        return std::nullopt;
    }
    if (hasValue(a_Values, "seed"))
    {
        query.m_Seed = seed;
    }
    a_Reason = query.m_Request.problem();
    if (!a_Reason.empty())
    {
        return std::nullopt;
    }
    return query;
}

std::string findReplyJson(const FindQuery& a_Query, const search::FindOutcome& a_Outcome)
{
    std::string json = "{\"results\": [";
    for (std::size_t k = 0; k < a_Outcome.m_Found.size(); ++k)
    {
        json += (k == 0 ? "" : ", ") + search::foundJson(a_Outcome.m_Found[k]);
    }
    return json + "], \"complete\": " + (a_Outcome.m_Complete ? "true" : "false") +
           ", \"radius\": " + std::to_string(a_Query.m_Request.m_Search.m_MaxRadius) + "}";
}

std::optional<SeedsRequest> readSeedsQuery(const QueryValues& a_Values, const SearchLimits& a_Limits,
                                           int a_Threads, std::string& a_Reason)
{
    SeedsRequest request;
    request.m_Threads = a_Threads;
    search::SeedScanRequest& scan = request.m_Scan;
    std::vector<std::string> conditions;
    for (const auto& [name, value] : a_Values)
    {
        if (name == "where")
        {
            conditions.push_back(value);
        }
    }
    if (conditions.empty())
    {
        a_Reason = "give at least one parameter where, such as where=Jungle within 256";
        return std::nullopt;
    }
    if (!readSeedConditions(conditions, scan.m_Conditions, a_Reason))
    {
        return std::nullopt;
    }
    scan.m_FirstSeed = 0;
    scan.m_LastSeed = INT_MAX;
    std::string seeds;
    bool present = false;
    if (!singleValue(a_Values, "seeds", seeds, present, a_Reason))
    {
        return std::nullopt;
    }
    if (present)
    {
        const auto range = parseIntPair(seeds, ':');
        if (!range)
        {
            a_Reason = "parameter seeds must be A:B, whole numbers within the int range";
            return std::nullopt;
        }
        std::tie(scan.m_FirstSeed, scan.m_LastSeed) = *range;
    }
    int limit = static_cast<int>(a_Limits.m_SeedMatches);
    if (!readInt(a_Values, "step", 1, INT_MAX, scan.m_Step, a_Reason) ||
        !readInt(a_Values, "limit", 1, static_cast<int>(a_Limits.m_SeedMatches), limit, a_Reason))
    {
        return std::nullopt;
    }
    scan.m_Limit = static_cast<std::uint64_t>(limit);
    a_Reason = request.problem();
    if (!a_Reason.empty())
    {
        return std::nullopt;
    }
    return request;
}

void streamSeeds(const SeedsRequest& a_Request, const World& a_World, const SearchLimits& a_Limits,
                 const std::function<bool(const std::string& a_Text)>& a_Send)
{
    StopSource gone;
    search::SeedScanControl control;
    control.m_Stop = StopToken(gone).until(std::chrono::steady_clock::now() + a_Limits.m_SeedsTime);
    control.m_MaxSeeds = a_Limits.m_Seeds;
    // Sends on behalf of the scan until the client has gone, which the first failed send shows.
    const auto send = [&](const std::string& a_Text)
    {
        if (!gone.stopRequested() && !a_Send(a_Text))
        {
            gone.requestStop();
        }
    };
    // A comment now and then: a client that has gone makes the send fail.
    control.m_Progress = [&](const search::SeedScanProgress&) { send(": scanning\n\n"); };
    const search::SeedScanRequest& scan = a_Request.m_Scan;
    const search::SeedScanOutcome outcome = findSeeds(
        a_Request, a_World,
        [&](const search::SeedMatch& a_Match)
        { send(serverSentEvent("match", search::seedMatchJson(scan, a_Match))); },
        control);
    if (gone.stopRequested())
    {
        return;
    }
    // The first seed of the shard not checked, when a budget stopped the scan before the range's end.
    std::string next = "null";
    if (!outcome.m_Complete && (outcome.m_SeedsChecked < scan.shardSeedCount()))
    {
        next = std::to_string(static_cast<std::int64_t>(scan.m_FirstSeed) +
                              static_cast<std::int64_t>(outcome.m_SeedsChecked));
    }
    a_Send(serverSentEvent("summary", "{\"checked\": " + std::to_string(outcome.m_SeedsChecked) +
                                          ", \"matches\": " + std::to_string(outcome.m_Matches) +
                                          ", \"complete\": " + (outcome.m_Complete ? "true" : "false") +
                                          ", \"next\": " + next + "}"));
}

SearchStream::SearchStream(ThreadPool& a_Threads, std::function<void(const Send& a_Send)> a_Search,
                           std::function<void()> a_Ended)
    : m_Shared(std::make_shared<Shared>())
{
    auto ended = std::make_shared<std::function<void()>>(std::move(a_Ended));
    const bool posted = a_Threads.post(
        [shared = m_Shared, search = std::move(a_Search), ended]
        {
            {
                std::lock_guard<std::mutex> guard(shared->m_Lock);
                shared->m_Runner = std::this_thread::get_id();
            }
            search([&shared](const std::string& a_Text) { return shared->send(a_Text); });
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
    m_Shared->m_Ended = true;
    m_Shared->m_Wake = nullptr;
    // The transport's wake-up, which the search's thread calls, can drop the last reference to the
    // stream there: the search then finds the stream ended at its next send and ends by itself.
    // Anywhere else the stream lasts until its search is over.
    if (m_Shared->m_Runner != std::this_thread::get_id())
    {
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
