// The cadastre section completes what the note left empty and may correct rustic/urban.
#include "ConFincas.h"
#include "properties/DatosOVC.h"

#include "outside/xml/Rxml.h"

#include <gtest/gtest.h>

namespace {

class DatosOVC : public ConFincas {
protected:
    void aplica(const char* xml)
    {
        pugi::xml_document documento;
        ASSERT_TRUE(CargaDocumentoXML(documento, QString::fromUtf8(xml))) << xml;
        // BuscaDatosOVC takes no record argument. It writes into the current CDSFinca row of the
        // module that ConFincas installs as DMEscanerFincas.
        BuscaDatosOVC(documento.child("DatosOVC"));
    }
};

TEST_F(DatosOVC, NatureCorrectsTheType)
{
    struct Caso {
        int tipo;
        const char* seccion;
        int final;
    };
    // Traced from the table: type 1 with U becomes 8, 11 with R becomes 1, and 3 with no TipoFinca
    // becomes 8. Type 11 with no TipoFinca, and type 2 with R, X or an empty letter, keep their
    // type.
    const Caso casos[] = {
        {1, "<DatosOVC><TipoFinca>U</TipoFinca></DatosOVC>", 8},
        {11, "<DatosOVC><TipoFinca>R</TipoFinca></DatosOVC>", 1},
        {3, "<DatosOVC/>", 8}, // without a nature the section counts as urban
        {11, "<DatosOVC/>", 11},
        {2, "<DatosOVC><TipoFinca>R</TipoFinca></DatosOVC>", 2},
        {2, "<DatosOVC><TipoFinca>X</TipoFinca></DatosOVC>", 2},
        {2, "<DatosOVC><TipoFinca></TipoFinca></DatosOVC>", 2},
    };
    for (const Caso& caso : casos) {
        // Each case gets a fresh row, so no type or field carries over from the previous case.
        registroNuevo();
        campo("TIPOFINCA").SetAsInteger(caso.tipo);
        aplica(caso.seccion);
        EXPECT_EQ(campo("TIPOFINCA").AsInteger(), caso.final) << caso.tipo << caso.seccion;
    }
}

TEST_F(DatosOVC, FillsOnlyWhatTheNoteLeftEmpty)
{
    registroNuevo();
    campo("TIPOFINCA").SetAsInteger(9);
    campo("VIA").SetAsString(QStringLiteral("MAYOR"));
    campo("NUMERO").SetAsInteger(0);
    campo("POLIGONO").SetAsInteger(3);
    campo("LOCALIDAD").SetAsString(QStringLiteral("MOTRIL"));
    // The note already holds VIA, POLIGONO 3 and LOCALIDAD, while NUMERO is 0. The expectations
    // below show that 0 counts as empty (NUMERO becomes 15), that VIA and POLIGONO stay, and that
    // LOCALIDAD still takes the EntidadMenor.
    aplica(R"(<DatosOVC><TipoFinca>U</TipoFinca><DescripcionFinca>RESIDENCIAL</DescripcionFinca>
        <SuperficieConstruida>96.5</SuperficieConstruida>
        <Direccion><Provincia>GRANADA</Provincia><Municipio>MOTRIL</Municipio><EntidadMenor>CALAHONDA</EntidadMenor>
        <TipoVia>AV</TipoVia><Via>OTRA</Via><Numero1>15</Numero1><Duplicado1>B</Duplicado1><Kilometro>2.5</Kilometro>
        <Resto>R</Resto><Bloque>1</Bloque><Escalera>E</Escalera><Planta>2</Planta><Puerta>C</Puerta>
        <CodPostal>18600</CodPostal><Poligono>9</Poligono><Parcela>123</Parcela><Paraje></Paraje></Direccion>
        </DatosOVC>)");
    // The section carries names only. CODPROVINCIA 18 and CODMUNICIPIO 140 come from GRANADA and
    // MOTRIL, and CODINE joins them as 18140. An empty Paraje and an urban finca's land area stay
    // null.
    const std::pair<const char*, QVariant> esperados[] = {
        {"DESCRIPCION", "RESIDENCIAL"},
        {"SUPCONSTRUIDA", 96.5},
        {"SUPTERRENO", QVariant()},
        {"CODPROVINCIA", "18"},
        {"CODMUNICIPIO", "140"},
        {"CODINE", "18140"},
        {"LOCALIDAD", "CALAHONDA"},
        {"TIPOVIA", "AV"},
        {"VIA", "MAYOR"},
        {"NUMERO", 15},
        {"DUPLICADO", "B"},
        {"KILOMETRO", 2.5},
        {"RESTO", "R"},
        {"BLOQUE", "1"},
        {"ESCALERA", "E"},
        {"PLANTA", "2"},
        {"PUERTA", "C"},
        {"CODPOSTAL", "18600"},
        {"POLIGONO", 3},
        {"PARCELA", 123.0},
        {"PARAJE", QVariant()},
    };
    for (const auto& [nombre, valor] : esperados)
        EXPECT_EQ(campo(nombre).Value(), valor) << nombre;
}

TEST_F(DatosOVC, BuiltAreaGoesToTheLandOfARusticParcel)
{
    struct Caso {
        const char* seccion;
        double terreno;
        double construida;
    };
    // A rustic section moves its built area into SUPTERRENO and leaves SUPCONSTRUIDA at 80. An
    // urban 95 replaces the 80 already there. A zero or missing area changes neither field.
    const Caso casos[] = {
        {"<DatosOVC><TipoFinca>R</TipoFinca><SuperficieConstruida>5000</SuperficieConstruida></DatosOVC>", 5000, 80},
        {"<DatosOVC><TipoFinca>U</TipoFinca><SuperficieConstruida>95</SuperficieConstruida></DatosOVC>", 10, 95},
        {"<DatosOVC><TipoFinca>U</TipoFinca><SuperficieConstruida>0</SuperficieConstruida></DatosOVC>", 10, 80},
        {"<DatosOVC><TipoFinca>R</TipoFinca></DatosOVC>", 10, 80},
    };
    for (const Caso& caso : casos) {
        registroNuevo();
        campo("SUPTERRENO").SetAsFloat(10);
        campo("SUPCONSTRUIDA").SetAsFloat(80);
        aplica(caso.seccion);
        EXPECT_DOUBLE_EQ(campo("SUPTERRENO").AsFloat(), caso.terreno) << caso.seccion;
        EXPECT_DOUBLE_EQ(campo("SUPCONSTRUIDA").AsFloat(), caso.construida) << caso.seccion;
    }
}

} // namespace
