#include "intake/ImagenSane.h"

#include <cstring>

namespace {

int lineasCompletas(const TramaSane& trama)
{
    const int porLinea = trama.parametros.bytes_per_line;
    return porLinea > 0 ? int(trama.datos.size() / porLinea) : 0;
}

const uchar* linea(const TramaSane& trama, int y)
{
    return reinterpret_cast<const uchar*>(trama.datos.constData()) + qsizetype(y) * trama.parametros.bytes_per_line;
}

// Sample number `indice` of a line as 0…255. A one-bit sample is full intensity when set.
int muestra(const uchar* datos, int indice, int profundidad)
{
    switch (profundidad) {
    case 1:
        return (datos[indice / 8] >> (7 - indice % 8)) & 1 ? 255 : 0;
    case 8:
        return datos[indice];
    default: { // 16 bits, in the machine's byte order
        quint16 valor;
        std::memcpy(&valor, datos + 2 * indice, sizeof valor);
        return valor >> 8;
    }
    }
}

// A frame whose lines are shorter than its pixels need would be read past its end.
bool tramaUtilizable(const TramaSane& trama)
{
    const SANE_Parameters& p = trama.parametros;
    if (p.depth != 1 && p.depth != 8 && p.depth != 16)
        return false;
    if (p.pixels_per_line <= 0 || lineasCompletas(trama) == 0)
        return false;
    const qint64 muestras = qint64(p.pixels_per_line) * (p.format == SANE_FRAME_RGB ? 3 : 1);
    const qint64 necesarios = p.depth == 1 ? (muestras + 7) / 8 : muestras * (p.depth / 8);
    return p.bytes_per_line >= necesarios;
}

QImage imagenGris(const TramaSane& trama)
{
    const SANE_Parameters& p = trama.parametros;
    QImage imagen(p.pixels_per_line, lineasCompletas(trama), QImage::Format_Grayscale8);
    // In a one-bit grey frame a set bit is black, unlike every other kind.
    const bool invertir = p.depth == 1;
    for (int y = 0; y < imagen.height(); ++y) {
        uchar* destino = imagen.scanLine(y);
        for (int x = 0; x < imagen.width(); ++x) {
            const int valor = muestra(linea(trama, y), x, p.depth);
            destino[x] = uchar(invertir ? 255 - valor : valor);
        }
    }
    return imagen;
}

QImage imagenColor(const TramaSane& trama)
{
    const SANE_Parameters& p = trama.parametros;
    QImage imagen(p.pixels_per_line, lineasCompletas(trama), QImage::Format_RGB888);
    for (int y = 0; y < imagen.height(); ++y) {
        uchar* destino = imagen.scanLine(y);
        for (int i = 0; i < 3 * imagen.width(); ++i)
            destino[i] = uchar(muestra(linea(trama, y), i, p.depth));
    }
    return imagen;
}

int canalDe(SANE_Frame formato)
{
    return formato == SANE_FRAME_RED ? 0 : formato == SANE_FRAME_GREEN ? 1 : 2;
}

// The three single-colour frames of a three-pass device, in whatever order they came.
QImage imagenTresPasadas(const QList<TramaSane>& tramas)
{
    const SANE_Parameters& primera = tramas.front().parametros;
    int lineas = lineasCompletas(tramas.front());
    for (const TramaSane& trama : tramas)
        lineas = qMin(lineas, lineasCompletas(trama));
    QImage imagen(primera.pixels_per_line, lineas, QImage::Format_RGB888);
    imagen.fill(Qt::black);
    for (const TramaSane& trama : tramas) {
        const int canal = canalDe(trama.parametros.format);
        for (int y = 0; y < lineas; ++y) {
            uchar* destino = imagen.scanLine(y);
            for (int x = 0; x < imagen.width(); ++x)
                destino[3 * x + canal] = uchar(muestra(linea(trama, y), x, trama.parametros.depth));
        }
    }
    return imagen;
}

bool esTresPasadas(const QList<TramaSane>& tramas)
{
    if (tramas.size() != 3)
        return false;
    for (const TramaSane& trama : tramas) {
        const SANE_Frame f = trama.parametros.format;
        if (f != SANE_FRAME_RED && f != SANE_FRAME_GREEN && f != SANE_FRAME_BLUE)
            return false;
        if (trama.parametros.pixels_per_line != tramas.front().parametros.pixels_per_line)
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
    if (tramas.size() != 1)
        return {};
    switch (tramas.front().parametros.format) {
    case SANE_FRAME_GRAY:
        return imagenGris(tramas.front());
    case SANE_FRAME_RGB:
        return imagenColor(tramas.front());
    default:
        return {};
    }
}
