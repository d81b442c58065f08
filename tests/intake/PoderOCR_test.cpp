// The running-text recogniser on a rendered page, and on pages it cannot read.
#include "TestSupport.h"

#include "intake/PoderOCR.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Draws the text in black 64-pixel type, centred on a white 1600×400 page, and saves it as
// poder.jpg at quality 95. A failed save is reported but the path is still returned.
QString PaginaConTexto(const QString& carpeta, const QString& texto)
{
    QImage pagina(1600, 400, QImage::Format_RGB32);
    pagina.fill(Qt::white);
    QPainter pintor(&pagina);
    QFont letra(QStringLiteral("DejaVu Sans"));
    letra.setPixelSize(64);
    pintor.setFont(letra);
    pintor.setPen(Qt::black);
    pintor.drawText(pagina.rect(), Qt::AlignCenter, texto);
    pintor.end();
    const QString fichero = QDir(carpeta).filePath(QStringLiteral("poder.jpg"));
    EXPECT_TRUE(pagina.save(fichero, "JPG", 95));
    return fichero;
}

TEST(PoderOCR, DejaElTextoReconocidoEnUnFichero)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The recogniser is expected to leave its text file directly inside this folder and return
    // that file's path.
    const QString salida = QDir(dir.path()).filePath(QStringLiteral("Scan2PDF"));
    const QString texto =
        TClassPoderOCR({PaginaConTexto(dir.path(), QStringLiteral("PODER ESPECIAL NOTARIO"))}, salida).AnalizaPoder();
    ASSERT_FALSE(texto.isEmpty());
    EXPECT_EQ(QFileInfo(texto).path(), salida);
    const QString leido = QString::fromUtf8(testsupport::readAll(texto));
    // Only the first two words are required, so a misread last word does not fail the test.
    EXPECT_TRUE(leido.contains(QStringLiteral("PODER ESPECIAL"))) << leido.toStdString();
}

// One file is not an image and the other does not exist. No text comes back, and the folder must
// hold nothing but roto.jpg afterwards.
TEST(PoderOCR, SinImagenesLegiblesNoDejaNada)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString roto = QDir(dir.path()).filePath(QStringLiteral("roto.jpg"));
    testsupport::writeText(roto, "no es una imagen");
    EXPECT_TRUE(TClassPoderOCR({roto, QDir(dir.path()).filePath(QStringLiteral("falta.jpg"))}, dir.path())
                    .AnalizaPoder()
                    .isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"roto.jpg"});
}

} // namespace
