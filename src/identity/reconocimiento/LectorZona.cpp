#include "identity/reconocimiento/LectorZona.h"

#include "identity/reconocimiento/ConfirmacionZona.h"
#include "identity/reconocimiento/FormaRelleno.h"

#include <QDir>
#include <QImageReader>
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// Pages are searched for the zone at this resolution, where its characters are about ten pixels high.
constexpr double kPppBusqueda = 100.0;
// Resolution of a file that does not tell its own: the station scans at 300 dots per inch.
constexpr double kPppSupuesta = 300.0;
constexpr double kPppMinimo = 72.0;
constexpr double kPppMaximo = 1200.0;
// Tesseract reads the zone best with capitals about this many pixels high.
constexpr double kAlturaLectura = 20.0;
// The part of a card above its zone that holds printed fields (the card is 54 mm high).
constexpr double kAlturaTextoTarjeta = 38.0;
// Printed text is read with the zone's lines brought to about this height, no smaller than scanned.
constexpr double kAlturaLecturaImpresos = 30.0;
// Larger pictures are no scanned document (an A3 bed at 1200 dots per inch is under this).
constexpr qint64 kPixelesMaximos = 300'000'000;
// A skew Leptonica is less sure of than this is noise.
constexpr float kConfianzaGiro = 1.0F;
// Skews (degrees) tried when the page's own gives no zone: the search finds the zone's lines up to
// about a degree off.
constexpr float kGirosBusqueda[] = {-1.0F, 1.0F, -2.0F, 2.0F, -3.0F, 3.0F, -4.0F, 4.0F};
// Sauvola's factor for finding the zone, the usual one first.
constexpr float kUmbralesBusqueda[] = {0.34F, 0.2F};
// Sizes a band is read at, as factors of the reading size, in the order they are tried.
constexpr double kAjustesLectura[] = {1.0, 0.8, 1.25};
// An X whose shape is a chevron's (see EsChevron) is taken for a filler, with this (low) confidence,
// so that names holding it are doubtful.
constexpr QChar kRellenoZona = u'<';
constexpr float kConfianzaChevron = 50.0F;
// Bands tried per page, best first.
constexpr int kBandasMaximas = 3;
constexpr double kMm = 1.0 / 25.4;

