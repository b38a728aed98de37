#pragma once

// Free string helpers shared by the configuration and generator code. All strings are narrow
// byte strings; case and character classes are those of ASCII.

#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

/** Appends the printf-style result of the format and arguments to a_Dst; returns a_Dst. */
std::string& AppendFormattedArgs(std::string& a_Dst, const char* a_Format, va_list a_Args)
    __attribute__((format(printf, 2, 0)));

/** Replaces a_Dst by the printf-style result of the format and arguments; returns a_Dst. */
std::string& FormatString(std::string& a_Dst, const char* a_Format, ...)
    __attribute__((format(printf, 2, 3)));

/** Splits at every byte that occurs in a_Separators; a trailing separator adds no empty piece. */
std::vector<std::string> SplitOnAny(const std::string& a_Text, const std::string& a_Separators);

/** As SplitOnAny, with every piece passed through TrimBlanks. */
std::vector<std::string> SplitOnAnyTrimmed(const std::string& a_Text, const std::string& a_Separators);

/** Whether TrimBlanks removes the byte: whether its signed value is at most 32. */
inline bool IsBlank(char a_Byte)
{
    const auto byte = static_cast<unsigned char>(a_Byte);
    return (byte <= 32) || (byte >= 128);
}

/** The text without leading and trailing bytes whose signed value is at most 32. */
std::string TrimBlanks(const std::string& a_Text);

/** As TrimBlanks, as a view into a_Text, without copying. */
std::string_view TrimBlanksView(std::string_view a_Text);

/** Zero when both texts are equal ignoring ASCII letter case, non-zero otherwise. */
int CompareIgnoringCase(const std::string& a_Text1, const std::string& a_Text2);

/** The Levenshtein distance between the two texts, ignoring ASCII letter case. */
std::size_t EditDistanceIgnoringCase(std::string_view a_From, std::string_view a_To);

/**
 * The names of a_Names close to a_Text, nearest first (ties in a_Names' order), at most a_Most: a
 * name is close when a third of its letters or fewer (at least one) would have to change, or when
 * a_Text of three letters or more begins it, ignoring case. For "did you mean" suggestions.
 */
std::vector<std::string> CloseNames(std::string_view a_Text, const std::vector<std::string_view>& a_Names,
                                    std::size_t a_Most);

/** Decimal conversion with atoi semantics in the C locale; out-of-range values saturate. */
int StringToInt(const std::string& a_Text);

/** Decimal conversion with atol semantics in the C locale; out-of-range values saturate. */
long StringToLong(const std::string& a_Text);

/** Floating conversion with atof semantics (the forms strtod accepts) in the C locale. */
double StringToDouble(const std::string& a_Text);

/** The value as printf's "%f" writes it in the C locale, whatever the process locale. */
std::string FormatFixed6(double a_Value);
