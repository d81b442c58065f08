/*
 * Compiles a dBase index or filter expression into a typed tree of Node objects, checked against
 * the table's fields, then evaluates that tree over raw record bytes. The Parser checks each
 * operand's type and computes each node's width as it parses, and throws a DbaseError naming the
 * file and the expression. keyInto builds a tag's key: text results are appended straight from the
 * record and then padded or cut to the key length, while number and date results are converted by
 * numeric_key and date_key. test() evaluates the tree for its logical value.
 */
#include "dbase/KeyExpression.h"

#include "dbase/DbaseError.h"
#include "dbase/NumericKey.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace dbase {
namespace {

// ASCII only; used for keywords and names, while UPPER() inside an expression uses the code page.
std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

std::string_view trimRight(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

std::string_view trimLeft(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

// Appends the bytes of a field, blank where a short record ends early.
void appendFieldBytes(const Field& field, std::string_view record, std::string& out)
{
    const std::size_t at = out.size();
    out.append(field.length, ' ');
    // For example, a field at offset 5 with length 4 over a 7-byte record copies 2 bytes and
    // leaves 2 blanks; an offset at or past the record's end leaves the field all blanks.
    if (field.offset < record.size())
        record.substr(field.offset, field.length).copy(out.data() + at, field.length);
}

std::string fieldBytes(const Field& field, std::string_view record)
{
    std::string out;
    appendFieldBytes(field, record, out);
    return out;
}

// STR(n, len, dec): right aligned, rounded; asterisks when it does not fit.
std::string formatNumber(std::string_view decimal, int length, int decimals)
{
    // dBase rounds halves away from zero; printf would round them to even
    const double scale = std::pow(10.0, decimals);
    // Scaling, rounding with std::round and scaling back rounds halves away from zero. For
    // example, 2.5 with 0 decimals becomes 3 and prints as "    3" at length 5.
    const double value = std::round(std::strtod(std::string(trimLeft(decimal)).c_str(), nullptr) * scale) / scale;
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%*.*f", length, decimals, value);
    const std::string text = buffer;
    // For example, 12345.6 at length 5 with 1 decimal prints as the 7 characters "12345.6", so the
    // result is "*****".
    return int(text.size()) > length ? std::string(std::size_t(length), '*') : text;
}

// The result of evaluating one node; logical is meaningful only when type is 'L'.
struct Value {
    char type = 'C';
    std::string text; // C: the text; N: decimal text; D: YYYYMMDD or blanks
    bool logical = false;
};

// VAL(): the number at the start of the text (blanks first allowed), 0 when there is none.
std::string leadingNumber(std::string_view text)
{
    text = trimLeft(text);
    std::size_t end = 0;
    if (end < text.size() && (text[end] == '-' || text[end] == '+'))
        ++end;
    bool digits = false, point = false;
    for (; end < text.size(); ++end) {
        if (std::isdigit(static_cast<unsigned char>(text[end])))
            digits = true;
        else if (text[end] == '.' && !point)
            point = true;
        else
            break;
    }
    // For example, "  -12.5abc" gives "-12.5", "1.2.3" gives "1.2", and "abc" or a lone "-" gives
    // "0".
    return digits ? std::string(text.substr(0, end)) : std::string("0");
}

// DTOC(): YYYYMMDD as MM/DD/YY; a blank date as blanks between the slashes.
std::string dateAsText(const std::string& dtos)
{
    if (dtos.size() != 8 || trimRight(dtos).empty())
        return "  /  /  ";
    // Rearranges the month, the day and the last two digits of the year.
    return dtos.substr(4, 2) + "/" + dtos.substr(6, 2) + "/" + dtos.substr(2, 2);
}

// CTOD(): MM/DD/YY or MM/DD/YYYY as YYYYMMDD; anything else is a blank date.
std::string textAsDate(std::string_view text)
{
    const std::string t(trimLeft(trimRight(text)));
    int month = 0, day = 0, year = 0;
    char end = 0;
    // The trailing %c picks up any text after the year, which makes the count 4 and the result
    // blank. The day is only checked against 1 to 31.
    if (std::sscanf(t.c_str(), "%d/%d/%d%c", &month, &day, &year, &end) != 3 || month < 1 || month > 12 || day < 1
        || day > 31 || year < 0 || year > 9999)
        return std::string(8, ' ');
    // Years below 100 get 1900 added, so two-digit years fall in the 1900s.
    if (year < 100)
        year += 1900;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year, month, day);
    return buffer;
}

std::string padded(std::string text, std::size_t length, char fill, bool left)
{
    // Longer text is cut to its first length bytes, for PADL as well. For example, PADL of "ab" to
    // 4 with '0' gives "00ab".
    if (text.size() >= length)
        return text.substr(0, length);
    const std::string padding(length - text.size(), fill);
    return left ? padding + text : text + padding;
}

} // namespace

// One parse-tree node. type is its result type (C, N, D or L) and width is the result length in
// bytes as far as the parser can tell; only the members used by its kind are set.
struct KeyExpression::Node {
    enum class Kind { Field, Literal, Function, Not, And, Or, Join };
    Kind kind = Kind::Literal;
    char type = 'C';
    std::size_t width = 0;
    Field field;
    std::string function;
    Value literal;
    std::vector<int> numbers; // literal arguments of STR, SUBSTR, LEFT, RIGHT, PADL, PADR
    std::vector<std::unique_ptr<Node>> args;
    std::optional<CodePage> codePage; // UPPER's letters
    char fill = ' ';                  // PADL, PADR
};

namespace {

using Node = KeyExpression::Node;

Value evaluate(const Node& node, std::string_view record);

Value evaluateFunction(const Node& node, std::string_view record)
{
    const std::string& f = node.function;
    // Reads the record's first byte, the deletion flag, so an empty record counts as not deleted.
    if (f == "DELETED")
        return Value{'L', {}, !record.empty() && record[0] == '*'};
    if (f == "IIF")
        return evaluate(*node.args[evaluate(*node.args[0], record).logical ? 1 : 2], record);
    Value arg = evaluate(*node.args[0], record);
    if (f == "UPPER") {
        // Uses the code page copied in at parse time; LOWER and the trims work on ASCII blanks and
        // letters only.
        node.codePage->toUpper(arg.text);
        return Value{'C', std::move(arg.text)};
    }
    if (f == "VAL")
        return Value{'N', leadingNumber(arg.text)};
    if (f == "DTOC")
        return Value{'C', dateAsText(arg.text)};
    if (f == "CTOD")
        return Value{'D', textAsDate(arg.text)};
    if (f == "LEFT")
        return Value{'C', arg.text.substr(0, std::size_t(node.numbers[0]))};
    if (f == "RIGHT") {
        const std::size_t n = std::min(arg.text.size(), std::size_t(node.numbers[0]));
        return Value{'C', arg.text.substr(arg.text.size() - n)};
    }
    if (f == "PADL" || f == "PADR")
        return Value{'C', padded(std::move(arg.text), std::size_t(node.numbers[0]), node.fill, f == "PADL")};
    if (f == "LOWER")
        return Value{'C', lower(arg.text)};
    if (f == "TRIM" || f == "RTRIM")
        return Value{'C', std::string(trimRight(arg.text))};
    if (f == "LTRIM")
        return Value{'C', std::string(trimLeft(arg.text))};
    if (f == "ALLTRIM")
        return Value{'C', std::string(trimLeft(trimRight(arg.text)))};
    // D values already hold YYYYMMDD text, so DTOS returns them unchanged.
    if (f == "DTOS")
        return Value{'C', arg.text};
    if (f == "STR")
        return Value{'C', formatNumber(arg.text, node.numbers[0], node.numbers[1])};
    // SUBSTR: 1-based start, clipped to the text
    const std::size_t start = std::size_t(node.numbers[0] - 1);
    // Only SUBSTR reaches this point, because parseCall rejects every other name. The parser keeps
    // start at 1 or more, so SUBSTR("ABCDE", 2, 3) gives index 1 and "BCD"; a start past the end
    // gives empty text.
    if (start >= arg.text.size())
        return Value{'C', {}};
    return Value{'C', arg.text.substr(start, std::size_t(node.numbers[1]))};
}

Value evaluate(const Node& node, std::string_view record)
{
    switch (node.kind) {
    case Node::Kind::Field: {
        std::string bytes = fieldBytes(node.field, record);
        if (node.type == 'L') {
            const char c = bytes.empty() ? ' ' : bytes[0];
            // T, t, Y and y are true; any other byte, a blank included, is false.
            return Value{'L', {}, c == 'T' || c == 't' || c == 'Y' || c == 'y'};
        }
        return Value{node.type, std::move(bytes)};
    }
    case Node::Kind::Literal:
        return node.literal;
    case Node::Kind::Function:
        return evaluateFunction(node, record);
    case Node::Kind::Not:
        return Value{'L', {}, !evaluate(*node.args[0], record).logical};
    case Node::Kind::And:
    case Node::Kind::Or: {
        const bool isAnd = node.kind == Node::Kind::And;
        // And stops at the first false operand and Or at the first true one, so later operands are
        // not evaluated.
        for (const auto& arg : node.args)
            if (evaluate(*arg, record).logical != isAnd)
                return Value{'L', {}, !isAnd};
        return Value{'L', {}, isAnd};
    }
    case Node::Kind::Join: {
        std::string text;
        for (const auto& arg : node.args)
            text += evaluate(*arg, record).text;
        return Value{'C', std::move(text)};
    }
    }
    // Every kind returns from the switch above; this only gives the function a value on every
    // path.
    return {};
}

// Appends a text (or N, D) result: fields and joins straight into `out`, so the usual keys
// cost no allocation.
void appendText(const Node& node, std::string_view record, std::string& out)
{
    // Other kinds build a full Value and append its text.
    switch (node.kind) {
    case Node::Kind::Field:
        appendFieldBytes(node.field, record, out);
        return;
    case Node::Kind::Join:
        for (const auto& arg : node.args)
            appendText(*arg, record, out);
        return;
    default:
        out += evaluate(node, record).text;
    }
}

// Recursive descent over: or := and {.OR. and}; and := not {.AND. not};
// not := (.NOT.|!) not | join; join := primary {+ primary}; primary := ( or ) | call | field | literal
class Parser {
public:
    // Holds references to the fields, file name and code page; they only need to live through
    // parseAll, which runs inside the KeyExpression constructor.
    Parser(std::string_view text, const std::vector<Field>& fields, const std::string& file, const CodePage& codePage)
            : text_(text), fields_(fields), file_(file), codePage_(codePage)
    {
    }