struct BorraPix {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, BorraPix>;

struct BorraBoxa {
    void operator()(Boxa* cajas) const { boxaDestroy(&cajas); }
};

PixPtr AGris(const QImage& imagen)
{
    const QImage gris = imagen.convertToFormat(QImage::Format_Grayscale8);
    PixPtr pix(pixCreate(gris.width(), gris.height(), 8));
    l_uint32* datos = pixGetData(pix.get());
    const int palabras = pixGetWpl(pix.get());
    for (int y = 0; y < gris.height(); ++y) {
        const uchar* origen = gris.constScanLine(y);
        l_uint32* linea = datos + qsizetype(y) * palabras;
        for (int x = 0; x < gris.width(); ++x)
            SET_DATA_BYTE(linea, x, origen[x]);
    }
    return pix;
}

double PppDe(const QImage& imagen)
{
    const double ppp = imagen.dotsPerMeterX() * 0.0254;
    return ppp >= kPppMinimo && ppp <= kPppMaximo ? ppp : kPppSupuesta;
}

struct Caja {
    int x, y, w, h;
    double centroY() const { return y + h / 2.0; }
};

// A band of two or three lines of equal length stacked at the zone's spacing.
struct Banda {
    Caja caja;
    int lineas;
    double alturaLinea;
};

// Lines of text as blobs: characters closed into one piece each line.
std::vector<Caja> LineasCandidatas(Pix* binaria, double ppp)
{
    const int cierre = std::max(3, int(std::lround(2.6 * kMm * ppp)));
    PixPtr cerrada(pixCloseBrick(nullptr, binaria, cierre, 1));
    std::unique_ptr<Boxa, BorraBoxa> cajas(pixConnCompBB(cerrada.get(), 8));
    std::vector<Caja> lineas;
    const double altoMinimo = 1.2 * kMm * ppp;
    const double altoMaximo = 5.0 * kMm * ppp;
    for (int i = 0; cajas && i < boxaGetCount(cajas.get()); ++i) {
        Caja c{};
        boxaGetBoxGeometry(cajas.get(), i, &c.x, &c.y, &c.w, &c.h);
        if (c.h >= altoMinimo && c.h <= altoMaximo && c.w >= 15 * c.h && c.w <= 70 * c.h)
            lineas.push_back(c);
    }
    std::sort(lineas.begin(), lineas.end(), [](const Caja& a, const Caja& b) { return a.y < b.y; });
    return lineas;
}

bool Siguiente(const Caja& a, const Caja& b, double ppp)
{
    const double holgura = 3.0 * kMm * ppp;
    const double alto = std::max(a.h, b.h);
    const double salto = b.centroY() - a.centroY();
    return std::abs(a.x - b.x) <= holgura && std::abs(a.w - b.w) <= 0.06 * a.w + holgura && salto >= 1.2 * alto
        && salto <= 2.8 * alto;
}

std::vector<Banda> BuscaBandas(Pix* binaria, double ppp)
{
    const std::vector<Caja> lineas = LineasCandidatas(binaria, ppp);
    std::vector<Banda> bandas;
    std::vector<bool> usada(lineas.size(), false);
    for (size_t i = 0; i < lineas.size(); ++i) {
        if (usada[i])
            continue;
        std::vector<size_t> cadena{i};
        for (size_t j = i + 1; j < lineas.size() && cadena.size() < 3; ++j) {
            if (Siguiente(lineas[cadena.back()], lineas[j], ppp))
                cadena.push_back(j);
        }
        if (cadena.size() < 2)
            continue;
        Caja u = lineas[cadena.front()];
        double altura = 0;
        for (size_t k : cadena) {
            usada[k] = true;
            const Caja& c = lineas[k];
            const int x2 = std::max(u.x + u.w, c.x + c.w);
            const int y2 = std::max(u.y + u.h, c.y + c.h);
            u.x = std::min(u.x, c.x);
            u.y = std::min(u.y, c.y);
            u.w = x2 - u.x;
            u.h = y2 - u.y;
            altura += c.h;
        }
        bandas.push_back({u, int(cadena.size()), altura / double(cadena.size())});
    }
    // Three-line bands first (cards), then the longest.
    std::stable_sort(bandas.begin(), bandas.end(), [](const Banda& a, const Banda& b) {
        return a.lineas != b.lineas ? a.lineas > b.lineas : a.caja.w > b.caja.w;
    });
    if (bandas.size() > kBandasMaximas)
        bandas.resize(kBandasMaximas);
    return bandas;
}

// A point turned by `angulo` (radians, clockwise on the page) about `centro`, as pixRotate turns it.
void Gira(double angulo, double cx, double cy, double& x, double& y)
{
    const double dx = x - cx;
    const double dy = y - cy;
    x = cx + dx * std::cos(angulo) - dy * std::sin(angulo);
    y = cy + dx * std::sin(angulo) + dy * std::cos(angulo);
}

PixPtr Recorta(Pix* pix, double x, double y, double w, double h)
{
    Box* caja = boxCreate(int(std::lround(x)), int(std::lround(y)), int(std::lround(w)), int(std::lround(h)));
    PixPtr recorte(pixClipRectangle(pix, caja, nullptr));
    boxDestroy(&caja);
    return recorte;
}

// The rectangle of half-sizes (medioAncho, medioAlto) centred on (cx, cy) of the page as scanned,
// cut square to a page turned by `angulo` (radians, Leptonica's skew).
PixPtr Enderezado(Pix* completa, double cx, double cy, double angulo, double medioAncho, double medioAlto)
{
    if (angulo == 0)
        return Recorta(completa, cx - medioAncho, cy - medioAlto, 2 * medioAncho, 2 * medioAlto);
    const double rx = medioAncho * std::abs(std::cos(angulo)) + medioAlto * std::abs(std::sin(angulo));
    const double ry = medioAncho * std::abs(std::sin(angulo)) + medioAlto * std::abs(std::cos(angulo));
    const double x0 = std::max(0.0, cx - rx);
    const double y0 = std::max(0.0, cy - ry);
    PixPtr zona = Recorta(completa, x0, y0, cx + rx - x0, cy + ry - y0);
    if (!zona)
        return zona;
    PixPtr girada(pixRotate(zona.get(), float(angulo), L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
    double bx = cx - x0;
    double by = cy - y0;
    Gira(angulo, pixGetWidth(zona.get()) / 2.0, pixGetHeight(zona.get()) / 2.0, bx, by);
    return Recorta(girada.get(), bx - medioAncho, by - medioAlto, 2 * medioAncho, 2 * medioAlto);
}

// The grey picture of a box of a page.
QImage Caja8(Pix* pix, int izquierda, int arriba, int derecha, int abajo)
{
    if (pixGetDepth(pix) != 8 || izquierda < 0 || arriba < 0 || derecha > int(pixGetWidth(pix))
        || abajo > int(pixGetHeight(pix)) || derecha <= izquierda || abajo <= arriba)
        return {};
    QImage caja(derecha - izquierda, abajo - arriba, QImage::Format_Grayscale8);
    const l_uint32* datos = pixGetData(pix);
    const int palabras = pixGetWpl(pix);
    for (int y = 0; y < caja.height(); ++y) {
        const l_uint32* linea = datos + qsizetype(arriba + y) * palabras;
        uchar* destino = caja.scanLine(y);
        for (int x = 0; x < caja.width(); ++x)
            destino[x] = uchar(GET_DATA_BYTE(linea, izquierda + x));
    }
    return caja;
}

} // namespace

// A line as read, with where each character lies across the band.
struct LineaConCentros : LineaLeida {
    QList<double> centros;
};

// The zone is printed on a fixed pitch, every position holding one character (fillers included):
// the lines rebuilt cell by cell, so that a character read twice in one cell counts once. Two
// different characters read in one cell leave the surer one with no confidence (the check digits
// may not tell them apart: see InterpretaZona), and a cell left empty becomes a filler read with
// no confidence.
QList<LineaLeida> EnCeldas(const QList<LineaConCentros>& lineas, int largo)
{
    std::vector<double> pasos;
    double primero = std::numeric_limits<double>::max();
    for (const LineaConCentros& l : lineas) {
        if (l.centros.isEmpty())
            return {};
        primero = std::min(primero, l.centros.front());
        for (qsizetype i = 1; i < l.centros.size(); ++i)
            pasos.push_back(l.centros.at(i) - l.centros.at(i - 1));
    }
    if (pasos.empty())
        return {};
    std::nth_element(pasos.begin(), pasos.begin() + pasos.size() / 2, pasos.end());
    const double paso = pasos[pasos.size() / 2];
    if (paso <= 0)
        return {};
    QList<LineaLeida> resultado;
    for (const LineaConCentros& l : lineas) {
        LineaLeida celdas{QString(largo, u'<'), QList<float>(largo, -1.0F)};
        std::vector<bool> disputada(largo, false);
        for (qsizetype i = 0; i < l.texto.size(); ++i) {
            const int celda = int(std::lround((l.centros.at(i) - primero) / paso));
            if (celda < 0 || celda >= largo)
                continue;
            const bool ocupada = celdas.confianza.at(celda) >= 0;
            if (ocupada && celdas.texto.at(celda) != l.texto.at(i))
                disputada[celda] = true;
            if (ocupada && celdas.confianza.at(celda) >= l.confianza.at(i))
                continue;
            celdas.texto[celda] = l.texto.at(i);
            celdas.confianza[celda] = l.confianza.at(i);
        }
        for (int celda = 0; celda < largo; ++celda) {
            if (disputada[celda] || celdas.confianza.at(celda) < 0)
                celdas.confianza[celda] = 0;
        }
        resultado << celdas;
    }
    return resultado;
}

// The zone among the lines read from a band: three consecutive lines of a card's length or two of a
// passport's; text printed next to the zone comes along in the band. Each group is tried as laid in
// the zone's cells, then as read.
DatosZona InterpretaGrupos(const QList<LineaConCentros>& lineas, const QDate& hoy)
{
    DatosZona ultimo;
    for (const auto& [cuantas, largo] : {std::pair{3, 30}, std::pair{2, 44}}) {
        for (qsizetype i = 0; i + cuantas <= lineas.size(); ++i) {
            const QList<LineaConCentros> grupo = lineas.mid(i, cuantas);
            const bool encaja = std::all_of(grupo.begin(), grupo.end(), [largo](const LineaLeida& l) {
                return std::abs(l.texto.size() - largo) <= largo / 8;
            });
            if (!encaja)
                continue;
            const QList<LineaLeida> leidas(grupo.begin(), grupo.end());
            for (const QList<LineaLeida>& intento : {EnCeldas(grupo, largo), leidas}) {
                if (intento.isEmpty())
                    continue;
                DatosZona datos = InterpretaZona(intento, hoy);
                if (datos.reconocido)
                    return datos;
                ultimo = datos;
            }
        }
    }
    if (ultimo.lineas.isEmpty()) {
        for (const LineaLeida& l : lineas)
            ultimo.lineas << l.texto;
    }
    return ultimo;
}

struct LectorZona::Motor {
    tesseract::TessBaseAPI ocr;
    QString error;
    // Printed text is read apart, with the language's own characters; loaded when first needed.
    tesseract::TessBaseAPI texto;
    bool textoIniciado = false;
    bool textoListo = false;

    QList<LineaConCentros> LeeLineas(Pix* pix)
    {
        ocr.SetImage(pix);
        ocr.SetSourceResolution(int(kPppBusqueda * 2));
        QList<LineaConCentros> lineas;
        if (ocr.Recognize(nullptr) != 0)
            return lineas;
        std::unique_ptr<tesseract::ResultIterator> it(ocr.GetIterator());
        if (!it)
            return lineas;
        do {
            if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE) || lineas.isEmpty())
                lineas.append(LineaConCentros{});
            const std::unique_ptr<char[]> simbolo(it->GetUTF8Text(tesseract::RIL_SYMBOL));
            if (!simbolo)
                continue;
            QString texto = QString::fromUtf8(simbolo.get()).trimmed();
            int izquierda = 0;
            int arriba = 0;
            int derecha = 0;
            int abajo = 0;
            it->BoundingBox(tesseract::RIL_SYMBOL, &izquierda, &arriba, &derecha, &abajo);
            float confianza = it->Confidence(tesseract::RIL_SYMBOL);
            if (texto == u'X' && EsChevron(Caja8(pix, izquierda, arriba, derecha, abajo))) {
                texto = QString(kRellenoZona);
                confianza = std::min(confianza, kConfianzaChevron);
            }
            for (QChar c : texto) {
                lineas.back().texto += c;
                lineas.back().confianza.append(confianza);
                lineas.back().centros.append((izquierda + derecha) / 2.0);
            }
        } while (it->Next(tesseract::RIL_SYMBOL));
        // Specks and edges read as short lines are no part of the zone.
        qsizetype mayor = 0;
        for (const LineaConCentros& l : std::as_const(lineas))
            mayor = std::max(mayor, l.texto.size());
        lineas.removeIf([mayor](const LineaConCentros& l) { return l.texto.size() < mayor * 6 / 10; });
        return lineas;
    }

