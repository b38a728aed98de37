#pragma once

// One fuzzing input for the seed conditions: each line a --where expression, read together; when the
// reading gives a request that can run on small discs, a few seeds of a patterned world are scanned
// and every match is written out as text and JSON.

#include <cstddef>
#include <cstdint>

void RunConditionInput(const std::uint8_t* a_Data, std::size_t a_Size);
