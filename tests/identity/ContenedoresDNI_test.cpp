/*
 * Exercises the DNI container helpers. It covers how XML container names are chosen by client
 * code, first number or second number; how the principal container stores two images and an
 * optional summary; and how damaged or second-document containers are handled on load and save.
 * The fixture points the image-path setting at an xml folder inside a temporary directory and
 * keeps a ConfiguracionEnUso alive for each test, so every helper reads that configuration until
 * TearDown releases it. Expected names are built as cleaned paths by xml(), and contents are
 * checked by reading files back byte for byte.
 */
#include "identity/ContenedoresDNI.h"

#include "identity/DNIStruct.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/dataset/ClientDataSet.h"
#include "outside/dataset/DataSetError.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using testsupport::readAll;
using testsupport::writeText;

namespace {

class ContenedoresDNITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // Points the user data location into the temporary folder, so anything written there stays
        // out of the real home.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath("datos")));
        configuracion_ = std::make_unique<TClaseConfEscaner>(dir_.filePath("Velmora.ini"));
        configuracion_->Escribe(Ajuste::PathImagenesXML, xml());
        enUso_.emplace(*configuracion_);
        // The explicit length of 14 keeps the NUL and the bytes after it, so a round trip must be
        // byte-exact rather than stop at the first zero.
        writeText(dir_.filePath("anverso.jpg"), QByteArray("\xFF\xD8 anverso \x00\x01\x02", 14));
        writeText(dir_.filePath("reverso.png"), "reverso");
    }
    void TearDown() override { enUso_.reset(); }

    // Cleans the path so expected names compare equal to returned ones; with no argument it gives
    // the xml folder itself.
    QString xml(const QString& relativo = {}) const { return QDir::cleanPath(dir_.filePath("xml/" + relativo)); }
    // A principal container with the two sample images, written where ArchivoXML_DNI says.
    QString guarda(int codigo, const QString& dni)
    {
        TClientDataSet tabla;
        DefineContenedorPrincipal(tabla);
        configuracion_->Escribe(Ajuste::Norvel, "1");
        GuardaContenedorPrincipal(tabla, codigo, dir_.filePath("anverso.jpg"), dir_.filePath("reverso.png"), dni,
                                  [] { return QString(); });
        // The save closes the dataset on return, checked here on every call through this helper.
        EXPECT_FALSE(tabla.Active());
        return ArchivoXML_DNI(codigo, dni, {});
    }

    QTemporaryDir dir_;
    std::unique_ptr<TClaseConfEscaner> configuracion_;
    std::optional<ConfiguracionEnUso> enUso_;
};

TEST(DNIStruct, InicializaDejaElEstadoDePartida)
{
    TDNIStruct registro;
    registro.Nombre = "ANA";
    registro.Autenticidad = false;
    registro.CodigoConyuge = 40;
    registro.FechaNacimiento = 1234.5;
    registro.Nacionalidad = "FRA";
    // Every changed field must go back to its default, including the non-empty ones: Autenticidad
    // true, ClaseLetra 'D' and Nacionalidad "ESP".
    InicializaStructDNI(registro);
    EXPECT_TRUE(registro.Nombre.isEmpty());
    EXPECT_TRUE(registro.Autenticidad);
    EXPECT_EQ(registro.CodigoConyuge, 0);
    EXPECT_EQ(registro.FechaNacimiento, 0);
    EXPECT_EQ(registro.ClaseLetra, QChar('D'));
    EXPECT_EQ(registro.Nacionalidad, "ESP");
}

