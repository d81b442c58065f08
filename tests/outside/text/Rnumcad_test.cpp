/*
 * Tests the number, date and text helpers of Rnumcad. In each parsing case, ok starts as the
 * opposite of the expected result, so the call has to write it. A TSeparadorDecimal object sets
 * the decimal separator for its scope and puts the previous one back when it goes, nested or
 * during an exception; the default separator is the comma. Dates are day numbers in which 0 means
 * no date.
 */
#include "outside/text/Rnumcad.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Cad_Float takes comma decimals with dot thousands, or a single dot as the decimal ("12.5").
// Several dots are all read as thousands. Exponents, inf and more than one comma are refused,
// giving 0 with ok false.
TEST(Rnumcad, CadFloatReadsSpanishAndPointDecimals)
{
    const struct {
        const char* texto;
        double valor;
        bool ok;
    } casos[] = {
        {"85,5", 85.5, true},
        {"1.234,56", 1234.56, true},
        {"-3,25", -3.25, true},
        {" 12.5 ", 12.5, true},
        {"1.234.567", 1234567, true},
        {"7", 7, true},
        {",5", 0.5, true},
        {"", 0, false},
        {"abc", 0, false},
        {"1e5", 0, false},
        {"inf", 0, false},
        {"1,2,3", 0, false},
    };
    for (const auto& c : casos) {
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(Cad_Float(QString::fromUtf8(c.texto), &ok), c.valor) << c.texto;
        EXPECT_EQ(ok, c.ok) << c.texto;
    }
}

// StrToFloat accepts only the separator now in force, and with "." it takes no thousands dots, so
// "1.2.3" fails.
TEST(Rnumcad, StrToFloatReadsWithTheSeparatorInUse)
{
    struct Caso {
        QChar separador;
        const char* texto;
        double valor;
        bool ok;
    };
    const Caso casos[] = {
        {u',', "85,5", 85.5, true}, {u',', "85.5", 0, false}, {u'.', "85.5", 85.5, true}, {u'.', "85,5", 0, false},
        {u'.', " -3 ", -3, true},   {u'.', "", 0, false},     {u'.', "1.2.3", 0, false},  {u'.', "1e5", 0, false},
    };
    for (const Caso& caso : casos) {
        // The separator lasts for one pass of the loop only.
        const TSeparadorDecimal separador(caso.separador);
        bool ok = !caso.ok;
        EXPECT_DOUBLE_EQ(StrToFloat(QString::fromUtf8(caso.texto), &ok), caso.valor) << caso.texto;
        EXPECT_EQ(ok, caso.ok) << caso.texto;
    }
}