    // Lines of printed text, each character with its word's confidence.
    QList<LineaLeida> LeeTexto(Pix* pix)
    {
        QList<LineaLeida> lineas;
        if (!textoIniciado) {
            textoIniciado = true;
            textoListo = texto.Init(nullptr, "spa", tesseract::OEM_LSTM_ONLY) == 0;
            texto.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        }
        if (!textoListo)
            return lineas;
        texto.SetImage(pix);
        texto.SetSourceResolution(int(kPppBusqueda * 3));
        if (texto.Recognize(nullptr) != 0)
            return lineas;
        std::unique_ptr<tesseract::ResultIterator> it(texto.GetIterator());
        if (!it)
            return lineas;
        do {
            const std::unique_ptr<char[]> palabra(it->GetUTF8Text(tesseract::RIL_WORD));
            if (!palabra)
                continue;
            if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE) || lineas.isEmpty())
                lineas.append(LineaLeida{});
            LineaLeida& linea = lineas.back();
            if (!linea.texto.isEmpty()) {
                linea.texto += u' ';
                linea.confianza.append(100.0F);
            }
            const QString leida = QString::fromUtf8(palabra.get());
            linea.texto += leida;
            linea.confianza.append(QList<float>(leida.size(), it->Confidence(tesseract::RIL_WORD)));
        } while (it->Next(tesseract::RIL_WORD));
        return lineas;
    }

    // The printed fields of a card's zone face, from the part of the face above the zone.
    DatosImpresos LeeImpresos(Pix* region, double alturaLinea, bool invertida)
    {
        const double escala = std::clamp(kAlturaLecturaImpresos / alturaLinea, 1.0, 2.0);
        PixPtr escalada(escala > 1.0 ? pixScale(region, float(escala), float(escala)) : pixClone(region));
        PixPtr lectura(invertida ? pixRotate180(nullptr, escalada.get()) : pixClone(escalada.get()));
        return InterpretaImpresos(LeeTexto(lectura.get()));
    }

    DatosZona LeeEscalada(Pix* banda, double escala, bool invertida, const QDate& hoy)
    {
        PixPtr escalada(escala < 1.0       ? pixScaleAreaMap(banda, float(escala), float(escala))
                            : escala > 1.0 ? pixScale(banda, float(escala), float(escala))
                                           : pixClone(banda));
        PixPtr lectura(invertida ? pixRotate180(nullptr, escalada.get()) : pixClone(escalada.get()));
        return InterpretaGrupos(LeeLineas(lectura.get()), hoy);
    }

    // The band read the right way up and upside down, at the reading size and a little off it. A
    // recognised zone is read again at the other sizes (see ConfirmaZona).
    DatosZona LeeBanda(Pix* banda, double alturaLinea, const QDate& hoy, bool& invertidaLeida)
    {
        const double base = std::min(1.0, kAlturaLectura / alturaLinea);
        DatosZona ultimo;
        for (double ajuste : kAjustesLectura) {
            for (bool invertida : {false, true}) {
                DatosZona datos = LeeEscalada(banda, base * ajuste, invertida, hoy);
                if (datos.reconocido) {
                    invertidaLeida = invertida;
                    std::vector<double> otros;
                    std::copy_if(std::begin(kAjustesLectura), std::end(kAjustesLectura), std::back_inserter(otros),
                                 [ajuste](double otro) { return otro != ajuste; });
                    return ConfirmaZona(std::move(datos), [&, invertida](int cual) {
                        return LeeEscalada(banda, base * otros.at(size_t(cual)), invertida, hoy);
                    });
                }
                if (!datos.lineas.isEmpty() && (ultimo.lineas.isEmpty() || !invertida))
                    ultimo = datos;
            }
        }
        return ultimo;
    }

    // The page searched for bands once turned by `grados` (Leptonica's skew), each band read in turn.
    DatosZona LeeGirada(Pix* completa, Pix* reducida, Pix* binaria, float grados, double ppp, double reduccion,
                        const QDate& hoy, bool impresos)
    {
        const double angulo = grados * std::numbers::pi / 180.0;
        const PixPtr derecha(angulo != 0 ? pixRotate(binaria, float(angulo), L_ROTATE_SAMPLING, L_BRING_IN_WHITE, 0, 0)
                                         : pixClone(binaria));
        const double pppReducida = ppp * reduccion;
        const double w = pixGetWidth(reducida);
        const double h = pixGetHeight(reducida);
        DatosZona ultimo;
        // A point of the turned page, reduced, on the page as scanned, in full-size pixels.
        const auto enPagina = [&](double x, double y) {
            Gira(-angulo, w / 2.0, h / 2.0, x, y);
            return std::pair{x / reduccion, y / reduccion};
        };
        for (const Banda& banda : BuscaBandas(derecha.get(), pppReducida)) {
            const double bx = banda.caja.x + banda.caja.w / 2.0;
            const double by = banda.caja.y + banda.caja.h / 2.0;
            const auto [cx, cy] = enPagina(bx, by);
            // Margins wide enough for the small error of turning a two-shear rotation back.
            const double margen = 3.0 * kMm * ppp;
            const double medioAncho = banda.caja.w / reduccion / 2.0 + margen;
            const double medioAlto = (banda.caja.h + banda.alturaLinea) / reduccion / 2.0 + margen;
            const PixPtr zona = Enderezado(completa, cx, cy, angulo, medioAncho, medioAlto);
            if (!zona)
                continue;
            bool invertida = false;
            DatosZona datos = LeeBanda(zona.get(), banda.alturaLinea / reduccion, hoy, invertida);
            if (datos.reconocido) {
                if (impresos && datos.lineas.size() == 3) {
                    // A card's printed fields lie above its zone, the height of the card above it.
                    const double medioAltoTexto = kAlturaTextoTarjeta * kMm * ppp / 2.0;
                    const double desplazamiento = banda.caja.h / 2.0 + (medioAltoTexto + 2.5 * kMm * ppp) * reduccion;
                    const auto [tx, ty] = enPagina(bx, by + (invertida ? desplazamiento : -desplazamiento));
                    const PixPtr texto = Enderezado(completa, tx, ty, angulo, medioAncho, medioAltoTexto);
                    if (texto)
                        datos.impresos = LeeImpresos(texto.get(), banda.alturaLinea / reduccion, invertida);
                }
                return datos;
            }
            if (ultimo.lineas.isEmpty())
                ultimo = datos;
        }
        return ultimo;
    }
};

