// Names to codes and back on the demo database: provinces, municipalities with and without the
// minor local entities, countries by ISO code, registry combo boxes.
#include "ConBaseDemo.h"
#include "reference/BusquedasCodigos.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

using Busquedas = ConBaseDemo;

// Codes come back as two-digit text ("08" for BARCELONA), and the name lookup accepts "8" as well
// as "08". An unknown name or code gives an empty string rather than an error.
TEST_F(Busquedas, ProvinceCodesAndNames)
{
    EXPECT_EQ(BusquedaCodProv(alias(), QStringLiteral("BARCELONA")), QStringLiteral("08"));
    EXPECT_EQ(BusquedaCodProv(alias(), QStringLiteral("MADRID")), QStringLiteral("28"));
    EXPECT_EQ(BusquedaCodProv(alias(), QStringLiteral("ATLANTIS")), QString());
    EXPECT_EQ(BusquedaProvincia(alias(), QStringLiteral("08")), QStringLiteral("BARCELONA"));
    EXPECT_EQ(BusquedaProvincia(alias(), QStringLiteral("8")), QStringLiteral("BARCELONA"));
    EXPECT_EQ(BusquedaProvincia(alias(), QStringLiteral("XX")), QString());
}

// BusquedaCodIne trims the province part and joins it to the three-digit municipality part: " 18 "
// and "140" give "18140". An unknown pair gives an empty string.
TEST_F(Busquedas, MunicipalitiesByCode)
{
    EXPECT_EQ(BusquedaMunicipio(alias(), QStringLiteral("28079")), QStringLiteral("MADRID"));
    EXPECT_EQ(BusquedaMunicipio(alias(), QStringLiteral("99999")), QString());
    EXPECT_EQ(BusquedaCodIne(alias(), QStringLiteral(" 18 "), QStringLiteral("140")), QStringLiteral("18140"));
    EXPECT_EQ(BusquedaCodIne(alias(), QStringLiteral("18"), QStringLiteral("999")), QString());
}

// With the switch off, the minor entity is not found. With it on, the entity answers its
// municipality's code, the same 11020 that JEREZ DE LA FRONTERA gets with the switch off. This
// agrees with FiltroMunicipios, which drops ENT_MENOR=False when the switch is on.
TEST_F(Busquedas, MinorEntitiesOnlyWithThePostalCodeModule)
{
    const QString entidad = QStringLiteral("GUADALCACÍN");
    EXPECT_EQ(BusquedaCodIne(alias(), false, entidad, QString()), QString());
    EXPECT_EQ(BusquedaCodIne(alias(), true, entidad, QString()), QStringLiteral("11020"));
    EXPECT_EQ(BusquedaCodIne(alias(), false, QStringLiteral("JEREZ DE LA FRONTERA"), QString()),
              QStringLiteral("11020"));
}

// BusquedaCodMun returns only the three-digit municipality part. The name is trimmed but otherwise
// matched exactly, so "MOTRILL" gives nothing. A province restricts the search and tells apart the
// two municipalities named CABANES. A province that is not a plain code gives an empty result
// instead of widening the search.
TEST_F(Busquedas, NameSearchIsTrimmedExactAndRestrictedToTheProvince)
{
    EXPECT_EQ(BusquedaCodMun(alias(), false, QStringLiteral("  MOTRIL "), QString()), QStringLiteral("140"));
    EXPECT_EQ(BusquedaCodMun(alias(), false, QStringLiteral("MOTRILL"), QString()), QString());
    // CABANES is both 12033 (Castellón) and 17030 (Girona).
    EXPECT_EQ(BusquedaCodIne(alias(), false, QStringLiteral("CABANES"), QStringLiteral("17")), QStringLiteral("17030"));
    EXPECT_EQ(BusquedaCodIne(alias(), false, QStringLiteral("CABANES"), QStringLiteral("12")), QStringLiteral("12033"));
    EXPECT_EQ(BusquedaCodIne(alias(), false, QStringLiteral("MOTRIL"), QStringLiteral("28")), QString());
    EXPECT_EQ(BusquedaCodIne(alias(), true, QStringLiteral("MOTRIL"), QStringLiteral("28 OR 1=1")), QString());
}

