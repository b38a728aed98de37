#include "support/StringUtils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace
{

/** The C library's "C" locale, for conversions that must not follow the process locale, or null in
the (for "C" practically impossible) case that it cannot be created. Created once and never freed,
since conversions may still run while static objects are being destroyed. */
locale_t CLocale()
{
    static const locale_t s_CLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return s_CLocale;
}

/** ASCII-only lower-casing; every other byte stays as it is. */
unsigned char AsciiToLower(char a_Byte)
{
    const auto byte = static_cast<unsigned char>(a_Byte);
    return ((byte >= 'A') && (byte <= 'Z')) ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

} // namespace

std::string& AppendFormattedArgs(std::string& a_Dst, const char* a_Format, va_list a_Args)
{
    // The list is consumed by the first pass; a longer text needs a second pass with its own copy.
    va_list secondPassArgs;
    va_copy(secondPassArgs, a_Args);

    std::array<char, 2048> buffer;
    const int length = std::vsnprintf(buffer.data(), buffer.size(), a_Format, a_Args);
    if (length >= 0)
    {
        const auto textLength = static_cast<size_t>(length);
        if (textLength < buffer.size())
        {
            a_Dst.append(buffer.data(), textLength);
        }
        else
        {
            // The first pass measured the text; format it again straight into the target's new tail.
            // Writing the terminating zero at data()[size()] is allowed.
            const size_t oldSize = a_Dst.size();
            a_Dst.resize(oldSize + textLength);
            if (std::vsnprintf(&a_Dst[oldSize], textLength + 1, a_Format, secondPassArgs) != length)
            {
                a_Dst.resize(oldSize);
            }
        }
    }
    va_end(secondPassArgs);
    return a_Dst;
}

std::string& FormatString(std::string& a_Dst, const char* a_Format, ...)
{
    a_Dst.clear();
    va_list args;
    va_start(args, a_Format);
    AppendFormattedArgs(a_Dst, a_Format, args);
    va_end(args);
    return a_Dst;
}

std::vector<std::string> SplitOnAny(const std::string& a_Text, const std::string& a_Separators)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t separator = a_Text.find_first_of(a_Separators); separator != std::string::npos;
         separator = a_Text.find_first_of(a_Separators, start))
    {
        pieces.push_back(a_Text.substr(start, separator - start));
        start = separator + 1;
    }
    if (start < a_Text.size())
    {
        pieces.push_back(a_Text.substr(start));
    }
    return pieces;
}

std::vector<std::string> SplitOnAnyTrimmed(const std::string& a_Text, const std::string& a_Separators)
{
    std::vector<std::string> pieces = SplitOnAny(a_Text, a_Separators);
    for (auto& piece : pieces)
    {
        piece = TrimBlanks(piece);
    }
    return pieces;
}

std::string TrimBlanks(const std::string& a_Text)
{
    return std::string(TrimBlanksView(a_Text));
}

std::string_view TrimBlanksView(std::string_view a_Text)
{
    const auto first = std::find_if_not(a_Text.begin(), a_Text.end(), IsBlank);
    if (first == a_Text.end())
    {
        return {};
    }
    const auto last = std::find_if_not(a_Text.rbegin(), a_Text.rend(), IsBlank).base();
    return a_Text.substr(static_cast<size_t>(first - a_Text.begin()), static_cast<size_t>(last - first));
}

int CompareIgnoringCase(const std::string& a_Text1, const std::string& a_Text2)
{
    const auto mismatch = std::mismatch(a_Text1.begin(), a_Text1.end(), a_Text2.begin(), a_Text2.end(),
                                        [](char a_Byte1, char a_Byte2)
                                        { return AsciiToLower(a_Byte1) == AsciiToLower(a_Byte2); });
    const int byte1 = (mismatch.first == a_Text1.end()) ? 0 : AsciiToLower(*mismatch.first);
    const int byte2 = (mismatch.second == a_Text2.end()) ? 0 : AsciiToLower(*mismatch.second);
    return byte1 - byte2;
}

std::size_t EditDistanceIgnoringCase(std::string_view a_From, std::string_view a_To)
{
    std::vector<std::size_t> previous(a_To.size() + 1);
    std::vector<std::size_t> current(a_To.size() + 1);
    for (std::size_t j = 0; j <= a_To.size(); ++j)
    {
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= a_From.size(); ++i)
    {
        current[0] = i;
        for (std::size_t j = 1; j <= a_To.size(); ++j)
        {
            const std::size_t substitution =
                previous[j - 1] + ((AsciiToLower(a_From[i - 1]) == AsciiToLower(a_To[j - 1])) ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous[a_To.size()];
}

std::vector<std::string> CloseNames(std::string_view a_Text, const std::vector<std::string_view>& a_Names,
                                    std::size_t a_Most)
{
    const auto beginsWith = [a_Text](std::string_view a_Name)
    {
        return (a_Text.size() <= a_Name.size()) &&
               std::equal(a_Text.begin(), a_Text.end(), a_Name.begin(),
                          [](char a_A, char a_B) { return AsciiToLower(a_A) == AsciiToLower(a_B); });
    };
    struct Candidate
    {
        std::size_t m_Distance;
        std::string_view m_Name;
    };
    std::vector<Candidate> candidates;
    for (const std::string_view name : a_Names)
    {
        const std::size_t distance = EditDistanceIgnoringCase(a_Text, name);
        const std::size_t allowed = std::max<std::size_t>(1, name.size() / 3);
        if ((distance <= allowed) || ((a_Text.size() >= 3) && beginsWith(name)))
        {
            candidates.push_back({distance, name});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a_A, const Candidate& a_B)
                     { return a_A.m_Distance < a_B.m_Distance; });
    std::vector<std::string> names;
    for (std::size_t k = 0; (k < candidates.size()) && (k < a_Most); ++k)
    {
        names.emplace_back(candidates[k].m_Name);
    }
    return names;
}

int StringToInt(const std::string& a_Text)
{
    return static_cast<int>(std::clamp<long>(StringToLong(a_Text), INT_MIN, INT_MAX));
}

long StringToLong(const std::string& a_Text)
{
    // strtol saturates at the limits of long on overflow, which is what we promise. Without a C
    // locale object the process locale is the best remaining choice.
    const locale_t cLocale = CLocale();
    return (cLocale != nullptr) ? strtol_l(a_Text.c_str(), nullptr, 10, cLocale)
                                : std::strtol(a_Text.c_str(), nullptr, 10);
}

double StringToDouble(const std::string& a_Text)
{
    const locale_t cLocale = CLocale();
    return (cLocale != nullptr) ? strtod_l(a_Text.c_str(), nullptr, cLocale)
                                : std::strtod(a_Text.c_str(), nullptr);
}

std::string FormatFixed6(double a_Value)
{
    // to_chars with a precision writes what printf("%f") writes in the C locale. The largest
    // double has 309 integer digits; with sign, point and six decimals this buffer suffices.
    std::array<char, 320> buffer;
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), a_Value, std::chars_format::fixed, 6);
    return std::string(buffer.data(), result.ptr);
}
