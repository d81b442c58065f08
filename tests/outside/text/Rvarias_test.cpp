/*
 * Tests the Spanish document and code helpers in Rvarias: the net and display forms of D.N.I.,
 * N.I.F., N.I.E. and C.I.F., check letters, the document type, splitting a full name, completing
 * cadastral references, and packed year and number codes. Most tests walk a table of cases and
 * report the input on failure.
 */
#include "outside/text/Rvarias.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(Rvarias, NetAndDisplayForms)
{
    const struct {
        const char* escrito;
        const char* neto;
        const char* mostrado;
    } casos[] = {
        {"12.345.678-z", "12345678Z", "12.345.678-Z"},
        {" 1234567 L ", "1234567L", "01.234.567-L"},
        {"x-1234567/l", "X1234567L", "X1234567-L"},
        {"M1234567L", "M1234567L", "M1234567-L"},
        {"B-58378431", "B58378431", "B58378431"},
        {"PAA 123456", "PAA123456", "PAA123456"},
        {"ñ_é", "", ""},
    };
    // DNI_Neto uppercases and keeps only the letters and digits the examples show, so "ñ_é" gives
    // "". FormateaDNI pads a 7-digit body to 8 and adds dots and a hyphen. A letter prefix gets
    // only the hyphen, and a C.I.F. or another code stays in net form.
    for (const auto& c : casos) {
        EXPECT_EQ(DNI_Neto(QString::fromUtf8(c.escrito)), QString::fromUtf8(c.neto)) << c.escrito;
        EXPECT_EQ(FormateaDNI(QString::fromUtf8(c.escrito)), QString::fromUtf8(c.mostrado)) << c.escrito;
    }
    // The display form never changes the key.
    EXPECT_EQ(DNI_Neto(FormateaDNI("12345678Z")), "12345678Z");
}

TEST(Rvarias, CheckLetters)
{
    const struct {
        const char* cuerpo;
        char letra;
    } casos[] = {
        {"12345678", 'Z'}, {"56789423", 'P'}, {"54362315", 'K'}, {"00000000", 'T'}, {"99999999", 'R'},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(LetraControlNIF(c.cuerpo), QChar(c.letra)) << c.cuerpo;
        EXPECT_EQ(NIF(c.cuerpo), QString(c.cuerpo) + c.letra) << c.cuerpo;
    }
    // A 7-digit body is padded with a zero before its letter is added.
    EXPECT_EQ(NIF("1234567"), "01234567L");
    // A number that already carries a letter, or is not a body of digits, is not "corrected".
    EXPECT_EQ(NIF("12345678A"), "12345678A");
    EXPECT_EQ(NIF("123456789"), "123456789");
    EXPECT_EQ(NIF(""), "");
}

// A D.N.I. written without its leading zero is the same N.I.F.: typed, it is completed; looked up, it
// is found under either form.
TEST(Rvarias, NIFWithoutItsLeadingZeros)
{
    const struct {
        const char* escrito;
        const char* completo;
        QStringList formas;
    } casos[] = {
        {"1234567L", "01234567L", {"1234567L", "01234567L"}},
        {"1.234.567-l", "01234567L", {"1234567L", "01234567L"}},
        {"01234567L", "01234567L", {"01234567L", "1234567L"}},
        {"00000023T", "00000023T", {"00000023T", "23T"}},
        {"1234567A", "1234567A", {"1234567A"}}, // not its letter
        {"X1234567L", "X1234567L", {"X1234567L"}},
        {"12345678Z", "12345678Z", {"12345678Z"}},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(CompletaCerosNIF(c.escrito), c.completo) << c.escrito;
        EXPECT_EQ(FormasNetasDNI(c.escrito), c.formas) << c.escrito;
    }
}

TEST(Rvarias, ClassifiesDocumentNumbers)
{
    // As the groups show, 0 is a N.I.F., 1 a C.I.F., 2 a N.I.E. and 4 anything invalid. A 7-digit
    // N.I.F. counts as invalid here even though NIF() completes it.
    const struct {
        const char* numero;
        int tipo;
    } casos[] = {
        // N.I.F., including the special K, L and M
        {"12345678Z", 0},
        {"56789423-P", 0},
        {"54362315k", 0},
        {"00000000T", 0},
        {"K1234567L", 0},
        {"L1234567L", 0},
        {"M1234567L", 0},
        {"12345678A", 4},
        {"1234567L", 4},
        {"M1234567A", 4},
        // N.I.E.
        {"X5253868R", 2},
        {"X1234567L", 2},
        {"Y1234567X", 2},
        {"Z1234567R", 2},
        {"X1234567A", 4},
        {"X12345678L", 4},
        // C.I.F.: digit forced, letter forced, either
        {"B58378431", 1},
        {"B64717838", 1},
        {"B64717839", 4},
        {"A13585625", 1},
        {"B5837843A", 4},
        {"Q2826000H", 1},
        {"Q28260008", 4},
        {"P0800000B", 1},
        {"J99216582", 1},
        {"J9921658B", 1},
        {"J99216583", 4},
        {"B0000000J", 1},
        {"B00000000", 4},
        {"I1234567A", 4},
        {"PAA123456", 4},
        {"", 4},
    };
    for (const auto& c : casos)
        EXPECT_EQ(QueTipoDeDocumentoEs(c.numero), c.tipo) << c.numero;
    // Both checks accept dots, hyphens and lowercase.
    EXPECT_TRUE(EsUnNif("12.345.678-Z"));
    EXPECT_FALSE(EsUnNif("X1234567L"));
    EXPECT_TRUE(EsUnNie("x-1234567-l"));
    EXPECT_FALSE(EsUnNie("12345678Z"));
}

