/*
 * Builds 24 invented registry notes and renders each one as a PDF page or as a scanned grey sheet.
 * nota(i) seeds its generator from the index, so every run gives the same notes. The index also
 * chooses the place, whether the finca is rustic and which optional parts appear. Each note is
 * built twice, side by side: as the printed paragraphs, and as the LecturaNotaSimple values a
 * reader should take from them, usually upper-cased. pinta lays the paragraphs out down one A4
 * page, and both EscribeNotaPdf and NotaEscaneada call it at kPuntosPorPulgada.
 */
#include "GeneradorNotas.h"

#include "outside/text/Rnumcad.h"
#include "outside/text/Rvarias.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>

#include <array>
#include <stdexcept>

namespace {

// The one resolution shared by the PDF and the scanned sheet; pinta derives the margins and page
// size from it.
constexpr int kPuntosPorPulgada = 300;

struct Lugar {
    const char* registro; // as REGISTRO.DBF names the place
    const char* numero;
    const char* municipio;
    const char* provincia;
    const char* postal;
};
// Chosen by i % 6; two entries share MADRID but differ in registry number.
const std::array<Lugar, 6> kLugares{{
    {"MOTRIL", "1", "Motril", "Granada", "18600"},
    {"GRANADA", "1", "Granada", "Granada", "18001"},
    {"MADRID", "2", "Madrid", "Madrid", "28013"},
    {"MÁLAGA", "1", "Málaga", "Málaga", "29001"},
    {"ALCALÁ DE HENARES", "1", "Alcalá de Henares", "Madrid", "28801"},
    {"MADRID", "4", "Madrid", "Madrid", "28045"},
}};

struct Urbana {
    const char* descripcion;
    const char* via;       // type and name, as written
    const char* tipoVia;   // its code
    const char* nombreVia; // its name, upper case
};
// Chosen by i % 8 for urban notes; the CR road type makes nota write a kilometre instead of a
// street number.
const std::array<Urbana, 8> kUrbanas{{
    {"vivienda unifamiliar adosada", "calle Mayor", "CL", "MAYOR"},
    {"piso vivienda sin anejos", "avenida de Andalucía", "AV", "ANDALUCÍA"},
    {"local comercial", "plaza Nueva", "PZ", "NUEVA"},
    {"plaza de garaje", "calle Reyes Católicos", "CL", "REYES CATÓLICOS"},
    {"vivienda unifamiliar aislada", "camino Real", "CM", "REAL"},
    {"oficina", "paseo del Prado", "PS", "PRADO"},
    {"nave industrial", "carretera de Almería", "CR", "ALMERÍA"},
    {"solar", "calle Ancha", "CL", "ANCHA"},
}};

// Chosen by (i / 4) % 4, so the rustic notes i = 3, 7, 11, 15 take entries 0 to 3, and i = 19
// wraps back to entry 0.
struct Rustica {
    const char* descripcion;
    const char* paraje;
    const char* superficie;       // as written
    const char* superficieVerdad; // as read
};
const std::array<Rustica, 4> kRusticas{{
    {"pieza de tierra de secano", "Las Norias", "2 hectáreas, 15 áreas y 30 centiáreas",
     "2 HECTAREAS, 15 AREAS Y 30 CENTIAREAS"},
    {"tierra de regadío", "El Olivar", "1 hectárea y 5 áreas", "1 HECTAREA Y 5 AREAS"},
    {"finca rústica de olivar", "Los Llanos", "85 áreas y 12 centiáreas", "85 AREAS Y 12 CENTIAREAS"},
    {"explotación agrícola", "La Vega", "12 hectáreas", "12 HECTAREAS"},
}};

// Upper-cases and keeps accents, the form used for municipio, provincia and paraje.
QString alta(const char* texto)
{
    return QString::fromUtf8(texto).toUpper();
}

// Upper-cases and then passes through QuitaAcento; descripcionFinca and the urban linderos use
// this form.
QString llana(const QString& texto)
{
    return QuitaAcento(texto.toUpper());
}

// A valid reference: 18 characters completed by their control letters.
QString referencia(const QString& base)
{
    // Both bases in nota are 18 characters: urban is 7 digits + VH + 4 digits + S + 4 digits,
    // rustic is 2+3 digits + A + 3+5 digits + 0000. Any other length throws, so bad ground truth
    // is never written.
    const QString completa = FormatearReferenciaCatastralUrbana(base);
    if (completa.size() != 20)
        throw std::logic_error("referencia inventada sin completar");
    return completa;
}

NotaInventada nota(int i)
{
    // The seed is 1000 + i, and values come from the order of the draws. Adding, removing or
    // reordering any azar call changes every later value of that note.
    QRandomGenerator azar(quint32(1000 + i));
    const Lugar& lugar = kLugares[std::size_t(i) % kLugares.size()];
    // Rustic for i = 3, 7, …, 23, which is six of the 24 notes.
    const bool rustica = i % 4 == 3;
    NotaInventada n;
    // The name is 1-based and zero-padded: i = 6 gives "nota07".
    n.nombre = QStringLiteral("nota%1").arg(i + 1, 2, 10, QLatin1Char('0'));
    LecturaNotaSimple& v = n.verdad;

    v.plazaRegistro = QString::fromUtf8(lugar.registro);
    v.numeroRegistro = QString::fromUtf8(lugar.numero);
    v.numeroFinca = QString::number(1000 + azar.bounded(90000));
    // The subfinca appears only when i % 5 == 1, and the section only when i % 6 == 2.
    v.subfinca = i % 5 == 1 ? QString::number(1 + azar.bounded(30)) : QString();
    v.seccion = i % 6 == 2 ? QString::number(1 + azar.bounded(4)) : QString();
    v.tomo = QString::number(100 + azar.bounded(3000));
    v.libro = QString::number(10 + azar.bounded(900));
    v.folio = QString::number(1 + azar.bounded(220));
    // There is no IDUFIR when i % 7 == 4; otherwise it is 18014000000000 plus 0 to 999998.
    v.idufir = i % 7 == 4 ? QString() : QStringLiteral("%1").arg(quint64(18014000000000ULL + azar.bounded(999999)));
    // The base is drawn even when the reference is then dropped, so the draws after it stay the
    // same in every case.
    const QString base = rustica ? QStringLiteral("%1%2A%3%4")
                                       .arg(10 + azar.bounded(40))
                                       .arg(100 + azar.bounded(800))
                                       .arg(azar.bounded(100, 999))
                                       .arg(azar.bounded(10000, 99999))
            + QStringLiteral("0000")
                                 : QStringLiteral("%1VH%2S%3")
                                       .arg(1000000 + azar.bounded(8999999))
                                       .arg(1000 + azar.bounded(8999))
                                       .arg(1 + azar.bounded(40), 4, 10, QLatin1Char('0'));
    // The reference is left out for i = 5, 14 and 23.
    v.referenciaCatastral = i % 9 == 5 ? QString() : referencia(base);

    QStringList& p = n.parrafos;
    p << QStringLiteral("NOTA SIMPLE INFORMATIVA")
      << QStringLiteral("REGISTRO DE LA PROPIEDAD DE %1 Nº %2").arg(v.plazaRegistro, v.numeroRegistro)
      << QStringLiteral("Fecha de emisión: %1/03/2025").arg(1 + i % 28, 2, 10, QLatin1Char('0')) << QString()
      << QStringLiteral("DESCRIPCIÓN DE LA FINCA");
    // For example "FINCA DE MOTRIL Nº: 12345/7, Sección 2ª", where "/7" needs a subfinca and the
    // section suffix needs a section.
    QString cabecera = QStringLiteral("FINCA DE %1 Nº: %2%3")
                           .arg(QString::fromUtf8(lugar.municipio).toUpper(), v.numeroFinca,
                                v.subfinca.isEmpty() ? QString() : QStringLiteral("/") + v.subfinca);
    if (!v.seccion.isEmpty())
        cabecera += QStringLiteral(", Sección %1ª").arg(v.seccion);
    p << cabecera;
    if (!v.idufir.isEmpty())
        p << QStringLiteral("IDUFIR: %1").arg(v.idufir);
    if (!v.referenciaCatastral.isEmpty())
        p << QStringLiteral("Referencia catastral: %1").arg(v.referenciaCatastral);

    v.municipio = alta(lugar.municipio);
    v.provincia = alta(lugar.provincia);
    QString descripcion;
    if (rustica) {
        const Rustica& r = kRusticas[std::size_t(i / 4) % kRusticas.size()];
        v.tipoFinca = QStringLiteral("R");
        v.paraje = alta(r.paraje);
        v.poligono = QString::number(1 + azar.bounded(60));
        v.parcela = QString::number(1 + azar.bounded(400));
        v.superficieUtil = QString::fromUtf8(r.superficieVerdad);
        descripcion =
            QStringLiteral("RÚSTICA: %1 en el paraje denominado %2, polígono %3, parcela %4, término municipal "
                           "de %5 (%6)")
                .arg(QString::fromUtf8(r.descripcion), QString::fromUtf8(r.paraje), v.poligono, v.parcela,
                     QString::fromUtf8(lugar.municipio), QString::fromUtf8(lugar.provincia));
        p << descripcion + QStringLiteral(". Tiene una superficie de %1.").arg(QString::fromUtf8(r.superficie));
        p << QStringLiteral("Linderos: Norte, camino de la Sierra; Sur, río Grande; Este, finca de herederos de Pedro "
                            "López; Oeste, arroyo de las Piedras.");
        // The truth linderos are written out by hand in bracketed form, upper case and without
        // accents, to match the printed sentence.
        v.linderos = QStringLiteral("[NORTE] CAMINO DE LA SIERRA [SUR] RIO GRANDE [ESTE] FINCA DE HEREDEROS DE "
                                    "PEDRO LOPEZ [OESTE] ARROYO DE LAS PIEDRAS");
    } else {
        const Urbana& u = kUrbanas[std::size_t(i) % kUrbanas.size()];
        v.tipoFinca = QStringLiteral("U");
        v.tipoVia = QString::fromUtf8(u.tipoVia);
        v.via = QString::fromUtf8(u.nombreVia);
        QString sita =
            QStringLiteral("URBANA: %1 sita en %2").arg(QString::fromUtf8(u.descripcion), QString::fromUtf8(u.via));
        // A CR road gets a kilometre such as "14,5" and no street number.
        if (v.tipoVia == QLatin1String("CR")) {
            v.kilometro = QStringLiteral("%1,5").arg(2 + azar.bounded(30));
            sita += QStringLiteral(", kilómetro %1").arg(v.kilometro);
        } else {
            v.numero = QString::number(1 + azar.bounded(120));
            sita += QStringLiteral(", número %1").arg(v.numero);
        }
        // Bloque and escalera appear when i % 3 == 0, and planta and puerta when i % 2 == 0. So i
        // = 0, 6, 12 and 18 have all four.
        if (i % 3 == 0) {
            v.bloque = QString::number(1 + azar.bounded(4));
            v.escalera = QStringLiteral("B");
            sita += QStringLiteral(", bloque %1, escalera %2").arg(v.bloque, v.escalera);
        }
        if (i % 2 == 0) {
            v.planta = QString::number(1 + azar.bounded(8));
            // The door is a letter from A to D.
            v.puerta = QString(QChar(u'A' + azar.bounded(4)));
            sita += QStringLiteral(", planta %1, puerta %2").arg(v.planta, v.puerta);
        }
        descripcion = sita
            + QStringLiteral(", de %1 (%2)")
                  .arg(QString::fromUtf8(lugar.municipio), QString::fromUtf8(lugar.provincia));
        QString texto = descripcion + u'.';
        // The postal code is missing when i % 3 == 1, both in the text and in the truth.
        if (i % 3 != 1) {
            v.codPostal = QString::fromUtf8(lugar.postal);
            texto += QStringLiteral(" C.P. %1.").arg(v.codPostal);
        }
        // Each surface is written with a decimal comma, e.g. useful 40–159 and built 170–249, each
        // with 10–98 after the comma.
        v.superficieUtil = QStringLiteral("%1,%2").arg(40 + azar.bounded(120)).arg(10 + azar.bounded(89));
        v.superficieConstruida = QStringLiteral("%1,%2").arg(170 + azar.bounded(80)).arg(10 + azar.bounded(89));
        texto += QStringLiteral(" Tiene una superficie útil de %1 metros cuadrados y una superficie construida de %2 "
                                "metros cuadrados.")
                     .arg(v.superficieUtil, v.superficieConstruida);
        p << texto;
        p << QStringLiteral("Linderos: Frente, %1; Derecha entrando, casa número 7; Izquierda, casa número 3; Fondo, "
                            "patio de luces.")
                 .arg(QString::fromUtf8(u.via));
        v.linderos = QStringLiteral("[FRENTE] %1 [DERECHA] CASA NUMERO 7 [IZQUIERDA] CASA NUMERO 3 [FONDO] PATIO DE "
                                    "LUCES")
                         .arg(llana(QString::fromUtf8(u.via)));
        // Annexes appear unless i % 4 == 2, and their numbers follow the note: i = 0 gives garage
        // 1 and storeroom 1.
        if (i % 4 != 2) {
            v.anejos = QStringLiteral("PLAZA DE GARAJE NUMERO %1 Y TRASTERO NUMERO %1").arg(1 + i);
            p << QStringLiteral("Anejos: plaza de garaje número %1 y trastero número %1.").arg(1 + i);
        }
        // VPO is "S" when i % 5 == 0, "N" when i % 5 == 3, and empty otherwise.
        if (i % 5 == 0) {
            v.vpo = QStringLiteral("S");
            p << QStringLiteral("Calificación: vivienda de protección oficial, régimen general.");
        } else if (i % 5 == 3) {
            v.vpo = QStringLiteral("N");
            p << QStringLiteral("Calificación: vivienda libre.");
        }
    }
    // The description stops before the final period, postal code and surfaces, because descripcion
    // is taken before those are added to texto.
    v.descripcionFinca = llana(descripcion);
    p << QString() << QStringLiteral("TITULARIDADES")
      << QStringLiteral("DOÑA ANA RUIZ SANTOS, titular del pleno dominio de la totalidad de esta finca por título de "
                        "compraventa. Inscrita al tomo %1, libro %2, folio %3, inscripción 2ª.")
             .arg(Float_Cad(v.tomo.toDouble(), 0, true), v.libro, v.folio)
      << QString() << QStringLiteral("CARGAS") << QStringLiteral("No hay cargas registradas.");
    return n;
}

// The page as the office's printer lays it out: A4, margins of 2 cm, 11-point type.
void pinta(QPainter& pintor, const NotaInventada& nota, int puntosPorPulgada)
{
    // A 2 cm margin in dots: 2 / 2.54 × 300 ≈ 236.
    const double margen = 2.0 / 2.54 * puntosPorPulgada;
    // A4 in inches scaled to dots, about 2481 × 3507 at 300.
    const QRectF pagina(0, 0, 8.27 * puntosPorPulgada, 11.69 * puntosPorPulgada);
    QFont tipo(QStringLiteral("DejaVu Sans"));
    tipo.setPointSizeF(10.5);
    pintor.setFont(tipo);
    pintor.setPen(Qt::black);
    double y = margen;
    for (const QString& parrafo : nota.parrafos) {
        // Each box starts at the running y and reaches down to the bottom margin, so word wrap
        // uses the full line width.
        const QRectF caja(margen, y, pagina.width() - 2 * margen, pagina.height() - y - margen);
        QRectF ocupado;
        pintor.drawText(caja, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                        parrafo.isEmpty() ? QStringLiteral(" ") : parrafo, &ocupado);
        // ocupado is the height the wrapped text really used; a further 0.3 of a line keeps
        // paragraphs apart.
        y += ocupado.height() + 0.3 * pintor.fontMetrics().height();
    }
}

} // namespace

