// A registry-note XML into the finca record: every field of a full note, the cases that leave the
// record as it was, the integer readers' limits, rustic notes, and the decimal separator.
#include "ConFincas.h"
#include "properties/CargaFincaXML.h"

#include "outside/text/Rnumcad.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A full urban note. The second page has no ContenidoPagina, and the second section holds the
// description. The surfaces use "," as the decimal sign and Numero is 0. DatosOVC carries a street
// and number that differ from the note's.
const char* const kNotaUrbana = R"(<?xml version="1.0" encoding="UTF-16"?>
<NotaSimple>
  <ListaPaginas>
    <Pagina><ContenidoPagina>A</ContenidoPagina></Pagina>
    <Pagina><Otra>no cuenta</Otra></Pagina>
    <Pagina><ContenidoPagina>B</ContenidoPagina></Pagina>
  </ListaPaginas>
  <ListaSecciones>
    <Seccion><ContenidoSeccion>CABECERA</ContenidoSeccion></Seccion>
    <Seccion><ContenidoSeccion>URBANA: VIVIENDA EN MOTRIL</ContenidoSeccion></Seccion>
  </ListaSecciones>
  <DatosRegistrales>
    <ReferenciaCatastral>9872023VH5797S0001WX</ReferenciaCatastral>
    <IDUFIR>18014000123456</IDUFIR>
    <NumeroRegistro>1</NumeroRegistro>
    <PlazaRegistro>MOTRIL</PlazaRegistro>
    <NumeroFinca>12345</NumeroFinca>
    <Subfinca>2</Subfinca>
    <Seccion>3</Seccion>
    <Tomo>1234</Tomo>
    <Libro>567</Libro>
    <Folio>89</Folio>
  </DatosRegistrales>
  <Finca>
    <TipoFinca>U</TipoFinca>
    <DescripcionFinca>VIVIENDA UNIFAMILIAR ADOSADA</DescripcionFinca>
    <Anejos>PLAZA DE GARAJE Y TRASTERO</Anejos>
    <VPO>S</VPO>
    <SuperficieUtil>85,50</SuperficieUtil>
    <SuperficieConstruida>1.234,56</SuperficieConstruida>
    <Linderos>[FRENTE] CALLE MAYOR
[DERECHA] CASA 3 [IZQUIERDA] CASA 1 [FONDO] PATIO</Linderos>
    <Direccion>
      <Provincia>GRANADA</Provincia>
      <Municipio>MOTRIL</Municipio>
      <CodPostal>18600</CodPostal>
      <TipoVia>CL</TipoVia>
      <Via>MAYOR</Via>
      <Numero>0</Numero>
      <Bloque>B1</Bloque>
      <Escalera>2</Escalera>
      <Puerta>A</Puerta>
      <Planta>3</Planta>
      <Kilometro>KM 12</Kilometro>
      <Poligono>P-7</Poligono>
      <Parcela>45 B</Parcela>
      <Paraje>LAS NORIAS</Paraje>
    </Direccion>
  </Finca>
  <DatosOVC>
    <TipoFinca>U</TipoFinca>
    <Direccion><Via>OTRA CALLE</Via><Numero1>7</Numero1><Duplicado1>B</Duplicado1></Direccion>
  </DatosOVC>
</NotaSimple>)";

class CargaFinca : public ConFincas {
protected:
    // Runs the import with fresh outputs. The description and annexes start as "sin tocar" so a
    // test can tell whether the import wrote them.
    void carga(const QString& xml)
    {
        reconocido_.clear();
        descripcion_ = anejos_ = QStringLiteral("sin tocar");
        CargaFincaDeXML(xml, reconocido_, descripcion_, anejos_);
    }
    // The full note with one piece replaced.
    static QString nota(const char* antes = nullptr, const char* despues = nullptr)
    {
        QString xml = QString::fromUtf8(kNotaUrbana);
        // QString::replace changes every occurrence of antes, so a piece must be unique in the
        // note to alter only one place.
        if (antes)
            xml.replace(QString::fromUtf8(antes), QString::fromUtf8(despues));
        return xml;
    }

    QString reconocido_;
    QString descripcion_;
    QString anejos_;
};

