#include "search/SearchMath.h"

#include <cmath>

namespace search
{

std::uint64_t integerSqrt(std::uint64_t a_Value)
{
    // The double estimate is within one or two of the answer; the corrections compare by division so
    // that no square overflows.
    std::uint64_t root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(a_Value)));
    while ((root > 0) && (root > a_Value / root))
    {
        --root;
    }
    while ((root + 1) <= a_Value / (root + 1))
    {
        ++root;
    }
    return root;
}

std::uint64_t roundedSqrt(std::uint64_t a_Value)
{
    // (r + 1/2)^2 = r^2 + r + 1/4 is never an integer, so the value rounds up exactly when it exceeds r^2 +
    // r.
    const std::uint64_t root = integerSqrt(a_Value);
    return (a_Value - root * root > root) ? root + 1 : root;
}

} // namespace search
