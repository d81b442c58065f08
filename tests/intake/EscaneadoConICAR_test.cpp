/*
 * Checks how the card reader's result file, with one section per image path, is read into a
 * TDNIStruct. EscaneadoConICAR reads the sections of the two images it is given, merges front and
 * back into one record and fills the image paths, while LeeFichero reads a single section. The
 * fixture points XDG_DATA_HOME at a temporary folder for the file that FicheroResultadoICAR names,
 * and puts the old value back afterwards. The tests cover which face wins each field, how single
 * keys are interpreted, what a partial or missing file leaves behind, the size limit, and
 * SustituyeCaracter, which replaces every occurrence of a string.
 */
#include "intake/EscaneadoConICAR.h"

#include "TestSupport.h"
#include "identity/DNIStruct.h"
#include "outside/text/Rnumcad.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The reader's result file lives in the user's data folder, moved here into a temporary one.
class EscaneadoConICARTest : public ::testing::Test {
protected:
    // Saves the previous value before overriding it, so that the destructor can put it back.
    EscaneadoConICARTest() : anterior_(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(datos_.path()));
    }
    ~EscaneadoConICARTest() override { qputenv("XDG_DATA_HOME", anterior_); }

    // The file as the reader writes it: Windows-1252 text.
    static void escribe(const QByteArray& contenido) { testsupport::writeText(FicheroResultadoICAR(), contenido); }

    // Deleted together with its contents when the fixture is destroyed.
    QTemporaryDir datos_;
    QByteArray anterior_;
};

const QString kAnverso = "C:/Velmora/Imagenes/IMAGEN000001.jpg";
const QString kReverso = "C:/Velmora/Imagenes/IMAGEN000002.jpg";

// Two sections with CRLF line ends. The back carries its own number, name, issue date and
// authenticity, so the tests can see which face wins each field, and the high bytes must come out
// as the accented letters expected below.
const QByteArray kDosCaras = "[C:/Velmora/Imagenes/IMAGEN000001.jpg]\r\n"
                             "CARA=ANVERSO\r\n"
                             "TIPO_DOC=DNI\r\n"
                             "NUM_IDENTI=12345678Z\r\n"
                             "NOMBRE=JOS\xC9\r\n"
                             "APELLIDOS=MU\xD1OZ P\xC9REZ\r\n"
                             "SEXO=V-M\r\n"
                             "FECHA_EXPE=02/03/2020\r\n"
                             "TEXTO=IDESP#12345678Z\r\n"
                             "AUTENTICIDAD=1\r\n"
                             "[C:/Velmora/Imagenes/IMAGEN000002.jpg]\r\n"
                             "CARA=REVERSO\r\n"
                             "NUM_IDENTI=99999999R\r\n"
                             "NOMBRE=OTRO\r\n"
                             "DIRECCION=C. MAYOR 1\r\n"
                             "CIUDAD=ALCAL\xC1 DE HENARES\r\n"
                             "PROVINCIA=MADRID\r\n"
                             "CP=28801\r\n"
                             "LUGAR_NAC=TOLEDO|TOLEDO\r\n"
                             "FECHA_NAC=14/05/1980\r\n"
                             "FECHA_EXPE=01/01/2001\r\n"
                             "FECHA_VAL=02/03/2030\r\n"
                             "PADRE=JUAN\r\n"
                             "MADRE=MAR\xCD\x41\r\n"
                             "AUTENTICIDAD=0\r\n"
                             "TEXTO=DOMICILIO#C. MAYOR 1\r\n";

TEST_F(EscaneadoConICARTest, FrontAndBackMakeOneRecord)
{
    escribe(kDosCaras);
    TDNIStruct dni;
    ASSERT_TRUE(EscaneadoConICAR(dni, kAnverso, kReverso));
    EXPECT_EQ(dni.DNI, "12345678Z"); // the back's number does not replace the front's
    // The formatted number adds dots and a dash before the letter.
    EXPECT_EQ(dni.NumeroDocumento, "12.345.678-Z");
    // An eight-digit number with a letter under TIPO_DOC=DNI codes as type 1.
    EXPECT_EQ(dni.TipoDocumento, 1);
    EXPECT_EQ(dni.Nombre, "JOSÉ");
    EXPECT_EQ(dni.Apellido1, "MUÑOZ PÉREZ");
    // V-M reads as H, just as V and M each do alone.
    EXPECT_EQ(dni.Sexo, "H");
    EXPECT_EQ(dni.Domicilio, "C. MAYOR 1");
    EXPECT_EQ(dni.Localidad, "ALCALÁ DE HENARES");
    EXPECT_EQ(dni.Provincia, "MADRID");
    EXPECT_EQ(dni.CodPostal, "28801");
    // LUGAR_NAC is split at its bar into locality and province.
    EXPECT_EQ(dni.LocalidadNacimiento, "TOLEDO");
    EXPECT_EQ(dni.ProvinciaNacimiento, "TOLEDO");
    EXPECT_EQ(dni.Padre, "JUAN");
    EXPECT_EQ(dni.Madre, "MARÍA");
    EXPECT_EQ(dni.FechaNacimiento, Cad_Date("14/05/1980"));
    // The issue date comes from the front, so the back's different date is ignored.
    EXPECT_EQ(dni.FechaExpedicion, Cad_Date("02/03/2020"));
    EXPECT_EQ(dni.FechaValidez, Cad_Date("02/03/2030"));
    // The front says 1 and the back says 0, and the record comes out false.
    EXPECT_FALSE(dni.Autenticidad);
    // Each # in TEXTO becomes CRLF.
    EXPECT_EQ(dni.TextoAnverso, "IDESP\r\n12345678Z");
    EXPECT_EQ(dni.TextoReverso, "DOMICILIO\r\nC. MAYOR 1");
    EXPECT_EQ(dni.ImagenAnverso, kAnverso);
    EXPECT_EQ(dni.ImagenReverso, kReverso);
}

