// Key and FOR expressions evaluated on raw records, and the numeric key encoding.
#include "dbase/DbaseError.h"
#include "dbase/KeyExpression.h"
#include "dbase/NumericKey.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace dbase;

namespace {

// NOMBRE C(8), SALDO N(8,2), ALTA D, ACTIVO L
const std::vector<Field> kFields = {
    {"NOMBRE", 'C', 8, 0, 1}, {"SALDO", 'N', 8, 2, 9}, {"ALTA", 'D', 8, 0, 17}, {"ACTIVO", 'L', 1, 0, 25}};
// The leading space is the not-deleted flag, followed by the four columns at the offsets in
// kFields: 8 + 8 + 8 + 1 bytes, 26 in all.
const std::string kRecord = std::string(" ") + "  ana   " + "  -12.50" + "20240131" + "T";

// Writes each byte as two uppercase hex digits, with a space between bytes and none at the end, so
// failed comparisons print readable bytes.
std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes)
        out += {digits[c >> 4], digits[c & 15], ' '};
    return out.substr(0, out.size() - 1);
}

} // namespace

// The width is worked out from the expression alone and the key is padded with spaces to it:
// TRIM'ed text plus '|' is 8 + 1 = 9 wide, even though "ANA|" fills only 4.
TEST(KeyExpression, EvaluatesTheFunctionsOfIndexTags)
{
    const struct {
        const char* expression;
        const char* key;
        std::size_t width;
    } cases[] = {
        {"nombre", "  ana   ", 8},
        {"UPPER(LTRIM(TRIM(Nombre)))+'|'", "ANA|     ", 9},
        {"ALLTRIM(NOMBRE) + DTOS(ALTA)", "ana20240131     ", 16},
        {"STR(SALDO,8,1)", "   -12.5", 8},
        {"STR(SALDO,5)", "  -13", 5},
        {"SUBSTR(NOMBRE,3,2)", "an", 2},
        {"DTOS(ALTA)+\"x\"", "20240131x", 9},
        {"LEFT(NOMBRE,4)", "  an", 4},
        {"RIGHT(TRIM(NOMBRE),2)", "na", 2},
        {"PADL(ALLTRIM(NOMBRE),5)", "  ana", 5},
        {"PADR(ALLTRIM(NOMBRE),6,'.')", "ana...", 6},
        {"DTOC(ALTA)", "01/31/24", 8},
        {"IIF(ACTIVO, UPPER(NOMBRE), NOMBRE)", "  ANA   ", 8},
        {"IIF(.NOT. ACTIVO, 'no', DTOS(CTOD('02/29/96')))", "19960229", 8},
    };
    for (const auto& c : cases) {
        const KeyExpression e(c.expression, kFields, "T.MDX");
        EXPECT_EQ(e.type(), 'C') << c.expression;
        EXPECT_EQ(e.width(), c.width) << c.expression;
        // key() takes the whole raw record, flag byte included, and the width to pad to.
        EXPECT_EQ(e.key(kRecord, c.width), c.key) << c.expression;
    }
}

// UPPER() as the tables' own writers apply it: the letters of the code page, accents included.
TEST(KeyExpression, UpperCaseFollowsTheTablesCodePage)
{
    const std::vector<Field> text = {{"NOMBRE", 'C', 6, 0, 1}};
    const struct {
        CodePage codePage;
        const char* lower;
        const char* upper;
    } cases[] = {
        {CodePage::windows1252(), "\xF1\xE1\xE9\xFC\xE7z", "\xD1\xC1\xC9\xDC\xC7Z"}, // ñáéüçz
        {CodePage::windows1252(), "\xF7\xFF\x9A\x9C\x9E ", "\xF7\x9F\x8A\x8C\x8E "}, // ÷ stays, ÿ → Ÿ, š œ ž
        {CodePage::fromLdid(0x02, "T"), "\xA4\xA0\x82\x81\x87 ", "\xA5\xB5\x90\x9A\x80 "}, // cp850 ñáéüç
        {CodePage::fromLdid(0x01, "T"), "\xA4\xA0\x82\x81\x87 ", "\xA5\xA0\x90\x9A\x80 "}, // cp437 has no Á
    };
    for (const auto& c : cases) {
        const KeyExpression e("UPPER(NOMBRE)", text, "T.MDX", c.codePage);
        // Both sides are compared as hex so that a wrong byte shows up in the failure message.
        EXPECT_EQ(hex(e.key(std::string(" ") + c.lower, 6)), hex(c.upper)) << c.codePage.name();
    }
}

TEST(KeyExpression, ValGivesTheNumberAtTheStartOfAText)
{
    const std::vector<Field> text = {{"CODIGO", 'C', 8, 0, 1}};
    // VAL skips leading spaces, stops at the first character that cannot continue a number, and
    // gives 0 when no number starts the text, blank included.
    for (const auto& [field, number] : std::vector<std::pair<std::string, std::string>>{
             {"   123  ", "123"}, {"-4.50abc", "-4.5"}, {"x12     ", "0"}, {"        ", "0"}}) {
        const KeyExpression e("VAL(CODIGO)", text, "T.MDX");
        EXPECT_EQ(e.type(), 'N');
        // A numeric expression yields the encoded numeric key, so it is compared with the encoding
        // of the expected decimal and not with text.
        EXPECT_EQ(e.key(" " + field, 12), *numeric_key::fromDecimal(number)) << field;
    }
}

