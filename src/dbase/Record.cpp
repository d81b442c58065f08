/*
 * Gives typed access to the fixed-width columns of one record's bytes and encodes typed values
 * back into them. Each getter finds the column in the shared RecordLayout and slices its bytes
 * with raw. It then trims them, converts them through the layout's code page, or decodes a
 * big-endian binary integer. A malformed column throws DbaseError through fail, naming the column
 * and record. set applies the same per-type rules in reverse through encode, which refuses values
 * that do not suit or fit the column, so the bytes change only after a whole column value is
 * built.
 */
#include "dbase/Record.h"

#include "dbase/DbaseError.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace dbase {

namespace {

// Flipping this bit maps INT32_MIN..INT32_MAX onto 0..UINT32_MAX in the same order.
constexpr std::uint32_t kSignBit = 0x80000000u;

std::string_view trimmed(std::string_view s)
{
    // Blanks and NUL bytes both count as padding; the length 2 is what lets the NUL inside the
    // literal count.
    const auto first = s.find_first_not_of(" \0", 0, 2);
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \0", std::string_view::npos, 2);
    return s.substr(first, last - first + 1);
}

std::string_view trimmedRight(std::string_view s)
{
    // Only the right side is trimmed, so the leading spaces of a text column are kept.
    const auto last = s.find_last_not_of(" \0", std::string_view::npos, 2);
    return last == std::string_view::npos ? std::string_view{} : s.substr(0, last + 1);
}

bool isBinaryInteger(char type)
{
    return type == 'I' || type == '+';
}

// Level-7 integers: big-endian with the sign bit flipped, so byte order is numeric order.
std::int64_t decodeBinaryInteger(std::string_view bytes)
{
    std::uint32_t u = 0;
    // Only the first four bytes are read, whatever the column's length.
    for (const char c : bytes.substr(0, 4))
        u = u << 8 | static_cast<unsigned char>(c);
    // Trace: bytes 80 00 00 01 give 0x80000001, flipped to 1; bytes 7F FF FF FF give -1, so -1
    // sorts below 1 byte by byte.
    return static_cast<std::int32_t>(u ^ kSignBit);
}

std::string encodeBinaryInteger(std::int32_t value)
{
    const std::uint32_t u = static_cast<std::uint32_t>(value) ^ kSignBit;
    return {static_cast<char>(u >> 24), static_cast<char>(u >> 16 & 0xFF), static_cast<char>(u >> 8 & 0xFF),
            static_cast<char>(u & 0xFF)};
}

bool validDate(const Date& d)
{
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2000 and 2024 are leap years and 1900 is not, so 1900-02-29 is refused.
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1
        && d.day <= (d.month == 2 && !leap ? 28 : kDays[d.month - 1]);
}

std::optional<Date> parseDate(std::string_view text)
{
    Date d;
    // Each part must be consumed whole by from_chars, so "20240A05" fails, as does a well-formed
    // but impossible date such as "20230231".
    if (text.size() != 8 || std::from_chars(text.data(), text.data() + 4, d.year).ptr != text.data() + 4
        || std::from_chars(text.data() + 4, text.data() + 6, d.month).ptr != text.data() + 6
        || std::from_chars(text.data() + 6, text.data() + 8, d.day).ptr != text.data() + 8 || !validDate(d))
        return std::nullopt;
    return d;
}

std::string dateDigits(const Date& d)
{
    char buffer[16];
    // Zero-padded: year 987, month 3, day 5 gives "09870305".
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", d.year, d.month, d.day);
    return buffer;
}

std::string rightAligned(const std::string& text, std::size_t width)
{
    // Callers first check that the text is no wider than width.
    return std::string(width - text.size(), ' ') + text;
}

} // namespace

// Every byte, the deletion mark included, is a blank, so each column reads as null.
Record::Record(std::shared_ptr<const RecordLayout> layout)
        : layout_(std::move(layout)), bytes_(layout_->recordLength, ' ')
{
}

// The bytes are taken as given; Table checks their length before writing them.
Record::Record(std::shared_ptr<const RecordLayout> layout, std::string bytes, std::uint32_t recordNumber)
        : layout_(std::move(layout)), bytes_(std::move(bytes)), recordNumber_(recordNumber)
{
}

