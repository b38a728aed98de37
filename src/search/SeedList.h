#pragma once

// A list of seeds to check, as a file gives it: one seed a line, or the lines that a seed scan writes
// as text ("seed S: ...") or as JSON lines ({"seed": S, ...}), so that one scan's output feeds the next.

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace search
{

struct SeedListReading
{
    std::vector<int> m_Seeds; ///< ascending, each once
    std::string m_Error;      ///< names the first line that is not a seed; empty when all were read
};

/** Lines longer than this are refused: no seed line is this long. */
constexpr std::size_t MaxLineLength = 1u << 16;

/** Reads every line of a_Input; blank lines are skipped. */
SeedListReading readSeedList(std::istream& a_Input);

} // namespace search
