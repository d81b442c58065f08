#pragma once
// The small dBase expression language of index tags: field names (any case), `+` to join
// texts, UPPER (in the table's code page), LOWER, TRIM, RTRIM, LTRIM, ALLTRIM, STR, VAL, DTOS,
// DTOC, CTOD, SUBSTR, LEFT, RIGHT, PADL, PADR, IIF, DELETED(), the logical constants and
// .NOT./.AND./.OR. for FOR conditions. Dates as text are MM/DD/YY, years read as 19YY.
#include "dbase/CodePage.h"
#include "dbase/Field.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dbase {

class KeyExpression {
public:
    // Throws DbaseError naming `file` and the expression when it cannot be evaluated here.
    KeyExpression(std::string_view text, const std::vector<Field>& fields, const std::string& file,
                  const CodePage& codePage = CodePage::windows1252());
    KeyExpression(KeyExpression&&) noexcept;
    KeyExpression& operator=(KeyExpression&&) noexcept;
    ~KeyExpression();

    const std::string& text() const;
    // 'C' text, 'N' number, 'D' date, 'L' logical.
    char type() const;
    // Length of a text result (the widest it can be); 12 for numbers, 8 for dates.
    std::size_t width() const;

    // The index key of a raw record (byte 0 = deletion flag): text padded with blanks or cut
    // to keyLength, or the numeric/date key. Only for C, N and D expressions.
    std::string key(std::string_view record, std::size_t keyLength) const;
    // The same into `out`, whose memory is reused from one record to the next.
    void keyInto(std::string_view record, std::size_t keyLength, std::string& out) const;
    // The value of a logical expression for a raw record.
    bool test(std::string_view record) const;

    struct Node;

private:
    std::string text_;
    std::unique_ptr<Node> root_;
};

} // namespace dbase