TEST_F(ContenedoresDNITest, LosNombresSiguenElOrdenCodigoPrimerNumeroSegundoNumero)
{
    // Nothing exists yet: a new principal goes by code, or to Prev by number; the others are empty.
    EXPECT_EQ(ArchivoXML_DNI(57, "12345678Z", "X1234567L"), xml("D57.XML"));
    // Without a code the number is cleaned before naming: "12.345.678-z" loses its dots and dash
    // and is uppercased, giving D12345678Z.
    EXPECT_EQ(ArchivoXML_DNI(0, "12.345.678-z", ""), xml("Prev/D12345678Z.XML"));
    EXPECT_EQ(ArchivoXML_DNIArchivados(57, "12345678Z", ""), "");
    EXPECT_EQ(ArchivoXML_DNI2(57, "12345678Z", ""), "");

    // Each file written here outranks the one before it in the archived lookup: second number,
    // then first number, then code.
    writeText(xml("Prev/DX1234567L_Arch.XML"), "x");
    EXPECT_EQ(ArchivoXML_DNIArchivados(57, "12345678Z", "X1234567L"), xml("Prev/DX1234567L_Arch.XML"));
    writeText(xml("Prev/D12345678Z_Arch.XML"), "x");
    EXPECT_EQ(ArchivoXML_DNIArchivados(57, "12345678Z", "X1234567L"), xml("Prev/D12345678Z_Arch.XML"));
    writeText(xml("D57_Arch.XML"), "x");
    EXPECT_EQ(ArchivoXML_DNIArchivados(57, "12345678Z", "X1234567L"), xml("D57_Arch.XML"));

    // A client without a code never takes the "D0" file, which would be every new client's.
    writeText(xml("D0.XML"), "x");
    // Even with D0.XML present, code 0 still resolves to the Prev file by number.
    EXPECT_EQ(ArchivoXML_DNI(0, "12345678Z", ""), xml("Prev/D12345678Z.XML"));
}

// "Prev" containers found by number may be another client's with the same number: a client with a
// code reads them but writes its own.
TEST_F(ContenedoresDNITest, UnClienteConCodigoNuncaEscribeEnLosDePrev)
{
    writeText(xml("Prev/D12345678Z.XML"), "ajeno");
    writeText(xml("Prev/D12345678Z_Arch.XML"), "ajeno");
    // The lookup by number finds the other client's Prev file, but saving with code 57 writes
    // D57.XML instead.
    EXPECT_EQ(ArchivoXML_DNI(57, "12345678Z", ""), xml("Prev/D12345678Z.XML"));
    EXPECT_EQ(guarda(57, "12345678Z"), xml("D57.XML"));
    TClientDataSet archivo;
    DefineContenedorArchivados(archivo);
    archivo.CreateDataSet();
    GuardaContenedorArchivados(archivo, 57, "12345678Z", "");
    EXPECT_TRUE(QFile::exists(xml("D57_Arch.XML")));
    // Both Prev files keep their original content after both saves.
    for (const char* ajeno : {"Prev/D12345678Z.XML", "Prev/D12345678Z_Arch.XML"})
        EXPECT_EQ(readAll(xml(ajeno)), "ajeno") << ajeno;
}

TEST_F(ContenedoresDNITest, UnNumeroNoPuedeLlevarFueraDeLaCarpeta)
{
    // Dots and slashes are dropped, so the climbs vanish and the name stays inside Prev.
    EXPECT_EQ(ArchivoXML_DNI(0, "../../etc/passwd", ""), xml("Prev/DETCPASSWD.XML"));
    // Nothing usable is left of "../", so no name is given at all.
    EXPECT_EQ(ArchivoXML_DNI(0, "../", ""), "");
    EXPECT_EQ(ContenedorEnPrev("SCN", "/-.", ".XML"), "");

    TClientDataSet tabla;
    DefineContenedorPrincipal(tabla);
    configuracion_->Escribe(Ajuste::Norvel, "1");
    QString ficha;
    // A number with nothing usable makes the save throw DataSetError. The summary file must still
    // be gone afterwards, and no XML may be left in the folder.
    EXPECT_THROW(GuardaContenedorPrincipal(tabla, 0, dir_.filePath("anverso.jpg"), {}, "../..",
                                           [&] {
                                               ficha = dir_.filePath("ficha.xml");
                                               writeText(ficha, "<ficha/>");
                                               return ficha;
                                           }),
                 DataSetError);
    EXPECT_FALSE(tabla.Active());
    EXPECT_FALSE(QFile::exists(ficha)) << "the summary is deleted on every way out";
    EXPECT_EQ(QDir(dir_.path()).entryList({"*.XML"}, QDir::Files), QStringList());
}

