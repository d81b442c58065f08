/*
 * Exercises the picture routines on files in a temporary folder: lossless quarter turns of JPEG
 * files, scaled loading and thumbnails, saving by extension, pixel edits, PDF pages written as
 * JPEG files, and the modal viewer. Most tests build a noisy picture with a red block in its
 * top-left corner, then ask which corner is red, so that a turn, a mirror or a crop shows without
 * comparing every pixel. The Rimagen fixture owns the folder; its helpers write into it and return
 * the full path.
 */
#include "outside/images/Rimagen.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Qt PDF 6.4 leaks a few hundred bytes inside its PDF engine for every damaged PDF it is asked to
// open; that leak is not ours, so it is kept out of the leak report while such a file is opened.
struct DamagedPdfLeakIgnored {
#if defined(__SANITIZE_ADDRESS__)
    // Leak checking is off from this member's construction to its destruction, so a test that
    // declares one keeps it off for the rest of its body.
    __lsan::ScopedDisabler disabler;
#endif
};

// A noisy picture (so that any re-compression shows in its pixels) with a red block in its
// top-left corner (so that a turn shows where that corner went).
QImage cornerPicture(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            // Bits 16 and up, taken modulo 64, give 0 to 63, so the channels stay within 40..103,
            // 90..153 and 150..213 and never pass for red in isRed.
            const int noise = static_cast<int>((seed >> 16) % 64);
            image.setPixel(x, y, qRgb(40 + noise, 90 + noise, 150 + noise));
        }
    }
    // The block is a quarter of each side: for 320 x 240 it is 80 x 60, which holds the sample
    // taken four pixels in from the corner.
    QPainter(&image).fillRect(QRect(0, 0, size.width() / 4, size.height() / 4), Qt::red);
    return image;
}

