#pragma once
// Numeric index keys: the 12-byte packed decimal of dBase IV tags, and date keys (a double
// holding the Julian day number).
#include <optional>
#include <string>
#include <string_view>

namespace dbase::numeric_key {

inline constexpr std::size_t kLength = 12;

// Encodes a decimal number as dBase reads it: leading blanks, optional sign, digits with an
// optional point; reading stops at the first other character, blank text is 0. Nothing when
// the exponent does not fit the key.
std::optional<std::string> fromDecimal(std::string_view text);

// Order of two numeric keys; the digit count in byte 1 differs between writers and is ignored.
int compare(std::string_view a, std::string_view b);

// The value as decimal text (for messages), e.g. "-12.5".
std::string toDecimal(std::string_view key);

} // namespace dbase::numeric_key

namespace dbase::date_key {

inline constexpr std::size_t kLength = 8;

// "YYYYMMDD" to the key; blank or malformed text gives day 0.
std::string fromDtos(std::string_view yyyymmdd);
int compare(std::string_view a, std::string_view b);

} // namespace dbase::date_key
