/*
 * Turns the raw frames SANE sends for one sheet into a QImage. It handles one grey frame, one RGB
 * frame, or three single-colour frames, at depths of 1, 8 or 16 bits. ImagenDeTramas first checks
 * each frame's line length against its pixel count, then picks the conversion; any other shape
 * gives a null image. Only whole lines are used, so a short last line is dropped.
 */
#include "intake/ImagenSane.h"

#include <cstring>

namespace {

int lineasCompletas(const TramaSane& trama)
{
    const int porLinea = trama.parametros.bytesPorLinea;
    // Whole lines only: 2500 bytes at 1000 bytes per line give 2 lines.
    return porLinea > 0 ? int(trama.datos.size() / porLinea) : 0;
}

const uchar* linea(const TramaSane& trama, int y)
{
    return reinterpret_cast<const uchar*>(trama.datos.constData()) + qsizetype(y) * trama.parametros.bytesPorLinea;
}

// Sample number `indice` of a line as 0…255. A one-bit sample is full intensity when set.
int muestra(const uchar* datos, int indice, int profundidad)
{
    switch (profundidad) {
    case 1:
        // Bits are taken most significant first, so sample 10 is bit 5 of byte 1.
        return (datos[indice / 8] >> (7 - indice % 8)) & 1 ? 255 : 0;
    case 8:
        return datos[indice];
    default: { // 16 bits, in the machine's byte order
        quint16 valor;
        std::memcpy(&valor, datos + 2 * indice, sizeof valor);
        // Keeps the high byte, so 0xABCD becomes 0xAB.
        return valor >> 8;
    }
    }
}

// A frame whose lines are shorter than its pixels need would be read past its end.
bool tramaUtilizable(const TramaSane& trama)
{
    const ParametrosTrama& p = trama.parametros;
    if (p.profundidad != 1 && p.profundidad != 8 && p.profundidad != 16)
        return false;
    if (p.pixelesPorLinea <= 0 || lineasCompletas(trama) == 0)
        return false;
    const qint64 muestras = qint64(p.pixelesPorLinea) * (p.clase == ClaseTrama::RGB ? 3 : 1);
    // Example: 10 one-bit pixels need (10 + 7) / 8 = 2 bytes, and 100 RGB pixels at 16 bits need
    // 300 × 2 = 600 bytes.
    const qint64 necesarios = p.profundidad == 1 ? (muestras + 7) / 8 : muestras * (p.profundidad / 8);
    return p.bytesPorLinea >= necesarios;
}

QImage imagenGris(const TramaSane& trama)
{
    const ParametrosTrama& p = trama.parametros;
    QImage imagen(p.pixelesPorLinea, lineasCompletas(trama), QImage::Format_Grayscale8);
    // In a one-bit grey frame a set bit is black, unlike every other kind.
    const bool invertir = p.profundidad == 1;
    for (int y = 0; y < imagen.height(); ++y) {
        uchar* destino = imagen.scanLine(y);
        for (int x = 0; x < imagen.width(); ++x) {
            const int valor = muestra(linea(trama, y), x, p.profundidad);
            destino[x] = uchar(invertir ? 255 - valor : valor);
        }
    }
    return imagen;
}

QImage imagenColor(const TramaSane& trama)
{
    const ParametrosTrama& p = trama.parametros;
    QImage imagen(p.pixelesPorLinea, lineasCompletas(trama), QImage::Format_RGB888);
    for (int y = 0; y < imagen.height(); ++y) {
        uchar* destino = imagen.scanLine(y);
        // An RGB frame interleaves red, green and blue for each pixel, the same layout as
        // Format_RGB888, so the samples are copied in order.
        for (int i = 0; i < 3 * imagen.width(); ++i)
            destino[i] = uchar(muestra(linea(trama, y), i, p.profundidad));
    }
    return imagen;
}

int canalDe(ClaseTrama formato)
{
    return formato == ClaseTrama::Rojo ? 0 : formato == ClaseTrama::Verde ? 1 : 2;
}

// The three single-colour frames of a three-pass device, in whatever order they came.
QImage imagenTresPasadas(const QList<TramaSane>& tramas)
{
    const ParametrosTrama& primera = tramas.front().parametros;
    // The image is as tall as the shortest frame, so no frame is read past its data.
    int lineas = lineasCompletas(tramas.front());
    for (const TramaSane& trama : tramas)
        lineas = qMin(lineas, lineasCompletas(trama));
    QImage imagen(primera.pixelesPorLinea, lineas, QImage::Format_RGB888);
    // Filled first, so any channel that no frame writes stays 0.
    imagen.fill(Qt::black);
    for (const TramaSane& trama : tramas) {
        // Red, green and blue frames go to bytes 0, 1 and 2 of each pixel.
        const int canal = canalDe(trama.parametros.clase);
        for (int y = 0; y < lineas; ++y) {
            uchar* destino = imagen.scanLine(y);
            for (int x = 0; x < imagen.width(); ++x)
                destino[3 * x + canal] = uchar(muestra(linea(trama, y), x, trama.parametros.profundidad));
        }
    }
    return imagen;
}

bool esTresPasadas(const QList<TramaSane>& tramas)
{
    if (tramas.size() != 3)
        return false;
    for (const TramaSane& trama : tramas) {
        const ClaseTrama f = trama.parametros.clase;
        if (f != ClaseTrama::Rojo && f != ClaseTrama::Verde && f != ClaseTrama::Azul)
            return false;
        if (trama.parametros.pixelesPorLinea != tramas.front().parametros.pixelesPorLinea)
            return false;
    }
    return true;
}

} // namespace

QImage ImagenDeTramas(const QList<TramaSane>& tramas)
{
    if (tramas.isEmpty())
        return {};
    for (const TramaSane& trama : tramas) {
        if (!tramaUtilizable(trama))
            return {};
    }
    if (esTresPasadas(tramas))
        return imagenTresPasadas(tramas);
    // Apart from the three-pass case, exactly one frame is expected.
    if (tramas.size() != 1)
        return {};
    switch (tramas.front().parametros.clase) {
    case ClaseTrama::Gris:
        return imagenGris(tramas.front());
    case ClaseTrama::RGB:
        return imagenColor(tramas.front());
    default:
        return {};
    }
}
