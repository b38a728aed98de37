#include "serve/TileService.h"

#include "operations/TileOperation.h"

TileService::TileService(GeneratorPool& a_Generators, std::size_t a_Threads, std::size_t a_CacheBytes)
    : m_Generators(a_Generators), m_Cache(a_CacheBytes)
{
    for (std::size_t worker = 0; worker < std::max<std::size_t>(a_Threads, 1); ++worker)
    {
        m_Workers.emplace_back([this] { work(); });
    }
}

TileService::~TileService()
{
    stop();
}

TileService::Result TileService::get(const std::shared_ptr<const ServedWorld>& a_World,
                                     std::optional<int> a_Seed, const TileAddress& a_Tile)
{
    const TileKey key{a_World->m_Generation, a_Seed, a_Tile};
    if (TilePng png = m_Cache.find(key))
    {
        return Result{Outcome::Ready, std::move(png)};
    }
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Stopping)
    {
        return Result{Outcome::Busy, nullptr};
    }
    JobPtr job;
    const auto pending = m_Pending.find(key);
    if (pending != m_Pending.end())
    {
        job = pending->second;
    }
    else
    {
        // It may have been finished between the cache look-up and taking the lock.
        if (TilePng png = m_Cache.find(key))
        {
            return Result{Outcome::Ready, std::move(png)};
        }
        job = std::make_shared<Job>();
        job->m_Key = key;
        job->m_World = a_World;
        job->m_Queued = std::chrono::steady_clock::now();
        m_Pending.emplace(key, job);
        m_Waiting.push_back(job);
        if (m_Waiting.size() > MaxWaitingTiles)
        {
            const JobPtr oldest = m_Waiting.front();
            m_Waiting.pop_front();
            m_Pending.erase(oldest->m_Key);
            oldest->m_Done = true;
            m_JobFinished.notify_all();
        }
        m_WorkArrived.notify_one();
    }
    m_JobFinished.wait(lock, [&job] { return job->m_Done; });
    return job->m_Result;
}

void TileService::keepOnlyGeneration(std::int64_t a_Generation)
{
    m_OldestCachedGeneration = a_Generation;
    m_Cache.keepOnlyGeneration(a_Generation);
}

void TileService::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
        for (const JobPtr& job : m_Waiting)
        {
            job->m_Done = true;
            m_Pending.erase(job->m_Key);
        }
        m_Waiting.clear();
        m_WorkArrived.notify_all();
        m_JobFinished.notify_all();
    }
    for (std::thread& worker : m_Workers)
    {
        if (worker.joinable())
        {
            worker.join();
        }
    }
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
    QByteArray png;
    {
        GeneratorLease generator(m_Generators, a_Job.m_World, a_Job.m_Key.m_Seed);
        png = drawTilePng(TileRequest{a_Job.m_Key.m_Tile}, generator.list());
    }
    ++m_DrawnTiles;
    if (png.isEmpty())
    {
        return Result{Outcome::Failed, nullptr};
    }
    auto bytes = std::make_shared<const std::string>(png.constData(), static_cast<std::size_t>(png.size()));
    if (a_Job.m_Key.m_Generation >= m_OldestCachedGeneration)
    {
        m_Cache.insert(a_Job.m_Key, bytes);
    }
    return Result{Outcome::Ready, std::move(bytes)};
}

void TileService::finish(const JobPtr& a_Job, Result a_Result)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    a_Job->m_Result = std::move(a_Result);
    a_Job->m_Done = true;
    const auto pending = m_Pending.find(a_Job->m_Key);
    if ((pending != m_Pending.end()) && (pending->second == a_Job))
    {
        m_Pending.erase(pending);
    }
    m_JobFinished.notify_all();
}
