/*
 * Tests TQrvICAR, which scans pages through SANE and records readings in a result file. The
 * fixture points SANE at its own configuration with only the "pnm" backend, which serves a picture
 * file as a scan. It also moves XDG_DATA_HOME to a temporary folder so the result file lands
 * there, and puts the old value back on destruction. The tests scan both faces of an invented card
 * and read them back whole, check that a new reading replaces a stale entry for the same image,
 * and check that a missing picture yields no files and no result file.
 */
#include "intake/QrvICAR.h"

#include "TestSupport.h"
#include "identity/DNIStruct.h"
#include "identity/reconocimiento/ReconocedorIdentidad.h"
#include "intake/EscaneadoConICAR.h"
#include "outside/text/Rnumcad.h"
#include "outside/text/Rvarias.h"
#include "tools/documentos-prueba/DocumentosPrueba.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace documentosprueba;

namespace {

// SANE's "pnm" backend serves a picture file as a scan; the result file goes to a temporary data folder.
class QrvICARTest : public ::testing::Test {
protected:
    // The previous XDG_DATA_HOME is read before it is overwritten so the destructor can restore
    // it. The tests expect CargaFuenteZona to succeed.
    QrvICARTest() : anterior_(qgetenv("XDG_DATA_HOME"))
    {
        testsupport::writeText(sane_.filePath("dll.conf"), "pnm\n");
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(sane_.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(datos_.path()));
        EXPECT_TRUE(CargaFuenteZona());
    }
    ~QrvICARTest() override { qputenv("XDG_DATA_HOME", anterior_); }

    // The face on a little white bed, as a grey PNM file.
    QString Pnm(const QString& nombre, const QImage& cara)
    {
        // Adds a 120-pixel white margin on every side. For example, a 300×200 face gives a 540×440
        // sheet with the face drawn at (120,120).
        QImage cama(cara.width() + 240, cara.height() + 240, QImage::Format_Grayscale8);
        cama.fill(255);
        {
            QPainter p(&cama);
            p.drawImage(120, 120, cara);
        }
        const QString ruta = sane_.filePath(nombre);
        EXPECT_TRUE(cama.save(ruta, "PGM"));
        return ruta;
    }

