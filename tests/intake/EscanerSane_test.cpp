/*
 * Checks that EscaneaConSane drives a SANE test device, set up through SanePrueba, and writes each
 * sheet as a JPEG into a temporary folder. The fixture builds each request at 127 dpi aimed at
 * that folder and passes its own cancel flag to every scan. The progress callback can set that
 * flag to stop a feeder batch. The tests cover image formats, file numbering, the feeder, failures
 * and cancelling.
 */
#include "intake/EscanerSane.h"

#include "SanePrueba.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets a new SANE test setup, an empty output folder and a cancel flag that starts
// false.
class EscanerSane : public ::testing::Test {
protected:
    PeticionEscaneo peticion(OrigenHojas origen = OrigenHojas::Plano, const QString& dispositivo = "test:0") const
    {
        // The request carries the device name, 127 as the resolution that the first test checks,
        // the sheet source and the output folder.
        return {dispositivo, 127, origen, imagenes_.path()};
    }
    ResultadoEscaneo escanea(const PeticionEscaneo& p, const AvisoProgreso& progreso = {})
    {
        return EscaneaConSane(p, cancelar_, progreso);
    }

    SanePrueba sane_;
    QTemporaryDir imagenes_;
    // Read by EscaneaConSane while it scans; the cancelling test sets it from inside the progress
    // callback.
    std::atomic_bool cancelar_ = false;
};

bool TieneColor(const QImage& imagen)
{
    // Samples every seventh pixel in both directions. A pixel counts as colour when red and green,
    // or green and blue, differ by more than 40. For example, (200, 100, 100) passes at once,
    // while a grey (128, 128, 128) never does.
    for (int y = 0; y < imagen.height(); y += 7) {
        for (int x = 0; x < imagen.width(); x += 7) {
            const QRgb p = imagen.pixel(x, y);
            if (qAbs(qRed(p) - qGreen(p)) > 40 || qAbs(qGreen(p) - qBlue(p)) > 40)
                return true;
        }
    }
    return false;
}

TEST_F(EscanerSane, OneFlatbedSheetBecomesAColourJpegOfTheRequestedResolution)
{
    struct Caso {
        const char* nombre;
        QByteArray conf;
        QSize tamano;
    };
    // A height of -1 in a case means its height goes unchecked.
    const Caso casos[] = {
        {"8 bits", SanePrueba::kColor, {400, 640}},
        {"16 bits", QByteArray(SanePrueba::kColor) + "depth 16\n", {400, 640}},
        {"three passes", QByteArray(SanePrueba::kColor) + "three-pass true\nthree-pass-order BGR\n", {400, 640}},
        // A hand scanner does not know the height beforehand and is 11 cm wide.
        {"hand scanner", QByteArray(SanePrueba::kColor) + "hand-scanner true\n", {550, -1}},
    };
    for (const Caso& c : casos) {
        // Each case reconfigures the device before its single flatbed scan.
        sane_.configura(c.conf);
        const ResultadoEscaneo r = escanea(peticion());
        ASSERT_TRUE(r.correcto()) << c.nombre << ": " << r.error.toStdString();
        ASSERT_EQ(r.ficheros.size(), 1) << c.nombre;
        QImageReader lector(r.ficheros.front());
        const QImage imagen = lector.read();
        ASSERT_FALSE(imagen.isNull()) << c.nombre;
        EXPECT_EQ(imagen.width(), c.tamano.width()) << c.nombre;
        if (c.tamano.height() > 0) {
            EXPECT_EQ(imagen.height(), c.tamano.height()) << c.nombre;
        }
        // Dots per metre times 0.0254 gives dots per inch: 127 dpi is 5000 dots per metre, and the
        // tolerance of 1 absorbs rounding to whole dots.
        EXPECT_NEAR(imagen.dotsPerMeterX() * 0.0254, 127, 1) << c.nombre;
        EXPECT_TRUE(TieneColor(imagen)) << c.nombre;
        // Removing the file keeps one case's output apart from the next.
        QFile::remove(r.ficheros.front());
    }
}