std::string_view Record::raw(const Field& field) const
{
    // A view into bytes_, valid until the next set replaces them.
    return std::string_view(bytes_).substr(field.offset, field.length);
}

void Record::fail(const Field& field, const std::string& reason) const
{
    // A record not yet stored has number 0, and the message then names no record.
    const std::string where = recordNumber_ ? " of record " + std::to_string(recordNumber_) : std::string();
    throw DbaseError(layout_->file, "column " + field.name + where + ": " + reason);
}

bool Record::isNull(std::string_view name) const
{
    const Field& f = layout_->field(name);
    // A binary integer column is null when every byte is NUL; other types are null when only
    // blanks and NULs remain.
    if (isBinaryInteger(f.type))
        return raw(f).find_first_not_of('\0') == std::string_view::npos;
    return trimmed(raw(f)).empty();
}

std::string Record::text(std::string_view name) const
{
    const Field& f = layout_->field(name);
    // Only C columns go through the code page; other kinds are returned as stored, trimmed on both
    // sides.
    if (f.type == 'C')
        return layout_->codePage.toUtf8(trimmedRight(raw(f)));
    if (isBinaryInteger(f.type) || f.type == '@' || f.type == 'O')
        fail(f, std::string("a binary column of type '") + f.type + "' has no text form");
    return std::string(trimmed(raw(f)));
}

std::optional<double> Record::number(std::string_view name) const
{
    const Field& f = layout_->field(name);
    if (isBinaryInteger(f.type))
        return isNull(name) ? std::nullopt : std::optional<double>(double(decodeBinaryInteger(raw(f))));
    if (f.type != 'N' && f.type != 'F')
        fail(f, "not a numeric column");
    // from_chars must consume the whole trimmed text: "  12.50" gives 12.5, while "12,50" fails.
    const std::string_view text = trimmed(raw(f));
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        fail(f, "holds \"" + std::string(text) + "\", which is not a number");
    return value;
}

std::optional<std::int64_t> Record::integer(std::string_view name) const
{
    const Field& f = layout_->field(name);
    if (isBinaryInteger(f.type))
        return isNull(name) ? std::nullopt : std::optional<std::int64_t>(decodeBinaryInteger(raw(f)));
    const std::string_view text = trimmed(raw(f));
    std::int64_t value = 0;
    // Whole numbers are read exactly, beyond what a double holds.
    if (!text.empty()
        && std::from_chars(text.data(), text.data() + text.size(), value).ptr == text.data() + text.size())
        return value;
    // Text the exact read refuses, such as "12.50", goes through number and is rounded half away
    // from zero, so 12.5 becomes 13; non-numeric text in a non-numeric column fails there.
    const auto asNumber = number(name);
    return asNumber ? std::optional<std::int64_t>(std::llround(*asNumber)) : std::nullopt;
}

std::optional<Date> Record::date(std::string_view name) const
{
    const Field& f = layout_->field(name);
    if (f.type != 'D')
        fail(f, "not a date column");
    const std::string_view text = trimmed(raw(f));
    // All zeros is treated as empty, just like blanks.
    if (text.empty() || text == "00000000")
        return std::nullopt;
    const auto d = parseDate(text);
    if (!d)
        fail(f, "holds \"" + std::string(text) + "\", which is not a date");
    return d;
}

std::string Record::dateText(std::string_view name) const
{
    const auto d = date(name);
    return d ? dateDigits(*d) : std::string();
}

std::optional<bool> Record::logical(std::string_view name) const
{
    const Field& f = layout_->field(name);
    if (f.type != 'L')
        fail(f, "not a logical column");
    // Only the first byte is read; any other mark, such as a blank or '?', is null.
    switch (raw(f)[0]) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
        return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
        return false;
    default:
        return std::nullopt;
    }
}

