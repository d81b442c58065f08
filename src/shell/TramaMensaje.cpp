/*
 * Turns a message into a frame and takes frames off the front of a receive buffer. CodificaTrama
 * writes the mark, then the byte count of the fixed fields plus text, then the number and wParam
 * in big-endian, then the UTF-8 text. ExtraeTrama checks the same layout piece by piece and
 * reports an incomplete frame until enough bytes have arrived. It removes bytes from the buffer
 * only when a whole frame decodes.
 */
#include "shell/TramaMensaje.h"

#include <QStringDecoder>
#include <QtEndian>

namespace {

const QByteArray kMarca("VLM1");
constexpr qsizetype kCabecera = 8;       // mark + length
constexpr qsizetype kDatosFijos = 4 + 8; // number + wParam
// With the 8 MiB limit: 8388608 - 8 - 12 = 8388588 bytes of text at most.
constexpr qsizetype kTextoMaximo = TAMANO_MAXIMO_TRAMA - kCabecera - kDatosFijos;

template <typename T>
void anadeBigEndian(QByteArray& destino, T valor)
{
    char bytes[sizeof(T)];
    qToBigEndian(valor, bytes);
    destino.append(bytes, sizeof(T));
}

template <typename T>
T leeBigEndian(const QByteArray& origen, qsizetype posicion)
{
    return qFromBigEndian<T>(origen.constData() + posicion);
}

} // namespace

QByteArray CodificaTrama(const MensajeVentana& mensaje)
{
    const QByteArray texto = mensaje.texto.toUtf8();
    QByteArray trama;
    trama.reserve(kCabecera + kDatosFijos + texto.size());
    trama.append(kMarca);
    // The length leaves out the 8-byte header: an empty text gives 12, and "ab" gives 14.
    anadeBigEndian<quint32>(trama, static_cast<quint32>(kDatosFijos + texto.size()));
    anadeBigEndian<quint32>(trama, mensaje.numero);
    anadeBigEndian<qint64>(trama, mensaje.wParam);
    trama.append(texto);
    return trama;
}

ResultadoTrama ExtraeTrama(QByteArray& buffer)
{
    // Only the bytes received so far are compared, so a wrong first byte is refused at once; a
    // buffer holding just "VL" passes and waits for more.
    const qsizetype marcaVista = qMin(buffer.size(), kMarca.size());
    if (buffer.left(marcaVista) != kMarca.left(marcaVista))
        return TramaErronea{QStringLiteral("la trama no empieza por la marca del canal")};
    if (buffer.size() < kCabecera)
        return TramaIncompleta{};

    const quint32 longitud = leeBigEndian<quint32>(buffer, kMarca.size());
    if (longitud < kDatosFijos)
        return TramaErronea{QStringLiteral("la trama es más corta que sus datos fijos")};
    // Checked before waiting for the body, so an oversized length is refused without buffering its
    // bytes.
    if (longitud > kDatosFijos + kTextoMaximo)
        return TramaErronea{QStringLiteral("la trama supera el tamaño máximo (%1 bytes)").arg(longitud)};
    if (buffer.size() < kCabecera + qsizetype(longitud))
        return TramaIncompleta{};

    MensajeVentana mensaje;
    mensaje.numero = leeBigEndian<quint32>(buffer, kCabecera);
    mensaje.wParam = leeBigEndian<qint64>(buffer, kCabecera + 4);
    // With a stateless decoder, any invalid or cut-off UTF-8 sequence sets hasError and the frame
    // is refused; nothing is replaced.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    mensaje.texto = utf8(QByteArrayView(buffer).sliced(kCabecera + kDatosFijos, longitud - kDatosFijos));
    if (utf8.hasError())
        return TramaErronea{QStringLiteral("el texto de la trama no es UTF-8")};
    // Reached only on success; incomplete and malformed frames leave the buffer untouched.
    buffer.remove(0, kCabecera + longitud);
    return mensaje;
}