TEST(Rvarias, SplitsSurnamesAndName)
{
    // The text before the comma is the surnames and the text after it the name, each trimmed.
    // Without a comma, all of it counts as surnames.
    NombreYApellidos partes = ExtraeNombreyApellidos(" GARCIA LOPEZ ,  ANA MARIA ");
    EXPECT_EQ(partes.apellidos, "GARCIA LOPEZ");
    EXPECT_EQ(partes.nombre, "ANA MARIA");
    partes = ExtraeNombreyApellidos("GARCIA L");
    EXPECT_EQ(partes.apellidos, "GARCIA L");
    EXPECT_EQ(partes.nombre, "");
    partes = ExtraeNombreyApellidos("GARCIA,");
    EXPECT_EQ(partes.apellidos, "GARCIA");
    EXPECT_EQ(partes.nombre, "");
}

TEST(Rvarias, CompletesCadastralReferences)
{
    const struct {
        const char* escrita;
        bool rustica;
        // Spaces are dropped and letters uppercased. A 14-character urban reference gets "0001"
        // and then its two control letters, and a given first control that is correct is kept. A
        // rural reference gets "0000".
        const char* completa;
    } casos[] = {
        {"9872023VH5797S0001", false, "9872023VH5797S0001WX"},
        {"9872023 VH5797S 0001", false, "9872023VH5797S0001WX"},
        {"9872023vh5797s", false, "9872023VH5797S0001WX"},
        {"9872023VH5797S0001W", false, "9872023VH5797S0001WX"},
        {"7837301VG8173B0001", false, "7837301VG8173B0001TT"},
        {"4A08169P03PRAT0001", false, "4A08169P03PRAT0001LR"},
        {"0474001QE5307C0033", false, "0474001QE5307C0033DW"},
        {"06011A01200245", true, "06011A012002450000QE"},
        {"06900A22800009-0000", true, "06900A228000090000EB"},
        {"06063A002000200001", true, "06063A002000200001SL"},
        // Cannot be completed: returned in net form, nothing invented.
        {"9872023VH5797S0001A", false, "9872023VH5797S0001A"},
        {"9872023 VH57", false, "9872023VH57"},
        {"9872023VH5797Ç0001", false, "9872023VH5797Ç0001"},
        {"", true, ""},
    };
    for (const auto& c : casos) {
        const QString escrita = QString::fromUtf8(c.escrita);
        const QString hecha =
            c.rustica ? FormatearReferenciaCatastralRustica(escrita) : FormatearReferenciaCatastralUrbana(escrita);
        EXPECT_EQ(hecha, QString::fromUtf8(c.completa)) << c.escrita;
    }
    // Ñ counts 15, between N and O: 15 × 75 + 1 = 1126, mod 23 = 22 → X (with N = 14 it would be G).
    EXPECT_EQ(FormatearReferenciaCatastralUrbana(QString::fromUtf8("ÑÑÑÑÑÑÑÑÑÑÑÑÑÑ")).right(2), "XX");
}

// EncodeCod gives year × 100000 + number, so 2021 and 37 give 202100037. EncodeCod6 uses ×
// 1000000. A fraction added for the bis mark changes neither half. A number out of range or a
// two-digit year throws.
TEST(Rvarias, PackedCodesRoundTrip)
{
    const struct {
        int ano;
        int numero;
        bool seis;
    } casos[] = {{2021, 37, false}, {2021, 99999, false}, {1000, 0, false}, {9999, 99999, false},
                 {2021, 12, true},  {2021, 999999, true}, {1000, 0, true}};
    for (const auto& c : casos) {
        const double codigo = c.seis ? EncodeCod6(c.ano, c.numero) : EncodeCod(c.ano, c.numero);
        // The bis mark in the fraction does not disturb either half.
        for (const double bis : {0.0, 0.3, 0.6}) {
            EXPECT_EQ(CodToAno(codigo + bis), c.ano) << c.ano << " " << c.numero;
            EXPECT_EQ(CodToNum(codigo + bis), c.numero) << c.ano << " " << c.numero;
        }
    }
    EXPECT_EQ(EncodeCod(2021, 37), 202100037.0);
    EXPECT_EQ(EncodeCod6(2021, 12), 2021000012.0);
    EXPECT_THROW(EncodeCod(2021, 100000), std::invalid_argument);
    EXPECT_THROW(EncodeCod6(2021, -1), std::invalid_argument);
    EXPECT_THROW(EncodeCod(21, 5), std::invalid_argument);
}

} // namespace
