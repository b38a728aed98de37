/*
 * Turns a JSON value into text that is valid UTF-8 whatever bytes its strings hold. The value is
 * first repaired recursively and only then dumped, because nlohmann's dump() by default throws on
 * a string that is not valid UTF-8. Both the repair and the public text function rest on one check
 * that measures a single sequence at a time.
 */
#include "support/JsonText.h"

#include <cstdint>

namespace
{

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool isContinuation(unsigned char a_Byte)
{
    return (a_Byte & 0xC0) == 0x80;
}

/** The length of the well-formed sequence at a_Text[a_At], or 0 when there is none. */
std::size_t sequenceLength(std::string_view a_Text, std::size_t a_At)
{
    const auto lead = static_cast<unsigned char>(a_Text[a_At]);
    if (lead < 0x80)
    {
        return 1;
    }
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    std::uint32_t smallest = 0;
    // Leads 0xC0 and 0xC1 could only begin overlong forms of ASCII, and those from 0xF5 up only
    // values beyond U+10FFFF, so both ranges fall through to 0.
    if ((lead >= 0xC2) && (lead < 0xE0))
    {
        length = 2;
        codePoint = lead & 0x1Fu;
        smallest = 0x80;
    }
    else if ((lead >= 0xE0) && (lead < 0xF0))
    {
        length = 3;
        codePoint = lead & 0x0Fu;
        smallest = 0x800;
    }
    else if ((lead >= 0xF0) && (lead < 0xF5))
    {
        length = 4;
        codePoint = lead & 0x07u;
        smallest = 0x10000;
    }
    else
    {
        return 0;
    }
    if (a_Text.size() - a_At < length)
    {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i)
    {
        const auto next = static_cast<unsigned char>(a_Text[a_At + i]);
        if (!isContinuation(next))
        {
            return 0;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    const bool isSurrogate = (codePoint >= 0xD800) && (codePoint <= 0xDFFF);
    return ((codePoint < smallest) || isSurrogate || (codePoint > 0x10FFFF)) ? 0 : length;
}

/** Replaces every string, key or value, by its well-formed form. */
void makeWellFormed(nlohmann::json& a_Value)
{
    if (a_Value.is_string())
    {
        a_Value = wellFormedUtf8(a_Value.get_ref<const std::string&>());
    }
    else if (a_Value.is_array())
    {
        for (nlohmann::json& element : a_Value)
        {
            makeWellFormed(element);
        }
    }
    else if (a_Value.is_object())
    {
        // Keys cannot be changed in place, so the object is rebuilt. Keys that become equal once
        // repaired share one entry, which keeps the value visited last.
        nlohmann::json object = nlohmann::json::object();
        for (auto& [key, element] : a_Value.items())
        {
            makeWellFormed(element);
            object[wellFormedUtf8(key)] = std::move(element);
        }
        a_Value = std::move(object);
    }
}

} // namespace

std::string wellFormedUtf8(std::string_view a_Text)
{
    std::string result;
    result.reserve(a_Text.size());
    std::size_t at = 0;
    if (a_Text.substr(0, ByteOrderMark.size()) == ByteOrderMark)
    {
        at = ByteOrderMark.size();
    }
    while (at < a_Text.size())
    {
        const std::size_t length = sequenceLength(a_Text, at);
        if (length == 0)
        {
            result += ReplacementCharacter;
            // Stepping over one byte only keeps valid text behind a broken lead: E2 41 becomes
            // U+FFFD followed by "A".
            ++at;
            continue;
        }
        result.append(a_Text, at, length);
        at += length;
    }
    return result;
}

std::string compactJson(nlohmann::json a_Value)
{
    makeWellFormed(a_Value);
    return a_Value.dump();
}