bool isRed(QRgb pixel)
{
    // Loose thresholds, because JPEG compression moves pure red a little.
    return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

QRgb pixelNear(const QImage& image, Corner corner)
{
    const int inset = 4;
    const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
    const bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
    return image.pixel(right ? image.width() - 1 - inset : inset, bottom ? image.height() - 1 - inset : inset);
}

// The one corner of the four that is red.
std::optional<Corner> redCorner(const QImage& image)
{
    std::optional<Corner> found;
    for (Corner corner : {Corner::TopLeft, Corner::TopRight, Corner::BottomLeft, Corner::BottomRight}) {
        if (!isRed(pixelNear(image, corner)))
            continue;
        // A second red corner makes the answer empty, as no red corner does, so the caller's
        // comparison fails instead of picking one.
        if (found)
            return std::nullopt;
        found = corner;
    }
    return found;
}

class Rimagen : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // Quality 85 is lossy, so tests compare against the picture decoded back from this file, not
    // against the image passed in.
    QString writeJpeg(const QString& name, const QImage& image) const
    {
        QImageWriter writer(path(name), "jpg");
        writer.setQuality(85);
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return path(name);
    }

    QString writeBytes(const QString& name, const QByteArray& bytes) const
    {
        testsupport::writeText(path(name), bytes);
        return path(name);
    }

    // Pages of 5 x 7 inches; the first is black, the second white.
    QString writePdf(const QString& name, int pages) const
    {
        QPdfWriter writer(path(name));
        // 360 x 504 points is 5 x 7 inches at 72 points per inch; with no margins, the black fill
        // covers the whole first page and later pages stay unpainted.
        writer.setPageSize(QPageSize(QSizeF(360, 504), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        painter.fillRect(QRect(QPoint(), QSize(writer.width(), writer.height())), Qt::black);
        for (int page = 1; page < pages; ++page)
            writer.newPage();
        // Ending the painter finishes the PDF file before its path is handed back.
        painter.end();
        return path(name);
    }

    QStringList filesInDir() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
};

// --- Lossless rotation of JPEG files ---------------------------------------------------------

struct TurnCase {
    // Positive angles turn to the left: 90 sends the top-left corner to the bottom-left.
    int grados;
    bool swapsSides;
    Corner corner; // where the red top-left corner ends up
};

class GiraImagenJPGTurns : public Rimagen, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(GiraImagenJPGTurns, MovesTheCornerAndSwapsTheSides)
{
    const TurnCase& c = GetParam();
    const QString file = writeJpeg("giro.jpg", cornerPicture({320, 240}));
    QString error;
    ASSERT_TRUE(GiraImagenJPG(file, c.grados, &error)) << error.toStdString();
    const QImage turned(file);
    EXPECT_EQ(turned.size(), c.swapsSides ? QSize(240, 320) : QSize(320, 240));
    EXPECT_EQ(redCorner(turned), c.corner);
}

// -90 and 270 are the same right turn, 450 wraps round to 90, and 360 leaves the picture as it
// was.
INSTANTIATE_TEST_SUITE_P(Angles, GiraImagenJPGTurns,
                         ::testing::Values(TurnCase{90, true, Corner::BottomLeft}, // to the left
                                           TurnCase{270, true, Corner::TopRight},  // to the right
                                           TurnCase{-90, true, Corner::TopRight},
                                           TurnCase{180, false, Corner::BottomRight},
                                           TurnCase{450, true, Corner::BottomLeft},
                                           TurnCase{360, false, Corner::TopLeft}));

TEST_F(Rimagen, FourQuarterTurnsGiveBackTheSamePixelsBecauseNothingIsRecompressed)
{
    const QString file = writeJpeg("cuatro.jpg", cornerPicture({320, 240}));
    const QImage original(file);
    // Because of the noise, any decode and re-encode would change pixels, so equality after a full
    // circle shows the turns worked on the compressed data.
    for (int turn = 0; turn < 4; ++turn)
        ASSERT_TRUE(GiraImagenJPG(file, 90));
    EXPECT_EQ(QImage(file), original);

    ASSERT_TRUE(GiraImagenJPG(file, 90));
    ASSERT_TRUE(GiraImagenJPG(file, 270));
    EXPECT_EQ(QImage(file), original);
}

TEST_F(Rimagen, PartialEdgeBlocksAreTrimmedOnlyWhereTheyWouldLandInside)
{
    // 4:2:0 blocks are 16 x 16: the right strip of 1 pixel cannot be turned to the left losslessly.
    const QString file = writeJpeg("borde.jpg", cornerPicture({321, 243}));
    QString error;
    ASSERT_TRUE(GiraImagenJPG(file, 90, &error)) << error.toStdString();
    const QImage left(file);
    // 321 = 20 x 16 + 1 and 243 = 15 x 16 + 3. A left turn sends the right strip to the top,
    // inside the picture, so it is dropped and the height becomes 320. The bottom strip goes to
    // the right edge, where a partial block can stay, so 243 is kept as the width.
    EXPECT_EQ(left.size(), QSize(243, 320));
    EXPECT_EQ(redCorner(left), Corner::BottomLeft);

    // Now both sides fit whole blocks where it matters, so turning back is perfect.
    const QImage beforeBack(file);
    // The partial blocks now sit on the right edge; the right turn moves them to the bottom and
    // the left turn brings them back to the right, both edges, so nothing is dropped.
    ASSERT_TRUE(GiraImagenJPG(file, 270));
    ASSERT_TRUE(GiraImagenJPG(file, 90));
    EXPECT_EQ(QImage(file), beforeBack);
}

TEST_F(Rimagen, BadJpegFilesAreNotTurnedAndStayAsTheyWere)
{
    const QByteArray jpeg = testsupport::readAll(writeJpeg("bueno.jpg", cornerPicture({320, 240})));

    struct Case {
        QString name;
        QByteArray bytes;
        int grados;
    };
    // The cases are half a file, garbage after the start marker, a PNG behind a .jpg name, and a
    // sound JPEG with an angle that is not a right angle.
    const QList<Case> cases = {
        {"truncado.jpg", jpeg.left(jpeg.size() / 2), 90},
        {"basura.jpg", QByteArray("\xFF\xD8\xFF") + " garbage garbage garbage", 90},
        {"png.jpg", QByteArray("\x89PNG\r\n\x1A\n") + " not really", 180},
        {"angulo.jpg", jpeg, 45},
    };
    for (const Case& c : cases) {
        const QString file = writeBytes(c.name, c.bytes);
        QString error;
        EXPECT_FALSE(GiraImagenJPG(file, c.grados, &error)) << c.name.toStdString();
        // Each error names the file, and the bytes on disk stay exactly as written.
        EXPECT_TRUE(error.contains(c.name)) << error.toStdString();
        EXPECT_EQ(testsupport::readAll(file), c.bytes) << c.name.toStdString();
    }
    QString error;
    EXPECT_FALSE(GiraImagenJPG(path("no-existe.jpg"), 90, &error));
    EXPECT_TRUE(error.contains("no-existe.jpg"));
    EXPECT_FALSE(QFile::exists(path("no-existe.jpg")));
}

// --- Loading scaled --------------------------------------------------------------------------

struct FitCase {
    QString kind; // "jpg" decoded by libturbojpeg, "png" read by Qt
    QSize picture;
    QSize box;
    QSize expected;
};

class CargaJPGProporcionadoFits : public Rimagen, public ::testing::WithParamInterface<FitCase> {};

TEST_P(CargaJPGProporcionadoFits, FitsTheBoxKeepingProportionsAndTheCorner)
{
    const FitCase& c = GetParam();
    const QString file = path("foto." + c.kind);
    ASSERT_TRUE(cornerPicture(c.picture).save(file));
    QString error;
    const QImage loaded = CargaJPGProporcionado(file, c.box, &error);
    ASSERT_FALSE(loaded.isNull()) << error.toStdString();
    EXPECT_EQ(loaded.size(), c.expected);
    EXPECT_EQ(redCorner(loaded), Corner::TopLeft);
}

// 1600 x 1200 into 400 x 100: the height limits, and 100 / 1200 x 1600 = 133.3 gives 133 x 100.
// 1200 x 1700 into 325 x 212 gives 149.6, shown as 149. 100 x 50 is enlarged to fill the box.
INSTANTIATE_TEST_SUITE_P(Boxes, CargaJPGProporcionadoFits,
                         ::testing::Values(FitCase{"jpg", {1600, 1200}, {200, 200}, {200, 150}},
                                           FitCase{"jpg", {1600, 1200}, {400, 100}, {133, 100}},
                                           FitCase{"jpg", {1200, 1700}, {325, 212}, {149, 212}},
                                           FitCase{"jpg", {100, 50}, {400, 400}, {400, 200}}, // enlarged
                                           FitCase{"png", {600, 300}, {300, 300}, {300, 150}}));

TEST_F(Rimagen, CargaMiniaturaNeverEnlargesAndGivesTheFirstPageOfAPdf)
{
    const QSize box(200, 200);
    const QString small = writeJpeg("pequena.jpg", cornerPicture({120, 90}));
    // Unlike CargaJPGProporcionado, a picture smaller than the box keeps its own size.
    EXPECT_EQ(CargaMiniatura(small, box).imagen.size(), QSize(120, 90));
    const QString large = writeJpeg("grande.jpg", cornerPicture({2500, 3500}));
    const QImage thumbnail = CargaMiniatura(large, box).imagen;
    // 2500 x 3500 in 200 x 200: 200 / 3500 x 2500 = 142.9, shown as 142 wide.
    EXPECT_EQ(thumbnail.size(), QSize(142, 200));
    EXPECT_EQ(redCorner(thumbnail), Corner::TopLeft);

    // A PDF's thumbnail is its first page, fitted to the box with the same 5 : 7 proportion as the
    // picture above.
    const ImagenAcotada pdf = CargaMiniatura(writePdf("nota.pdf", 2), box);
    const QImage& page = pdf.imagen;
    ASSERT_FALSE(page.isNull()) << pdf.motivo.toStdString();
    EXPECT_EQ(page.size(), QSize(142, 200));   // 5 x 7 inches
    EXPECT_LT(qGray(page.pixel(70, 100)), 40); // the black first page, not the white second one
}

TEST_F(Rimagen, DamagedPicturesGiveANullImageAndAReason)
{
    const QByteArray jpeg = testsupport::readAll(writeJpeg("bueno.jpg", cornerPicture({320, 240})));
    const QList<QPair<QString, QByteArray>> cases = {
        {"cabecera.jpg", jpeg.left(40)},
        {"basura.jpg", QByteArray("\xFF\xD8\xFF") + " garbage garbage garbage"},
        {"texto.png", "just some text"},
        {"vacio.jpg", QByteArray()},
    };
    for (const auto& [name, bytes] : cases) {
        QString error;
        EXPECT_TRUE(CargaJPGProporcionado(writeBytes(name, bytes), {200, 200}, &error).isNull()) << name.toStdString();
        EXPECT_TRUE(error.contains(name)) << error.toStdString();
        // Damage is not a rejection: rechazada stays false, and the thumbnail only carries a
        // reason naming the file.
        const ImagenAcotada miniatura = CargaMiniatura(path(name), {200, 200});
        EXPECT_TRUE(miniatura.imagen.isNull()) << name.toStdString();
        EXPECT_FALSE(miniatura.rechazada) << name.toStdString();
        EXPECT_TRUE(miniatura.motivo.contains(name)) << miniatura.motivo.toStdString();
    }
    QString error;
    EXPECT_TRUE(CargaJPGProporcionado(path("no-existe.jpg"), {200, 200}, &error).isNull());
    EXPECT_TRUE(error.contains("no-existe.jpg"));
    // A box with zero width gives a null image, even for a good picture.
    EXPECT_TRUE(CargaJPGProporcionado(path("bueno.jpg"), {0, 200}).isNull());
    // Declared just before the damaged PDF, so leak checking is off only for the rest of this
    // test.
    const DamagedPdfLeakIgnored ignored;
    EXPECT_TRUE(CargaMiniatura(writeBytes("roto.pdf", "%PDF-1.4 broken"), {200, 200}).imagen.isNull());
}

TEST_F(Rimagen, AJpegCutShortStillShowsWhatArrived)
{
    // A scan whose end is missing is shown as every viewer shows it, not refused.
    const QByteArray jpeg = testsupport::readAll(writeJpeg("bueno.jpg", cornerPicture({320, 240})));
    // Two thirds of the bytes still give the full 320 x 240, and the top rows holding the red
    // block arrived.
    const QImage loaded = CargaJPGProporcionado(writeBytes("corto.jpg", jpeg.left(jpeg.size() * 2 / 3)), {320, 240});
    ASSERT_EQ(loaded.size(), QSize(320, 240));
    EXPECT_EQ(redCorner(loaded), Corner::TopLeft);
}

// --- Saving ----------------------------------------------------------------------------------

TEST_F(Rimagen, GuardaImagenEnWritesTheFormatOfTheExtension)
{
    // FormateaImagen gives RGB888, so the PNG read back is converted to that format before the
    // exact comparison a lossless format allows.
    const QImage picture = FormateaImagen(cornerPicture({64, 48}));
    ASSERT_TRUE(GuardaImagenEn(picture, path("copia.png")));
    EXPECT_EQ(QImage(path("copia.png")).convertToFormat(QImage::Format_RGB888), picture);
    // An upper-case extension still picks JPEG, as the FF D8 start marker shows.
    ASSERT_TRUE(GuardaImagenEn(picture, path("copia.JPG")));
    EXPECT_TRUE(testsupport::readAll(path("copia.JPG")).startsWith("\xFF\xD8"));
    EXPECT_EQ(QImage(path("copia.JPG")).size(), picture.size());
}

TEST_F(Rimagen, GuardaImagenEnFailsWithoutTouchingTheOldFile)
{
    const QImage picture = cornerPicture({64, 48});
    const QString existing = writeBytes("previa.xyz", "old contents");
    QString error;
    // An extension with no known format fails and leaves the old contents.
    EXPECT_FALSE(GuardaImagenEn(picture, existing, &error));
    EXPECT_TRUE(error.contains("previa.xyz"));
    EXPECT_EQ(testsupport::readAll(existing), "old contents");

    const QString jpg = writeBytes("previa.jpg", "old contents");
    // A null image fails too; only the file is checked here, not the error text.
    EXPECT_FALSE(GuardaImagenEn(QImage(), jpg, &error));
    EXPECT_EQ(testsupport::readAll(jpg), "old contents");
    EXPECT_FALSE(GuardaImagenEn(picture, path("falta/carpeta.jpg"), &error));
    EXPECT_TRUE(error.contains("carpeta.jpg"));
}

// --- Edits of the client window --------------------------------------------------------------

TEST_F(Rimagen, FormateaImagenGivesRgbOnWhitePaper)
{
    QImage transparent(4, 4, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    transparent.setPixel(1, 1, qRgba(255, 0, 0, 255));
    const QImage formatted = FormateaImagen(transparent);
    // Transparent pixels come out white, as on paper, and the result has no alpha channel.
    EXPECT_EQ(formatted.format(), QImage::Format_RGB888);
    EXPECT_EQ(formatted.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(formatted.pixel(1, 1), qRgb(255, 0, 0));

    QImage grey(4, 4, QImage::Format_Grayscale8);
    grey.fill(qRgb(77, 77, 77));
    EXPECT_EQ(FormateaImagen(grey).pixel(2, 2), qRgb(77, 77, 77));
    EXPECT_TRUE(FormateaImagen(QImage()).isNull());
}

TEST_F(Rimagen, CanalesMovesEveryChannelByTheLevelAroundTheMiddle)
{
    // Odd width: the row padding of a 24-bit picture must stay out of the way.
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(10, 100, 250));
    // Level 128 changes nothing; any other level adds level - 128 to each channel and clamps to
    // 0..255. 138 adds 10 (250 clamps to 255), 255 adds 127, and 0 subtracts 128 (250 becomes
    // 122). Levels outside 0..255 act like the nearest end.
    const struct {
        int nivel;
        QRgb expected;
    } cases[] = {
        {128, qRgb(10, 100, 250)},  {138, qRgb(20, 110, 255)}, {255, qRgb(137, 227, 255)},
        {300, qRgb(137, 227, 255)}, {0, qRgb(0, 0, 122)},      {-5, qRgb(0, 0, 122)},
    };
    for (const auto& c : cases) {
        const QImage adjusted = Canales(picture, c.nivel);
        EXPECT_EQ(adjusted.size(), picture.size());
        EXPECT_EQ(adjusted.pixel(2, 1), c.expected) << c.nivel;
        // (2, 1) is the last pixel of the last row, reached after stepping over every row's
        // padding; (0, 0) is the first.
        EXPECT_EQ(adjusted.pixel(0, 0), c.expected) << c.nivel;
    }
}

TEST_F(Rimagen, RotateScanline90TurnsByRightAnglesOnly)
{
    // a b c        turned left: c f      turned right: d a
    // d e f                     b e                    e b
    //                           a d                    f c
    QImage picture(3, 2, QImage::Format_RGB32);
    const QRgb a = qRgb(1, 0, 0), b = qRgb(2, 0, 0), c = qRgb(3, 0, 0), d = qRgb(4, 0, 0), e = qRgb(5, 0, 0),
               f = qRgb(6, 0, 0);
    const QRgb cells[2][3] = {{a, b, c}, {d, e, f}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.setPixel(x, y, cells[y][x]);

    // 90 turns left, as in GiraImagenJPG: the right column c f becomes the top row.
    const QImage left = RotateScanline90(picture, 90);
    ASSERT_EQ(left.size(), QSize(2, 3));
    EXPECT_EQ(left.pixel(0, 0), c);
    EXPECT_EQ(left.pixel(1, 0), f);
    EXPECT_EQ(left.pixel(0, 2), a);

    for (int grados : {270, -90}) {
        const QImage right = RotateScanline90(picture, grados);
        ASSERT_EQ(right.size(), QSize(2, 3));
        EXPECT_EQ(right.pixel(0, 0), d);
        EXPECT_EQ(right.pixel(1, 0), a);
        EXPECT_EQ(right.pixel(1, 2), c);
    }
    const QImage half = RotateScanline90(picture, 180);
    EXPECT_EQ(half.pixel(0, 0), f);
    EXPECT_EQ(half.pixel(2, 1), a);
    // A left turn and a right turn cancel, and 360 gives the same picture back.
    EXPECT_EQ(RotateScanline90(RotateScanline90(picture, 90), 270), picture);
    EXPECT_EQ(RotateScanline90(picture, 360), picture);
    EXPECT_TRUE(RotateScanline90(picture, 45).isNull());
}

// --- PDF pages to JPEG files -----------------------------------------------------------------

TEST_F(Rimagen, ConvierteAJPGReplacesEachPdfByItsPagesAndKeepsOtherFiles)
{
    const QString pdf = writePdf("nota.pdf", 2);
    const QString photo = writeJpeg("foto.jpg", cornerPicture({64, 48}));
    const QString out = path("paginas");
    QString error;
    // Each PDF is replaced, at its place in the list, by its pages, named after it with _1, _2 in
    // the output folder. The JPEG passes through with its own path. The last argument is the
    // resolution in dots per inch.
    const QStringList converted = ConvierteAJPG({pdf, photo}, out, &error, 100);
    ASSERT_EQ(converted, QStringList({out + "/nota_1.jpg", out + "/nota_2.jpg", photo})) << error.toStdString();
    const QImage first(converted[0]);
    const QImage second(converted[1]);
    EXPECT_EQ(first.size(), QSize(500, 700)); // 5 x 7 inches at 100 dpi
    EXPECT_EQ(second.size(), QSize(500, 700));
    EXPECT_LT(qGray(first.pixel(250, 350)), 40);
    EXPECT_GT(qGray(second.pixel(250, 350)), 215); // an empty page is white paper, not black
}

TEST_F(Rimagen, ConviertePDFAJPGNeverReplacesAnExistingFile)
{
    const QString pdf = writePdf("nota.pdf", 1);
    const QString taken = writeBytes("nota_1.jpg", "someone else's");
    // With no output folder, the pages go next to the PDF; since nota_1.jpg is taken, _2 is
    // appended instead of overwriting it.
    const QStringList pages = ConviertePDFAJPG(pdf, QString(), 50);
    ASSERT_EQ(pages, QStringList{path("nota_1_2.jpg")});
    EXPECT_EQ(testsupport::readAll(taken), "someone else's");
}

TEST_F(Rimagen, ABadPdfFailsTheWholeListAndLeavesNoPagesBehind)
{
    const QString good = writePdf("buena.pdf", 2);
    const QString broken = writeBytes("rota.pdf", "%PDF-1.4\nthis is not a pdf body");
    const QStringList before = filesInDir();
    QString error;
    const DamagedPdfLeakIgnored ignored;
    // One bad PDF empties the whole result, and the pages already written for the good one are
    // removed, so the folder lists the same files as before.
    EXPECT_TRUE(ConvierteAJPG({good, broken}, QString(), &error, 50).isEmpty());
    EXPECT_TRUE(error.contains("rota.pdf")) << error.toStdString();
    EXPECT_EQ(filesInDir(), before);

    EXPECT_TRUE(ConvierteAJPG({path("falta.pdf")}, QString(), &error).isEmpty());
    EXPECT_TRUE(error.contains("falta.pdf"));
    // A resolution of 0 gives no pages and writes nothing.
    EXPECT_TRUE(ConviertePDFAJPG(good, QString(), 0, &error).isEmpty());
    EXPECT_EQ(filesInDir(), before);
}

// --- Viewer ----------------------------------------------------------------------------------

TEST_F(Rimagen, VerImagenShowsThePictureAtFullSizeInAModalWindow)
{
    const QString file = writeJpeg("ver.jpg", cornerPicture({300, 200}));
    QSize shown;
    bool wasModal = false;
    // VerImagen runs a modal window and returns only once it closes. This zero-delay timer fires
    // while the window is open: it reads the size of the pixmap on the label named
    // ImagenTamanoReal, then closes the window so the test can go on.
    QTimer::singleShot(0, [&] {
        QWidget* viewer = QApplication::activeModalWidget();
        ASSERT_NE(viewer, nullptr);
        wasModal = true;
        if (auto* label = viewer->findChild<QLabel*>("ImagenTamanoReal"))
            shown = label->pixmap().size();
        viewer->close();
    });
    ASSERT_TRUE(VerImagen(file));
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(shown, QSize(300, 200));

    QString error;
    // A file that is not a picture makes VerImagen return false, with an error naming the file.
    EXPECT_FALSE(VerImagen(writeBytes("roto.jpg", "not a picture"), nullptr, &error));
    EXPECT_TRUE(error.contains("roto.jpg"));
}

} // namespace