    std::unique_ptr<Node> parseAll()
    {
        auto node = parseOr();
        skipBlanks();
        // Anything left after a complete expression, such as an unmatched ")", is an error.
        if (pos_ != text_.size())
            fail("unexpected \"" + std::string(text_.substr(pos_)) + "\"");
        return node;
    }

private:
    [[noreturn]] void fail(const std::string& reason) const
    {
        throw DbaseError(file_, "index expression \"" + std::string(text_) + "\" cannot be evaluated: " + reason);
    }

    void skipBlanks()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
            ++pos_;
    }

    // Consumes `word` (case-insensitive) when it comes next.
    bool accept(std::string_view word)
    {
        skipBlanks();
        // Compares only a prefix, with no word boundary, so callers must try longer words first.
        // Words must be passed in upper case, because only the text is upper-cased.
        if (upper(text_.substr(pos_, word.size())) != word)
            return false;
        pos_ += word.size();
        return true;
    }

    void expect(std::string_view word)
    {
        if (accept(word))
            return;
        std::string reason(1, '"'); // built by appending: gcc 12 misreads "literal" + std::string as overlapping
        reason.append(word).append("\" expected at position ").append(std::to_string(pos_ + 1));
        fail(reason);
    }

    // A .AND. B .AND. C becomes one node with three arguments. A lone operand is returned
    // unchecked, so text, number and date expressions pass through; the logical type is required
    // only when the operator appears.
    std::unique_ptr<Node> logicalChain(Node::Kind kind, std::string_view op, std::unique_ptr<Node> (Parser::*operand)())
    {
        auto first = (this->*operand)();
        if (!accept(op))
            return first;
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->type = 'L';
        node->args.push_back(std::move(first));
        do
            node->args.push_back((this->*operand)());
        while (accept(op));
        for (const auto& arg : node->args)
            requireType(*arg, 'L', op);
        return node;
    }