    QTemporaryDir sane_;
    QTemporaryDir datos_;
    QTemporaryDir imagenes_;
    QByteArray anterior_;
};

TEST_F(QrvICARTest, UnaTarjetaLeidaPorSaneSeLeeDeIcarIni)
{
    // A fixed seed gives the same invented document on every run.
    QRandomGenerator azar(7);
    const Documento d = InventaDocumento(Clase::DNINuevo, azar);
    TQrvICAR lector(imagenes_.path(), QStringLiteral("pnm:0"));
    // Each process call scans one sheet, so the files come out in order: the front first, then the
    // face carrying the zone.
    for (const QImage& cara : {DibujaAnverso(d, 300), DibujaCaraConZona(d, 300)}) {
        lector.setOpcionesDispositivo({{"filename", Pnm(QStringLiteral("hoja.pnm"), cara)}});
        ASSERT_TRUE(lector.process()) << lector.error().toStdString();
    }
    ASSERT_EQ(lector.NumeroFicheros(), 2);
    const QString anverso = lector.Ficheros().at(0);
    const QString reverso = lector.Ficheros().at(1);

    // The names have no check digit: this test wants the reader's data, names included, back whole.
    TDNIStruct dni;
    ASSERT_TRUE(EscaneadoConICAR(dni, anverso, reverso));
    EXPECT_EQ(dni.DNI, d.neto);
    EXPECT_EQ(dni.NumeroDocumento, FormateaDNI(d.neto));
    EXPECT_EQ(dni.Apellido1, d.apellidosZona());
    EXPECT_EQ(dni.Nombre, d.nombreZona());
    // A document sex of u'M' is expected as "H", and any other as "M".
    EXPECT_EQ(dni.Sexo, d.sexo == u'M' ? "H" : "M");
    EXPECT_EQ(AQDate(dni.FechaNacimiento), d.nacimiento);
    EXPECT_EQ(AQDate(dni.FechaValidez), d.caducidad);
    EXPECT_EQ(dni.ImagenAnverso, anverso);
    EXPECT_EQ(dni.ImagenReverso, reverso);
    // The back text is the zone lines joined with CRLF.
    EXPECT_EQ(dni.TextoReverso, d.zona.join("\r\n"));
    // What the card prints above its zone, where it was read.
    const DatosImpresos impresos = d.impresosLeidos();
    EXPECT_EQ(dni.Localidad, impresos.localidad);
    EXPECT_EQ(dni.Provincia, impresos.provincia);
    EXPECT_EQ(dni.LocalidadNacimiento, impresos.localidadNacimiento);
    EXPECT_EQ(dni.ProvinciaNacimiento, impresos.provinciaNacimiento);
}

// A recogniser that reads the same zone on every page.
class ReconocedorFijo final : public ReconocedorIdentidad {
public:
    explicit ReconocedorFijo(DatosZona zona) : zona_(std::move(zona)) {}
    DatosZona LeeZona(const QString&, QString*) override { return zona_; }

private:
    DatosZona zona_;
};

TEST_F(QrvICARTest, CadaSesionEmpiezaSinLoQueDejoOtra)
{
    const QString imagen = imagenes_.filePath(QStringLiteral("IMAGEN0001.jpg"));
    // A stale entry for the same image, with another number, surname and address, is written
    // before the session starts.
    testsupport::writeText(FicheroResultadoICAR(),
                           "[" + imagen.toUtf8()
                               + "]\r\nNUM_IDENTI=99999999R\r\n"
                                 "APELLIDOS=DE OTRA PERSONA\r\nDIRECCION=C. VIEJA 1\r\n");
    DatosZona zona;
    zona.reconocido = true;
    zona.clase = ClaseDocumentoZona::Pasaporte;
    zona.neto = QStringLiteral("LHG425421");
    zona.apellidos = QStringLiteral("NUNEZ DEL RIO");
    zona.nombre = QStringLiteral("ZOE");
    zona.nombreDudoso = true;
    zona.nacionalidadDudosa = true;
    ReconocedorFijo reconocedor(zona);
    TQrvICAR lector(imagenes_.path(), QStringLiteral("pnm:0"), &reconocedor);
    // The fixed recogniser supplies a passport zone whatever the image holds.
    ASSERT_TRUE(lector.Reconoce(imagen)) << lector.error().toStdString();

    TDNIStruct dni;
    ASSERT_TRUE(LeeFichero(imagen, dni));
    EXPECT_EQ(dni.DNI, "LHG425421");
    // A Pasaporte zone is expected as document type 4.
    EXPECT_EQ(dni.TipoDocumento, 4);
    EXPECT_EQ(dni.Apellido1, "NUNEZ DEL RIO");
    // The old address is gone, so nothing of the stale entry survives the new reading.
    EXPECT_EQ(dni.Domicilio, "");
    EXPECT_TRUE(dni.NombreDudoso);
    // The name is flagged as doubtful yet kept, while the doubtful nationality comes back empty.
    EXPECT_EQ(dni.Nacionalidad, "");
}

// A picture path that does not exist makes process fail with an error text. No file is counted and
// no result file is written.
TEST_F(QrvICARTest, UnFicheroQueNoEstaNoEsUnaLectura)
{
    TQrvICAR lector(imagenes_.path(), QStringLiteral("pnm:0"));
    lector.setOpcionesDispositivo({{"filename", sane_.filePath(QStringLiteral("no-esta.pnm"))}});
    EXPECT_FALSE(lector.process());
    EXPECT_FALSE(lector.error().isEmpty());
    EXPECT_EQ(lector.NumeroFicheros(), 0);
    EXPECT_FALSE(QFile::exists(FicheroResultadoICAR()));
}

} // namespace
