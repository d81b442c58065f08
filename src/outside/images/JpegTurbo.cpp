/*
 * Wraps libturbojpeg so that each public routine opens its own decompress or transform handle,
 * makes one library call and turns a non-zero result into the library's reason text in `error`.
 * The handle is a unique_ptr that calls tjDestroy on every return path, and no state is kept
 * between calls. readHeader gives the size and colorspace, scaledSizeAtLeast picks a decoder scale
 * from that size, decode writes straight into a Qt RGB888 image, and rotate applies a lossless
 * transform.
 */
#include "outside/images/JpegTurbo.h"

#include <turbojpeg.h>

#include <memory>

namespace jpegturbo {
namespace {

using Handle = std::unique_ptr<void, int (*)(tjhandle)>;

QString reasonOf(tjhandle handle)
{
    // A null handle asks for the library's global error, which is the only reason available when
    // creating a handle failed.
    return QString::fromLocal8Bit(tjGetErrorStr2(handle));
}

Handle openHandle(tjhandle (*init)(), QString* error)
{
    // tjDestroy runs when the Handle leaves scope, so every early return in the callers releases
    // the library handle.
    Handle handle(init(), tjDestroy);
    if (!handle && error)
        *error = reasonOf(nullptr);
    return handle;
}

const unsigned char* bytesOf(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

bool isWarningOnly(tjhandle handle)
{
    // A warning means the library recovered and produced output, unlike a fatal error.
    return tjGetErrorCode(handle) == TJERR_WARNING;
}

int transformOp(Turn turn)
{
    // libturbojpeg's rotations are clockwise.
    switch (turn) {
    // Left is a quarter turn counter-clockwise, which is 270 degrees clockwise.
    case Turn::Left:
        return TJXOP_ROT270;
    case Turn::Half:
        return TJXOP_ROT180;
    case Turn::Right:
        return TJXOP_ROT90;
    }
    // Reached only by a value outside the three enumerators, and then it asks for no change.
    return TJXOP_NONE;
}

// One lossless transform; the output buffer belongs to libturbojpeg until copied.
bool transformOnce(tjhandle handle, const QByteArray& jpeg, int op, int options, QByteArray& out)
{
    // A null buffer with flags 0 makes tjTransform allocate the output. It is freed right after
    // the copy, whether or not the transform succeeded.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    tjtransform transform{};
    transform.op = op;
    transform.options = options;
    const int result =
        tjTransform(handle, bytesOf(jpeg), static_cast<unsigned long>(jpeg.size()), 1, &buffer, &size, &transform, 0);
    if (result == 0)
        out = QByteArray(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    tjFree(buffer);
    return result == 0;
}

} // namespace

bool looksLikeJpeg(const QByteArray& data)
{
    // Only two bytes are checked. A truncated or corrupt stream still passes here and is refused
    // later by readHeader, decode or rotate.
    return data.startsWith("\xFF\xD8");
}

std::optional<Header> readHeader(const QByteArray& jpeg, QString* error)
{
    Handle handle = openHandle(tjInitDecompress, error);
    if (!handle)
        return std::nullopt;
    int width = 0;
    int height = 0;
    Header header;
    const int result = tjDecompressHeader3(handle.get(), bytesOf(jpeg), static_cast<unsigned long>(jpeg.size()), &width,
                                           &height, &header.subsampling, &header.colorspace);
    // A stream cut before its frame header "succeeds" with a size of zero.
    if (result != 0 || width < 1 || height < 1) {
        if (error)
            *error = result != 0 ? reasonOf(handle.get()) : QStringLiteral("no contiene ninguna imagen");
        return std::nullopt;
    }
    header.size = QSize(width, height);
    return header;
}

QSize scaledSizeAtLeast(const QSize& full, const QSize& atLeast)
{
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    QSize best = full;
    // Keeps the narrowest scaled size that still covers `atLeast`. Example: full 4000x3000 and
    // atLeast 600x400: 1/8 gives 500x375, which is too short; 1/4 gives 1000x750, which beats 4000
    // and is kept. Larger factors give wider sizes and lose. When no factor fits, `full` is
    // returned.
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor factor = factors[i];
        if (factor.num > factor.denom)
            continue; // never decode larger than the picture
        const QSize candidate(TJSCALED(full.width(), factor), TJSCALED(full.height(), factor));
        // Comparing widths is enough because every factor scales both sides by the same ratio.
        if (candidate.width() >= atLeast.width() && candidate.height() >= atLeast.height()
            && candidate.width() < best.width())
            best = candidate;
    }
    return best;
}

bool decodableToRgb(const Header& header)
{
    return header.colorspace != TJCS_CMYK && header.colorspace != TJCS_YCCK;
}

QImage decode(const QByteArray& jpeg, const QSize& scaled, QString* error)
{
    Handle handle = openHandle(tjInitDecompress, error);
    if (!handle)
        return {};
    // Qt pads each row to 4 bytes, so the decoder is given bytesPerLine as the pitch rather than
    // width*3.
    QImage image(scaled, QImage::Format_RGB888);
    if (image.isNull()) {
        if (error)
            *error =
                QStringLiteral("no hay memoria para una imagen de %1 x %2").arg(scaled.width()).arg(scaled.height());
        return {};
    }
    if (tjDecompress2(handle.get(), bytesOf(jpeg), static_cast<unsigned long>(jpeg.size()), image.bits(),
                      scaled.width(), static_cast<int>(image.bytesPerLine()), scaled.height(), TJPF_RGB, 0)
            != 0
        && !isWarningOnly(handle.get())) {
        if (error)
            *error = reasonOf(handle.get());
        return {};
    }
    return image;
}

QByteArray rotate(const QByteArray& jpeg, Turn turn, QString* error)
{
    Handle handle = openHandle(tjInitTransform, error);
    if (!handle)
        return {};
    const int op = transformOp(turn);
    QByteArray out;
    // A perfect transform fails when partial edge blocks are in the way; only then trim them.
    if (transformOnce(handle.get(), jpeg, op, TJXOPT_PERFECT, out)
        || transformOnce(handle.get(), jpeg, op, TJXOPT_TRIM, out))
        return out;
    if (error)
        *error = reasonOf(handle.get());
    return {};
}

} // namespace jpegturbo