Value Record::value(std::string_view name) const
{
    const Field& f = layout_->field(name);
    // Null is settled first, so each getter below returns a value for a well-formed column, and a
    // malformed one throws.
    if (isNull(name))
        return std::monostate{};
    switch (f.type) {
    case 'N':
    case 'F':
        // The declared decimals choose the type, not the stored text: "42" in N(10,0) becomes an
        // integer, "42.00" in N(8,2) the double 42.0.
        return f.decimals == 0 ? Value(*integer(name)) : Value(*number(name));
    case 'I':
    case '+':
        return *integer(name);
    case 'D':
        return *date(name);
    case 'L':
        return logical(name) ? Value(*logical(name)) : Value(std::monostate{});
    default:
        return text(name);
    }
}

void Record::set(std::string_view name, const Value& value)
{
    const Field& f = layout_->field(name);
    // encode throws before anything changes, so a refused value leaves the record as it was.
    bytes_.replace(f.offset, f.length, encode(f, value));
}

std::string Record::encode(const Field& f, const Value& value) const
{
    const std::size_t width = f.length;
    // A binary integer column gets NUL bytes for null and accepts only an int64 within 32 bits; a
    // double is refused even if whole.
    if (isBinaryInteger(f.type)) {
        if (std::holds_alternative<std::monostate>(value))
            return std::string(width, '\0');
        const auto* i = std::get_if<std::int64_t>(&value);
        if (!i || *i < INT32_MIN || *i > INT32_MAX)
            fail(f, "takes a 32-bit integer");
        return encodeBinaryInteger(static_cast<std::int32_t>(*i));
    }
    // Columns of any other type can be read but not written.
    if (f.type != 'C' && f.type != 'N' && f.type != 'F' && f.type != 'D' && f.type != 'L')
        fail(f, std::string("columns of type '") + f.type + "' are kept as they are and cannot be written");
    if (std::holds_alternative<std::monostate>(value))
        return std::string(width, ' ');
    if (const auto* s = std::get_if<std::string>(&value)) {
        // A date column also takes "yyyymmdd" text that parses as a valid date, or empty text for
        // null; any other text fails just below.
        if (f.type == 'D' && (s->empty() || parseDate(*s)))
            return s->empty() ? std::string(width, ' ') : *s;
        if (f.type != 'C')
            fail(f, "takes no text");
        // Conversion to the code page comes before the length check, so the limit counts stored
        // bytes, not UTF-8 characters.
        const std::string bytes = layout_->codePage.fromUtf8(*s, layout_->file);
        if (bytes.size() > width)
            fail(f, "the text \"" + *s + "\" is longer than the column (" + std::to_string(width) + ")");
        return bytes + std::string(width - bytes.size(), ' ');
    }
    if (f.type == 'N' || f.type == 'F') {
        std::string digits;
        if (const auto* i = std::get_if<std::int64_t>(&value)) {
            digits = std::to_string(*i);
            // An integer gets a zero fraction for the column's decimals: 7 in N(8,2) is "7.00".
            if (f.decimals)
                digits.append(".").append(f.decimals, '0');
        } else if (const auto* d = std::get_if<double>(&value); d && std::isfinite(*d)) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.*f", int(f.decimals), *d);
            digits = buffer;
            // Trace: -0.001 with two decimals prints "-0.00", which holds only '-', '0' and '.',
            // so the sign is dropped, leaving "0.00".
            if (digits.find_first_not_of("-0.") == std::string::npos)
                digits.erase(0, digits[0] == '-' ? 1 : 0); // no "-0.00"
        } else {
            fail(f, "takes a number");
        }
        if (digits.size() > width)
            fail(f, "the number " + digits + " does not fit in " + std::to_string(width) + " characters");
        // Right-aligned: 12.5 in N(8,2) becomes "   12.50".
        return rightAligned(digits, width);
    }
    if (const auto* d = std::get_if<Date>(&value); d && f.type == 'D') {
        if (!validDate(*d))
            fail(f, "not a valid date: " + dateDigits(*d));
        return dateDigits(*d);
    }
    // Written as "T" or "F", which logical reads back.
    if (const auto* b = std::get_if<bool>(&value); b && f.type == 'L')
        return *b ? "T" : "F";
    // Reached by, for example, a number, date or logical given to a C column, or a number given to
    // a D or L column.
    fail(f, "the value does not suit a column of type '" + std::string(1, f.type) + "'");
}

} // namespace dbase
