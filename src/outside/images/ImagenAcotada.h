#pragma once
// Pictures from outside (a scan folder, another program's files) read within bounds: before
// anything is decoded, the file's size, the pixel count its header claims and the memory its
// decoding would take are checked, and a picture that passes is decoded at the smallest scale that
// still covers the size wanted (libturbojpeg's reduced scales for JPEG; QImageReader for the rest,
// under its allocation limit).
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// A file is read whole only up to this size.
inline constexpr qint64 kBytesMaximosImagen = qint64(128) << 20;
// A header may claim at most this many pixels (an A4 page at 1,200 dpi is 139 million).
inline constexpr qint64 kPixelesMaximosImagen = 150'000'000;
// Decoding may take at most this much memory.
inline constexpr int kMemoriaMaximaImagenMiB = 256;

struct ImagenAcotada {
    QImage imagen;          // null when there is none
    bool rechazada = false; // refused for its size, unread; otherwise it could not be read
    QString motivo;         // why there is no picture
};

// The size that fits `caja` keeping the proportions of `completa`; a smaller one is enlarged only
// with `ampliar`.
QSize TamanoAjustado(const QSize& completa, const QSize& caja, bool ampliar);

// The picture of the bytes fitted to `caja` keeping its proportions, enlarged only with `ampliar`.
// `motivo` gives the reason alone.
ImagenAcotada DecodificaImagenAcotada(const QByteArray& datos, const QSize& caja, bool ampliar);

// The same for a file, which is refused unread when larger than kBytesMaximosImagen. `motivo`
// names the file.
ImagenAcotada LeeImagenAcotada(const QString& fichero, const QSize& caja, bool ampliar);