TEST_F(ContenedoresDNITest, ElContenedorPrincipalDevuelveCadaByteYSeReescribeIgual)
{
    // With ReconocerTodo on, the save asks the callback for a summary and stores it as a third
    // row, FICHA.
    configuracion_->Escribe(Ajuste::ReconocerTodo, "1");
    TClientDataSet tabla;
    DefineContenedorPrincipal(tabla);
    configuracion_->Escribe(Ajuste::Norvel, "1");
    const QString ficha = dir_.filePath("CLI1.XML");
    GuardaContenedorPrincipal(tabla, 0, dir_.filePath("anverso.jpg"), dir_.filePath("reverso.png"), "12345678Z", [&] {
        writeText(ficha, "<ficha/>");
        return ficha;
    });
    // The summary file is removed once it has been stored.
    EXPECT_FALSE(QFile::exists(ficha));
    const QString fichero = xml("Prev/D12345678Z.XML");
    ASSERT_TRUE(QFile::exists(fichero));

    ASSERT_TRUE(CargaContenedor(tabla, fichero));
    ASSERT_EQ(tabla.RecordCount(), 3);
    const struct {
        const char* clase;
        int orden;
        const char* extension;
        QByteArray contenido;
    } filas[] = {{"DNIA", 1, "jpg", readAll(dir_.filePath("anverso.jpg"))},
                 {"DNIR", 2, "png", "reverso"},
                 {"FICHA", 3, "XML", "<ficha/>"}};
    tabla.First();
    for (const auto& fila : filas) {
        EXPECT_EQ(tabla.FieldByName("Clase")->AsString(), fila.clase);
        EXPECT_EQ(tabla.FieldByName("Orden")->AsInteger(), fila.orden);
        EXPECT_EQ(tabla.FieldByName("DNI")->AsString(), "12345678Z");
        EXPECT_EQ(tabla.FieldByName("Extension")->AsString(), fila.extension);
        EXPECT_TRUE(tabla.FieldByName("Fecha")->AsDateTime().isValid());
        EXPECT_EQ(tabla.FieldByName("Contenido")->AsBytes(), fila.contenido);
        tabla.Next();
    }
    const QString copia = dir_.filePath("copia.XML");
    // Saving the loaded dataset again must give exactly the bytes of the file it came from.
    tabla.SaveToFile(copia);
    EXPECT_EQ(readAll(copia), readAll(fichero));
}

TEST_F(ContenedoresDNITest, SinImagenesNoSeEscribeNadaYSinReconocerTodoNoHayFicha)
{
    TClientDataSet tabla;
    DefineContenedorPrincipal(tabla);
    configuracion_->Escribe(Ajuste::Norvel, "1");
    bool fichaPedida = false;
    // With neither image, the save writes nothing and never calls the callback; the xml folder is
    // not even created.
    GuardaContenedorPrincipal(tabla, 57, {}, {}, "12345678Z", [&] {
        fichaPedida = true;
        return QString();
    });
    EXPECT_FALSE(fichaPedida);
    EXPECT_FALSE(QDir(xml()).exists());

    // The back image does not exist and ReconocerTodo is off, so only the front row is stored.
    GuardaContenedorPrincipal(tabla, 57, dir_.filePath("anverso.jpg"), dir_.filePath("falta.jpg"), "12345678Z",
                              [] { return QString(); });
    ASSERT_TRUE(CargaContenedor(tabla, xml("D57.XML")));
    EXPECT_EQ(tabla.RecordCount(), 1) << "a missing image file is simply not stored, and no FICHA row";
}