    std::unique_ptr<Node> parseOr() { return logicalChain(Node::Kind::Or, ".OR.", &Parser::parseAnd); }
    std::unique_ptr<Node> parseAnd() { return logicalChain(Node::Kind::And, ".AND.", &Parser::parseNot); }

    std::unique_ptr<Node> parseNot()
    {
        // "!" is the same as .NOT.; the recursion allows repeated negation.
        if (!accept(".NOT.") && !accept("!"))
            return parseJoin();
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Not;
        node->type = 'L';
        node->args.push_back(parseNot());
        requireType(*node->args[0], 'L', ".NOT.");
        return node;
    }

    std::unique_ptr<Node> parseJoin()
    {
        auto first = parsePrimary();
        if (!accept("+"))
            return first;
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Join;
        node->args.push_back(std::move(first));
        do
            node->args.push_back(parsePrimary());
        while (accept("+"));
        // Every operand must be text, and the widths add up: a 10-wide field plus a 5-wide field
        // gives 15. Numbers and dates must go through STR or DTOS first.
        for (const auto& arg : node->args) {
            requireType(*arg, 'C', "+");
            node->width += arg->width;
        }
        return node;
    }

    std::unique_ptr<Node> parsePrimary()
    {
        skipBlanks();
        if (accept("(")) {
            auto node = parseOr();
            expect(")");
            return node;
        }
        // Longer words are tried first: ".T." would otherwise match the start of ".TRUE." and
        // leave "RUE." unparsed.
        for (std::string_view word : {".TRUE.", ".FALSE.", ".T.", ".F."})
            if (accept(word))
                return literal(Value{'L', {}, word[1] == 'T'});
        // There are no escapes: parseString ends the text at the next matching quote, so the other
        // quote character may appear inside.
        if (pos_ < text_.size() && (text_[pos_] == '"' || text_[pos_] == '\''))
            return parseString();
        const std::string name = upper(identifier());
        if (name.empty())
            fail("a field or function expected at position " + std::to_string(pos_ + 1));
        // A name followed by "(" is a function call; otherwise it must be one of the table's
        // fields.
        if (accept("("))
            return parseCall(name);
        return fieldNode(name);
    }

