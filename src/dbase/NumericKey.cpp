/*
 * Converts between decimal text and the packed numeric key of an index tag, orders such keys, and
 * orders date keys that hold a Julian day number as a native double. parse reduces the text to a
 * sign, significant digits and an exponent. fromDecimal packs that into a fixed-length key,
 * toDecimal unpacks it for messages, and compare orders keys by sign, then exponent byte, then
 * digit bytes. Date keys are built from "YYYYMMDD" text through julianDay and compare as plain
 * doubles.
 */
#include "dbase/NumericKey.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace dbase::numeric_key {
namespace {

// Added to the exponent so it is stored as an unsigned byte; exponents from -0x34 up to 0xFF -
// 0x34 fit.
constexpr int kExponentBase = 0x34;
// Twenty digits at two a byte fill bytes 2 to 11, the rest of a kLength key.
constexpr std::size_t kMaxDigits = 20;
// Sign bit in byte 1 of a key.
constexpr std::uint8_t kNegative = 0x80;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

struct Decimal {
    bool negative = false;
    std::string digits; // significant digits, no leading or trailing zeros
    int exponent = 0;   // value = 0.digits × 10^exponent
};

// Trace " -0.0520": the sign sets negative, the zero before the point is dropped, the zero after
// it lowers the exponent to -1, "520" is kept with no integer digits, and trimming leaves digits
// "52" with exponent -1, that is 0.052. "120.5" gives "1205" with exponent 3.
Decimal parse(std::string_view text)
{
    Decimal d;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        d.negative = text[i++] == '-';
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool seenPoint = false;
    int integerDigits = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (isDigit(c)) {
            // Leading zeros are never stored; before the point they are simply dropped, so "0012"
            // keeps "12" with two integer digits.
            if (d.digits.empty() && c == '0') {
                if (seenPoint)
                    --d.exponent; // 0.05: the first digit sits below the point
                continue;
            }
            d.digits += c;
            if (!seenPoint)
                ++integerDigits;
        } else {
            break;
        }
    }
    d.exponent += integerDigits;
    // Digits past the twentieth are cut, not rounded.
    if (d.digits.size() > kMaxDigits)
        d.digits.resize(kMaxDigits);
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    // A zero value is reset so zero has one form whatever its sign: positive, no digits, exponent
    // 0.
    if (d.digits.empty())
        d = Decimal{};
    return d;
}

} // namespace

std::optional<std::string> fromDecimal(std::string_view text)
{
    const Decimal d = parse(text);
    const int exponentByte = kExponentBase + d.exponent;
    // An exponent outside the byte's range gives no key rather than a wrapped byte.
    if (exponentByte < 0 || exponentByte > 0xFF)
        return std::nullopt;
    std::string key(kLength, '\0');
    key[0] = static_cast<char>(exponentByte);
    // Byte 1 holds the sign bit, the digit count shifted left by two, and a low bit that is always
    // set; 20 << 2 is 0x50, so the count never reaches the sign bit.
    key[1] = static_cast<char>((d.negative ? kNegative : 0) | (d.digits.size() << 2) | 0x01);
    for (std::size_t i = 0; i < d.digits.size(); ++i) {
        const int nibble = d.digits[i] - '0';
        // Even positions fill the high nibble: digits "52" make byte 2 equal 0x52, and the
        // remaining bytes stay zero.
        key[2 + i / 2] = static_cast<char>(key[2 + i / 2] | (i % 2 == 0 ? nibble << 4 : nibble));
    }
    return key;
}