// An empty province means no restriction. Lower case, accents, padding, regional-language forms
// and customary Spanish names with articles all reach the official code. A name found only in
// another province, an invented name, and "LA" alone all give an empty string. Provinces also
// accept older and regional-language names.
TEST_F(Busquedas, NamesAsPeopleWriteThemFindTheOfficialForms)
{
    // Documents and recognised texts come without accents and with the usual Spanish names.
    const struct {
        const char* nombre;
        const char* provincia; // restricts the municipality search when not empty
        const char* codIne;
    } municipios[] = {
        {"VALENCIA", "", "46250"},        {"valència", "46", "46250"},
        {"ALICANTE", "", "03014"},        {"ALACANT", "03", "03014"},
        {"PAMPLONA", "", "31201"},        {"MALAGA", "29", "29067"},
        {"LA CORUÑA", "", "15030"},       {"  Motril ", "", "18140"},
        {"SAN SEBASTIAN", "20", "20069"}, {"VITORIA", "", "01059"},
        {"CADIZ", "11", "11012"},         {"VALENCIA", "28", ""},
        {"NUEVA ATLANTIS", "", ""},       {"LA", "", ""},
    };
    for (const auto& caso : municipios)
        EXPECT_EQ(BusquedaCodIne(alias(), false, caso.nombre, caso.provincia), caso.codIne) << caso.nombre;

    const struct {
        const char* nombre;
        const char* codigo;
    } provincias[] = {
        {"LA CORUÑA", "15"}, {"ALAVA", "01"},  {"Gerona", "17"},   {"LERIDA", "25"}, {"ORENSE", "32"},
        {"BIZKAIA", "48"},   {"MALAGA", "29"}, {"CASTELLO", "12"}, {"ATLANTIS", ""},
    };
    for (const auto& caso : provincias)
        EXPECT_EQ(BusquedaCodProv(alias(), caso.nombre), caso.codigo) << caso.nombre;
}

// On failure the three output strings keep whatever they held before ("a", "b" and "c" stay). On
// success they receive the five-digit code, the municipality part and the province part, in that
// order. The postal code is trimmed before the lookup, and an unknown postal code returns false.
TEST_F(Busquedas, MunicipalityCodesLeftAloneWhenNotFound)
{
    QString ine = QStringLiteral("a"), mun = QStringLiteral("b"), prov = QStringLiteral("c");
    EXPECT_FALSE(
        BusquedaCodigosMunicipioPorNombre(alias(), false, QStringLiteral("ATLANTIS"), QString(), ine, mun, prov));
    EXPECT_EQ(QStringList({ine, mun, prov}), QStringList({"a", "b", "c"}));
    EXPECT_TRUE(BusquedaCodigosMunicipioPorNombre(alias(), false, QStringLiteral("MOTRIL"), QStringLiteral("18"), ine,
                                                  mun, prov));
    EXPECT_EQ(QStringList({ine, mun, prov}), QStringList({"18140", "140", "18"}));

    ine = mun = prov = QString();
    EXPECT_TRUE(BusquedaCodigosMunicipioPorCodPostal(alias(), false, QStringLiteral(" 36201 "), ine, mun, prov));
    EXPECT_EQ(QStringList({ine, mun, prov}), QStringList({"36057", "057", "36"}));
    EXPECT_FALSE(BusquedaCodigosMunicipioPorCodPostal(alias(), false, QStringLiteral("00000"), ine, mun, prov));
}

