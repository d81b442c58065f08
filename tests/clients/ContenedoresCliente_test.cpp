/*
 * Checks the per-client image container. GuardarArchivoXML_DNI stores the client first and then
 * writes D<code>.XML in the xml folder, updating the code passed in. CargaArchivoXML_DNI loads
 * into CDSImagenesDNI the container of the record that BuscaClienteEnNorvel left in CDSCliente.
 * BuscaImagenDNI picks which file belongs to a number. The front image sits outside the temporary
 * folder, so the checks that this folder ends empty see only the summary file.
 */
#include "clients/ContenedoresCliente.h"

#include "clients/BusquedaClientes.h"
#include "identity/DNIStruct.h"
#include "outside/text/Rvarias.h"

#include "TablaClientesPrueba.h"
#include "TestSupport.h"

#include <QFile>

using testsupport::readAll;
using testsupport::writeText;

namespace {

class ContenedoresClienteTest : public TablaClientesPrueba {
protected:
    void SetUp() override
    {
        TablaClientesPrueba::SetUp();
        anverso_ = QDir(temporal()).filePath("../anverso.jpg");
        writeText(anverso_, "anverso");
    }
    QString anverso_;
};

TEST_F(ContenedoresClienteTest, UnClienteNuevoGuardaSuContenedorConElCodigoQueRecibeYSeCargaAlEncontrarlo)
{
    configuracion().Escribe(Ajuste::ReconocerTodo, "1");
    TDNIStruct r;
    r.NumeroDocumento = "12.345.678-Z";
    r.DNI = "12345678Z";
    r.Nombre = "ANA";
    r.Apellido1 = "GARCIA";
    int codigo = 0;
    // Code 0 asks for a new client; the table starts empty, so the client receives 1.
    GuardarArchivoXML_DNI(codigo, anverso_, {}, r, true);
    EXPECT_EQ(codigo, 1);
    EXPECT_TRUE(QFile::exists(xml("D1.XML")));
    EXPECT_FALSE(QDir(xml("Prev")).exists());
    EXPECT_TRUE(QDir(temporal()).isEmpty()) << "the summary file is deleted";
    EXPECT_FALSE(modulo.CDSImagenesDNI.Active());

    ASSERT_TRUE(BuscaClienteEnNorvel("12345678Z"));
    EXPECT_EQ(modulo.CDSClienteCODCLIENTE->AsInteger(), 1);
    QString principal, archivados;
    CargaArchivoXML_DNI(principal, archivados);
    EXPECT_EQ(principal, xml("D1.XML"));
    EXPECT_EQ(archivados, "");
    ASSERT_TRUE(modulo.CDSImagenesDNI.Active());
    // Two rows: the front image, then the FICHA entry.
    EXPECT_EQ(modulo.CDSImagenesDNI.RecordCount(), 2);
    modulo.CDSImagenesDNI.First();
    EXPECT_EQ(modulo.CDSImagenesDNI.FieldByName("Contenido")->AsBytes(), "anverso");
    modulo.CDSImagenesDNI.Next();
    EXPECT_EQ(modulo.CDSImagenesDNI.FieldByName("Clase")->AsString(), "FICHA");
    EXPECT_FALSE(modulo.CDSDNIArchivados.Active());
}

// Whatever the number, a stored client's images go under its own code: a client without a number
// has a container, and one "Prev" container of an earlier client with the same number is read for
// that number but never written over.
TEST_F(ContenedoresClienteTest, CadaClienteGuardaSusImagenesBajoSuPropioCodigo)
{
    // 57 already holds 12345678Z, and Prev holds a container under that number.
    anade(norvel("CLIENTES.DBF"), 57, "12345678Z");
    writeText(xml("Prev/D12345678Z.XML"), "del cliente 57");
    // Code 0 stores a new client, so 58, 59 and 60 follow 57, while code 57 updates that client;
    // an empty number and S/N still get a container.
    const struct {
        const char* numero;
        int codigo;
        const char* contenedor;
    } casos[] = {
        {"12345678Z", 0, "D58.XML"}, // a second client with the number of 57
        {"12345678Z", 57, "D57.XML"},
        {"", 0, "D59.XML"},
        {"S/N", 0, "D60.XML"},
    };
    for (const auto& caso : casos) {
        TDNIStruct r;
        r.NumeroDocumento = caso.numero;
        r.DNI = DNI_Neto(caso.numero);
        r.Nombre = "ANA";
        int codigo = caso.codigo;
        GuardarArchivoXML_DNI(codigo, anverso_, {}, r, true);
        // The container name comes from the code the call hands back.
        EXPECT_EQ(xml(QString("D%1.XML").arg(codigo)), xml(caso.contenedor)) << caso.numero;
        EXPECT_TRUE(QFile::exists(xml(caso.contenedor))) << caso.contenedor;
    }
    EXPECT_EQ(readAll(xml("Prev/D12345678Z.XML")), "del cliente 57");
    // 57 plus three new clients.
    EXPECT_EQ(cuentaClientes(), 4u);
}

// The client is stored before its images; when the images then fail, the caller holds the new code,
// so that trying again updates that client instead of adding a second one.
TEST_F(ContenedoresClienteTest, UnFalloTrasElAltaNoInvitaAUnDuplicado)
{
    // A folder under a file cannot be created, so writing the container throws, but only after the
    // client was stored as 1.
    configuracion().Escribe(Ajuste::PathImagenesXML, anverso_ + "/xml"); // under a file: cannot be made
    TDNIStruct r;
    r.DNI = "12345678Z";
    r.Nombre = "ANA";
    int codigo = 0;
    EXPECT_THROW(GuardarArchivoXML_DNI(codigo, anverso_, {}, r, true), std::exception);
    EXPECT_EQ(codigo, 1);
    EXPECT_TRUE(QDir(temporal()).isEmpty()) << "the summary file is deleted";

    configuracion().Escribe(Ajuste::PathImagenesXML, xml());
    // Retrying with the returned code updates client 1 instead of adding another.
    GuardarArchivoXML_DNI(codigo, anverso_, {}, r, true);
    EXPECT_EQ(codigo, 1);
    EXPECT_EQ(cuentaClientes(), 1u);
    EXPECT_TRUE(QFile::exists(xml("D1.XML")));
}

TEST_F(ContenedoresClienteTest, SinSuiteNoSeCargaNada)
{
    writeText(xml("D1.XML"), "x");
    anade(norvel("CLIENTES.DBF"), 1, "12345678Z");
    ASSERT_TRUE(BuscaClienteEnNorvel("12345678Z"));
    // With the suite off, both outputs are cleared even though they held earlier values, and
    // nothing is opened.
    configuracion().Escribe(Ajuste::Norvel, "0");
    QString principal = "antes", archivados = "antes";
    CargaArchivoXML_DNI(principal, archivados);
    EXPECT_EQ(principal, "");
    EXPECT_EQ(archivados, "");
    EXPECT_FALSE(modulo.CDSImagenesDNI.Active());
}

TEST_F(ContenedoresClienteTest, BuscaImagenDNIMiraPrevYDespuesElCodigoDelCliente)
{
    anade(norvel("CLIENTES.DBF"), 57, "12345678Z");
    // The name is built from the client's code even when the file is missing; a number no client
    // holds gives an empty code.
    EXPECT_EQ(BuscaImagenDNI("12.345.678-Z"), xml("D57.XML")) << "returned even when missing";
    EXPECT_EQ(BuscaImagenDNI("00000000T"), xml("D.XML"));
    // A Prev container under the number is preferred to the code's container, and the D one is
    // preferred to the SCN one.
    writeText(xml("Prev/SCN12345678Z.XML"), "x");
    EXPECT_EQ(BuscaImagenDNI("12345678Z"), xml("Prev/SCN12345678Z.XML"));
    writeText(xml("Prev/D12345678Z.XML"), "x");
    EXPECT_EQ(BuscaImagenDNI("12345678Z"), xml("Prev/D12345678Z.XML"));
}

} // namespace
