#pragma once
// One record of a table with its columns as typed values: text in UTF-8, numbers, dates, logicals.
// A blank column is null. The code page is applied here, so the rest of the program sees UTF-8 only.
#include "dbase/Date.h"
#include "dbase/DbfFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace dbase {

// A column's value: null, text, number, integer, date or logical.
using Value = std::variant<std::monostate, std::string, double, std::int64_t, Date, bool>;

class Record {
public:
    // A blank, live record (every column null), not yet in the table.
    explicit Record(std::shared_ptr<const RecordLayout> layout);
    // The bytes of record number `recordNumber` as read from the file.
    Record(std::shared_ptr<const RecordLayout> layout, std::string bytes, std::uint32_t recordNumber);

    std::uint32_t recordNumber() const { return recordNumber_; } // 0 for a record not yet stored
    bool deleted() const { return bytes_[0] == DbfFile::kDeleted; }
    const std::string& bytes() const { return bytes_; }
    const RecordLayout& layout() const { return *layout_; }

    bool isNull(std::string_view field) const;
    // Trailing spaces removed; the raw characters for columns that are not text (N, D, L, M).
    std::string text(std::string_view field) const;
    std::optional<double> number(std::string_view field) const;
    // Numbers with decimals are rounded to the nearest integer.
    std::optional<std::int64_t> integer(std::string_view field) const;
    std::optional<Date> date(std::string_view field) const;
    std::string dateText(std::string_view field) const; // "yyyymmdd", empty when null
    std::optional<bool> logical(std::string_view field) const;
    // The natural value of the column's type: C text, N/F without decimals and I integer,
    // N/F with decimals number, D date, L logical.
    Value value(std::string_view field) const;

    // Text goes to C columns (or D as "yyyymmdd"); integers and numbers to N, F and I; dates to D;
    // logicals to L. A value that does not fit or a character the code page lacks is refused.
    void set(std::string_view field, const Value& value);
    void setText(std::string_view field, std::string_view utf8) { set(field, std::string(utf8)); }
    void setNumber(std::string_view field, double value) { set(field, value); }
    void setInteger(std::string_view field, std::int64_t value) { set(field, value); }
    void setDate(std::string_view field, const Date& value) { set(field, value); }
    void setLogical(std::string_view field, bool value) { set(field, value); }
    void setNull(std::string_view field) { set(field, std::monostate{}); }

    // The bytes one column would hold for this value (used to build search keys).
    std::string encode(const Field& field, const Value& value) const;

private:
    std::string_view raw(const Field& field) const;
    [[noreturn]] void fail(const Field& field, const std::string& reason) const;

    std::shared_ptr<const RecordLayout> layout_;
    std::string bytes_;
    std::uint32_t recordNumber_ = 0;
};

} // namespace dbase
