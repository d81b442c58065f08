// Column values to and from record bytes, and code pages at the engine's edge.
#include "dbase/DbaseError.h"
#include "dbase/Record.h"

#include <gtest/gtest.h>

using namespace dbase;

namespace {

// Builds a fresh seven-column layout on each call; offsets start at 1 so the first byte of every
// record lies outside all columns, and the running sum gives NOMBRE 1–10, CODIGO 11–16, PRECIO
// 17–24, FECHA 25–32, SI 33, ENTERO 34–37 and MEMO 38–47.
std::shared_ptr<RecordLayout> layout(const CodePage& codePage = CodePage::windows1252())
{
    auto l = std::make_shared<RecordLayout>();
    l->file = "PRUEBA.DBF";
    l->codePage = codePage;
    std::uint32_t offset = 1;
    // Each Field is taken by value, so setting its offset changes the copy that is pushed and not
    // the literal list.
    for (Field f : std::vector<Field>{{"NOMBRE", 'C', 10, 0, 0},
                                      {"CODIGO", 'N', 6, 0, 0},
                                      {"PRECIO", 'N', 8, 2, 0},
                                      {"FECHA", 'D', 8, 0, 0},
                                      {"SI", 'L', 1, 0, 0},
                                      {"ENTERO", 'I', 4, 0, 0},
                                      {"MEMO", 'M', 10, 0, 0}}) {
        f.offset = offset;
        offset += f.length;
        l->fields.push_back(f);
    }
    // The record length is the offset after the last column, here 48, which counts the leading
    // byte.
    l->recordLength = static_cast<std::uint16_t>(offset);
    return l;
}

// Returns the raw bytes of one column, sliced from the record by the layout's offset and length,
// so the checks see exactly what would go to disk.
std::string stored(const Record& r, const char* field)
{
    const Field& f = r.layout().field(field);
    return r.bytes().substr(f.offset, f.length);
}

TEST(DbfRecord, ValuesAreStoredAsDbaseWritesThem)
{
    Record r(layout());
    // A new record is all spaces over its full length, so every column starts blank.
    EXPECT_EQ(r.bytes(), std::string(r.layout().recordLength, ' '));
    // The value read back may differ in type from the value set, because the column's type decides
    // how the bytes are read.
    struct Case {
        const char* field;
        Value value;
        std::string bytes;
        Value readBack;
    };
    // 'Peña' takes 4 bytes in the page and 6 spaces fill the 10; a real in N(6,0) reads back as an
    // integer, an integer in N(8,2) gets two decimals, -0.001 rounds to an unsigned 0.00, and DTOS
    // text is accepted for a date.
    const Case cases[] = {
        {"NOMBRE", std::string("Peña"),
         std::string("Pe\xF1"
                     "a      "),
         std::string("Peña")},
        {"CODIGO", std::int64_t(-42), "   -42", std::int64_t(-42)},
        {"CODIGO", 7.0, "     7", std::int64_t(7)},
        {"PRECIO", 12.5, "   12.50", 12.5},
        {"PRECIO", std::int64_t(3), "    3.00", 3.0},
        {"PRECIO", -0.001, "    0.00", 0.0},
        {"FECHA", Date{2024, 2, 29}, "20240229", Date{2024, 2, 29}},
        {"FECHA", std::string("19991231"), "19991231", Date{1999, 12, 31}},
        {"SI", false, "F", false},
        {"ENTERO", std::int64_t(111), std::string("\x80\x00\x00\x6F", 4), std::int64_t(111)},
        {"ENTERO", std::int64_t(-1), std::string("\x7F\xFF\xFF\xFF", 4), std::int64_t(-1)},
        {"CODIGO", std::monostate{}, "      ", std::monostate{}},
    };
    // All cases share one record and run in order, so the last CODIGO case leaves that column
    // blank, which the two checks after the loop rely on.
    for (const Case& c : cases) {
        r.set(c.field, c.value);
        EXPECT_EQ(stored(r, c.field), c.bytes) << c.field;
        EXPECT_EQ(r.value(c.field), c.readBack) << c.field;
    }
    // A blank numeric column counts as null, and integer() gives nullopt rather than 0.
    EXPECT_TRUE(r.isNull("CODIGO"));
    EXPECT_EQ(r.integer("CODIGO"), std::nullopt);
}

TEST(DbfRecord, RefusesValuesThatDoNotFit)
{
    Record r(layout());
    // Each value fails for its own reason: 15 characters in 10, a number in a text column, 7
    // digits in 6, 123456.00 needing 9 characters in 8, text in a number, a day that does not
    // exist, a date not in DTOS form, a number in a logical, 2^40 in 4 bytes, a memo column and an
    // unknown column.
    const std::pair<const char*, Value> bad[] = {
        {"NOMBRE", std::string("demasiado largo")},
        {"NOMBRE", std::int64_t(1)},
        {"CODIGO", std::int64_t(1234567)},
        {"PRECIO", 123456.0},
        {"CODIGO", std::string("12")},
        {"FECHA", Date{2023, 2, 29}},
        {"FECHA", std::string("2023-01-01")},
        {"SI", std::int64_t(1)},
        {"ENTERO", std::int64_t(1) << 40},
        {"MEMO", std::string("x")},
        {"NADA", std::string("x")},
    };
    // Every refused set must leave the record byte for byte as it was, so nothing is half written
    // before the check fails.
    const std::string before = r.bytes();
    for (const auto& [field, value] : bad) {
        EXPECT_THROW(r.set(field, value), DbaseError) << field;
        EXPECT_EQ(r.bytes(), before) << field;
    }
}

TEST(DbfRecord, GarbageInANumberOrDateIsReportedWithTheColumn)
{
    std::string bytes(layout()->recordLength, ' ');
    bytes.replace(layout()->field("CODIGO").offset, 6, "  ****");
    bytes.replace(layout()->field("FECHA").offset, 8, "20241350");
    // The record number 9 is passed only so that errors can name it.
    const Record r(layout(), bytes, 9);
    try {
        r.integer("CODIGO");
        FAIL();
    } catch (const DbaseError& e) {
        // The message names the file, the column and the record, and quotes the column with its
        // leading spaces trimmed.
        EXPECT_STREQ(e.what(), "PRUEBA.DBF: column CODIGO of record 9: holds \"****\", which is not a number");
    }
    EXPECT_THROW(r.date("FECHA"), DbaseError);
    // A blank logical is null, not an error, unlike garbage in a number or a date.
    EXPECT_EQ(r.logical("SI"), std::nullopt);
}

TEST(DbfCodePage, ConvertsBothWaysAndRefusesWhatItCannotHold)
{
    const std::string file = "T.DBF";
    for (std::uint8_t ldid : {0x01, 0x02, 0x22, 0x57, 0x00}) {
        const CodePage cp = CodePage::fromLdid(ldid, file);
        const std::string text = "ÉÜéáíóúüç lógica"; // in all four pages

        const std::string bytes = cp.fromUtf8(text, file);
        EXPECT_EQ(cp.toUtf8(bytes), text) << cp.name();
        // The text has 16 characters and each must become exactly one byte, where UTF-8 needs more
        // for the accented ones.
        EXPECT_EQ(bytes.size(), 16u) << cp.name();
    }
    EXPECT_EQ(CodePage::fromLdid(0x57, file).fromUtf8("€", file), "\x80");
    EXPECT_EQ(CodePage::fromLdid(0x1B, file).fromUtf8("Ñ", file), "\xA5");
    EXPECT_EQ(CodePage::fromLdid(0x02, file).fromUtf8("Á", file), "\xB5");
    // Every byte of every page survives a round trip, including the holes of Windows-1252.
    for (const char* driver : {"db437us0", "DB850ES0", "db852hdc", "DBWINUS0"}) {
        const CodePage cp = CodePage::fromDriverName(driver, file);
        std::string all;
        for (int b = 1; b < 256; ++b)
            all += static_cast<char>(b);
        EXPECT_EQ(cp.fromUtf8(cp.toUtf8(all), file), all) << driver;
    }
    // The first two characters have no byte in that page; the last two are not valid UTF-8, a lead
    // byte with nothing after it and a byte UTF-8 never uses.
    const std::pair<std::uint8_t, const char*> refused[] = {{0x01, "€"}, {0x57, "ő"}, {0x57, "\xC3"}, {0x57, "\xFF"}};
    for (const auto& [ldid, text] : refused)
        EXPECT_THROW(CodePage::fromLdid(ldid, file).fromUtf8(text, file), DbaseError) << text;
    // An unknown driver name or LDID is refused when the page is looked up, before any text is
    // converted.
    EXPECT_THROW(CodePage::fromDriverName("db866ru0", file), DbaseError);
    EXPECT_THROW(CodePage::fromLdid(0x7E, file), DbaseError);
}

} // namespace
