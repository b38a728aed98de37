/*
 * Checks the look-up from text to biome id in both directions. Fixed pairs of text and id cover
 * names and numbers, and a walk over the catalogue feeds every listed name back through
 * BiomeFromString. NoBiome is the expected answer for text that gives no known id.
 */
#include "generating/BiomeDef.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

struct sParseCase
{
    const char* m_Text;
    int m_Expected;
};

void PrintTo(const sParseCase& a_Case, std::ostream* a_Out)
{
    *a_Out << '"' << a_Case.m_Text << '"';
}

class BiomeFromStringTest : public testing::TestWithParam<sParseCase>
{
};

TEST_P(BiomeFromStringTest, ParsesNameOrNumber)
{
    EXPECT_EQ(BiomeFromString(GetParam().m_Text), GetParam().m_Expected);
}

// Letter case is ignored, but blanks are not trimmed: "ocean" gives 0 while "Ocean " and " Ocean"
// give NoBiome. Several names may share one id, as Hell and Nether do with 8.
INSTANTIATE_TEST_SUITE_P(Names, BiomeFromStringTest,
                         testing::Values(sParseCase{"Plains", 1}, sParseCase{"plains", 1},
                                         sParseCase{"PLAINS", 1}, sParseCase{"Tundra", 12},
                                         sParseCase{"IcePlains", 12}, sParseCase{"Hell", 8},
                                         sParseCase{"Nether", 8}, sParseCase{"Sky", 9}, sParseCase{"End", 9},
                                         sParseCase{"ocean", 0}, sParseCase{"mesaplateaum", 167},
                                         sParseCase{"Ocean ", NoBiome}, sParseCase{" Ocean", NoBiome},
                                         sParseCase{"Oceans", NoBiome}, sParseCase{"", NoBiome}));

// Zero counts when written exactly as "0"; "00", "-0" and "+0" are refused. Other numbers may
// carry a plus sign, a leading blank or trailing text, so "7Seas" gives 7. The number must also be
// a known id: 39 and 129 are, 40 and 128 are not.
INSTANTIATE_TEST_SUITE_P(Numbers, BiomeFromStringTest,
                         testing::Values(sParseCase{"0", 0}, sParseCase{"00", NoBiome},
                                         sParseCase{"-0", NoBiome}, sParseCase{"+0", NoBiome},
                                         sParseCase{"1", 1}, sParseCase{"39", 39}, sParseCase{"40", NoBiome},
                                         sParseCase{"128", NoBiome}, sParseCase{"129", 129},
                                         sParseCase{"135", 135}, sParseCase{"167", 167},
                                         sParseCase{"168", NoBiome}, sParseCase{"-1", NoBiome},
                                         sParseCase{"+7", 7}, sParseCase{" 7", 7}, sParseCase{"7Seas", 7},
                                         sParseCase{"12abc", 12}, sParseCase{"99999999999", NoBiome},
                                         sParseCase{"-99999999999", NoBiome}));

TEST(BiomeCatalogueTest, RowsAscendAndEachNameFindsItsId)
{
    const std::vector<cBiomeName>& catalogue = BiomeCatalogue();
    ASSERT_EQ(catalogue.size(), 64u);
    std::set<int> ids;
    for (size_t i = 0; i < catalogue.size(); i++)
    {
        if (i > 0)
        {
            // Equal neighbours are allowed because two names can share an id.
            EXPECT_LE(catalogue[i - 1].m_Biome, catalogue[i].m_Biome) << catalogue[i].m_Name;
        }
        EXPECT_EQ(BiomeFromString(catalogue[i].m_Name), catalogue[i].m_Biome) << catalogue[i].m_Name;
        ids.insert(catalogue[i].m_Biome);
    }
    // 64 rows with 61 distinct ids leave three rows that repeat an id.
    EXPECT_EQ(ids.size(), 61u);
    EXPECT_EQ(*ids.begin(), 0);
    EXPECT_EQ(*ids.rbegin(), 167);
}

} // namespace