TEST_F(CargaFinca, FullNoteFillsTheRecord)
{
    carga(nota());
    // Each page's ContenidoPagina is appended after a "\r"; the page without one adds nothing.
    EXPECT_EQ(reconocido_, QStringLiteral("\rA\rB"));
    EXPECT_EQ(descripcion_, QStringLiteral("URBANA: VIVIENDA EN MOTRIL"));
    EXPECT_EQ(anejos_, QStringLiteral("PLAZA DE GARAJE Y TRASTERO"));
    ASSERT_EQ(modulo().CDSFinca.RecordCount(), 1);
    // The import leaves the record posted, in browse state.
    EXPECT_EQ(modulo().CDSFinca.State(), TDataSetState::dsBrowse);

    // NOMBREREGISTRO joins PlazaRegistro and NumeroRegistro with a space, and "85,50" gives 85.5.
    // The annex words GARAJE and TRASTERO set APARCAMIENTO and TRASTERO. The line break in
    // Linderos becomes a space. "KM 12", "P-7" and "45 B" keep only their number.
    const std::pair<const char*, QVariant> esperados[] = {
        {"CODFINCA", 0},
        {"REFERENCIA", "9872023VH5797S0001WX"},
        {"IDUFIR", "18014000123456"},
        {"NOMBREREGISTRO", "MOTRIL 1"},
        {"CODREGISTRO", 36},
        {"NUMFINCA", 12345.0},
        {"SUBFINCA", "2"},
        {"SECCION", "3"},
        {"TOMO", 1234.0},
        {"LIBRO", 567.0},
        {"FOLIO", 89},
        {"TIPOFINCA", 9}, // the description's rule over the urban default
        {"DESCRIPCION", "VIVIENDA UNIFAMILIAR ADOSADA"},
        {"APARCAMIENTO", true},
        {"TRASTERO", true},
        {"VPO", true},
        {"SUPUTIL", 85.5},
        {"SUPCONSTRUIDA", 1.234}, // the text up to its second separator
        {"SUPTERRENO", 0.0},
        {"FRENTE", " CALLE MAYOR "},
        {"DERECHA", " CASA 3 "},
        {"IZQUIERDA", " CASA 1 "},
        {"FONDO", " PATIO"},
        {"LINDEROS", "[FRENTE] CALLE MAYOR [DERECHA] CASA 3 [IZQUIERDA] CASA 1 [FONDO] PATIO"},
        {"CODPROVINCIA", "18"},
        {"LOCALIDAD", "MOTRIL"},
        {"CODINE", "18140"},
        {"CODMUNICIPIO", "140"},
        {"CODPOSTAL", "18600"},
        {"TIPOVIA", "CL"},
        {"VIA", "MAYOR"}, // the note's street over the cadastre's
        {"NUMERO", 7},    // the note's 0 completed by the cadastre
        {"DUPLICADO", "B"},
        {"BLOQUE", "B1"},
        {"ESCALERA", "2"},
        {"PUERTA", "A"},
        {"PLANTA", "3"},
        {"KILOMETRO", 12.0},
        {"POLIGONO", 7},
        {"PARCELA", 45.0},
        {"PARAJE", "LAS NORIAS"},
        {"VECINDAD", ""},
    };
    for (const auto& [nombre, valor] : esperados)
        EXPECT_EQ(campo(nombre).Value(), valor) << nombre;
    // Columns the import never writes stay null.
    for (const char* nulo : {"CAMPO04", "CAMPO29", "SUBPARCELA"})
        EXPECT_TRUE(campo(nulo).IsNull()) << nulo;
}

