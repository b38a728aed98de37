#pragma once

// The JSON text of the map page's configuration and of the server's answers.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

/**
 * a_Value as compact JSON text: no spaces, object keys in ascending byte order (nlohmann::json
 * keeps them sorted), strings as well-formed UTF-8 (see wellFormedUtf8()) with only the quote, the
 * backslash and the control characters escaped.
 */
std::string compactJson(nlohmann::json a_Value);

/**
 * a_Text with each byte that does not begin a well-formed UTF-8 sequence replaced by U+FFFD, and a
 * byte order mark at the very start dropped: the text that the
 * pages and clients of the map have always received for such bytes in warnings, names and paths.
 * A sequence is well-formed when it is the shortest form of a code point up to U+10FFFF that is
 * not a surrogate; a sequence cut short by the end of the text is replaced byte by byte.
 */
std::string wellFormedUtf8(std::string_view a_Text);
