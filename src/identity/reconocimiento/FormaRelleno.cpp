#include "identity/reconocimiento/FormaRelleno.h"

#include <algorithm>

namespace {

// Of the corners of an X's box this much is ink, of a chevron's next to none.
constexpr double kTintaEsquina = 0.08;

} // namespace

bool EsChevron(const QImage& glifo)
{
    const QImage gris = glifo.convertToFormat(QImage::Format_Grayscale8);
    const int ancho = gris.width() / 4;
    const int alto = gris.height() / 4;
    if (ancho < 1 || alto < 1)
        return false;
    int minimo = 255;
    int maximo = 0;
    for (int y = 0; y < gris.height(); ++y) {
        const uchar* linea = gris.constScanLine(y);
        const auto [menor, mayor] = std::minmax_element(linea, linea + gris.width());
        minimo = std::min<int>(minimo, *menor);
        maximo = std::max<int>(maximo, *mayor);
    }
    const int umbral = (minimo + maximo) / 2;
    // The share of ink in the left quarter of the rows [desde, desde + alto).
    const auto tinta = [&](int desde) {
        int oscuros = 0;
        for (int y = desde; y < desde + alto; ++y) {
            const uchar* linea = gris.constScanLine(y);
            oscuros += int(std::count_if(linea, linea + ancho, [umbral](uchar p) { return p < umbral; }));
        }
        return double(oscuros) / (ancho * alto);
    };
    return maximo - minimo > 0 && tinta(0) < kTintaEsquina && tinta(gris.height() - alto) < kTintaEsquina;
}
