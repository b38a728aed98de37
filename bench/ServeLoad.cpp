// Load on the web map server: many parallel clients request random tiles for a while, against a
// server on an ephemeral port of 127.0.0.1 in this process (or, with --port, a `biomemap serve`
// already listening on 127.0.0.1). Prints once a second the requests answered, the errors and the
// process's resident memory; at the end the rate and the latency percentiles. Fails when any
// request failed.
//
//   serve_load [--clients N] [--seconds S] [--cache-mb M] [--threads T] [--spread R] [--zooms MIN:MAX]
//              [--world WORLD_INI] [--port P]
//
// The tiles are those of zooms MIN to MAX (default -2:3) with X and Y from -R to R (default 200).

#include "render/TileGeometry.h"
#include "serve/MapServer.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace
{

struct LoadOptions
{
    int m_Clients = 64;
    int m_Seconds = 30;
    int m_CacheMegabytes = 64;
    int m_Threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    int m_Spread = 200;
    int m_MinZoom = -2;
    int m_MaxZoom = MaxTileZoom;
    int m_Port = 0; ///< of a server that runs already; 0 for one in this process
    std::string m_World = BIOMEVIEWER_SOURCE_DIR "/examples/multistepmap/world.ini";
};

/** The a_Share quantile of the sorted latencies, in milliseconds. */
double percentile(const std::vector<double>& a_Sorted, double a_Share)
{
    if (a_Sorted.empty())
    {
        return 0;
    }
    const auto index = static_cast<std::size_t>(a_Share * static_cast<double>(a_Sorted.size() - 1) + 0.5);
    return a_Sorted[std::min(index, a_Sorted.size() - 1)];
}

/** The resident memory of this process in MiB. */
double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool parseOptions(int a_Argc, char** a_Argv, LoadOptions& a_Options)
{
    for (int index = 1; index + 1 < a_Argc; index += 2)
    {
        const std::string name = a_Argv[index];
        const std::string value = a_Argv[index + 1];
        if (name == "--world")
        {
            a_Options.m_World = value;
            continue;
        }
        if (name == "--zooms")
        {
            const std::size_t colon = value.find(':', 1);
            if (colon == std::string::npos)
            {
                return false;
            }
            a_Options.m_MinZoom = std::stoi(value.substr(0, colon));
            a_Options.m_MaxZoom = std::stoi(value.substr(colon + 1));
            continue;
        }
        int* field = (name == "--clients")    ? &a_Options.m_Clients
                     : (name == "--seconds")  ? &a_Options.m_Seconds
                     : (name == "--cache-mb") ? &a_Options.m_CacheMegabytes
                     : (name == "--threads")  ? &a_Options.m_Threads
                     : (name == "--spread")   ? &a_Options.m_Spread
                     : (name == "--port")     ? &a_Options.m_Port
                                              : nullptr;
        if (field == nullptr)
        {
            return false;
        }
        *field = std::stoi(value);
    }
    return (a_Argc % 2) == 1;
}

} // namespace

int main(int argc, char** argv)
{
    LoadOptions options;
    if (!parseOptions(argc, argv, options))
    {
        std::cerr
            << "usage: serve_load [--clients N] [--seconds S] [--cache-mb M] [--threads T] [--spread R] "
               "[--zooms MIN:MAX] [--world WORLD_INI] [--port P]\n";
        return 2;
    }
    ServeOptions serve;
    serve.m_WorldIni = options.m_World;
    serve.m_Port = 0;
    serve.m_Threads = options.m_Threads;
    serve.m_CacheMegabytes = options.m_CacheMegabytes;
    std::ostringstream log;
    std::unique_ptr<MapServer> server;
    if (options.m_Port == 0)
    {
        server = std::make_unique<MapServer>(serve, log);
        std::string error;
        if (!server->start(error))
        {
            std::cerr << "serve_load: " << error << '\n';
            return 1;
        }
    }
    const int port = server ? server->port() : options.m_Port;
    httplib::Client probe("127.0.0.1", port);
    const httplib::Result world = probe.Get("/api/world");
    if (!world)
    {
        std::cerr << "serve_load: no answer from the server\n";
        return 1;
    }
    const std::string generation =
        std::to_string(QJsonDocument::fromJson(QByteArray::fromStdString(world->body))
                           .object()["generation"]
                           .toVariant()
                           .toLongLong());

    std::atomic<bool> running{true};
    std::atomic<long> answered{0};
    std::atomic<long> errors{0};
    // Each client's latencies in milliseconds, written by that client only.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(options.m_Clients));
    std::vector<std::thread> clients;
    for (int clientIndex = 0; clientIndex < options.m_Clients; ++clientIndex)
    {
        clients.emplace_back(
            [&, clientIndex]
            {
                httplib::Client client("127.0.0.1", port);
                client.set_read_timeout(60, 0);
                std::mt19937 random(static_cast<unsigned>(clientIndex) * 7919u + 1u);
                // Zooms where a tile costs at most 4096 chunks; by default far more tiles than the cache
                // holds.
                std::uniform_int_distribution<int> zoom(options.m_MinZoom, options.m_MaxZoom);
                std::uniform_int_distribution<int> coordinate(-options.m_Spread, options.m_Spread);
                while (running)
                {
                    const std::string path = "/tiles/" + generation + "/" + std::to_string(zoom(random)) +
                                             "/" + std::to_string(coordinate(random)) + "/" +
                                             std::to_string(coordinate(random)) + ".png";
                    const auto sent = std::chrono::steady_clock::now();
                    const httplib::Result result = client.Get(path.c_str());
                    latencies[static_cast<std::size_t>(clientIndex)].push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent)
                            .count());
                    if (!result || (result->status != 200) || (result->body.compare(0, 4, "\x89PNG") != 0))
                    {
                        ++errors;
                        std::cerr << path << ": "
                                  << (result ? std::to_string(result->status)
                                             : httplib::to_string(result.error()))
                                  << '\n';
                    }
                    ++answered;
                }
            });
    }
    std::cout << "clients " << options.m_Clients << ", server threads " << options.m_Threads << ", cache "
              << options.m_CacheMegabytes << " MiB\n"
              << "second  answered  errors  resident MiB  cached MiB\n";
    const auto start = std::chrono::steady_clock::now();
    for (int second = 1; second <= options.m_Seconds; ++second)
    {
        std::this_thread::sleep_until(start + std::chrono::seconds(second));
        std::cout << second << "  " << answered << "  " << errors << "  " << residentMegabytes() << "  "
                  << (server ? static_cast<double>(server->cachedBytes()) / (1024.0 * 1024.0) : 0.0)
                  << std::endl;
    }
    running = false;
    for (std::thread& client : clients)
    {
        client.join();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (server)
    {
        server->stop();
    }
    std::vector<double> all;
    for (const std::vector<double>& client : latencies)
    {
        all.insert(all.end(), client.begin(), client.end());
    }
    std::sort(all.begin(), all.end());
    std::cout << "total " << answered << " requests, " << errors << " errors, "
              << static_cast<double>(answered) / seconds << " requests/s; latency p50 "
              << percentile(all, 0.5) << " ms, p90 " << percentile(all, 0.9) << " ms, p99 "
              << percentile(all, 0.99) << " ms, max " << (all.empty() ? 0.0 : all.back()) << " ms\n";
    return (errors == 0) ? 0 : 1;
}
