#include "clients/ContenedoresCliente.h"

#include "clients/BusquedaClientes.h"
#include "identity/DNIStruct.h"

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

TEST_F(ContenedoresClienteTest, UnClienteNuevoGuardaSuContenedorEnPrevYSeCargaAlEncontrarlo)
{
    configuracion().Escribe(Ajuste::ReconocerTodo, "1");
    TDNIStruct r;
    r.NumeroDocumento = "12.345.678-Z";
    r.DNI = "12345678Z";
    r.Nombre = "ANA";
    r.Apellido1 = "GARCIA";
    GuardarArchivoXML_DNI(0, anverso_, {}, r, true);
    EXPECT_TRUE(QFile::exists(xml("Prev/D12345678Z.XML")));
    EXPECT_TRUE(QDir(temporal()).isEmpty()) << "the summary file is deleted";
    EXPECT_FALSE(modulo.CDSImagenesDNI.Active());

    // The client now has code 1; its container is still found under its number.
    ASSERT_TRUE(BuscaClienteEnNorvel("12345678Z"));
    EXPECT_EQ(modulo.CDSClienteCODCLIENTE->AsInteger(), 1);
    QString principal, archivados;
    CargaArchivoXML_DNI(principal, archivados);
    EXPECT_EQ(principal, xml("Prev/D12345678Z.XML"));
    EXPECT_EQ(archivados, "");
    ASSERT_TRUE(modulo.CDSImagenesDNI.Active());
    EXPECT_EQ(modulo.CDSImagenesDNI.RecordCount(), 2);
    modulo.CDSImagenesDNI.First();
    EXPECT_EQ(modulo.CDSImagenesDNI.FieldByName("Contenido")->AsBytes(), "anverso");
    modulo.CDSImagenesDNI.Next();
    EXPECT_EQ(modulo.CDSImagenesDNI.FieldByName("Clase")->AsString(), "FICHA");
    EXPECT_FALSE(modulo.CDSDNIArchivados.Active());

    // Stored again with its code, the container already in "Prev" is the one rewritten.
    GuardarArchivoXML_DNI(1, anverso_, {}, r, true);
    EXPECT_TRUE(QFile::exists(xml("Prev/D12345678Z.XML")));
    EXPECT_EQ(BuscaImagenDNI("12345678Z"), xml("Prev/D12345678Z.XML"));
}

TEST_F(ContenedoresClienteTest, SinSuiteNoSeCargaNada)
{
    writeText(xml("D1.XML"), "x");
    anade(norvel("CLIENTES.DBF"), 1, "12345678Z");
    ASSERT_TRUE(BuscaClienteEnNorvel("12345678Z"));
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
    EXPECT_EQ(BuscaImagenDNI("12.345.678-Z"), xml("D57.XML")) << "returned even when missing";
    EXPECT_EQ(BuscaImagenDNI("00000000T"), xml("D.XML"));
    writeText(xml("Prev/SCN12345678Z.XML"), "x");
    EXPECT_EQ(BuscaImagenDNI("12345678Z"), xml("Prev/SCN12345678Z.XML"));
    writeText(xml("Prev/D12345678Z.XML"), "x");
    EXPECT_EQ(BuscaImagenDNI("12345678Z"), xml("Prev/D12345678Z.XML"));
}

} // namespace
