/*
 * Walks a JPEG's marker segments up to the first scan, bounds-checking each length before its body
 * is read. The first frame header gives size, component count and sampling factors (leeMarco). The
 * first scan header shows whether every coefficient must be kept. bytesDeCoeficientes turns the
 * frame into the bytes those coefficients take.
 */
#include "outside/images/EstructuraJpeg.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kBloque = 8;
// 8 × 8 × 2 gives 128 bytes a block.
constexpr qint64 kBytesPorBloque = kBloque * kBloque * 2; // 64 coefficients of 16 bits

struct Muestreo {
    int horizontal = 1;
    int vertical = 1;
};

struct Marco {
    EstructuraJpeg estructura;
    bool progresivo = false;
    std::vector<Muestreo> muestreo;
};

int byteEn(const QByteArray& datos, qsizetype i)
{
    return static_cast<unsigned char>(datos.at(i));
}

int palabraEn(const QByteArray& datos, qsizetype i)
{
    // Big-endian, as every JPEG length and size is.
    return byteEn(datos, i) << 8 | byteEn(datos, i + 1);
}

// Start-of-frame markers: C0..CF except DHT (C4), JPG (C8) and DAC (CC).
bool esInicioDeMarco(int marcador)
{
    return marcador >= 0xC0 && marcador <= 0xCF && marcador != 0xC4 && marcador != 0xC8 && marcador != 0xCC;
}

// Progressive frames: C2, C6, CA, CE.
bool esProgresivo(int marcador)
{
    // C0 and C1 give 0 or 1 and C3 gives 3, so only C2, C6, CA and CE pass.
    return (marcador & 0x03) == 0x02;
}

// Markers without a length: RSTn, SOI, EOI and TEM.
bool sinLongitud(int marcador)
{
    // D0 to D7 are RSTn, D8 is SOI, D9 is EOI and 01 is TEM.
    return (marcador >= 0xD0 && marcador <= 0xD9) || marcador == 0x01;
}

qint64 enteroPorArriba(qint64 a, qint64 b)
{
    return (a + b - 1) / b;
}

// The blocks every component keeps, padded to whole units of the largest sampling.
qint64 bytesDeCoeficientes(const Marco& marco)
{
    int maxH = 1;
    int maxV = 1;
    for (const Muestreo& m : marco.muestreo) {
        maxH = std::max(maxH, m.horizontal);
        maxV = std::max(maxV, m.vertical);
    }
    // For 1000 × 750 with luma 2×2 and two chroma 1×1: units of 16 px give 63 × 47, so 11,844 + 2
    // × 2,961 = 17,766 blocks, 2,274,048 bytes.
    const qint64 unidadesAncho = enteroPorArriba(marco.estructura.ancho, qint64(maxH) * kBloque);
    const qint64 unidadesAlto = enteroPorArriba(marco.estructura.alto, qint64(maxV) * kBloque);
    qint64 bloques = 0;
    for (const Muestreo& m : marco.muestreo)
        bloques += unidadesAncho * m.horizontal * unidadesAlto * m.vertical;
    return bloques * kBytesPorBloque;
}

bool leeMarco(const QByteArray& datos, qsizetype inicio, qsizetype largo, int marcador, Marco& marco)
{
    // The body is precision, height, width and count (6 bytes), then 3 bytes for each component.
    if (largo < 6)
        return false;
    marco.progresivo = esProgresivo(marcador);
    marco.estructura.alto = palabraEn(datos, inicio + 1);
    marco.estructura.ancho = palabraEn(datos, inicio + 3);
    marco.estructura.componentes = byteEn(datos, inicio + 5);
    if (largo < 6 + 3 * qsizetype(marco.estructura.componentes))
        return false;
    marco.muestreo.clear();
    for (int c = 0; c < marco.estructura.componentes; ++c) {
        const int factores = byteEn(datos, inicio + 6 + 3 * c + 1);
        // The high nibble is horizontal and the low one vertical; a zero factor counts as 1.
        marco.muestreo.push_back({std::max(1, factores >> 4), std::max(1, factores & 0x0F)});
    }
    return true;
}

} // namespace

std::optional<EstructuraJpeg> LeeEstructuraJpeg(const QByteArray& jpeg)
{
    std::optional<Marco> marco;
    // The first two bytes are taken to be SOI without being checked.
    qsizetype i = 2; // after the start of image
    while (i + 1 < jpeg.size()) {
        if (byteEn(jpeg, i) != 0xFF)
            return std::nullopt;
        const int marcador = byteEn(jpeg, i + 1);
        i += 2;
        if (marcador == 0xFF) {
            // i now points at the second 0xFF, which is read again as the prefix of the next
            // marker.
            --i; // fill byte: the marker follows
            continue;
        }
        if (sinLongitud(marcador))
            continue;
        if (i + 2 > jpeg.size())
            return std::nullopt;
        const qsizetype largo = palabraEn(jpeg, i) - 2; // the length counts its own two bytes
        const qsizetype cuerpo = i + 2;
        if (largo < 0 || cuerpo + largo > jpeg.size())
            return std::nullopt;
        // Only the first frame header is read; later ones are skipped like any other segment.
        if (esInicioDeMarco(marcador) && !marco) {
            marco.emplace();
            if (!leeMarco(jpeg, cuerpo, largo, marcador, *marco))
                return std::nullopt;
        } else if (marcador == 0xDA) { // start of scan
            if (!marco || largo < 1)
                return std::nullopt;
            // The scan header's first byte is its component count; a first scan with 1 of 3
            // components leaves the rest to later scans.
            marco->estructura.todoEnMemoria = marco->progresivo || byteEn(jpeg, cuerpo) < marco->estructura.componentes;
            marco->estructura.bytesCoeficientes = bytesDeCoeficientes(*marco);
            // The entropy-coded data after the scan header is never walked.
            return marco->estructura;
        }
        i = cuerpo + largo;
    }
    return std::nullopt;
}
