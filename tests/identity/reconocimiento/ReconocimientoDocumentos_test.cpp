/*
 * End-to-end tests of the card and passport readers. Each test invents a document with a
 * fixed-seed generator and draws one face at a chosen resolution. It runs that face through a
 * simulated scan, saves the result in a temporary folder, and hands the path to TClassDNIOCR,
 * TClassDNINuevosOCR or TClassPasaporteOCR. Analiza fills a TDNIStruct and returns a
 * LecturaIdentidad, whose reconocido flag, zone lines and error text are checked against what was
 * drawn.
 */
#include "identity/reconocimiento/ClassDNIOCR.h"

#include "identity/DNIStruct.h"
#include "outside/text/Rnumcad.h"
#include "tools/documentos-prueba/DocumentosPrueba.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace documentosprueba;

namespace {

class ReconocimientoDocumentos : public ::testing::Test {
protected:
    // Every test draws document faces, so the whole suite stops here if the zone font does not
    // load.
    static void SetUpTestSuite() { ASSERT_TRUE(CargaFuenteZona()); }

    // Writes the bytes into the temporary folder and returns the path even when opening failed;
    // that failure is only reported. Reusing a name overwrites the earlier file.
    QString Escribe(const QString& nombre, const QByteArray& bytes)
    {
        const QString ruta = carpeta_.filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ruta;
    }

    QString Escanea(const QString& nombre, const QImage& cara, const Escaneo& escaneo)
    {
        return Escribe(nombre, EscaneaEnCama(cara, escaneo, azar_));
    }

