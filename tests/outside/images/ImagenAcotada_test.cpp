// Pictures from outside are checked before they are decoded: a header that claims too many pixels,
// or a stream whose decoding would hold too much memory, or a file too large to read whole, is
// refused unread; what passes is decoded at a reduced scale.
#include "outside/images/EstructuraJpeg.h"
#include "outside/images/ImagenAcotada.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray encoded(const char* format, bool progressive)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return buffer.data();
}

void putWord(QByteArray& bytes, qsizetype at, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = char(value >> (8 * (size - 1 - i)));
}

// A small JPEG whose frame header claims another size: what a hostile file looks like.
QByteArray jpegClaiming(int width, int height, bool progressive)
{
    QByteArray jpeg = encoded("jpg", progressive);
    const qsizetype frame = jpeg.indexOf(progressive ? "\xFF\xC2" : "\xFF\xC0");
    EXPECT_GT(frame, 0);
    putWord(jpeg, frame + 5, quint32(height), 2);
    putWord(jpeg, frame + 7, quint32(width), 2);
    return jpeg;
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header chunk claims another size, with its checksum made right.
QByteArray pngClaiming(int width, int height)
{
    QByteArray png = encoded("png", false);
    putWord(png, 16, quint32(width), 4);
    putWord(png, 20, quint32(height), 4);
    putWord(png, 29, crc32(png.mid(12, 17)), 4);
    return png;
}

TEST(ImagenAcotada, HeadersClaimingTooMuchAreRefusedBeforeDecoding)
{
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        // A 2.8 kB progressive JPEG claiming 20000 x 20000 once took 2.7 GB to decode.
        {"progressive 20000 x 20000", jpegClaiming(20000, 20000, true)},
        {"baseline 65000 x 65000", jpegClaiming(65000, 65000, false)},
        {"png 65000 x 65000", pngClaiming(65000, 65000)},
        // Under the pixel limit, but every coefficient of it would be kept: 432 MB.
        {"progressive 12000 x 12000", jpegClaiming(12000, 12000, true)},
    };
    for (const auto& c : cases) {
        const ImagenAcotada result = DecodificaImagenAcotada(c.bytes, {200, 200}, false);
        EXPECT_TRUE(result.imagen.isNull()) << c.what;
        EXPECT_TRUE(result.rechazada) << c.what << ": " << result.motivo.toStdString();
    }
}

TEST(ImagenAcotada, ALargeStreamDecodedInOneScanIsShownAtAReducedScale)
{
    // Decoded at 1/8, 12000 x 12000 takes a few rows of blocks at a time.
    const ImagenAcotada result = DecodificaImagenAcotada(jpegClaiming(12000, 12000, false), {200, 200}, false);
    EXPECT_EQ(result.imagen.size(), QSize(200, 200)) << result.motivo.toStdString();
    EXPECT_FALSE(result.rechazada);
}

TEST(ImagenAcotada, PicturesWithinTheLimitsFitTheBox)
{
    for (const auto& [format, progressive] : {std::pair{"jpg", true}, {"jpg", false}, {"png", false}, {"bmp", false}}) {
        const ImagenAcotada result = DecodificaImagenAcotada(encoded(format, progressive), {32, 32}, false);
        EXPECT_EQ(result.imagen.size(), QSize(32, 24)) << format << ": " << result.motivo.toStdString();
    }
}

TEST(ImagenAcotada, AFileLargerThanTheLimitIsNotRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("IMAGEN000001.jpg");
    QFile sparse(path);
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.write(jpegClaiming(640, 480, false)) > 0);
    ASSERT_TRUE(sparse.resize(qint64(8) << 30)); // 8 GB without a block of data behind it
    sparse.close();
    const ImagenAcotada result = LeeImagenAcotada(path, {200, 200}, false);
    EXPECT_TRUE(result.imagen.isNull());
    EXPECT_TRUE(result.rechazada);
    EXPECT_TRUE(result.motivo.startsWith(QDir::toNativeSeparators(path))) << result.motivo.toStdString();
}

TEST(EstructuraJpeg, TellsWhetherTheDecoderKeepsEveryCoefficient)
{
    const std::optional<EstructuraJpeg> baseline = LeeEstructuraJpeg(jpegClaiming(1600, 1200, false));
    ASSERT_TRUE(baseline);
    EXPECT_EQ(baseline->ancho, 1600);
    EXPECT_EQ(baseline->alto, 1200);
    EXPECT_FALSE(baseline->todoEnMemoria);
    const std::optional<EstructuraJpeg> progressive = LeeEstructuraJpeg(jpegClaiming(1600, 1200, true));
    ASSERT_TRUE(progressive);
    EXPECT_TRUE(progressive->todoEnMemoria);
    // Qt writes 4:2:0: per 16 x 16 unit, four luma blocks and one of each chroma, 128 bytes a block.
    EXPECT_EQ(progressive->bytesCoeficientes, qint64(100) * 75 * 6 * 128);
    for (const QByteArray& broken :
         {QByteArray("\xFF\xD8"), QByteArray("\xFF\xD8\xFF\xC0\x00"), jpegClaiming(10, 10, false).left(40)})
        EXPECT_FALSE(LeeEstructuraJpeg(broken)) << broken.toHex().toStdString();
}

} // namespace