TEST(Rnumcad, SeparatorComesBackWhateverHappens)
{
    EXPECT_EQ(SeparadorDecimal(), u',');
    try {
        // Nested guards restore in reverse order. The exception unwinds the last guard too, so the
        // comma returns.
        const TSeparadorDecimal punto(u'.');
        EXPECT_EQ(SeparadorDecimal(), u'.');
        {
            const TSeparadorDecimal coma(u',');
            EXPECT_EQ(SeparadorDecimal(), u',');
        }
        EXPECT_EQ(SeparadorDecimal(), u'.');
        throw std::runtime_error("a medias");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(SeparadorDecimal(), u',');
}

TEST(Rnumcad, CadIntRefusesWhatIsNotAnInteger)
{
    bool ok = false;
    EXPECT_EQ(Cad_Int(" -12 ", &ok), -12);
    EXPECT_TRUE(ok);
    // Text with a decimal part, and a value beyond the integer range, both give 0 with ok false.
    for (const char* texto : {"", "S/N", "12,5", "99999999999"}) {
        EXPECT_EQ(Cad_Int(QString::fromUtf8(texto), &ok), 0) << texto;
        EXPECT_FALSE(ok) << texto;
    }
    EXPECT_EQ(Int_Cad(-40), "-40");
}

TEST(Rnumcad, FloatCadWritesSpanishNumbers)
{
    const struct {
        double valor;
        int decimales;
        bool miles;
        const char* texto;
    } casos[] = {
        {85.5, -1, false, "85,5"},     {1234.5, 2, true, "1.234,50"},
        {1234.5, 2, false, "1234,50"}, {-1234567.891, 1, true, "-1.234.567,9"},
        {3, -1, false, "3"},           {0.1, -1, false, "0,1"},
        {-0.001, 2, false, "0,00"},    {999.995, 0, true, "1.000"},
        {123, 0, true, "123"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Float_Cad(c.valor, c.decimales, c.miles), QString::fromUtf8(c.texto)) << c.texto;
    // What Float_Cad writes, Cad_Float reads back.
    for (const double valor : {0.1, 85.5, -1234.5678, 1e12 + 0.5})
        EXPECT_DOUBLE_EQ(Cad_Float(Float_Cad(valor, -1, true)), valor) << valor;
}

TEST(Rnumcad, TextHelpers)
{
    // Digits are kept, and with true also dots and commas. The "2" of "m2" counts as a digit.
    EXPECT_EQ(DejaSoloNumeros("Superficie: 1.234,56 m2", true), "1.234,562");
    EXPECT_EQ(DejaSoloNumeros("Superficie: 1.234,56 m2", false), "1234562");
    EXPECT_EQ(StrLeft("ABCDEF", 2), "AB");
    EXPECT_EQ(StrRight("ABCDEF", 2), "EF");
    // StrLeft and StrRight clip to the length of the text, and a negative count gives the empty
    // string.
    EXPECT_EQ(StrLeft("AB", 5), "AB");
    EXPECT_EQ(StrLeft("AB", -1), "");
    EXPECT_EQ(StrRight("AB", -1), "");
    EXPECT_EQ(UpperCase(QString::fromUtf8("muñoz")), QString::fromUtf8("MUÑOZ"));
}

TEST(Rnumcad, StrToPAnsiCharGivesWindows1252)
{
    EXPECT_EQ(StrToPAnsiChar(QString::fromUtf8("Año 5€")), QByteArray("A\xf1o 5\x80"));
    // Characters the code page lacks become "?" and the rest keeps its place.
    EXPECT_EQ(StrToPAnsiChar(QString::fromUtf8("aΩ€😀b")), QByteArray("a?\x80?b"));
}

TEST(Rnumcad, DayNumbersRoundTrip)
{
    // 1899-12-31 is day 1, and the fraction is the time of day, so 06:00 adds 0.25. Before day 0,
    // 1899-12-29 is day -1 and its 06:00 gives -1.25, not -0.75.
    EXPECT_EQ(AFecha(QDate(1899, 12, 31)), 1.0);
    EXPECT_EQ(AFecha(QDate(2000, 1, 1)), 36526.0);
    EXPECT_EQ(AFecha(QDateTime(QDate(2000, 1, 1), QTime(6, 0))), 36526.25);
    EXPECT_EQ(AFecha(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_EQ(AQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));

    // The round trip keeps milliseconds, a leap day, and a date before 1899.
    for (const QDateTime& momento :
         {QDateTime(QDate(1980, 5, 14), QTime(23, 59, 59, 999)), QDateTime(QDate(2024, 2, 29), QTime(12, 30)),
          QDateTime(QDate(1850, 7, 1), QTime(18, 0))})
        EXPECT_EQ(AQDateTime(AFecha(momento)), momento) << momento.toString().toStdString();

    // 0 is "no date" both ways.
    EXPECT_EQ(AFecha(QDate()), 0.0);
    EXPECT_EQ(AFecha(QDateTime()), 0.0);
    EXPECT_FALSE(AQDate(0).isValid());
    EXPECT_FALSE(AQDateTime(0).isValid());
    EXPECT_EQ(Ano(0), 0);
    EXPECT_EQ(Ano(EncodeFecha(2021, 3, 4)), 2021);
}

TEST(Rnumcad, DateTexts)
{
    // Cad_Date takes day, month and year split by "/", "-" or ".", or the ISO form, and ignores a
    // time after the date. A two-digit year, an impossible date or trailing text gives 0.
    const TFechaHora mayo14 = EncodeFecha(1980, 5, 14);
    const struct {
        const char* texto;
        TFechaHora fecha;
    } casos[] = {
        {"14/05/1980", mayo14},
        {"14-5-1980", mayo14},
        {"14.05.1980", mayo14},
        {"1980-05-14", mayo14},
        {"1980-05-14T10:20:00", mayo14},
        {" 14/05/1980 10:20", mayo14},
        {"", 0},
        {"31/02/2020", 0},
        {"14/05/80", 0},
        {"fecha", 0},
        {"1980-05-14x", 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Cad_Date(QString::fromUtf8(c.texto)), c.fecha) << c.texto;
    // An invalid month encodes as 0, the value for no date.
    EXPECT_EQ(EncodeFecha(2021, 13, 1), 0.0);
}

TEST(Rnumcad, AhoraCanBeFixed)
{
    const QDateTime fijo(QDate(2021, 6, 1), QTime(9, 0));
    // FijaAhora pins Ahora to a fixed moment. An invalid QDateTime releases it back to the clock,
    // checked here within 5 seconds.
    FijaAhora(fijo);
    EXPECT_EQ(Ahora(), fijo);
    FijaAhora(QDateTime());
    EXPECT_LE(qAbs(Ahora().secsTo(QDateTime::currentDateTime())), 5);
}

TEST(Rnumcad, TextsTakeTheirNearestWindows1252Form)
{
    const struct {
        const char* texto;
        const char* forma;
    } casos[] = {
        {"DVOŘÁK", "DVORÁK"},           // Á is in the code page, Ř is not
        {"ȘTEFAN", "STEFAN"},           // a comma below
        {"ŁUKASZ łódź", "LUKASZ lódz"}, // a stroke has no decomposition
        {"MÜLLER, ÑAÑEZ Œ €", "MÜLLER, ÑAÑEZ Œ €"},
        {"ΑΘΗΝΑ", "?????"},
        {"A\U0001F600B", "A?B"}, // one character for each character
        {"", ""},
    };
    // Letters in Windows-1252 stay. Others lose their marks, and a letter with a stroke maps to
    // its base letter. Anything left becomes "?".
    for (const auto& c : casos)
        EXPECT_EQ(FormaWindows1252(QString::fromUtf8(c.texto)), QString::fromUtf8(c.forma)) << c.texto;
}

TEST(Rnumcad, ControlCharactersBecomeSpacesButLineBreaksAndTabsStay)
{
    // The vertical tab, 0x01, DEL and U+0085 each become one space, so the three between MAYOR and
    // " 1" add up to four spaces. CR, LF and tab stay as they are.
    EXPECT_EQ(SinControles(QString::fromUtf8("CALLE\vMAYOR\x01\x7F\u0085 1\r\n\tB")),
              QString::fromUtf8("CALLE MAYOR    1\r\n\tB"));
}

} // namespace