int compare(std::string_view a, std::string_view b)
{
    const auto byte = [](std::string_view k, std::size_t i) {
        return i < k.size() ? static_cast<std::uint8_t>(k[i]) : std::uint8_t{0};
    };
    // zero has no leading digit, so its exponent byte says nothing: order by sign first
    const auto sign = [&](std::string_view k) {
        // A nonzero value's first digit is never 0, so a zero byte 2 marks zero; bytes missing
        // from a short key read as 0.
        if (byte(k, 2) == 0)
            return 0;
        return byte(k, 1) & kNegative ? -1 : 1;
    };
    const int signA = sign(a), signB = sign(b);
    if (signA != signB)
        return signA < signB ? -1 : 1;
    if (signA == 0)
        return 0;
    const bool negA = signA < 0;
    // Within one sign, a larger exponent byte means a larger magnitude, then the digit bytes
    // decide; byte 1 is skipped.
    int order = int(byte(a, 0)) - int(byte(b, 0));
    for (std::size_t i = 2; i < kLength && order == 0; ++i)
        order = int(byte(a, i)) - int(byte(b, i));
    if (order == 0)
        return 0;
    // For negatives the magnitude order is reversed: -5 against -12 has the lower exponent byte,
    // so order < 0 and the result is 1.
    return (order < 0) != negA ? -1 : 1;
}

std::string toDecimal(std::string_view key)
{
    if (key.size() < kLength)
        return "?";
    // The count is masked to five bits and capped at the 20 unpacked digits; a count of 0 still
    // keeps one digit.
    const int count = (static_cast<std::uint8_t>(key[1]) >> 2) & 0x1F;
    std::string digits;
    for (int i = 0; i < 2 * int(kLength - 2); ++i) {
        const auto b = static_cast<std::uint8_t>(key[2 + i / 2]);
        // The '% 10' keeps a nibble above 9 printable as a digit.
        digits += char('0' + (i % 2 == 0 ? b >> 4 : b & 0x0F) % 10);
    }
    digits.resize(std::max<std::size_t>(std::min<std::size_t>(count, digits.size()), 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exponent = static_cast<std::uint8_t>(key[0]) - kExponentBase;
    std::string text;
    if (digits == "0")
        return "0";
    // Placement traced: "52" with exponent -1 gives "0.052"; "1" with exponent 3 gives "100";
    // "1205" with exponent 3 gives "120.5".
    if (exponent <= 0) {
        text = "0." + std::string(std::size_t(-exponent), '0') + digits;
    } else if (std::size_t(exponent) >= digits.size()) {
        text = digits + std::string(exponent - digits.size(), '0');
    } else {
        text = digits.substr(0, exponent) + "." + digits.substr(exponent);
    }
    return (static_cast<std::uint8_t>(key[1]) & kNegative ? "-" : "") + text;
}

} // namespace dbase::numeric_key

namespace dbase::date_key {
namespace {

double decode(std::string_view key)
{
    double day = 0;
    // A key shorter than kLength decodes as day 0; the bytes are copied in host byte order, the
    // same order fromDtos writes them.
    if (key.size() >= kLength)
        std::memcpy(&day, key.data(), kLength);
    return day;
}

// Julian day number of a proleptic Gregorian date (2000-01-01 → 2451545).
long julianDay(int y, int m, int d)
{
    // Months are renumbered so the year starts in March: for January a is 1, mm is 10 and the year
    // counts one less, putting the leap day at the end of a counted year.
    const int a = (14 - m) / 12;
    const long yy = y + 4800 - a;
    const int mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

} // namespace

std::string fromDtos(std::string_view text)
{
    double day = 0;
    // Only eight digits with month 1 to 12 and day 1 to 31 produce a day number; anything else,
    // blank text included, keeps day 0, below every day of a year from 0 on.
    if (text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const auto number = [&](std::size_t from, std::size_t len) {
            return std::stoi(std::string(text.substr(from, len)));
        };
        const int m = number(4, 2), d = number(6, 2);
        if (m >= 1 && m <= 12 && d >= 1 && d <= 31)
            day = double(julianDay(number(0, 4), m, d));
    }
    std::string key(kLength, '\0');
    std::memcpy(key.data(), &day, kLength);
    return key;
}

int compare(std::string_view a, std::string_view b)
{
    const double x = decode(a), y = decode(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace dbase::date_key
