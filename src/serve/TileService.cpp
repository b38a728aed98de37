/*
 * Answers a tile request from the cache, by joining a drawing already pending for the same key, or
 * by queueing a new job. Workers take jobs from m_Waiting, draw them, cache the picture and then
 * call the waiters. A job stays in m_Pending from queueing until finish(), so later requests can
 * join it even while it is being drawn. m_Mutex guards both containers and the waiter lists, and
 * is released before any callback runs.
 */
#include "serve/TileService.h"

#include "operations/TileOperation.h"

#include <system_error>

TileService::TileService(GeneratorPool& a_Generators, std::size_t a_Threads, std::size_t a_CacheBytes)
    : m_Generators(a_Generators), m_Cache(a_CacheBytes)
{
    // Fewer workers than asked for still draw every tile; none would leave the requests waiting.
    if (m_Workers.startEach(std::max<std::size_t>(a_Threads, 1), [this](std::size_t) { work(); }) == 0)
    {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "no tile worker could start");
    }
}

TileService::~TileService()
{
    stop();
}

void TileService::request(const std::shared_ptr<const ServedWorld>& a_World, std::optional<int> a_Seed,
                          const TileAddress& a_Tile, Done a_Done)
{
    const TileKey key{a_World->m_Generation, a_Seed, a_Tile};
    // The cache is asked before m_Stopping, so a tile it holds is answered Ready even after
    // stop().
    if (TilePng png = m_Cache.find(key))
    {
        a_Done(Result{Outcome::Ready, std::move(png)});
        return;
    }
    // Kept until the lock is released, because finish() takes m_Mutex itself.
    JobPtr givenUp;
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (m_Stopping)
        {
            lock.unlock();
            a_Done(Result{Outcome::Busy, nullptr});
            return;
        }
        const auto pending = m_Pending.find(key);
        if (pending != m_Pending.end())
        {
            // Joining leaves m_Queued alone, so the tile's age counts from its first request.
            pending->second->m_Waiters.push_back(std::move(a_Done));
            return;
        }
        // It may have been finished between the cache look-up and taking the lock.
        if (TilePng png = m_Cache.find(key))
        {
            lock.unlock();
            a_Done(Result{Outcome::Ready, std::move(png)});
            return;
        }
        auto job = std::make_shared<Job>();
        job->m_Key = key;
        job->m_World = a_World;
        job->m_Queued = std::chrono::steady_clock::now();
        job->m_Waiters.push_back(std::move(a_Done));
        m_Pending.emplace(key, job);
        m_Waiting.push_back(job);
        // The new job is already in the queue here: the 513th waiting tile pushes out the one at
        // the front, not itself.
        if (m_Waiting.size() > MaxWaitingTiles)
        {
            givenUp = m_Waiting.front();
            m_Waiting.pop_front();
        }
        m_WorkArrived.notify_one();
    }
    if (givenUp)
    {
        finish(givenUp, Result{Outcome::Busy, nullptr});
    }
}

void TileService::keepOnlyGeneration(std::int64_t a_Generation)
{
    m_OldestCachedGeneration = a_Generation;
    m_Cache.keepOnlyGeneration(a_Generation);
}

void TileService::stop()
{
    std::deque<JobPtr> givenUp;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
        // Only waiting jobs are taken. A tile already being drawn is completed and its waiters get
        // the real result before the join returns.
        givenUp.swap(m_Waiting);
        m_WorkArrived.notify_all();
    }
    for (const JobPtr& job : givenUp)
    {
        finish(job, Result{Outcome::Busy, nullptr});
    }
    m_Workers.join();
}

void TileService::work()
{
    for (;;)
    {
        JobPtr job;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_WorkArrived.wait(lock, [this] { return m_Stopping || !m_Waiting.empty(); });
            if (m_Stopping)
            {
                return;
            }
            // The front is the oldest job, so testing it alone tells whether any is stale. If it
            // has waited 350 ms it goes next; at 250 ms the newest at the back does.
            if (std::chrono::steady_clock::now() - m_Waiting.front()->m_Queued > StaleAfter)
            {
                job = m_Waiting.front();
                m_Waiting.pop_front();
            }
            else
            {
                job = m_Waiting.back();
                m_Waiting.pop_back();
            }
        }
        finish(job, draw(*job));
    }
}

TileService::Result TileService::draw(const Job& a_Job)
{
    std::string png;
    {
        // The inner block ends the use of the generators before the picture is cached and the
        // waiters are called.
        PooledGenerators generators(m_Generators, *a_Job.m_World, a_Job.m_Key.m_Seed);
        png = drawTilePng(TileRequest{a_Job.m_Key.m_Tile}, generators);
    }
    ++m_DrawnTiles;
    if (png.empty())
    {
        return Result{Outcome::Failed, nullptr};
    }
    auto bytes = std::make_shared<const std::string>(std::move(png));
    if (a_Job.m_Key.m_Generation >= m_OldestCachedGeneration)
    {
        // Caching comes before finish() removes the pending entry. A request that finds no pending
        // job can therefore still find the tile in its second cache look-up, instead of drawing it
        // again.
        m_Cache.insert(a_Job.m_Key, bytes);
    }
    return Result{Outcome::Ready, std::move(bytes)};
}

void TileService::finish(const JobPtr& a_Job, const Result& a_Result)
{
    std::vector<Done> waiters;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Taking the waiters and removing the pending entry under one lock means a request either
        // joins in time to be answered or no longer finds this job.
        waiters.swap(a_Job->m_Waiters);
        const auto pending = m_Pending.find(a_Job->m_Key);
        if ((pending != m_Pending.end()) && (pending->second == a_Job))
        {
            m_Pending.erase(pending);
        }
    }
    for (Done& waiter : waiters)
    {
        waiter(a_Result);
    }
}