TEST_F(EscaneadoConICARTest, ABackReadFirstTakesTheFrontsNamesAndImage)
{
    escribe(kDosCaras);
    TDNIStruct dni;
    // With the back passed first, the number and issue date come from the back. Names, the front
    // text and the front image still come from the front section.
    ASSERT_TRUE(EscaneadoConICAR(dni, kReverso, kAnverso));
    EXPECT_EQ(dni.DNI, "99999999R");
    EXPECT_EQ(dni.Nombre, "JOSÉ");
    EXPECT_EQ(dni.Apellido1, "MUÑOZ PÉREZ");
    EXPECT_EQ(dni.ImagenAnverso, kAnverso);
    EXPECT_EQ(dni.TextoAnverso, "IDESP\r\n12345678Z");
    EXPECT_EQ(dni.ImagenReverso, kReverso);
    EXPECT_EQ(dni.FechaExpedicion, Cad_Date("01/01/2001"));
}

TEST_F(EscaneadoConICARTest, KeysReadAsTheReaderMeansThem)
{
    struct Caso {
        QByteArray linea;
        std::function<void(const TDNIStruct&)> comprueba;
    };
    // Both TIPO_DOC and the number's shape decide the type. A passport is 4 whatever its number,
    // and an X-prefixed number or TIPO_DOC=NIE is 3 even under TIPO_DOC=DNI. An AUTENTICIDAD of
    // "si" counts as true, and an unreadable birth date becomes 0.
    const Caso casos[] = {
        {"SEXO=F", [](const TDNIStruct& d) { EXPECT_EQ(d.Sexo, "M"); }},
        {"SEXO=M", [](const TDNIStruct& d) { EXPECT_EQ(d.Sexo, "H"); }},
        {"SEXO=V", [](const TDNIStruct& d) { EXPECT_EQ(d.Sexo, "H"); }},
        {"", [](const TDNIStruct& d) { EXPECT_EQ(d.Sexo, ""); }},
        {"LUGAR_NAC=GETAFE",
         [](const TDNIStruct& d) {
             // A place with no bar fills both locality and province.
             EXPECT_EQ(d.LocalidadNacimiento, "GETAFE");
             EXPECT_EQ(d.ProvinciaNacimiento, "GETAFE");
         }},
        {"LUGAR_NAC=A|B|C",
         [](const TDNIStruct& d) {
             // Only the first bar splits the place, and the rest stays in the province.
             EXPECT_EQ(d.LocalidadNacimiento, "A");
             EXPECT_EQ(d.ProvinciaNacimiento, "B|C");
         }},
        // A passport must never come out coded as an N.I.E., nor an N.I.E. as an N.I.F.
        {"TIPO_DOC=PASAPORTE", [](const TDNIStruct& d) { EXPECT_EQ(d.TipoDocumento, 4); }},
        {"TIPO_DOC=PASAPORTE\r\nNUM_IDENTI=X1234567L", [](const TDNIStruct& d) { EXPECT_EQ(d.TipoDocumento, 4); }},
        {"TIPO_DOC=DNI\r\nNUM_IDENTI=x-1234567-l", [](const TDNIStruct& d) { EXPECT_EQ(d.TipoDocumento, 3); }},
        {"TIPO_DOC=NIE", [](const TDNIStruct& d) { EXPECT_EQ(d.TipoDocumento, 3); }},
        {"NUM_IDENTI=12345678Z", [](const TDNIStruct& d) { EXPECT_EQ(d.TipoDocumento, 1); }},
        // Names read without confidence stay so; a nationality is taken only when the section has one.
        {"NOMBRE_DUDOSO=1", [](const TDNIStruct& d) { EXPECT_TRUE(d.NombreDudoso); }},
        {"NOMBRE_DUDOSO=0", [](const TDNIStruct& d) { EXPECT_FALSE(d.NombreDudoso); }},
        {"NACIONALIDAD=FRA", [](const TDNIStruct& d) { EXPECT_EQ(d.Nacionalidad, "FRA"); }},
        {"NACIONALIDAD=", [](const TDNIStruct& d) { EXPECT_EQ(d.Nacionalidad, ""); }},
        {"NOMBRE=ANA",
         [](const TDNIStruct& d) {
             // A section with no NACIONALIDAD key gets ESP, while an empty key stays empty.
             // NombreDudoso defaults to false.
             EXPECT_EQ(d.Nacionalidad, "ESP");
             EXPECT_FALSE(d.NombreDudoso);
         }},
        {"AUTENTICIDAD=0", [](const TDNIStruct& d) { EXPECT_FALSE(d.Autenticidad); }},
        {"AUTENTICIDAD=si", [](const TDNIStruct& d) { EXPECT_TRUE(d.Autenticidad); }},
        {"FECHA_NAC=no consta", [](const TDNIStruct& d) { EXPECT_EQ(d.FechaNacimiento, 0); }},
        {"CARA=REVERSO\r\nTEXTO=A#B",
         [](const TDNIStruct& d) {
             // A back section fills the back's text and image and leaves the front image empty.
             EXPECT_EQ(d.TextoReverso, "A\r\nB");
             EXPECT_EQ(d.ImagenReverso, "/img/x.jpg");
             EXPECT_EQ(d.ImagenAnverso, "");
         }},
    };
    for (const Caso& c : casos) {
        // Each case is a file with one section for /img/x.jpg. The empty line leaves every key
        // absent.
        escribe("[/img/x.jpg]\r\n" + c.linea + "\r\n");
        TDNIStruct dni;
        ASSERT_TRUE(LeeFichero("/img/x.jpg", dni)) << c.linea.toStdString();
        SCOPED_TRACE(c.linea.toStdString());
        c.comprueba(dni);
    }
}