// Page text and description are produced before the record is written. The record is written only
// when the note has its root, pages, Finca and DatosRegistrales. A malformed note or another root
// writes nothing at all.
TEST_F(CargaFinca, IncompleteNotesLeaveTheRecordAsItWas)
{
    struct Caso {
        const char* antes;
        const char* despues;
        const char* reconocido;
        const char* descripcion;
    };
    const Caso casos[] = {
        {"</NotaSimple>", "", "", "sin tocar"},    // malformed
        {"NotaSimple>", "Nota>", "", "sin tocar"}, // another root
        {"<Pagina><ContenidoPagina>A</ContenidoPagina></Pagina>", "", "\rB", "URBANA: VIVIENDA EN MOTRIL"},
        {"<Finca>", "<FincaX>", "\rA\rB", "URBANA: VIVIENDA EN MOTRIL"}, // no finca section
        {"DatosRegistrales>", "Registrales>", "\rA\rB", "URBANA: VIVIENDA EN MOTRIL"},
        {"<ListaPaginas>", "<Paginas>", "", "URBANA: VIVIENDA EN MOTRIL"}, // no page text
    };
    for (const Caso& caso : casos) {
        registroNuevo();
        campo("REFERENCIA").SetAsString(QStringLiteral("ANTERIOR"));
        // Posted so the earlier reference is a stored value the import would have to overwrite.
        modulo().CDSFinca.Post();
        QString xml = nota(caso.antes, caso.despues);
        // nota() renames only the opening tag. The closing tag is renamed too so the note stays
        // well-formed instead of failing as malformed.
        if (QByteArray(caso.antes) == "<Finca>")
            xml.replace(QStringLiteral("</Finca>"), QStringLiteral("</FincaX>"));
        if (QByteArray(caso.antes) == "<ListaPaginas>")
            xml.replace(QStringLiteral("</ListaPaginas>"), QStringLiteral("</Paginas>"));
        carga(xml);
        EXPECT_EQ(reconocido_, QString::fromUtf8(caso.reconocido)) << caso.antes;
        EXPECT_EQ(descripcion_, QString::fromUtf8(caso.descripcion)) << caso.antes;
        // the record untouched, except where the note was complete enough
        const bool completa = QByteArray(caso.antes).startsWith("<Pagina>");
        EXPECT_EQ(campo("REFERENCIA").AsString(),
                  completa ? QStringLiteral("9872023VH5797S0001WX") : QStringLiteral("ANTERIOR"))
            << caso.antes;
    }

    // One section only: no description; and no cadastre answer: the import goes on without it.
    carga(nota("<Seccion><ContenidoSeccion>URBANA: VIVIENDA EN MOTRIL</ContenidoSeccion></Seccion>", "")
              .replace(QRegularExpression(QStringLiteral("<DatosOVC>.*</DatosOVC>"),
                                          QRegularExpression::DotMatchesEverythingOption),
                       QString()));
    EXPECT_EQ(descripcion_, QString());
    EXPECT_EQ(campo("REFERENCIA").AsString(), QStringLiteral("9872023VH5797S0001WX"));
    EXPECT_EQ(campo("NUMERO").AsInteger(), 0);
    EXPECT_EQ(campo("TIPOFINCA").AsInteger(), 9);
}

// An integer with more digits than its column takes is refused and stored as 0. The limits are
// FOLIO 3, TOMO 5, NUMFINCA 6 and NUMERO 4 digits, and LIBRO refuses 6.
TEST_F(CargaFinca, IntegerReadersRefuseValuesTooLongForTheirColumns)
{
    struct Caso {
        const char* antes;
        const char* despues;
        const char* campo;
        double valor;
    };
    const Caso casos[] = {
        {"<Folio>89</Folio>", "<Folio>999</Folio>", "FOLIO", 999},
        {"<Folio>89</Folio>", "<Folio>1000</Folio>", "FOLIO", 0},
        {"<Tomo>1234</Tomo>", "<Tomo>99999</Tomo>", "TOMO", 99999},
        {"<Tomo>1234</Tomo>", "<Tomo>100000</Tomo>", "TOMO", 0},
        {"<Libro>567</Libro>", "<Libro>123456</Libro>", "LIBRO", 0},
        {"<NumeroFinca>12345</NumeroFinca>", "<NumeroFinca>999999</NumeroFinca>", "NUMFINCA", 999999},
        {"<NumeroFinca>12345</NumeroFinca>", "<NumeroFinca>1000000</NumeroFinca>", "NUMFINCA", 0},
        {"<Numero>0</Numero>", "<Numero>9999</Numero>", "NUMERO", 9999},
        {"<Numero>0</Numero>", "<Numero>10000</Numero>", "NUMERO", 7},          // 0 from the note, then the cadastre's
        {"<Seccion>3</Seccion>", "<Seccion>12345</Seccion>", "SECCION", 12345}, // no limit but the column
    };
    for (const Caso& caso : casos) {
        carga(nota(caso.antes, caso.despues));
        EXPECT_DOUBLE_EQ(campo(caso.campo).AsFloat(), caso.valor) << caso.despues;
    }
}

