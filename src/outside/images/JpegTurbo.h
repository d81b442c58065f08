#pragma once
// The few libturbojpeg calls the image routines need: header reading, decoding at a reduced scale
// and lossless rotation. Every call's result is checked; failures come back as a reason text.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace jpegturbo {

struct Header {
    QSize size;
    int subsampling = 0; // TJSAMP_*
    int colorspace = 0;  // TJCS_*
};

// True when the bytes start with a JPEG start-of-image marker, whatever state the rest is in.
bool looksLikeJpeg(const QByteArray& data);

std::optional<Header> readHeader(const QByteArray& jpeg, QString* error);

// The size the decoder gives at its smallest scaling factor that is not below `atLeast` on either
// side; the full size when no reduced factor is big enough.
QSize scaledSizeAtLeast(const QSize& full, const QSize& atLeast);

// Decodes to 24-bit RGB at `scaled`, which must be one of the decoder's own scaled sizes
// (see scaledSizeAtLeast). A damaged stream the decoder recovers from (missing end, stray
// bytes) still gives its picture, as every viewer shows it; a fatal error gives a null image.
QImage decode(const QByteArray& jpeg, const QSize& scaled, QString* error);

// Whether this picture can be decoded straight to RGB (CMYK and YCCK cannot).
bool decodableToRgb(const Header& header);

enum class Turn { Left, Half, Right };

// Rotates without touching the compressed blocks. When the picture has a partial block at the
// edge that would land inside the rotated picture, that edge strip (less than one block, at most
// 31 pixels) is dropped: keeping it would mean re-compressing the whole scan. Unlike decoding,
// any warning fails, so that a damaged file is never rewritten.
QByteArray rotate(const QByteArray& jpeg, Turn turn, QString* error);

} // namespace jpegturbo