TEST_F(EscaneadoConICARTest, WhatTheReaderDidNotReadKeepsTheImages)
{
    TDNIStruct sinFichero;
    sinFichero.DNI = "x1234567l";
    // With no result file the call fails, but it still formats and upper-cases the number already
    // in the record and leaves the images empty.
    EXPECT_FALSE(EscaneadoConICAR(sinFichero, kAnverso, kReverso));
    EXPECT_EQ(sinFichero.NumeroDocumento, "X1234567-L");
    EXPECT_EQ(sinFichero.ImagenAnverso, "");

    escribe("[C:/otra/IMAGEN.jpg]\r\nNUM_IDENTI=1\r\n");
    TDNIStruct sinSeccion;
    sinSeccion.Nombre = "PREVIO";
    // With no section for either image the call fails. It clears the field that was set before and
    // still fills both image paths.
    EXPECT_FALSE(EscaneadoConICAR(sinSeccion, kAnverso, kReverso));
    EXPECT_EQ(sinSeccion.Nombre, "");
    EXPECT_EQ(sinSeccion.ImagenAnverso, kAnverso);
    EXPECT_EQ(sinSeccion.ImagenReverso, kReverso);

    // With only the front section the call fails, but it keeps what the front gave and both image
    // paths.
    escribe(kDosCaras.left(kDosCaras.indexOf("[C:/Velmora/Imagenes/IMAGEN000002.jpg]")));
    TDNIStruct sinReverso;
    EXPECT_FALSE(EscaneadoConICAR(sinReverso, kAnverso, kReverso));
    EXPECT_EQ(sinReverso.DNI, "12345678Z");
    EXPECT_EQ(sinReverso.ImagenReverso, kReverso);
}

TEST_F(EscaneadoConICARTest, ABackWithDoubtfulNamesMakesTheRecordDoubtful)
{
    // The appended key follows the back's last key, so it belongs to the back section. A doubtful
    // back makes the whole record doubtful.
    escribe(kDosCaras + "NOMBRE_DUDOSO=1\r\n");
    TDNIStruct dni;
    ASSERT_TRUE(EscaneadoConICAR(dni, kAnverso, kReverso));
    EXPECT_TRUE(dni.NombreDudoso);
}

TEST_F(EscaneadoConICARTest, AResultFileTooLargeToBeTheReadersIsNotRead)
{
    // The wanted section comes first, yet the padding section pushes the file past 5 MiB, so
    // LeeFichero refuses it and the number stays empty.
    QByteArray grande = "[/img/x.jpg]\r\nNUM_IDENTI=12345678Z\r\n[relleno]\r\n";
    grande += "TEXTO=" + QByteArray(5 * 1024 * 1024, 'A') + "\r\n";
    escribe(grande);
    TDNIStruct dni;
    EXPECT_FALSE(LeeFichero("/img/x.jpg", dni));
    EXPECT_EQ(dni.DNI, "");
}

TEST(SustituyeCaracter, ReplacesEveryOccurrence)
{
    struct Caso {
        const char* texto;
        const char* por;
        const char* busca;
        const char* esperado;
    };
    // In the last case the search must resume after the inserted text, or it would find the # it
    // just wrote forever. An empty search string changes nothing.
    const Caso casos[] = {
        {"A#B##", "\r\n", "#", "A\r\nB\r\n\r\n"},
        {"SIN", "-", "#", "SIN"},
        {"", "-", "#", ""},
        {"ABC", "-", "", "ABC"},
        // A replacement holding what is sought does not make it search forever.
        {"#-#", "##", "#", "##-##"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(SustituyeCaracter(c.texto, c.por, c.busca), QString(c.esperado)) << c.texto;
}

} // namespace