// A rustic note: the area text goes to SUPTERRENO as square metres (21530) and leaves SUPUTIL at
// 0. The built surface "120,5" goes to SUPEDIFICADA, and the address is cut out of the Finca
// section.
TEST_F(CargaFinca, RusticNoteWithoutAddress)
{
    QString xml = nota("<TipoFinca>U</TipoFinca>\n    <DescripcionFinca>VIVIENDA UNIFAMILIAR ADOSADA",
                       "<TipoFinca>R</TipoFinca>\n    <DescripcionFinca>VIVIENDA RURAL CON HUERTO");
    xml.replace(QStringLiteral("<SuperficieUtil>85,50</SuperficieUtil>"),
                QStringLiteral("<SuperficieUtil>2 HECTAREAS, 15 AREAS Y 30 CENTIAREAS</SuperficieUtil>"));
    xml.replace(QStringLiteral("<SuperficieConstruida>1.234,56</SuperficieConstruida>"),
                QStringLiteral("<SuperficieConstruida>120,5</SuperficieConstruida>"));
    // Removes the Direccion block together with the closing Finca tag and puts that tag back, so
    // only the note's address goes while DatosOVC keeps its own.
    xml.replace(QRegularExpression(QStringLiteral("<Direccion>.*</Direccion>\\s*</Finca>"),
                                   QRegularExpression::DotMatchesEverythingOption),
                QStringLiteral("</Finca>"));
    xml.replace(QStringLiteral("PLAZA DE GARAJE Y TRASTERO"), QStringLiteral("plaza de garaje y trastero"));
    carga(xml);
    EXPECT_EQ(campo("TIPOFINCA").AsInteger(), 3); // the cadastre's "U" is not applied without an address
    EXPECT_DOUBLE_EQ(campo("SUPTERRENO").AsFloat(), 21530);
    EXPECT_DOUBLE_EQ(campo("SUPEDIFICADA").AsFloat(), 120.5);
    EXPECT_DOUBLE_EQ(campo("SUPUTIL").AsFloat(), 0);
    EXPECT_FALSE(campo("APARCAMIENTO").AsBoolean()); // annex words are upper case
    EXPECT_FALSE(campo("TRASTERO").AsBoolean());
    for (const char* vacio : {"VIA", "LOCALIDAD", "CODPROVINCIA", "CODINE", "PARAJE", "TIPOVIA"})
        EXPECT_EQ(campo(vacio).AsString(), QString()) << vacio;
    // Without the note's address the cadastre's number 7 is not taken either.
    EXPECT_EQ(campo("NUMERO").AsInteger(), 0);

    // With the description emptied, an urban note falls to type 7.
    carga(nota("<TipoFinca>U</TipoFinca>\n    <DescripcionFinca>VIVIENDA UNIFAMILIAR ADOSADA",
               "<TipoFinca>U</TipoFinca>\n    <DescripcionFinca>"));
    EXPECT_EQ(campo("TIPOFINCA").AsInteger(), 7);
}

// The import switches the decimal separator while it reads. Even when it throws halfway, the
// separator must be back to "," and no record may be left half-inserted or stored.
TEST_F(CargaFinca, SeparatorIsBackAfterAnImportThatFailsHalfWay)
{
    EXPECT_EQ(SeparadorDecimal(), u',');
    // The registry table is missing: the lookup throws in the middle of the record.
    QTemporaryDir vacia;
    // An empty folder gives the module no registry table to look up.
    modulo().ApuntaTablas(vacia.path());
    EXPECT_ANY_THROW(carga(nota()));
    EXPECT_EQ(SeparadorDecimal(), u',');
    EXPECT_NE(modulo().CDSFinca.State(), TDataSetState::dsInsert);
    EXPECT_EQ(modulo().CDSFinca.RecordCount(), 0);
}

// With "." as separator a "," counts too, digits are kept and other characters dropped, and
// reading stops at a second separator. "120 M2" keeps 120 and the 2 of M2, giving 1202, and
// "1.234,56" stops after 1.234.
TEST(NumeroUrbano, KeepsTheTextUpToTheSecondSeparator)
{
    const TSeparadorDecimal punto(u'.');
    const std::pair<const char*, double> casos[] = {
        {"85,50", 85.5}, {"1.234,56", 1.234}, {"120 M2", 1202}, {"90", 90}, {"", 0}, {"SIN DATOS", 0}, {"75.", 75},
    };
    for (const auto& [texto, valor] : casos)
        EXPECT_DOUBLE_EQ(NumeroUrbano(QString::fromUtf8(texto)), valor) << texto;
}

} // namespace
