// /api/find and /api/seeds on an in-process server: the answers of the find and seeds operations,
// clear refusals, at most two searches of each kind at once, and streams that stop with their client.

#include "ServeTesting.h"

#include "operations/FindOperation.h"
#include "operations/SeedsOperation.h"
#include "search/SearchOutput.h"
#include "serve/SearchRoutes.h"

#include <QJsonArray>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

/** The events of a /api/seeds stream: name and data, in order. */
std::vector<std::pair<std::string, std::string>> events(const std::string& a_Body)
{
    std::vector<std::pair<std::string, std::string>> result;
    std::istringstream stream(a_Body);
    // Kept outside the loop because the name arrives on an earlier line than its data.
    std::string name;
    for (std::string line; std::getline(stream, line);)
    {
        if (line.rfind("event: ", 0) == 0)
        {
            name = line.substr(7);
        }
        else if (line.rfind("data: ", 0) == 0)
        {
            // "event: match" followed by "data: {}" gives the pair match and {}. Blank lines and
            // comment lines that keep the connection awake match neither branch and are dropped.
            result.emplace_back(name, line.substr(6));
        }
    }
    return result;
}

TEST(SearchClientTest, ProgressKeepsTheClientAwakeAndTheFirstFailedSendStopsTheJob)
{
    std::vector<std::string> sent;
    // Captured by reference, so changing it later makes the following sends fail as if the client
    // had left.
    bool clientThere = true;
    const SearchClient::Send send = [&](const std::string& a_Text)
    {
        sent.push_back(a_Text);
        return clientThere;
    };
    // An hour is far beyond the test's run, so only a failed send can request the stop here.
    SearchClient client(send, ": scanning\n\n", std::chrono::hours(1));
    const JobControl& job = client.control();
    job.progress(1, 10);
    job.counted(2, 10, 1);
    // Both kinds of progress report send the keep-awake text, once per call.
    EXPECT_EQ(sent, (std::vector<std::string>{": scanning\n\n", ": scanning\n\n"}));
    EXPECT_FALSE(job.stopRequested());

    clientThere = false;
    // The failing send is itself recorded as the third text. It marks the client as gone and
    // requests the stop, so the progress report after it adds nothing.
    client.send("event");
    EXPECT_TRUE(client.gone());
    EXPECT_TRUE(job.stopRequested());
    job.progress(3, 10);
    EXPECT_EQ(sent.size(), 3u) << "nothing is sent once the client has gone";

    // With no time allowed the stop is requested at once. gone() stays false, which keeps a search
    // that ran out of time apart from one whose client left.
    SearchClient late(send, " ", std::chrono::milliseconds(0));
    EXPECT_TRUE(late.control().stopRequested()) << "past its deadline";
    EXPECT_FALSE(late.gone());
}

// Runs the same search twice, once over HTTP and once by calling the operation directly, and
// compares the results one by one.
TEST_F(ServeTest, FindAnswersAsTheFindOperation)
{
    const auto [status, body] =
        get("/api/find?biome=MushroomIsland,MushroomShore&x=-40&z=70&count=3&gap=500&step=2");
    ASSERT_EQ(status, 200) << body;
    const QJsonObject answer = parseJson(body);
    EXPECT_TRUE(answer["complete"].toBool());
    // The address gives no radius, so this is the default the answer reports.
    EXPECT_EQ(answer["radius"].toInt(), 100000);

    World world = World(*loadExample("multistepmap"));
    FindBiomeRequest request;
    request.m_Search.m_Biomes = *search::readBiomeList("MushroomIsland,MushroomShore").m_Set;
    request.m_Search.m_FromX = -40;
    request.m_Search.m_FromZ = 70;
    request.m_Search.m_Count = 3;
    request.m_Search.m_MinGap = 500;
    request.m_Search.m_Step = 2;
    WorldGenerators generators(world);
    const search::FindOutcome expected = findBiome(request, generators);
    const QJsonArray results = answer["results"].toArray();
    // Equal sizes must be certain before the loop indexes both lists with k.
    ASSERT_EQ(results.size(), static_cast<int>(expected.m_Found.size()));
    for (int k = 0; k < results.size(); ++k)
    {
        // Both sides go through QJsonDocument and are written compactly, so spacing and key order
        // cannot cause a difference.
        EXPECT_EQ(QJsonDocument(results[k].toObject()).toJson(QJsonDocument::Compact).toStdString(),
                  QJsonDocument(parseJson(search::foundJson(expected.m_Found[static_cast<std::size_t>(k)])))
                      .toJson(QJsonDocument::Compact)
                      .toStdString());
    }

    const auto seeded = parseJson(get("/api/find?biome=MushroomIsland&seed=77").second)["results"].toArray();
    ASSERT_EQ(seeded.size(), 1);
    EXPECT_NE(seeded[0].toObject()["x"], results[0].toObject()["x"]) << "another seed, another map";
}