LectorZona::LectorZona() : motor_(std::make_unique<Motor>())
{
    if (motor_->ocr.Init(nullptr, "eng+spa", tesseract::OEM_LSTM_ONLY) != 0) {
        motor_->error =
            QStringLiteral("No se han podido cargar los modelos de reconocimiento (eng, spa) de Tesseract.");
        return;
    }
    motor_->ocr.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    // Leptonica tells of every rotation it makes: only its errors are worth the error output.
    setMsgSeverity(L_SEVERITY_ERROR);
    motor_->ocr.SetVariable("tessedit_char_whitelist", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789<");
}

LectorZona::~LectorZona() = default;

QString LectorZona::error() const
{
    return motor_->error;
}

DatosZona LectorZona::Lee(const QImage& pagina, bool impresos, const QDate& hoy)
{
    if (!motor_->error.isEmpty() || pagina.isNull())
        return {};
    const double ppp = PppDe(pagina);
    const double reduccion = std::min(1.0, kPppBusqueda / ppp);
    const PixPtr completa = AGris(pagina);
    const PixPtr reducida(reduccion < 1.0 ? pixScaleAreaMap(completa.get(), float(reduccion), float(reduccion))
                                          : pixClone(completa.get()));
    DatosZona ultimo;
    // A faint or blurred scan breaks the zone's characters apart at the usual threshold, showing no
    // zone or only pieces of its lines: a more lenient one is tried when the usual one gives no zone
    // that passes its checks.
    for (float umbral : kUmbralesBusqueda) {
        Pix* binaria = nullptr;
        if (pixSauvolaBinarize(reducida.get(), 7, umbral, 1, nullptr, nullptr, nullptr, &binaria) != 0)
            return ultimo;
        const PixPtr binariaPtr(binaria);
        float grados = 0;
        float confianza = 0;
        if (pixFindSkew(binaria, &grados, &confianza) != 0 || confianza < kConfianzaGiro)
            grados = 0;
        // A page with little text gives a doubtful skew: the page as it lies is tried too and, when
        // no zone turns up at all, a few skews in turn until one shows it (finding none costs little).
        std::vector<float> intentos{grados};
        if (grados != 0)
            intentos.push_back(0);
        const size_t buscados = intentos.size();
        for (float g : kGirosBusqueda) {
            if (std::abs(g - grados) > 0.5F)
                intentos.push_back(g);
        }
        for (size_t i = 0; i < intentos.size(); ++i) {
            if (i >= buscados && !ultimo.lineas.isEmpty())
                break;
            DatosZona datos =
                motor_->LeeGirada(completa.get(), reducida.get(), binaria, intentos[i], ppp, reduccion, hoy, impresos);
            if (datos.reconocido)
                return datos;
            if (ultimo.lineas.isEmpty())
                ultimo = std::move(datos);
        }
    }
    return ultimo;
}

QImage CargaImagenDocumento(const QString& fichero, QString* error)
{
    QImageReader lector(fichero);
    const QSize tamano = lector.size();
    const auto falla = [&](const QString& motivo) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fichero), motivo);
        return QImage();
    };
    if (tamano.isValid() && qint64(tamano.width()) * tamano.height() > kPixelesMaximos)
        return falla(
            QStringLiteral("la imagen es demasiado grande (%1 × %2)").arg(tamano.width()).arg(tamano.height()));
    QImage imagen;
    if (!lector.read(&imagen))
        return falla(lector.errorString());
    return imagen;
}
