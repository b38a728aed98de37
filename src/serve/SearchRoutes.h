#pragma once

// The searches of the HTTP interface, apart from any transport: /api/find, answered in one JSON
// object, and /api/seeds, a stream of server-sent events. The transport hands over the query's
// parameters and a way to send; the work of each request is bounded.

#include "operations/FindOperation.h"
#include "operations/SeedsOperation.h"
#include "serve/HttpMessage.h"
#include "serve/QueryReader.h"
#include "support/JobControl.h"
#include "support/StopToken.h"
#include "support/ThreadPool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

/** What one search request may cost at most. */
struct SearchLimits
{
    /** /api/find samples at most this many columns, for at most this long, then answers what it
     * found with "complete": false. */
    std::uint64_t m_FindColumns = std::uint64_t{1} << 28;
    std::chrono::milliseconds m_FindTime{10000};
    /** /api/find gives at most this many results. */
    int m_FindCount = 100;
    /** /api/seeds stops after this long, or this many seeds, and says where to go on. */
    std::chrono::milliseconds m_SeedsTime{20000};
    std::uint64_t m_Seeds = std::uint64_t{1} << 20;
    /** /api/seeds finds at most this many seeds per request. */
    std::uint64_t m_SeedMatches = 1000;
};

/** /api/find: the request and the seed to search with. */
struct FindQuery
{
    FindBiomeRequest m_Request;
    std::optional<int> m_Seed;
};

/**
 * Reads biome (required), x, z (default 0), count, gap, radius, step and seed as `biomemap find`
 * reads its options, each at most once; nothing, with the reason, when one is wrong or the search
 * would be refused.
 */
std::optional<FindQuery> readFindQuery(const QueryValues& a_Values, const SearchLimits& a_Limits,
                                       int a_Threads, std::string& a_Reason);

/**
 * Reads where (required, repeatable), seeds=A:B (default 0:2147483647), step and limit as
 * `biomemap seeds` reads its options; nothing, with the reason, when one is wrong.
 */
std::optional<SeedsRequest> readSeedsQuery(const QueryValues& a_Values, const SearchLimits& a_Limits,
                                           int a_Threads, std::string& a_Reason);

/**
 * Searches for a request in the world of a_Generators and sends the JSON answer
 * (`find --format json`'s, with "max_radius"); before it, a blank now and then while the search
 * runs, so that a client that has gone (a_Send returns false) is noticed soon and stops it.
 */
void streamFind(const FindBiomeRequest& a_Request, GeneratorSource& a_Generators,
                const SearchLimits& a_Limits, const std::function<bool(const std::string& a_Text)>& a_Send);

/**
 * Scans the seeds of a request in the world of a_Generators and sends the stream: a "match" event for
 * every matching seed (its data as `seeds --format jsonl` writes it), then one "summary" event,
 * {"checked": N, "matches": M, "complete": C, "next": S or null}, where "next" is the first seed
 * left unchecked by a budget. a_Send gives the text to the client and returns false once the client
 * has gone, which stops the scan; it is called a few times a second (with a comment when there is
 * nothing new), so that a departure is noticed soon.
 */
void streamSeeds(const SeedsRequest& a_Request, const GeneratorSource& a_Generators,
                 const SearchLimits& a_Limits, const std::function<bool(const std::string& a_Text)>& a_Send);

/** One server-sent event. */
std::string serverSentEvent(const std::string& a_Name, const std::string& a_Data);

/**
 * A reply body that a search writes as it goes, on a thread of a pool. The transport ends the
 * stream when the client goes away (or the server stops), and that stops the search: the search's
 * next send fails. a_Search gets the send function; a_Ended runs once the search is over (on the
 * search's thread, or at once when the pool refuses it), so that the server can count its searches.
 * The pool must have a thread free for every search that may run at once.
 */
class SearchStream : public ReplyStream
{
public:
    using Send = std::function<bool(const std::string& a_Text)>;

    SearchStream(ThreadPool& a_Threads, std::function<void(const Send& a_Send)> a_Search,
                 std::function<void()> a_Ended);
    ~SearchStream() override;

    SearchStream(const SearchStream&) = delete;
    SearchStream& operator=(const SearchStream&) = delete;

    bool pull(std::string& a_Text) override;
    void notify(std::function<void()> a_Wake) override;

private:
    /** What the search and the transport share; the search's job keeps it as long as it runs. */
    struct Shared
    {
        std::mutex m_Lock;
        std::condition_variable m_Changed;
        std::string m_Ready;      ///< written by the search, not yet pulled
        bool m_Finished = false;  ///< the search is over
        bool m_Ended = false;     ///< the transport has let the stream go
        bool m_Done = false;      ///< the search's job is over, a_Ended included
        std::thread::id m_Runner; ///< the thread that runs the search's job
        std::function<void()> m_Wake;

        /** Queues text for the transport; false once the stream has been let go. */
        bool send(const std::string& a_Text);
        void finish();
        void done();
    };

    std::shared_ptr<Shared> m_Shared;
};

/**
 * A search's hold on its client: the job control of the search, whose token stops at a deadline or
 * once the client has gone, which the first failed send shows, and whose progress reports send a
 * keep-alive text, so that a departure is noticed soon.
 */
class SearchClient : public ProgressListener
{
public:
    using Send = std::function<bool(const std::string& a_Text)>;

    SearchClient(const Send& a_Send, std::string a_KeepAlive, std::chrono::milliseconds a_Time);

    SearchClient(const SearchClient&) = delete;
    SearchClient& operator=(const SearchClient&) = delete;

    const JobControl& control() const { return m_Control; }

    /** Sends a_Text unless the client has gone. */
    void send(const std::string& a_Text);

    bool gone() const { return m_Gone.stopRequested(); }

    void progress(std::size_t, std::size_t) override { send(m_KeepAlive); }
    void finished() override {}

private:
    const Send& m_Send;
    const std::string m_KeepAlive;
    StopSource m_Gone;
    JobControl m_Control;
};