TEST(KeyExpression, NumericAndDateKeysAndConditions)
{
    // The column holds -12.50 but the key equals that of -12.5, so trailing zeros do not change a
    // numeric key.
    EXPECT_EQ(KeyExpression("SALDO", kFields, "T.MDX").key(kRecord, 12), *numeric_key::fromDecimal("-12.5"));
    EXPECT_EQ(KeyExpression("ALTA", kFields, "T.MDX").key(kRecord, 8), date_key::fromDtos("20240131"));
    std::string deleted = kRecord;
    // A '*' in the first byte is what DELETED() looks at.
    deleted[0] = '*';
    const KeyExpression notDeleted(".NOT. DELETED()", kFields, "T.MDX");
    EXPECT_TRUE(notDeleted.test(kRecord));
    EXPECT_FALSE(notDeleted.test(deleted));
    EXPECT_FALSE(KeyExpression(".F.", kFields, "T.MDX").test(kRecord));
    // '!' is accepted as a shorter form of .NOT.
    EXPECT_TRUE(KeyExpression("ACTIVO .AND. !DELETED()", kFields, "T.MDX").test(kRecord));
    EXPECT_TRUE(KeyExpression("DELETED() .OR. .T.", kFields, "T.MDX").test(kRecord));
}

TEST(KeyExpression, RefusesWhatItCannotEvaluateNamingFileAndExpression)
{
    // In order: a dangling operator, an unknown function, an unknown field, text plus number,
    // UPPER of a number, SUBSTR from 0, an open quote, an open parenthesis, two terms with no
    // operator, and .NOT. of text.
    for (const char* expression : {"NOMBRE+", "FOO(NOMBRE)", "APELLIDOS", "NOMBRE+SALDO", "UPPER(SALDO)",
                                   "SUBSTR(NOMBRE,0)", "'abc", "(NOMBRE", "NOMBRE NOMBRE", ".NOT. NOMBRE"}) {
        try {
            KeyExpression e(expression, kFields, "CLIENTES.MDX");
            ADD_FAILURE() << expression;
        } catch (const DbaseError& e) {
            EXPECT_EQ(e.file(), "CLIENTES.MDX");
            // The error must quote the whole expression as written, not only the part that failed.
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + expression + "\""), std::string::npos) << e.what();
        }
    }
}

// Leading spaces and trailing zeros do not change the encoding: "        10" matches "10", and "",
// "  0.00" and zero share one key.
TEST(NumericKey, EncodesAsDbaseDoes)
{
    const struct {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"1", "35 05 10 00 00 00 00 00 00 00 00 00"},      {"        10", "36 05 10 00 00 00 00 00 00 00 00 00"},
        {"11", "36 09 11 00 00 00 00 00 00 00 00 00"},     {"529", "37 0D 52 90 00 00 00 00 00 00 00 00"},
        {"0.5", "34 05 50 00 00 00 00 00 00 00 00 00"},    {"0.05", "33 05 50 00 00 00 00 00 00 00 00 00"},
        {"-12.50", "36 8D 12 50 00 00 00 00 00 00 00 00"}, {"", "34 01 00 00 00 00 00 00 00 00 00 00"},
        {"  0.00", "34 01 00 00 00 00 00 00 00 00 00 00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(*numeric_key::fromDecimal(c.text)), c.bytes) << c.text;
    // Decoding gives back the shortest decimal form of the value.
    EXPECT_EQ(numeric_key::toDecimal(*numeric_key::fromDecimal("-12.5")), "-12.5");
    EXPECT_EQ(numeric_key::toDecimal(*numeric_key::fromDecimal("0.05")), "0.05");
}

TEST(NumericKey, OrdersByValueIgnoringTheDigitCount)
{
    const std::vector<const char*> ascending = {"-1000", "-10.5", "-10", "-0.5", "0",   "0.05", "0.5",
                                                "1",     "9",     "10",  "15",   "529", "1000"};
    // Every pair is compared both ways, so compare must return exactly -1, 0 or 1 and be
    // consistent in both directions.
    for (std::size_t i = 0; i < ascending.size(); ++i)
        for (std::size_t j = 0; j < ascending.size(); ++j) {
            const int order =
                numeric_key::compare(*numeric_key::fromDecimal(ascending[i]), *numeric_key::fromDecimal(ascending[j]));
            EXPECT_EQ(order, i < j ? -1 : (i > j ? 1 : 0)) << ascending[i] << " vs " << ascending[j];
        }
    // the dBase sample writes 10 with the field width as digit count: 36 29 10 ...
    std::string fromDbase = *numeric_key::fromDecimal("10");
    fromDbase[1] = 0x29;
    // The two keys differ in byte 1 yet must compare equal, so compare cannot be a plain byte
    // comparison.
    EXPECT_EQ(numeric_key::compare(fromDbase, *numeric_key::fromDecimal("10")), 0);
}

TEST(DateKey, HoldsTheJulianDay)
{
    const std::string key = date_key::fromDtos("20000101");
    double day = 0;
    // The key holds the day as a double in the machine's own layout, so copying its bytes out
    // gives the day number; 1 January 2000 must give 2451545.
    std::memcpy(&day, key.data(), sizeof day);
    EXPECT_EQ(day, 2451545.0);
    EXPECT_LT(date_key::compare(date_key::fromDtos("19991231"), key), 0);
}