// The ISO lookup ignores case, and BusquedaCodPaisPorISO returns the country's own code as text
// ("100" for "es"). The loop turns each country's name into a province code and back into a
// province name, and expects nothing.
TEST_F(Busquedas, CountriesByIsoCodeInEitherCase)
{
    EXPECT_EQ(BusquedaPaisPorISO(alias(), QStringLiteral("ma")), QStringLiteral("MARRUECOS"));
    EXPECT_EQ(BusquedaPaisPorISO(alias(), QStringLiteral("MA")), QStringLiteral("MARRUECOS"));
    EXPECT_EQ(BusquedaCodPaisPorISO(alias(), QStringLiteral("es")), QStringLiteral("100"));
    // A country's code never reads as a province through its last two digits.
    for (const char* iso : {"PT", "SK", "TR", "RS", "AL", "BY", "GQ", "GT"}) {
        const QString pais = BusquedaPaisPorISO(alias(), iso);
        ASSERT_FALSE(pais.isEmpty()) << iso;
        EXPECT_EQ(BusquedaProvincia(alias(), BusquedaCodProv(alias(), pais)), QString()) << iso;
    }
    // Provinces carry no ISO code: an empty code must not answer the first province.
    EXPECT_EQ(BusquedaPaisPorISO(alias(), QString()), QString());
    EXPECT_EQ(BusquedaCodPaisPorISO(alias(), QStringLiteral("ZZ")), QString());
}

// An alias that cannot be opened throws out of the lookup, instead of being reported as an empty
// result.
TEST_F(Busquedas, UnknownAliasReachesTheCaller)
{
    EXPECT_ANY_THROW(BusquedaCodProv(QStringLiteral("NO_EXISTE_ESTE_ALIAS"), QStringLiteral("MADRID")));
}

// The switch off adds ENT_MENOR=False, and a province adds COD_PROV = <code>, joined with AND
// after trimming (" 08 " becomes 08). With the switch on and no province, the result is an empty
// QString, meaning no filter. That differs from std::nullopt, which is returned for a province
// that is not a plain code.
TEST(FiltroMunicipios, BuiltFromTheSwitchAndTheProvince)
{
    struct Caso {
        bool codigosPostales;
        const char* provincia;
        std::optional<QString> filtro;
    };
    const std::vector<Caso> casos{
        {false, "", QStringLiteral("ENT_MENOR=False")},
        {true, "", QString()},
        {false, "28", QStringLiteral("ENT_MENOR=False AND COD_PROV = 28")},
        {true, " 08 ", QStringLiteral("COD_PROV = 08")},
        {true, "28 AND NOMBRE = 'X'", std::nullopt},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(FiltroMunicipios(caso.codigosPostales, QString::fromUtf8(caso.provincia)), caso.filtro)
            << caso.provincia;
}

// Names are matched exactly and with case, so "motril 1" finds nothing. A miss clears the
// selection to -1 instead of keeping the previous item. Codes are matched against item data, and
// an item without data is not taken as code 0.
TEST(CombosRegistro, SelectByNameOrAttachedCode)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("MADRID 1"), 1);
    combo.addItem(QStringLiteral("SIN CÓDIGO"));
    combo.addItem(QStringLiteral("MOTRIL 1"), 36);
    BuscaRegistroPorNombre(combo, QStringLiteral("MOTRIL 1"));
    EXPECT_EQ(combo.currentIndex(), 2);
    BuscaRegistroPorNombre(combo, QStringLiteral("motril 1"));
    EXPECT_EQ(combo.currentIndex(), -1);
    BuscaRegistroPorCodigo(combo, 1);
    EXPECT_EQ(combo.currentIndex(), 0);
    BuscaRegistroPorCodigo(combo, 0); // the item without a code is not code 0
    EXPECT_EQ(combo.currentIndex(), -1);
}

// Only the text before the first '[' is kept, trimmed, so a value that is just a bracketed code
// gives an empty string.
TEST(LimpiaCodigos, KeepsTheNameBeforeTheCode)
{
    EXPECT_EQ(LimpiaCodigos(QStringLiteral("MADRID [28]")), QStringLiteral("MADRID"));
    EXPECT_EQ(LimpiaCodigos(QStringLiteral("MADRID")), QStringLiteral("MADRID"));
    EXPECT_EQ(LimpiaCodigos(QStringLiteral(" A CORUÑA  [15] [x]")), QStringLiteral("A CORUÑA"));
    EXPECT_EQ(LimpiaCodigos(QStringLiteral("[28]")), QString());
}

} // namespace