TEST_F(ServeTest, FindRefusesBadParametersAndStopsAtItsBudget)
{
    // Each row gives a query and its exact refusal. In the last one the centre 2147483000 lies 647
    // below the largest int, 2147483647, so a radius of 647 is the most that fits.
    const struct
    {
        const char* m_Query;
        const char* m_Error;
    } cases[] = {
        {"", "give exactly one parameter biome"},
        {"?biome=Jungle&biome=Ocean", "give parameter biome at most once"},
        {"?biome=Jungel", "unknown biome \"Jungel\"; close names: Jungle, JungleM"},
        {"?biome=", "the biome list is empty"},
        {"?biome=Jungle&step=0", "parameter step must be a whole number from 1 to 2147483647"},
        {"?biome=Jungle&count=101", "parameter count must be a whole number from 1 to 100"},
        {"?biome=Jungle&x=1e3", "parameter x must be a whole number from -2147483648 to 2147483647"},
        {"?biome=Jungle&x=2147483000", "a radius of 100000 around 2147483000,0 leaves the int range of block "
                                       "coordinates (at most 647 fits)"},
    };
    for (const auto& c : cases)
    {
        const auto [status, body] = get(std::string("/api/find") + c.m_Query);
        EXPECT_EQ(status, 400) << c.m_Query;
        EXPECT_EQ(parseJson(body)["error"].toString().toStdString(), c.m_Error) << c.m_Query;
    }
    // More results of a rare biome than its budget reaches: the search stops there and says so.
    const auto [status, body] = get("/api/find?biome=MushroomShore&radius=2000000000&count=100&gap=1000");
    // Reaching the budget is no error: the status is 200, the results found so far are delivered,
    // and complete is false.
    ASSERT_EQ(status, 200);
    EXPECT_FALSE(parseJson(body)["complete"].toBool());
    EXPECT_LT(parseJson(body)["results"].toArray().size(), 100);
    // A biome the generator cannot make: nothing is searched, and the answer says why.
    const auto [never, reason] = get("/api/find?biome=IcePlainsSpikes&radius=2000000000");
    ASSERT_EQ(never, 200);
    // Here an empty list is a final answer, so complete is true, unlike the search cut short
    // above.
    EXPECT_TRUE(parseJson(reason)["complete"].toBool());
    EXPECT_TRUE(parseJson(reason)["results"].toArray().isEmpty());
    EXPECT_EQ(parseJson(reason)["reason"].toString().toStdString(),
              "IcePlainsSpikes (140) cannot occur in this world");
}