    std::string identifier()
    {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    std::unique_ptr<Node> literal(Value value)
    {
        auto node = std::make_unique<Node>();
        node->type = value.type;
        node->width = value.text.size();
        node->literal = std::move(value);
        return node;
    }

    std::unique_ptr<Node> parseString()
    {
        const char quote = text_[pos_++];
        const std::size_t end = text_.find(quote, pos_);
        if (end == std::string_view::npos)
            fail("unterminated text");
        Value value{'C', std::string(text_.substr(pos_, end - pos_))};
        pos_ = end + 1;
        return literal(std::move(value));
    }

    int parseInteger()
    {
        skipBlanks();
        const std::string digits = identifier();
        // identifier() also takes letters, so "12a" fails instead of stopping at 12; at most three
        // digits keeps the value at or below 999.
        if (digits.empty() || digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
            fail("a small whole number expected at position " + std::to_string(pos_ + 1));
        return std::stoi(digits);
    }

    std::unique_ptr<Node> fieldNode(const std::string& name)
    {
        // Field names are matched case-insensitively, and the first match wins.
        const auto it =
            std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return upper(f.name) == name; });
        if (it == fields_.end())
            fail("the table has no field " + name);
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Field;
        node->field = *it;
        node->width = it->length;
        switch (it->type) {
        case 'C':
            node->type = 'C';
            break;
        case 'N':
        case 'F':
            node->type = 'N';
            break;
        case 'D':
            node->type = 'D';
            break;
        case 'L':
            node->type = 'L';
            break;
        // Memo, binary and every other column type are rejected here at parse time.
        default:
            fail("field " + name + " of type " + std::string(1, it->type) + " cannot be part of a key");
        }
        return node;
    }

