/*
 * Exercises the XML readers over one registry note held in memory. The fixture loads the note into
 * a pugixml document before each test, and each reader takes a parent node and a slash-separated
 * path below it. Strings, integers limited by a digit count, reals and dates are read, and a
 * missing or unreadable node yields an empty or zero value rather than an error. A last test
 * checks that loading rejects malformed text and leaves declared entity references as written.
 */
#include "outside/xml/Rxml.h"

#include <gtest/gtest.h>

namespace {

const char* const nota = R"(<?xml version="1.0" encoding="UTF-16"?>
<NotaSimple>
  <DatosRegistrales>
    <NumeroFinca>001234</NumeroFinca>
    <Folio>1234</Folio>
    <Tomo> 42 </Tomo>
    <Seccion>12345678</Seccion>
    <Libro>12 bis</Libro>
    <PlazaRegistro>Alcalá de Henares</PlazaRegistro>
    <Vacio/>
  </DatosRegistrales>
  <DatosOVC>
    <SuperficieConstruida>85.50</SuperficieConstruida>
    <Direccion><Via>MAYOR</Via><Numero1>-7</Numero1></Direccion>
  </DatosOVC>
  <Persona><FECHA_NACIMIENTO>1980-05-14</FECHA_NACIMIENTO><FECHA_CADUCIDAD>14/05/2030</FECHA_CADUCIDAD></Persona>
</NotaSimple>)";

class Rxml : public ::testing::Test {
protected:
    // The note's declaration says UTF-16 though the text reaches the loader as a QString; the
    // ASSERT ends the test when loading fails.
    void SetUp() override { ASSERT_TRUE(CargaDocumentoXML(documento, QString::fromUtf8(nota))); }
    pugi::xml_node raiz() const { return documento.child("NotaSimple"); }
    pugi::xml_node registrales() const { return raiz().child("DatosRegistrales"); }

    pugi::xml_document documento;
};

TEST_F(Rxml, ReadsTextsWhateverTheDeclaredEncoding)
{
    EXPECT_EQ(ValorNodoCadena(registrales(), "PlazaRegistro", 0), QString::fromUtf8("Alcalá de Henares"));
    // A length above zero keeps that many characters: "Alcalá " is the first 7, the space
    // included, while 0 keeps the whole text.
    EXPECT_EQ(ValorNodoCadena(registrales(), "PlazaRegistro", 7), "Alcalá ");
    EXPECT_EQ(ValorNodoCadena(raiz(), "DatosOVC/Direccion/Via", 0), "MAYOR");
    EXPECT_EQ(ValorNodoCadena(registrales(), "Vacio", 0), "");
    EXPECT_EQ(ValorNodoCadena(registrales(), "NoEsta", 0), "");
    EXPECT_EQ(ValorNodoCadena(raiz().child("NoEsta"), "Via", 0), "");
}

TEST_F(Rxml, ReadsIntegersWithinTheirDigits)
{
    const struct {
        const char* ruta;
        int cifras;
        int valor;
    } casos[] = {
        {"NumeroFinca", 6, 1234}, {"Tomo", 5, 42}, {"Seccion", 0, 12345678}, {"Folio", 3, 0},
        {"Folio", 4, 1234},       {"Libro", 5, 0}, {"Vacio", 4, 0},          {"NoEsta", 4, 0},
    };
    // The count caps the digits: "1234" fits 4 but gives 0 with 3, and 0 lifts the cap.
    // Surrounding spaces and leading zeros are accepted, and "12 bis" is refused.
    for (const auto& c : casos)
        EXPECT_EQ(ValorNodoEntero(registrales(), c.ruta, c.cifras), c.valor) << c.ruta << " " << c.cifras;
    // The sign does not count as a digit: "-7" fits a limit of 1.
    EXPECT_EQ(ValorNodoEntero(raiz(), "DatosOVC/Direccion/Numero1", 1), -7);
}

TEST_F(Rxml, ReadsRealsAndDates)
{
    EXPECT_DOUBLE_EQ(ValorNodoReal(raiz(), "DatosOVC/SuperficieConstruida"), 85.5);
    EXPECT_EQ(ValorNodoReal(raiz(), "DatosOVC/NoEsta"), 0.0);
    EXPECT_EQ(ValorNodoReal(registrales(), "PlazaRegistro"), 0.0);
    EXPECT_EQ(ValorNodoFecha(raiz(), "Persona/FECHA_NACIMIENTO"), EncodeFecha(1980, 5, 14));
    // Both the ISO form and day/month/year are understood.
    EXPECT_EQ(ValorNodoFecha(raiz(), "Persona/FECHA_CADUCIDAD"), EncodeFecha(2030, 5, 14));
    EXPECT_EQ(ValorNodoFecha(raiz(), "Persona/NoEsta"), 0.0);
}

TEST(RxmlCarga, RefusesMalformedTextAndNeverExpandsEntities)
{
    pugi::xml_document documento;
    EXPECT_FALSE(CargaDocumentoXML(documento, "<NotaSimple><Finca></NotaSimple>"));
    EXPECT_FALSE(documento.first_child());

    const QString conEntidad =
        QStringLiteral("<!DOCTYPE r [<!ENTITY fuera SYSTEM \"file:///etc/passwd\"><!ENTITY dentro \"secreto\">]>"
                       "<r><a>&fuera;</a><b>&dentro;</b><c>&amp;</c></r>");
    ASSERT_TRUE(CargaDocumentoXML(documento, conEntidad));
    const pugi::xml_node r = documento.child("r");
    // Entities declared in the DTD stay as their reference text, while the predefined &amp; is
    // still turned into "&".
    EXPECT_EQ(ValorNodoCadena(r, "a", 0), "&fuera;");
    EXPECT_EQ(ValorNodoCadena(r, "b", 0), "&dentro;");
    EXPECT_EQ(ValorNodoCadena(r, "c", 0), "&");
}

} // namespace