TEST_F(ServeTest, SeedsStreamTheMatchesOfTheSeedsOperationThenASummary)
{
    const auto [status, body] =
        get("/api/seeds?where=Jungle%20within%2064&where=no%20Ocean%20within%2032&seeds=-10:40");
    ASSERT_EQ(status, 200) << body;
    const auto received = events(body);
    ASSERT_FALSE(received.empty());

    SeedsRequest request;
    std::string error;
    ASSERT_TRUE(readSeedConditions({"Jungle within 64", "no Ocean within 32"}, request.m_Scan, error));
    request.m_Scan.m_FirstSeed = -10;
    request.m_Scan.m_LastSeed = 40;
    // Collected as the same pairs of name and data that events() returns, so one comparison covers
    // content, order and the summary's place at the end.
    std::vector<std::pair<std::string, std::string>> expected;
    World world(*loadExample("multistepmap"));
    findSeeds(request, WorldGenerators(world),
              [&](const search::SeedMatch& a_Match)
              { expected.emplace_back("match", search::seedMatchJson(request.m_Scan, a_Match)); });
    // Both ends of the range count: from -10 to 40 there are 40 + 10 + 1 = 51 seeds. With the
    // whole range checked, next is null.
    expected.emplace_back("summary", "{\"checked\": 51, \"matches\": " + std::to_string(expected.size()) +
                                         ", \"complete\": true, \"next\": null}");
    EXPECT_EQ(received, expected);

    // Conditions are read before streaming starts, so a wrong one gets status 400 and a JSON error
    // instead of events.
    const auto [badStatus, badBody] = get("/api/seeds?where=Jungle%20withn%2064");
    EXPECT_EQ(badStatus, 400);
    EXPECT_EQ(
        parseJson(badBody)["error"].toString().toStdString(),
        "cannot read \"withn\" (word 2 of \"Jungle withn 64\"): expected \"within\", \"covers\" or \"at\"");
    EXPECT_EQ(parseJson(get("/api/seeds?where=Jungle%20within%2064&seeds=5:1").second)["error"]
                  .toString()
                  .toStdString(),
              "the seed range 5:1 is empty: its first seed is greater than its last");
    // A scan needs at least one condition.
    EXPECT_EQ(get("/api/seeds").first, 400);
}

TEST_F(ServeTest, SeedStreamsAreFewAtOnceLeaveFindsAloneAndStopWithTheirClient)
{
    // A condition that never holds keeps a scan of the whole range busy until its client leaves.
    const std::string endless = "/api/seeds?where=IcePlainsSpikes%20within%20256";
    std::atomic<int> started{0};
    std::atomic<bool> leave{false};
    // While these threads run, the test must not return early: destroying a joinable std::thread
    // ends the program. The checks before the joins are therefore EXPECT and not ASSERT.
    std::vector<std::thread> clients;
    for (int k = 0; k < 2; ++k)
    {
        clients.emplace_back(
            [&]
            {
                // The body arrives in many pieces, and each client may raise started only once, or
                // one client alone could end the wait below.
                bool counted = false;
                client()->Get(endless.c_str(),
                              [&](const char*, std::size_t)
                              {
                                  if (!counted)
                                  {
                                      counted = true;
                                      ++started;
                                  }
                                  // Returning false makes the HTTP client abandon the request,
                                  // which lets the blocking Get() return and the thread end.
                                  return !leave;
                              });
            });
    }
    // Once both clients have received data, both scans are running. Asking earlier could let the
    // third request take a free place.
    while (started < 2)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(get(endless).first, 503) << "a third scan waits for one of the two";
    // Finds have searching threads of their own: they are answered while both scans run.
    std::atomic<int> found{0};
    // Two finds are started because that is as many as may run at once. Both must succeed while
    // the scans still occupy their own places.
    std::vector<std::thread> finds;
    for (int k = 0; k < 2; ++k)
    {
        finds.emplace_back(
            [&]
            {
                if (get("/api/find?biome=MushroomIsland").first == 200)
                {
                    ++found;
                }
            });
    }
    for (std::thread& thread : finds)
    {
        thread.join();
    }
    EXPECT_EQ(found, 2);
    // Must be set before the joins, since the clients keep reading until they see it.
    leave = true;
    for (std::thread& thread : clients)
    {
        thread.join();
    }
    // The scans notice within a few progress intervals that their clients are gone.
    int status = 503;
    // The places become free a little after the clients leave, so 503 is retried up to 100 times
    // with 50 ms pauses, about five seconds of waiting. Any other status ends the loop, and the
    // four seeds 0 to 3 keep the accepted scan short.
    for (int attempt = 0; (attempt < 100) && (status == 503); ++attempt)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        status = get("/api/seeds?where=Jungle%20within%2064&seeds=0:3").first;
    }
    EXPECT_EQ(status, 200);
}

} // namespace
