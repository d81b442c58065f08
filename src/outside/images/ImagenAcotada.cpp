#include "outside/images/ImagenAcotada.h"

#include "outside/images/EstructuraJpeg.h"
#include "outside/images/JpegTurbo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include <optional>

namespace {

constexpr qint64 kMiB = qint64(1) << 20;
constexpr qint64 kMemoriaMaxima = kMemoriaMaximaImagenMiB * kMiB;
// Bytes of the largest pixel a reader gives (16-bit RGBA).
constexpr qint64 kBytesPixelMaximo = 8;

ImagenAcotada ilegible(const QString& motivo)
{
    return {{}, false, motivo};
}

ImagenAcotada rechazada(const QString& motivo)
{
    return {{}, true, motivo};
}

QImage suavizada(const QImage& imagen, const QSize& tamano)
{
    return imagen.size() == tamano ? imagen : imagen.scaled(tamano, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

qint64 pixeles(const QSize& tamano)
{
    return qint64(tamano.width()) * tamano.height();
}

// The refusal of a picture whose header claims too many pixels or too much memory; empty when it
// passes.
std::optional<ImagenAcotada> rechazoPorTamano(const QSize& tamano, qint64 memoria)
{
    if (pixeles(tamano) > kPixelesMaximosImagen)
        return rechazada(QStringLiteral("la imagen dice medir %1 x %2 píxeles; no se muestran imágenes de más de %3 "
                                        "millones de píxeles")
                             .arg(tamano.width())
                             .arg(tamano.height())
                             .arg(kPixelesMaximosImagen / 1'000'000));
    if (memoria > kMemoriaMaxima)
        return rechazada(QStringLiteral("descodificar la imagen necesitaría %1 MB de memoria; el límite es %2 MB")
                             .arg(memoria / kMiB)
                             .arg(kMemoriaMaximaImagenMiB));
    return std::nullopt;
}

// What libturbojpeg takes to decode at `escala`: the picture it gives, a few rows of blocks of the
// whole width, and every coefficient when the stream is not decoded in one scan. A stream whose
// scans cannot be walked counts as keeping every coefficient of four full components.
qint64 memoriaJpeg(const QByteArray& datos, const QSize& completa, const QSize& escala)
{
    const std::optional<EstructuraJpeg> estructura = LeeEstructuraJpeg(datos);
    const qint64 componentes = estructura ? estructura->componentes : 4;
    const qint64 filas = qint64(completa.width()) * componentes * 16 * 2;
    qint64 coeficientes = pixeles(completa) * 4 * 2;
    if (estructura)
        coeficientes = estructura->todoEnMemoria ? estructura->bytesCoeficientes : 0;
    return pixeles(escala) * 3 + filas + coeficientes;
}

// Any format Qt reads. The size and the pixel format come from the header; a reader that can
// decode at a reduced scale does so.
ImagenAcotada decodificaConQt(const QByteArray& datos, const QSize& caja, bool ampliar)
{
    QBuffer buffer;
    buffer.setData(datos);
    QImageReader lector(&buffer);
    lector.setAllocationLimit(kMemoriaMaximaImagenMiB);
    const QSize completa = lector.size();
    if (!completa.isValid())
        return ilegible(QStringLiteral("no es una imagen legible (%1)").arg(lector.errorString()));
    const QSize destino = TamanoAjustado(completa, caja, ampliar);
    const bool reduce = lector.supportsOption(QImageIOHandler::ScaledSize);
    const int bits = QImage::toPixelFormat(lector.imageFormat()).bitsPerPixel();
    const qint64 bytesPixel = bits > 0 ? (bits + 7) / 8 : kBytesPixelMaximo;
    if (auto rechazo = rechazoPorTamano(completa, pixeles(reduce ? destino : completa) * bytesPixel))
        return *rechazo;
    if (reduce)
        lector.setScaledSize(destino);
    const QImage imagen = lector.read();
    if (imagen.isNull())
        return ilegible(QStringLiteral("no es una imagen legible (%1)").arg(lector.errorString()));
    return {suavizada(imagen, destino), false, {}};
}

// libturbojpeg decodes straight at the smallest reduced scale that still covers the result; a CMYK
// stream, which it cannot turn into RGB, goes to Qt once its size has passed.
ImagenAcotada decodificaJpeg(const QByteArray& datos, const QSize& caja, bool ampliar)
{
    QString motivo;
    const std::optional<jpegturbo::Header> cabecera = jpegturbo::readHeader(datos, &motivo);
    if (!cabecera)
        return ilegible(QStringLiteral("JPEG dañado (%1)").arg(motivo));
    const QSize destino = TamanoAjustado(cabecera->size, caja, ampliar);
    const QSize escala = jpegturbo::scaledSizeAtLeast(cabecera->size, destino);
    if (auto rechazo = rechazoPorTamano(cabecera->size, memoriaJpeg(datos, cabecera->size, escala)))
        return *rechazo;
    if (!jpegturbo::decodableToRgb(*cabecera))
        return decodificaConQt(datos, caja, ampliar);
    const QImage imagen = jpegturbo::decode(datos, escala, &motivo);
    if (imagen.isNull())
        return ilegible(QStringLiteral("JPEG dañado (%1)").arg(motivo));
    return {suavizada(imagen, destino), false, {}};
}

QString conFichero(const QString& fichero, const QString& motivo)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fichero), motivo);
}

} // namespace

QSize TamanoAjustado(const QSize& completa, const QSize& caja, bool ampliar)
{
    if (!ampliar && completa.width() <= caja.width() && completa.height() <= caja.height())
        return completa;
    return completa.scaled(caja, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

ImagenAcotada DecodificaImagenAcotada(const QByteArray& datos, const QSize& caja, bool ampliar)
{
    return jpegturbo::looksLikeJpeg(datos) ? decodificaJpeg(datos, caja, ampliar)
                                           : decodificaConQt(datos, caja, ampliar);
}

ImagenAcotada LeeImagenAcotada(const QString& fichero, const QSize& caja, bool ampliar)
{
    QFile archivo(fichero);
    if (!archivo.open(QIODevice::ReadOnly))
        return ilegible(conFichero(fichero, QStringLiteral("no se puede leer (%1)").arg(archivo.errorString())));
    // The size is checked again on the bytes read: a file may grow, or tell no size at all.
    const ImagenAcotada demasiadoGrande = rechazada(conFichero(
        fichero,
        QStringLiteral("ocupa más de %1 MB; no se leen imágenes tan grandes").arg(kBytesMaximosImagen / kMiB)));
    if (archivo.size() > kBytesMaximosImagen)
        return demasiadoGrande;
    const QByteArray datos = archivo.read(kBytesMaximosImagen + 1);
    if (datos.size() > kBytesMaximosImagen)
        return demasiadoGrande;
    ImagenAcotada resultado = DecodificaImagenAcotada(datos, caja, ampliar);
    if (resultado.imagen.isNull())
        resultado.motivo = conFichero(fichero, resultado.motivo);
    return resultado;
}
