// Generators held by one worker: lent out and kept again without building new ones, the source
// asked only for what they lack, and all handed back to the source at the end.

#include "operations/GeneratorSource.h"
#include "support/ToolTesting.h"

#include <set>

namespace
{

/** Builds generators of a world and counts what it builds and gets back. */
class CountingSource : public GeneratorSource
{
public:
    explicit CountingSource(World& a_World) : m_Built(a_World) {}

    GeneratorList take(std::size_t a_Count) override
    {
        m_Taken += a_Count;
        return m_Built.take(a_Count);
    }

    void giveBack(GeneratorList a_Generators) override { m_GivenBack += a_Generators.size(); }

    std::unique_ptr<cBiomeGen> makeWithSeed(int a_Seed) const override
    {
        return m_Built.makeWithSeed(a_Seed);
    }
    bool seedIndependent() const override { return m_Built.seedIndependent(); }

    WorldGenerators m_Built;
    std::size_t m_Taken = 0;
    std::size_t m_GivenBack = 0;
};

std::set<const cBiomeGen*> addresses(const GeneratorList& a_Generators)
{
    std::set<const cBiomeGen*> result;
    for (const auto& generator : a_Generators)
    {
        result.insert(generator.get());
    }
    return result;
}

TEST(HeldGeneratorsTest, LendsWhatItHoldsAndTakesOnlyTheRestFromItsSource)
{
    World world(*loadExample("voronoi"));
    CountingSource source(world);
    {
        GeneratorList initial = source.take(2);
        const std::set<const cBiomeGen*> initialAddresses = addresses(initial);
        HeldGenerators held(source, std::move(initial));
        GeneratorList two = held.take(2);
        EXPECT_EQ(addresses(two), initialAddresses);
        EXPECT_EQ(held.size(), 0u);
        held.giveBack(std::move(two));

        GeneratorList three = held.take(3);
        EXPECT_EQ(source.m_Taken, 3u) << "only the third is built";
        std::set<const cBiomeGen*> threeAddresses = addresses(three);
        EXPECT_EQ(threeAddresses.size(), 3u);
        for (const cBiomeGen* generator : initialAddresses)
        {
            EXPECT_EQ(threeAddresses.count(generator), 1u);
        }
        held.giveBack(std::move(three));
        EXPECT_EQ(held.size(), 3u);
        EXPECT_EQ(source.m_GivenBack, 0u);
        EXPECT_EQ(held.seedIndependent(), world.seedIndependent());
        EXPECT_NE(held.makeWithSeed(5), nullptr);
    }
    EXPECT_EQ(source.m_GivenBack, 3u) << "what it held goes back at the end";
}

} // namespace