TEST_F(EscanerSane, NewFilesTakeTheNextFreeImageNumber)
{
    // A file that is already there with an upper-case extension still takes number 7. The two
    // scans then get 8 and 9, with a lower-case extension, and the existing file is left as it
    // was.
    testsupport::writeText(imagenes_.filePath("IMAGEN000007.JPG"), "not ours");
    const ResultadoEscaneo primero = escanea(peticion());
    const ResultadoEscaneo segundo = escanea(peticion());
    ASSERT_TRUE(primero.correcto() && segundo.correcto());
    EXPECT_EQ(QFileInfo(primero.ficheros.value(0)).fileName(), "IMAGEN000008.jpg");
    EXPECT_EQ(QFileInfo(segundo.ficheros.value(0)).fileName(), "IMAGEN000009.jpg");
    EXPECT_EQ(testsupport::readAll(imagenes_.filePath("IMAGEN000007.JPG")), "not ours");
}

TEST_F(EscanerSane, TheFeederScansUntilItIsEmpty)
{
    QList<int> hojasTerminadas;
    // Records a sheet's number each time its progress reaches 100 percent; sheets are numbered
    // from 1.
    const ResultadoEscaneo r = escanea(peticion(OrigenHojas::Alimentador), [&](int hoja, int porCiento) {
        if (porCiento == 100)
            hojasTerminadas << hoja;
    });
    ASSERT_TRUE(r.correcto()) << r.error.toStdString();
    // The test device's feeder holds ten sheets.
    EXPECT_EQ(r.ficheros.size(), 10);
    EXPECT_EQ(hojasTerminadas, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    for (const QString& fichero : r.ficheros)
        EXPECT_FALSE(QImageReader(fichero).read().isNull()) << fichero.toStdString();
}

// A sheet failing half-way is tried through the batch program (see VelmoraLote_test.cpp): SANE's test
// backend leaks its read buffer then, and only a separate process can leave that leak unchecked.
TEST_F(EscanerSane, FailuresNameTheDeviceAndTheStatus)
{
    struct Caso {
        const char* nombre;
        QByteArray conf;
        QString dispositivo;
        QStringList partes;
    };
    // A name of only spaces counts as no scanner configured at all.
    const Caso casos[] = {
        {"missing device", SanePrueba::kColor, "nodevice:0", {"«nodevice:0»", "abrirse", "Invalid argument"}},
        {"nothing configured", SanePrueba::kColor, "  ", {"No hay ningún escáner configurado"}},
    };
    for (const Caso& c : casos) {
        sane_.configura(c.conf);
        const ResultadoEscaneo r = escanea(peticion(OrigenHojas::Plano, c.dispositivo));
        EXPECT_FALSE(r.correcto()) << c.nombre;
        for (const QString& parte : c.partes)
            EXPECT_TRUE(r.error.contains(parte)) << c.nombre << ": " << r.error.toStdString();
        EXPECT_TRUE(r.ficheros.isEmpty()) << c.nombre;
        // After a failure the output folder must hold no file at all.
        EXPECT_TRUE(QDir(imagenes_.path()).isEmpty()) << c.nombre << ": no half-written or reserved file left";
    }
}

TEST_F(EscanerSane, CancellingKeepsTheSheetsAlreadyWritten)
{
    // Cancelled between sheets: the test backend leaks the buffer of a sheet cancelled half-way.
    const ResultadoEscaneo r = escanea(peticion(OrigenHojas::Alimentador), [&](int hoja, int porCiento) {
        // The flag is raised only once the second sheet is complete, so the scan stops between
        // sheets.
        if (hoja == 2 && porCiento == 100)
            cancelar_ = true;
    });
    EXPECT_TRUE(r.cancelado);
    // A cancelled batch still counts as correct and keeps the two finished files.
    EXPECT_TRUE(r.correcto());
    EXPECT_EQ(r.ficheros.size(), 2);
    EXPECT_EQ(QDir(imagenes_.path()).entryList(QDir::Files).size(), 2);
}

} // namespace
