/*
 * Checks the text helpers of the client listing: DomicilioCompleto builds one address line,
 * LineaContacto one contact line, and PosicionDeBusqueda the index and key values for a search
 * box. Columns reach the helpers through the callable that De builds from a hash, so a column that
 * is absent reads as an empty QVariant.
 */
#include "clients/ListadoClientesDatos.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

using Columnas = QHash<QString, QVariant>;

ColumnaDeCliente De(const Columnas& columnas)
{
    // The hash is captured by value, so the callable stays valid after the argument is gone.
    return [columnas](const QString& nombre) { return columnas.value(nombre); };
}

// RESIDENTE true selects the domestic address; cases without it use the foreign address columns.
Columnas Residente(Columnas columnas)
{
    columnas.insert(QStringLiteral("RESIDENTE"), true);
    return columnas;
}

struct CasoDomicilio {
    const char* nombre;
    Columnas columnas;
    const char* esperado;
};

class DomicilioCompletoTest : public ::testing::TestWithParam<CasoDomicilio> {};

TEST_P(DomicilioCompletoTest, ComponeLaLineaComoLaLeenLosUsuarios)
{
    EXPECT_EQ(DomicilioCompleto(De(GetParam().columnas)), QString::fromUtf8(GetParam().esperado));
}

// Worked examples: PLANTA +1 reads as Ático and 00 as Planta baja, a door joins its floor with a
// dash, a block without a floor labels the door Puerta:, a duplicate without a number is dropped,
// an empty street still leads with its separator, 1234.5 km follows the machine's number format,
// and a foreign address joins its parts with commas and puts the country in brackets.
const CasoDomicilio kCasos[] = {
    {"CalleCompletaConAtico",
     Residente({{"TIPO_VIA", "CL"},
                {"DOMICILIO", "MAYOR"},
                {"NUMERO", "5"},
                {"DUPLICADO", "B"},
                {"PLANTA", "+1"},
                {"PISO", "A"},
                {"CODPOSTAL", "28001"},
                {"VECINDAD", "MADRID"},
                {"PROV", "Madrid"}}),
     "CL MAYOR, Nº 5-B, Ático-A, CP: 28001, MADRID"},
    {"BloqueSinPlantaDaPuerta", Residente({{"DOMICILIO", "SOL"}, {"BLOQUE", "IZ"}, {"PISO", "2"}}),
     "SOL, Bloque iqz, Puerta: 2"},
    {"SoloPuerta", Residente({{"DOMICILIO", "SOL"}, {"PISO", "2"}}), "SOL, 2"},
    {"PlantaQueNoEsCodigo", Residente({{"DOMICILIO", "SOL"}, {"PLANTA", "03"}}), "SOL, Planta: 03"},
    {"PlantaDentroDeLaListaSinSerCodigo", Residente({{"DOMICILIO", "SOL"}, {"PLANTA", "E"}, {"PISO", "1"}}), "SOL, 1"},
    {"EscaleraYPlantaConPuerta", Residente({{"DOMICILIO", "SOL"}, {"ESCALERA", "DR"}, {"PLANTA", "00"}, {"PISO", "C"}}),
     "SOL, Esc. drcha, Planta baja-C"},
    {"BloqueLibre", Residente({{"DOMICILIO", "SOL"}, {"BLOQUE", "7"}}), "SOL, Bloque: 7"},
    {"DuplicadoSinNumeroSeIgnora", Residente({{"DOMICILIO", "SOL"}, {"DUPLICADO", "B"}}), "SOL"},
    {"KilometroConFormatoDelEquipo", Residente({{"DOMICILIO", "N-IV"}, {"APROX_KM", 1234.5}}), "N-IV, 1.234,50"},
    {"CalleVaciaEmpiezaPorSeparador", Residente({{"NUMERO", "3"}, {"VECINDAD", "SORIA"}}), ", Nº 3, SORIA"},
    {"ProvinciaDistintaDeLaLocalidad",
     Residente({{"DOMICILIO", "REAL"},
                {"RESTO", "URB. LOS PINOS"},
                {"PEDANIA", "EL PINAR"},
                {"VECINDAD", "ALCALA"},
                {"PROV", "MADRID"}}),
     "REAL, URB. LOS PINOS, EL PINAR, ALCALA, MADRID"},
    {"ValoresConEspacios", Residente({{"TIPO_VIA", " AV "}, {"DOMICILIO", " PAZ  "}, {"NUMERO", " 1 "}}),
     "AV PAZ, Nº 1"},
    {"ExtranjeroConPais",
     {{"RESIDENTE", false}, {"POB_NO_NOR", "PARIS"}, {"DIR_NO_NOR", "RUE X"}, {"PAIS", "FRANCIA"}},
     "PARIS, RUE X, (FRANCIA)"},
    {"ExtranjeroSoloPais", {{"PAIS", "FRANCIA"}}, "(FRANCIA)"},
    {"ExtranjeroTodasLasPartes",
     {{"EST_NO_NOR", "TX"},
      {"POB_NO_NOR", "AUSTIN"},
      {"DIR_NO_NOR", "MAIN ST"},
      {"NUM_NO_NOR", "12"},
      {"DIS_NO_NOR", "78701"}},
     "TX, AUSTIN, MAIN ST, 12, 78701"},
};

// Each case is named after its nombre field.
INSTANTIATE_TEST_SUITE_P(Casos, DomicilioCompletoTest, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(LineaContacto, SoloLasPartesConValorEnSuOrden)
{
    // Parts keep a fixed order, values are trimmed, and a blank value drops its part; when every
    // value is blank the result is a null string.
    EXPECT_EQ(LineaContacto(De({{"TELEFONO", "911"}, {"MOVIL", " 600 "}, {"EMAIL", "a@b.es"}})),
              QString::fromUtf8("Tlf. 1: 911, Móvil: 600, Mail: a@b.es"));
    EXPECT_EQ(LineaContacto(De({{"TELEFONO2", "912"}, {"FAX", "913"}})), QStringLiteral("Tlf. 2: 912, FAX: 913"));
    EXPECT_EQ(LineaContacto(De({{"TELEFONO", "  "}})), QString());
}

TEST(PosicionDeBusqueda, CadaCajaOrdenaPorSuIndice)
{
    // A name search splits at the comma, surnames first and then the name.
    const PosicionListado nombre = PosicionDeBusqueda(BusquedaListado::Nombre, QStringLiteral("GARCIA LOPEZ, ANA"));
    EXPECT_EQ(nombre.indice, QStringLiteral("APELLIDOS"));
    EXPECT_EQ(nombre.columnasYValores, (QVariantList{"APELLIDOS", "GARCIA LOPEZ", "NOMBRE", "ANA"}));
    // The second document is cleaned like a number: separators are dropped and letters are made
    // upper case.
    const PosicionListado segundo = PosicionDeBusqueda(BusquedaListado::Documento2, QStringLiteral("x-1.234"));
    EXPECT_EQ(segundo.indice, QStringLiteral("DNI_NETO2"));
    EXPECT_EQ(segundo.columnasYValores, (QVariantList{"DNI_NETO2", "X1234"}));
}

} // namespace