    QTemporaryDir carpeta_;
    // A fixed seed makes the invented documents and the scan noise repeat from run to run.
    QRandomGenerator azar_{2024};
};

// The record must hold the zone's net number, surnames and name, with sex 'M' stored as "H" and
// any other as "M". The dates must match after AQDate conversion.
void ComparaConDocumento(const TDNIStruct& dni, const Documento& d)
{
    EXPECT_EQ(dni.DNI, d.neto);
    EXPECT_EQ(dni.Apellido1, d.apellidosZona());
    EXPECT_EQ(dni.Nombre, d.nombreZona());
    EXPECT_EQ(dni.Sexo, d.sexo == u'M' ? "H" : "M");
    EXPECT_EQ(AQDate(dni.FechaNacimiento), d.nacimiento);
    EXPECT_EQ(AQDate(dni.FechaValidez), d.caducidad);
}

TEST_F(ReconocimientoDocumentos, TarjetasYPasaporteEscaneados)
{
    struct Caso {
        Clase clase;
        int tipo;
        Escaneo escaneo;
    } casos[] = {
        {Clase::DNIAntiguo, 1, {300, 2.5, false, true, 1, 4, false, 60}},
        {Clase::DNINuevo, 1, {200, -3.0, false, false, 0, 6, true, 40}},
        {Clase::NIE, 3, {300, 0.5, true, false, 0, 3, false, 80}},
        {Clase::Pasaporte, 4, {300, -1.5, true, true, 1, 2, false, 70}},
    };
    for (const Caso& c : casos) {
        const Documento d = InventaDocumento(c.clase, azar_);
        const QString imagen = Escanea(QStringLiteral("cara.jpg"), DibujaCaraConZona(d, c.escaneo.ppp), c.escaneo);
        TDNIStruct dni;
        // Passports go through TClassPasaporteOCR and cards through TClassDNINuevosOCR. Both kinds
        // of DNI must give document type 1, the NIE 3 and the passport 4.
        const LecturaIdentidad lectura = c.clase == Clase::Pasaporte ? TClassPasaporteOCR({imagen}).Analiza(dni)
                                                                     : TClassDNINuevosOCR({imagen}).Analiza(dni);
        ASSERT_TRUE(lectura.reconocido) << d.zona.join('|').toStdString() << " / "
                                        << lectura.zona.lineas.join('|').toStdString();
        EXPECT_EQ(lectura.zona.lineas, d.zona);
        EXPECT_EQ(dni.TipoDocumento, c.tipo);
        ComparaConDocumento(dni, d);
        // The scanned path is kept as the front image of a passport but as the back image of a
        // card.
        EXPECT_EQ(c.clase == Clase::Pasaporte ? dni.ImagenAnverso : dni.ImagenReverso, imagen);
    }
}

TEST_F(ReconocimientoDocumentos, LasCarasDeUnaTarjetaSeReconocenEnCualquierOrden)
{
    const Documento d = InventaDocumento(Clase::DNIAntiguo, azar_);
    const Escaneo escaneo{300, 1.0, false, false, 0, 2, false, 85};
    const QString anverso = Escanea(QStringLiteral("a.jpg"), DibujaAnverso(d, 300), escaneo);
    const QString reverso = Escanea(QStringLiteral("r.jpg"), DibujaCaraConZona(d, 300), escaneo);
    // Whichever order the two faces come in, the reader must assign each to its own side and keep
    // the zone lines joined by CRLF as TextoReverso.
    for (const QStringList& orden : {QStringList{anverso, reverso}, QStringList{reverso, anverso}}) {
        TDNIStruct dni;
        ASSERT_TRUE(TClassDNIOCR(orden).Analiza(dni).reconocido);
        ComparaConDocumento(dni, d);
        EXPECT_EQ(dni.ImagenAnverso, anverso);
        EXPECT_EQ(dni.ImagenReverso, reverso);
        EXPECT_EQ(dni.TextoReverso, d.zona.join("\r\n"));
    }
}

// The fields printed above a card's zone, the card laid either way up.
TEST_F(ReconocimientoDocumentos, LosCamposImpresosDeLaTarjeta)
{
    struct Caso {
        Clase clase;
        Escaneo escaneo;
    } casos[] = {
        {Clase::DNINuevo, {300, 1.0, false, false, 0, 2, false, 85}},
        {Clase::NIE, {300, -0.5, true, false, 0, 2, false, 85}},
    };
    for (const Caso& c : casos) {
        const Documento d = InventaDocumento(c.clase, azar_);
        const QString imagen = Escanea(QStringLiteral("r.jpg"), DibujaCaraConZona(d, 300), c.escaneo);
        TDNIStruct dni;
        ASSERT_TRUE(TClassDNINuevosOCR({imagen}).Analiza(dni).reconocido);
        // Each field read right or left empty, never wrong; most of them read.
        const DatosImpresos e = d.impresosLeidos();
        // Each read field is paired with what the drawn face prints, as impresosLeidos gives it.
        const std::pair<QString, QString> campos[] = {{dni.Domicilio, e.domicilio},
                                                      {dni.Localidad, e.localidad},
                                                      {dni.Provincia, e.provincia},
                                                      {dni.LocalidadNacimiento, e.localidadNacimiento},
                                                      {dni.ProvinciaNacimiento, e.provinciaNacimiento},
                                                      {dni.Padre, e.padre},
                                                      {dni.Madre, e.madre}};
        int leidos = 0;
        int impresos = 0;
        for (const auto& [leido, esperado] : campos) {
            EXPECT_TRUE(leido.isEmpty() || leido == esperado) << leido.toStdString();
            leidos += leido.isEmpty() ? 0 : 1;
            impresos += esperado.isEmpty() ? 0 : 1;
        }
        // At most two printed fields may be left unread.
        EXPECT_GE(leidos, impresos - 2);
    }
}

TEST_F(ReconocimientoDocumentos, SinZonaNoSeReconoceNada)
{
    const Documento d = InventaDocumento(Clase::DNINuevo, azar_);
    // Three inputs without a readable zone: a scanned front face, a blank white PNG, and a .jpg
    // file holding no decodable image.
    const QString soloAnverso = Escanea(QStringLiteral("a.jpg"), DibujaAnverso(d, 300), {});
    QImage blanca(800, 600, QImage::Format_Grayscale8);
    blanca.fill(255);
    const QString vacia = carpeta_.filePath(QStringLiteral("blanca.png"));
    ASSERT_TRUE(blanca.save(vacia));
    const QString rota = Escribe(QStringLiteral("rota.jpg"), "\xFF\xD8\xFF no es una imagen");
    for (const QString& imagen : {soloAnverso, vacia, rota}) {
        TDNIStruct dni;
        const LecturaIdentidad lectura = TClassDNINuevosOCR({imagen}).Analiza(dni);
        EXPECT_FALSE(lectura.reconocido);
        EXPECT_TRUE(dni.DNI.isEmpty());
        EXPECT_EQ(dni.ImagenAnverso, imagen);
        // Only the undecodable file must produce error text; the other two fail with an empty
        // error. In all three, the path still lands in ImagenAnverso and DNI stays empty.
        EXPECT_EQ(lectura.error.isEmpty(), imagen != rota) << lectura.error.toStdString();
    }
}

} // namespace