TEST_F(ContenedoresDNITest, UnContenedorDanadoSeApartaSinRomperNada)
{
    // A cut-off datapacket that cannot be loaded.
    writeText(xml("D57.XML"), "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    TClientDataSet principal;
    TClientDataSet archivados;
    DefineContenedorPrincipal(principal);
    DefineContenedorArchivados(archivados);
    QString nombrePrincipal, nombreArchivados;
    // Both datasets stay inactive, the damaged file is renamed with a .danado suffix and its
    // content unchanged, and no archive name is returned.
    CargaContenedores(principal, archivados, 57, "12345678Z", "", nombrePrincipal, nombreArchivados);
    EXPECT_FALSE(principal.Active());
    EXPECT_FALSE(archivados.Active());
    EXPECT_EQ(readAll(xml("D57.XML.danado")), "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    EXPECT_EQ(nombreArchivados, "");
}

TEST_F(ContenedoresDNITest, ElSegundoDocumentoPasaAlArchivoYDesapareceAlGuardar)
{
    // An older second-document container has the principal layout: front row, then back row.
    guarda(0, "X1234567L");
    // Moves the saved container to the name a second document of client 57 takes.
    ASSERT_TRUE(QFile::rename(xml("Prev/DX1234567L.XML"), xml("D57_2.XML")));
    const QString principal = guarda(57, "12345678Z");

    TClientDataSet archivo;
    DefineContenedorArchivados(archivo);
    archivo.CreateDataSet();
    // Two existing archive rows, so the second document must be added after them as Orden 3.
    for (int orden : {1, 2}) {
        archivo.Append();
        archivo.FieldByName("Orden")->SetAsInteger(orden);
        archivo.FieldByName("Descripcion")->SetAsString(QString("Arch%1").arg(orden));
        archivo.Post();
    }
    archivo.SaveToFile(xml("D57_Arch.XML"));
    archivo.Close();

    TClientDataSet imagenes;
    DefineContenedorPrincipal(imagenes);
    QString nombrePrincipal, nombreArchivados;
    // Loading finds the second-document file and appends it to the archive as a row whose Anverso
    // and Reverso hold that file's front and back bytes.
    CargaContenedores(imagenes, archivo, 57, "12345678Z", "X1234567L", nombrePrincipal, nombreArchivados);
    EXPECT_EQ(nombrePrincipal, principal);
    EXPECT_EQ(nombreArchivados, xml("D57_Arch.XML"));
    EXPECT_EQ(imagenes.RecordCount(), 2);
    ASSERT_EQ(archivo.RecordCount(), 3);
    archivo.Last();
    EXPECT_EQ(archivo.FieldByName("Orden")->AsInteger(), 3);
    EXPECT_EQ(archivo.FieldByName("Descripcion")->AsString(), "Documento2");
    EXPECT_EQ(archivo.FieldByName("Anverso")->AsBytes(), readAll(dir_.filePath("anverso.jpg")));
    EXPECT_EQ(archivo.FieldByName("Reverso")->AsBytes(), "reverso");
    EXPECT_TRUE(archivo.FieldByName("Fecha")->AsDateTime().isValid());

    // Saving the archive deletes the second-document file, whose content now lives in
    // D57_Arch.XML.
    GuardaContenedorArchivados(archivo, 57, "12345678Z", "X1234567L");
    EXPECT_FALSE(QFile::exists(xml("D57_2.XML")));
    TClientDataSet releido;
    DefineContenedorArchivados(releido);
    ASSERT_TRUE(CargaContenedor(releido, xml("D57_Arch.XML")));
    EXPECT_EQ(releido.RecordCount(), 3);
}

TEST_F(ContenedoresDNITest, SinArchivoPrevioElSegundoDocumentoAbreUnoNuevoJuntoAlPrincipal)
{
    guarda(0, "X1234567L");
    // The second document is named by first number in Prev, with no archive file present.
    ASSERT_TRUE(QFile::rename(xml("Prev/DX1234567L.XML"), xml("Prev/D12345678Z_2.XML")));
    guarda(0, "12345678Z");

    TClientDataSet archivo;
    DefineContenedorArchivados(archivo);
    // IncorporaDocumento2 fills an archive dataset that was never created and adds the document as
    // row 1.
    ASSERT_TRUE(IncorporaDocumento2(archivo, ArchivoXML_DNI2(0, "12345678Z", "")));
    archivo.First();
    EXPECT_EQ(archivo.FieldByName("Orden")->AsInteger(), 1);

    GuardaContenedorArchivados(archivo, 0, "12345678Z", "");
    EXPECT_TRUE(QFile::exists(xml("Prev/D12345678Z_Arch.XML")));
    EXPECT_FALSE(QFile::exists(xml("Prev/D12345678Z_2.XML")));
    // With the file gone, incorporating it again reports false.
    EXPECT_FALSE(IncorporaDocumento2(archivo, xml("Prev/D12345678Z_2.XML")));
}

} // namespace