    std::unique_ptr<Node> parseCall(const std::string& name)
    {
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Function;
        node->function = name;
        if (name == "DELETED") {
            node->type = 'L';
            expect(")");
            return node;
        }
        node->args.push_back(parseOr());
        const Node& arg = *node->args[0];
        node->width = arg.width;
        if (name == "UPPER" || name == "LOWER" || name == "TRIM" || name == "RTRIM" || name == "LTRIM"
            || name == "ALLTRIM") {
            requireType(arg, 'C', name);
            // All six functions store the code page, though only UPPER's evaluation reads it; each
            // keeps its argument's width.
            node->codePage = codePage_;
        } else if (name == "VAL") {
            requireType(arg, 'C', name);
            // The width stays the argument's; width() reports numeric_key::kLength for a number
            // root anyway.
            node->type = 'N';
        } else if (name == "DTOC" || name == "CTOD") {
            requireType(arg, name == "DTOC" ? 'D' : 'C', name);
            node->type = name == "DTOC" ? 'C' : 'D';
            node->width = 8;
        } else if (name == "LEFT" || name == "RIGHT" || name == "PADL" || name == "PADR") {
            requireType(arg, 'C', name);
            expect(",");
            node->numbers = {parseInteger()};
            // PADL and PADR are exactly n wide; LEFT and RIGHT are at most n and at most the
            // argument's width.
            node->width = name.starts_with("PAD") ? std::size_t(node->numbers[0])
                                                  : std::min(arg.width, std::size_t(node->numbers[0]));
            if (name.starts_with("PAD") && accept(",")) {
                skipBlanks();
                if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\''))
                    fail(name + " pads with a quoted character");
                const auto fill = parseString();
                if (fill->literal.text.size() != 1)
                    fail(name + " pads with one character");
                node->fill = fill->literal.text[0];
            }
        } else if (name == "IIF") {
            requireType(arg, 'L', name);
            for (int branch = 0; branch < 2; ++branch) {
                expect(",");
                node->args.push_back(parseOr());
            }
            // The true branch sets the type, and the false branch must match it. The width is the
            // wider branch: "AB" against "XYZ" gives 3, and keyInto pads shorter results.
            node->type = node->args[1]->type;
            requireType(*node->args[2], node->type, name);
            node->width = std::max(node->args[1]->width, node->args[2]->width);
        } else if (name == "DTOS") {
            requireType(arg, 'D', name);
            node->width = 8;
        } else if (name == "STR") {
            requireType(arg, 'N', name);
            // The defaults are 10 wide with 0 decimals, and each comma present fills the next
            // number in turn. So STR(x) is 10 wide, and STR(x, 6) is 6 wide with 0 decimals.
            node->numbers = {10, 0};
            for (int& n : node->numbers)
                if (accept(","))
                    n = parseInteger();
            if (node->numbers[0] < 1 || node->numbers[0] > 254)
                fail("STR length out of range");
            node->width = std::size_t(node->numbers[0]);
        } else if (name == "SUBSTR") {
            requireType(arg, 'C', name);
            expect(",");
            const int start = parseInteger();
            // For example, a 10-wide argument with start 3 leaves 8 characters; SUBSTR(x, 3, 20)
            // still gets width 8.
            const int rest = std::max(int(arg.width) - start + 1, 0);
            const int length = accept(",") ? parseInteger() : rest;
            if (start < 1)
                fail("SUBSTR starts before the text");
            node->numbers = {start, length};
            node->width = std::size_t(std::min(length, rest));
        } else {
            fail("unknown function " + name);
        }
        expect(")");
        return node;
    }

    void requireType(const Node& node, char type, std::string_view where) const
    {
        if (node.type != type)
            fail(std::string(where) + " needs a "
                 + (type == 'C'       ? "text"
                        : type == 'N' ? "number"
                        : type == 'D' ? "date"
                                      : "logical")
                 + " value");
    }

    std::string_view text_;
    const std::vector<Field>& fields_;
    const std::string& file_;
    const CodePage& codePage_;
    std::size_t pos_ = 0;
};

} // namespace

// Parses at once, so a KeyExpression only exists for an expression that type-checked; any error
// throws a DbaseError from here.
KeyExpression::KeyExpression(std::string_view text, const std::vector<Field>& fields, const std::string& file,
                             const CodePage& codePage)
        : text_(text), root_(Parser(text, fields, file, codePage).parseAll())
{
}

KeyExpression::KeyExpression(KeyExpression&&) noexcept = default;
KeyExpression& KeyExpression::operator=(KeyExpression&&) noexcept = default;
KeyExpression::~KeyExpression() = default;

const std::string& KeyExpression::text() const
{
    return text_;
}
char KeyExpression::type() const
{
    return root_->type;
}

std::size_t KeyExpression::width() const
{
    switch (root_->type) {
    case 'N':
        // Number and date keys have fixed lengths whatever the expression.
        return numeric_key::kLength;
    case 'D':
        return date_key::kLength;
    default:
        return root_->width;
    }
}

std::string KeyExpression::key(std::string_view record, std::size_t keyLength) const
{
    std::string out;
    keyInto(record, keyLength, out);
    return out;
}

void KeyExpression::keyInto(std::string_view record, std::size_t keyLength, std::string& out) const
{
    // Clearing keeps out's capacity, so a caller that reuses one string across records avoids
    // reallocating.
    out.clear();
    appendText(*root_, record, out);
    switch (root_->type) {
    case 'N':
        // A text that fromDecimal rejects gives a key of kLength zero bytes.
        out = numeric_key::fromDecimal(out).value_or(std::string(numeric_key::kLength, '\0'));
        return;
    case 'D':
        out = date_key::fromDtos(out);
        return;
    default:
        // Text keys are padded with blanks or cut to exactly keyLength bytes.
        out.resize(keyLength, ' ');
    }
}

bool KeyExpression::test(std::string_view record) const
{
    // Non-logical roots evaluate with logical left false, so the result means something only for
    // 'L' expressions.
    return evaluate(*root_, record).logical;
}

} // namespace dbase
