/*
 * Compares compactJson, given nlohmann values, byte for byte with Qt's compact JSON output for the
 * same data. Fixed and pseudo-random strings cover escaping and ill-formed UTF-8, and a matching
 * pair of objects covers numbers, null, nesting and key order. The last test uses literal results
 * instead of Qt.
 */
#include "support/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>

namespace
{

/** The compact text that Qt's JSON writer, which the map's answers were first written with, makes of
 * an object holding a_Text. */
std::string qtText(const std::string& a_Text)
{
    // fromStdString decodes the bytes as UTF-8, so what is expected for ill-formed input is
    // decided by QString before the JSON writer sees it.
    return QJsonDocument(QJsonObject{{"text", QString::fromStdString(a_Text)}})
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

// Makes the bytes of a failing text readable.
std::string hex(const std::string& a_Bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string result;
    for (const char byte : a_Bytes)
    {
        // Where char is signed, a byte such as 0xFF would be negative and give an index outside
        // the digits.
        const auto value = static_cast<unsigned char>(byte);
        result += digits[value >> 4];
        result += digits[value & 15];
        result += ' ';
    }
    return result;
}

TEST(JsonTextTest, StringsAreWrittenAsQtWroteThem)
{
    std::string controls;
    for (int byte = 0; byte < 0x20; ++byte)
    {
        controls += static_cast<char>(byte);
    }
    // Some literals are split after an escape because the next letter, 'a', is a hex digit and
    // would be read as part of it. The text with a zero byte passes its length, 12, so that it
    // does not end there.
    const std::string cases[] = {
        "",
        "plain words",
        "quote \" backslash \\ slash / delete \x7F",
        controls,
        std::string("nul \0 inside", 12),
        "\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x8C\xB2", // two-, three- and four-byte characters
        "\xEF\xBF\xBE \xEF\xBF\xBF \xF4\x8F\xBF\xBF",      // noncharacters and the last code point
        "\x80 lone continuation",
        "\xC0\x80 \xC1\xBF overlong two-byte",
        "\xE0\x80\x80 \xE0\x9F\xBF overlong three-byte",
        "\xF0\x80\x80\x80 overlong four-byte",
        "\xED\xA0\x80 \xED\xBF\xBF surrogates",
        "\xF4\x90\x80\x80 beyond U+10FFFF",
        "\xF5\x80\x80\x80 \xF8 \xFE \xFF bytes that begin nothing",
        "cut at the end \xE2\x82",
        "cut at the end \xF0\x9F\x8C",
        "cut short \xE2\x82 inside",
        "cut short \xF0\x9F inside",
        "\xC3",
        "\xEF\xBB\xBF"
        "a mark first",
        "\xEF\xBB\xBF",
        "a mark \xEF\xBB\xBF inside",
        "\xEF\xBB\xBF\xEF\xBB\xBF"
        "two marks",
        "\xEF\xBB\xBF\xFF"
        "a mark then a bad byte",
    };
    for (const std::string& text : cases)
    {
        EXPECT_EQ(compactJson(nlohmann::json{{"text", text}}), qtText(text)) << hex(text);
    }
}

TEST(JsonTextTest, ArbitraryBytesAreWrittenAsQtWroteThem)
{
    // Mostly bytes of multi-byte sequences, so that well-formed and broken ones both come up often.
    const char pieces[] = {'\x80', '\xBF', '\xC2', '\xDF', '\xE0', '\xED', '\xEF', '\xF0',
                           '\xF4', '\xF5', '\xA0', '\x9F', '\xBB', 'a',    '\n',   '\x01'};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round)
    {
        // Lengths run from 0 to 8, enough for a four-byte sequence with something around it.
        std::string text(random() % 9, ' ');
        for (char& byte : text)
        {
            // About a quarter of the bytes are arbitrary; the rest come from the list above.
            byte = (random() % 4 == 0) ? static_cast<char>(random()) : pieces[random() % sizeof(pieces)];
        }
        ASSERT_EQ(compactJson(nlohmann::json{{"text", text}}), qtText(text)) << hex(text);
    }
}

TEST(JsonTextTest, NumbersNullAndKeyOrderAreWrittenAsQtWroteThem)
{
    // Keys are listed out of order on purpose. Both sides sort them by character code, which puts
    // "Zebra" and "_under" ahead of the lower-case names. The generation, 2 to the power 40, does
    // not fit in 32 bits.
    const nlohmann::json value{
        {"minZoom", -8},
        {"maxZoom", 3},
        {"Zebra", INT_MIN},
        {"_under", INT_MAX},
        {"generation", std::int64_t{1} << 40},
        {"zero", 0},
        {"error", nullptr},
        {"list", nlohmann::json::array({1, -1, "two", nullptr, nlohmann::json::object()})},
        {"nested", {{"b", 1}, {"a", nlohmann::json::array()}}},
    };
    const QJsonObject qt{
        {"minZoom", -8},
        {"maxZoom", 3},
        {"Zebra", INT_MIN},
        {"_under", INT_MAX},
        {"generation", static_cast<qint64>(std::int64_t{1} << 40)},
        {"zero", 0},
        {"error", QJsonValue()},
        {"list", QJsonArray{1, -1, "two", QJsonValue(), QJsonObject()}},
        {"nested", QJsonObject{{"b", 1}, {"a", QJsonArray()}}},
    };
    EXPECT_EQ(compactJson(value), QJsonDocument(qt).toJson(QJsonDocument::Compact).toStdString());
}

TEST(JsonTextTest, KeysAreMadeWellFormedToo)
{
    // The byte 0xFF cannot occur in UTF-8 and becomes U+FFFD, written as EF BF BD, in a key just
    // as in a value.
    EXPECT_EQ(compactJson(nlohmann::json{{"k\xFF", "v"}}), "{\"k\xEF\xBF\xBD\":\"v\"}");
    EXPECT_EQ(compactJson(nlohmann::json::array({"\xC3"})), "[\"\xEF\xBF\xBD\"]");
}

} // namespace
