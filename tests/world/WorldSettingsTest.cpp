// Generators built at the same time on several threads are configured exactly like one built alone.

#include "support/ToolTesting.h"

#include <set>

namespace
{

TEST(WorldSettingsTest, GeneratorsBuiltTogetherMatchOneBuiltAlone)
{
    for (const std::string& name : exampleNames())
    {
        const auto world = loadExample(name);
        ASSERT_TRUE(world);
        // The reference for every comparison. It makes the same chunks again for each of the six,
        // so its results must not depend on what it generated before.
        const std::unique_ptr<cBiomeGen> alone = world->createGenerator();
        const auto together = world->createGenerators(6);
        ASSERT_EQ(together.size(), 6u);
        // Catches one generator handed out twice, which would still match the reference. The plain
        // pointers stay valid because the list above owns the generators.
        std::set<const cBiomeGen*> distinct;
        for (const auto& generator : together)
        {
            ASSERT_NE(generator, nullptr);
            distinct.insert(generator.get());
            for (const auto& [chunkX, chunkZ] : {std::pair{0, 0}, {-3, 7}, {1000, -1000}})
            {
                BiomeMap expected;
                BiomeMap actual;
                alone->GenerateBiomes(chunkX, chunkZ, expected);
                generator->GenerateBiomes(chunkX, chunkZ, actual);
                EXPECT_TRUE(expected == actual) << name << " chunk " << chunkX << "," << chunkZ;
            }
        }
        EXPECT_EQ(distinct.size(), together.size()) << name;
        // Asking for no generators gives an empty list, not a failure.
        EXPECT_TRUE(world->createGenerators(0).empty());
    }
}

} // namespace