std::vector<NotaInventada> NotasInventadas()
{
    std::vector<NotaInventada> notas;
    // Indices 0 to 23, so the table choices above repeat within one run.
    for (int i = 0; i < 24; ++i)
        notas.push_back(nota(i));
    return notas;
}

void EscribeNotaPdf(const NotaInventada& nota, const QString& fichero)
{
    QPdfWriter pdf(fichero);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(kPuntosPorPulgada);
    // With no page margins, pinta's own 2 cm margin is the only one, and its coordinates start at
    // the page corner.
    pdf.setPageMargins(QMarginsF());
    QPainter pintor(&pdf);
    pinta(pintor, nota, kPuntosPorPulgada);
}

QImage NotaEscaneada(const NotaInventada& nota)
{
    // About A4 at 300 dpi, the same page pinta assumes.
    QImage hoja(QSize(2480, 3508), QImage::Format_Grayscale8);
    // The type is laid out in points: the sheet needs its resolution for them to come out at size.
    hoja.setDotsPerMeterX(qRound(kPuntosPorPulgada / 0.0254));
    hoja.setDotsPerMeterY(qRound(kPuntosPorPulgada / 0.0254));
    // A light grey background rather than pure white.
    hoja.fill(QColor(245, 245, 245));
    {
        // The inner block ends the painter before pixels are written directly into the image.
        QPainter pintor(&hoja);
        pintor.setRenderHint(QPainter::TextAntialiasing);
        pinta(pintor, nota, kPuntosPorPulgada);
    }
    // A scanner's light noise.
    QRandomGenerator ruido(7);
    // Forty thousand single grey pixels at random positions; a pixel may be hit more than once.
    for (int k = 0; k < 40000; ++k)
        hoja.setPixel(ruido.bounded(hoja.width()), ruido.bounded(hoja.height()), qRgb(200, 200, 200));
    return hoja;
}
