/*
 * Reads a registry note's text into a LecturaNotaSimple and writes it out as the registry-note
 * XML. LeeNotaSimple joins the pages into one Texto and splits it into sections at heading lines.
 * It reads the registry data over the whole note, and the finca and its address over the
 * description section, or over the whole note when there are no headings. Each value is found by a
 * pattern over the accentless copy and cut from the upper-case copy at the same positions.
 * NotaSimpleXML writes the pages, the sections, the values in CamposLectura's order and the
 * cadastre's element.
 */
#include "properties/analizador/LecturaNotaSimple.h"

#include "outside/text/Rnumcad.h"
#include "outside/text/Rvarias.h"

#include <QHash>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <sstream>
#include <utility>

namespace {

using Opcion = QRegularExpression::PatternOption;

// The note twice over: upper case as written (names keep their accents) and without accents (what
// the patterns read). Both have the same length, so a match in one is the same text in the other.
struct Texto {
    QString mayusculas;
    QString llano;

    explicit Texto(const QString& texto)
    {
        // Each line is simplified on its own, so runs of blanks become one while the line breaks
        // stay where the pages put them, which patron relies on.
        QStringList lineas;
        for (const QString& linea : texto.split(u'\n'))
            lineas.append(linea.simplified());
        mayusculas = lineas.join(u'\n').toUpper();
        llano = QuitaAcento(mayusculas);
        // If removing accents changes the length, the accentless copy replaces the written one,
        // because positions found in llano must point at the same text in mayusculas; names then
        // lose their accents.
        if (llano.size() != mayusculas.size())
            mayusculas = llano;
    }
    QString escrito(const QRegularExpressionMatch& m, int grupo) const
    {
        // A group that took no part, or a failed match, starts at -1 and gives an empty string.
        return m.capturedStart(grupo) < 0 ? QString()
                                          : mayusculas.mid(m.capturedStart(grupo), m.capturedLength(grupo)).trimmed();
    }
};

// A pattern whose blanks also match a line break: the pages wrap sentences anywhere. (The text is
// simplified line by line, so a wrap is one "\n" where a blank was.)
QRegularExpression patron(const QString& texto)
{
    QString flexible;
    bool enClase = false;
    // An escaped character is copied with its backslash and never opens or closes a class, so \[
    // stays literal.
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == u'\\' && i + 1 < texto.size()) {
            flexible += c;
            flexible += texto[++i];
            continue;
        }
        if (c == u'[')
            enClase = true;
        else if (c == u']')
            enClase = false;
        // Outside a class a blank becomes "[ \n]", so "FINCA REGISTRAL" also matches a break
        // between the words; inside a class it adds the break to the set, so "[A-Z -]" becomes
        // "[A-Z \n-]".
        flexible += c != u' ' ? QString(c) : enClase ? QStringLiteral(" \\n") : QStringLiteral("[ \\n]");
    }
    return QRegularExpression(flexible, Opcion::MultilineOption);
}

QRegularExpression patron(const char* texto)
{
    return patron(QString::fromUtf8(texto));
}

QString primero(const QString& texto, const QRegularExpression& p, int grupo = 1)
{
    return p.match(texto).captured(grupo).trimmed();
}

QString soloCifras(const QString& texto)
{
    return DejaSoloNumeros(texto, false);
}

// One line, no stray punctuation at its ends.
QString limpio(QString texto)
{
    texto.replace(u'\n', u' ');
    texto = texto.simplified();
    // Drops blanks, commas, semicolons, colons, full stops and hyphens at both ends: ", CALLE
    // MAYOR." becomes "CALLE MAYOR".
    while (!texto.isEmpty() && QStringLiteral(" ,;:.-").contains(texto.back()))
        texto.chop(1);
    while (!texto.isEmpty() && QStringLiteral(" ,;:.-").contains(texto.front()))
        texto.remove(0, 1);
    return texto;
}

// ---- Sections ----

const std::array<const char*, 9> kTitulos{
    "DESCRIPCION DE LA FINCA", "DESCRIPCION",         "TITULARIDADES", "TITULARIDAD", "TITULARES", "CARGAS",
    "DOCUMENTOS PENDIENTES",   "ASIENTOS PENDIENTES", "ADVERTENCIAS"};

bool esTitulo(const QString& linea)
{
    // A line is a heading only when, without its trailing colons, it equals a title: "CARGAS:" is
    // one, "CARGAS: NO HAY" is not. The titles carry no accents because the lines tested are the
    // accentless ones.
    QString t = linea.trimmed();
    while (t.endsWith(u':'))
        t.chop(1);
    for (const char* titulo : kTitulos)
        if (t == QLatin1String(titulo))
            return true;
    return false;
}

// The lines of a page joined into its paragraphs again. A line the page wrapped is full (most of the
// width of the longest line, or of a printed line of a registry note, whichever is shorter) and does
// not end a sentence or a heading (a full stop, a colon); any other line ends its paragraph, like the
// short lines of a label and its value. Blank lines stay.
QString parrafosUnidos(const QString& texto)
{
    constexpr qsizetype kLineaLlena = 60; // a registry note prints 80 to 100 characters a line
    QStringList lineas = texto.split(u'\n');
    qsizetype ancho = 0;
    // Lines are trimmed in place before the widest is measured, so indentation neither widens the
    // page nor makes a line full.
    for (QString& linea : lineas)
        ancho = std::max(ancho, (linea = linea.trimmed()).size());
    // A widest line of 72 gives 54, one of 100 gives 60, so a page printed narrow still joins its
    // wrapped lines.
    const qsizetype llena = std::min(kLineaLlena, ancho * 3 / 4);
    const auto partida = [llena](const QString& linea) {
        return linea.size() >= llena && !linea.endsWith(u'.') && !linea.endsWith(u':');
    };
    QStringList parrafos;
    bool sigue = false; // the last paragraph goes on in the next line
    for (const QString& linea : std::as_const(lineas)) {
        // A continued paragraph takes the line after a blank, or right after a trailing hyphen,
        // which stays: "PROPIE-" and "DAD" give "PROPIE-DAD". A blank line is kept only after a
        // non-blank paragraph, so leading blanks go and a run of them becomes one.
        if (sigue && !linea.isEmpty())
            parrafos.last() += (parrafos.last().endsWith(u'-') ? QString() : QStringLiteral(" ")) + linea;
        else if (!linea.isEmpty() || (!parrafos.isEmpty() && !parrafos.last().isEmpty()))
            parrafos.append(linea);
        sigue = !linea.isEmpty() && partida(linea);
    }
    return parrafos.join(u'\n').trimmed();
}

QList<SeccionNota> secciones(const Texto& texto)
{
    // The list starts with one untitled section holding whatever comes before the first heading,
    // possibly nothing.
    QList<SeccionNota> lista{{}};
    const QStringList llanas = texto.llano.split(u'\n');
    const QStringList escritas = texto.mayusculas.split(u'\n');
    for (qsizetype i = 0; i < llanas.size(); ++i) {
        // Tested on the accentless line and titled from the written line of the same index; the
        // lines up to the next heading form its content.
        if (esTitulo(llanas[i])) {
            lista.append({limpio(escritas[i]), {}});
            continue;
        }
        QString& contenido = lista.last().contenido;
        if (!contenido.isEmpty())
            contenido += u'\n';
        contenido += escritas[i];
    }
    for (SeccionNota& seccion : lista)
        seccion.contenido = seccion.contenido.trimmed();
    return lista;
}

// ---- Registry data ----

// Recognised text mistakes letters and digits that look alike, and a J for a slash or a bracket.
// The property number (positions 15-18) and the start of the parcel are digits and the control
// letters letters; the rest may be either, though references keep to two shapes: an urban parcel's
// seven digits and its map sheet (two letters, four digits, a letter), or a rustic one's province and
// municipality, sector letter, polygon and parcel. The reference as read when it is valid; otherwise
// its reading in one of those shapes that the control letters accept, when only one is; otherwise the
// reading of the doubtful characters that the control letters accept with the fewest changes, when
// one has fewer than all others.
QString referenciaLeida(const QString& leida)
{
    // The caller has removed blanks and hyphens and kept at most 20 characters; a shorter reading
    // is no reference.
    if (leida.size() != 20)
        return {};
    if (ReferenciaCatastralValida(leida))
        return leida;
    static const QHash<QChar, QChar> aLetra{{u'0', u'O'}, {u'5', u'S'}, {u'1', u'I'},
                                            {u'8', u'B'}, {u'2', u'Z'}, {u'6', u'G'}};
    static const QHash<QChar, QChar> aCifra{{u'O', u'0'}, {u'S', u'5'}, {u'I', u'1'},
                                            {u'B', u'8'}, {u'Z', u'2'}, {u'G', u'6'}};
    static const QHash<QChar, QChar> aControl{{u'0', u'O'}, {u'5', u'S'}, {u'1', u'I'}, {u'8', u'B'}, {u'2', u'Z'},
                                              {u'6', u'G'}, {u'/', u'J'}, {u')', u'J'}, {u']', u'J'}};
    QString base = leida;
    const auto fuerza = [](QString& texto, qsizetype desde, qsizetype hasta, const QHash<QChar, QChar>& cambio) {
        for (qsizetype i = desde; i < hasta; ++i)
            texto[i] = cambio.value(texto[i], texto[i]);
    };
    // The look-alikes in the digit positions and in the two control letters are mapped before any
    // shape is tried; a slash or bracket in the control letters becomes J.
    fuerza(base, 0, 5, aCifra);
    fuerza(base, 14, 18, aCifra);
    fuerza(base, 18, 20, aControl);
    QStringList enForma;
    // Each shape fixes positions 5-13, D a digit and L a letter: "DDLLDDDDL" is the urban parcel's
    // last two digits and its map sheet, "LDDDDDDDD" the rustic sector, polygon and parcel.
    for (const char* forma : {"DDLLDDDDL", "LDDDDDDDD"}) {
        QString candidata = base;
        for (qsizetype i = 0; i < 9; ++i)
            fuerza(candidata, 5 + i, 6 + i, forma[i] == 'D' ? aCifra : aLetra);
        // Both shapes can yield the same string, which is counted once; two different valid
        // readings give no reference.
        if (ReferenciaCatastralValida(candidata) && !enForma.contains(candidata))
            enForma.append(candidata);
    }
    if (enForma.size() == 1)
        return enForma.front();
    if (enForma.size() > 1)
        return {};
    QList<qsizetype> dudosas;
    // Only positions 5-13 whose character has a look-alike are doubtful; the rest stay as read in
    // every candidate.
    for (qsizetype i = 5; i < 14; ++i)
        if (aLetra.contains(base[i]) || aCifra.contains(base[i]))
            dudosas.append(i);
    // The fewest characters read otherwise; two readings as likely are no reading.
    QString hallada;
    int menosCambios = 0;
    bool empate = false;
    // Each mask bit swaps one doubtful character for its look-alike, and the masks cover every
    // subset: nine doubtful positions give 512 candidates. Mask 0 is base itself, with no change.
    for (quint32 mascara = 0; mascara < (1u << dudosas.size()); ++mascara) {
        QString candidata = base;
        for (qsizetype b = 0; b < dudosas.size(); ++b) {
            const QChar c = base[dudosas[b]];
            if (mascara & (1u << b))
                candidata[dudosas[b]] = aLetra.contains(c) ? aLetra.value(c) : aCifra.value(c);
        }
        if (!ReferenciaCatastralValida(candidata))
            continue;
        // With doubtful positions 6 and 9, mask 2 swaps only position 9, one change; mask 3 swaps
        // both, two.
        const int cambios = std::popcount(mascara);
        // A valid candidate with fewer changes replaces the one held and clears any tie; another
        // with the same count is a tie, since different masks give different strings.
        if (hallada.isEmpty() || cambios < menosCambios) {
            hallada = candidata;
            menosCambios = cambios;
            empate = false;
        } else if (cambios == menosCambios) {
            empate = true;
        }
    }
    return empate ? QString() : hallada;
}

// "Nº" and its spellings. Recognised text makes the small raised "º" one or two stray signs ("N*",
// "N?", "NC", "N2£"), among them a "2", "9" or "S" that only the separator after the sign tells from
// the number's first digit ("N2 1" is number 1, "N21" is no reading, "Nº1" is 1); the sign may be lost
// ("N: 12").
const QString kSignoNumero =
    QStringLiteral(R"((?:N *[^\s\d:]{0,2}(?:[29S][^\s\d:]?)?\.?(?=[ :])|N\.?[º°]|NUMERO|NUM\.))");

void datosRegistrales(const Texto& t, LecturaNotaSimple& l)
{
    // Not built by patron, so the heading must sit on one line, ended by $. "REGISTRO DE LA
    // PROPIEDAD DE MADRID N2 3" gives place MADRID, cut from the written copy, and number 3.
    static const QRegularExpression registro(
        QStringLiteral(R"(REGISTRO DE LA PROPIEDAD (?:DE )?([A-ZÑ][A-ZÑ' -]*?)(?:,? *%1 *(\d+))? *$)")
            .arg(kSignoNumero),
        Opcion::MultilineOption);
    const QRegularExpressionMatch r = registro.match(t.llano);
    l.plazaRegistro = t.escrito(r, 1);
    l.numeroRegistro = r.captured(2);

    // "FINCA REGISTRAL NUMERO 12.345 / 2" captures "12.345", which goes through soloCifras, and
    // subfinca "2".
    static const QRegularExpression finca =
        patron(QStringLiteral(R"(\bFINCA (?:REGISTRAL )?(?:DE [A-ZÑ' -]+? )?%1 *:? *(\d[\d.]*)(?: *\/ *(\d+))?)")
                   .arg(kSignoNumero));
    const QRegularExpressionMatch f = finca.match(t.llano);
    l.numeroFinca = soloCifras(f.captured(1));
    l.subfinca = f.captured(2);

    // Each takes the first labelled number anywhere in the note; a missing label leaves its field
    // empty.
    l.seccion = primero(t.llano, patron(R"(\bSECCION *:? *(\d+))"));
    l.tomo = soloCifras(primero(t.llano, patron(R"(\bTOMO *:? *(\d[\d.]*))")));
    l.libro = soloCifras(primero(t.llano, patron(R"(\bLIBRO *:? *(\d[\d.]*))")));
    l.folio = soloCifras(primero(t.llano, patron(R"(\bFOLIO *:? *(\d[\d.]*))")));

    const QString idufir = primero(t.llano, patron(R"(\b(?:IDUFIR|CRU|C\.R\.U\.) *:? *(\d[\d ]*\d))"));
    // Kept only when soloCifras leaves exactly 14 digits; otherwise the IDUFIR stays empty.
    l.idufir = soloCifras(idufir).size() == 14 ? soloCifras(idufir) : QString();

    // The capture may run into the following words; blanks and hyphens go, and only the first 20
    // characters are tried.
    QString referencia = primero(t.llano, patron(R"(REFERENCIA CATASTRAL *:? *([0-9A-ZÑ][0-9A-ZÑ/)\] -]*))"));
    referencia.remove(u' ').remove(u'-');
    l.referenciaCatastral = referenciaLeida(referencia.left(20));
}

// ---- The finca ----

QString etiquetaDe(const QString& lado)
{
    // "DERECHA ENTRANDO" becomes DERECHA, LEVANTE and SALIENTE become ESTE, PONIENTE OESTE,
    // MEDIODIA SUR; any other side stays as read.
    if (lado.startsWith(QLatin1String("DERECHA")))
        return QStringLiteral("DERECHA");
    if (lado.startsWith(QLatin1String("IZQUIERDA")))
        return QStringLiteral("IZQUIERDA");
    if (lado == QLatin1String("LEVANTE") || lado == QLatin1String("SALIENTE"))
        return QStringLiteral("ESTE");
    if (lado == QLatin1String("PONIENTE"))
        return QStringLiteral("OESTE");
    if (lado == QLatin1String("MEDIODIA"))
        return QStringLiteral("SUR");
    return lado;
}

// "FRENTE, CALLE MAYOR; FONDO, PATIO" → "[FRENTE] CALLE MAYOR [FONDO] PATIO".
QString linderosMarcados(const QString& texto)
{
    // A side counts only at a line's start or after punctuation, so "CALLE DEL NORTE" inside a
    // boundary is not split; the comma or colon after the side belongs to the match.
    static const QRegularExpression lado = patron(
        R"((?:^|[;.,:] *)(?:AL |POR EL |POR LA )?(FRENTE|DERECHA(?: ENTRANDO)?|IZQUIERDA(?: ENTRANDO)?|FONDO|NORTE|SUR|ESTE|OESTE|LEVANTE|SALIENTE|PONIENTE|MEDIODIA)\b *[,:]?)");
    QList<QRegularExpressionMatch> lados;
    for (auto it = lado.globalMatch(texto); it.hasNext();)
        lados.append(it.next());
    if (lados.isEmpty())
        return limpio(texto);
    QStringList partes;
    for (qsizetype i = 0; i < lados.size(); ++i) {
        // Each side's text runs from the end of its match to the start of the next one, the last
        // to the end of the text.
        const qsizetype desde = lados[i].capturedEnd(0);
        const qsizetype hasta = i + 1 < lados.size() ? lados[i + 1].capturedStart(0) : texto.size();
        partes.append(
            QStringLiteral("[%1] %2").arg(etiquetaDe(lados[i].captured(1)), limpio(texto.mid(desde, hasta - desde))));
    }
    return partes.join(u' ');
}

// A full stop ends a sentence only before a blank or the end, so the point in "1.250" does not; a
// blank line or a line's end also ends it.
const QString kFinFrase = QStringLiteral(R"((?:\.(?=\s|$)|\n\n|$))");

QString frase(const QString& llano, const char* comienzo)
{
    const QRegularExpression p =
        patron(QString::fromUtf8(comienzo) + QStringLiteral(R"( *:? *([\s\S]+?))") + kFinFrase);
    return limpio(p.match(llano).captured(1));
}

void finca(const Texto& t, const QString& descripcion, LecturaNotaSimple& l)
{
    static const QRegularExpression naturaleza = patron(R"(\b(URBANA|RUSTICA)\b *[:.,-]? *)");
    const QRegularExpressionMatch n = naturaleza.match(descripcion);
    if (n.hasMatch()) {
        l.tipoFinca = n.captured(1) == QLatin1String("RUSTICA") ? QStringLiteral("R") : QStringLiteral("U");
        static const QRegularExpression fin = patron(QStringLiteral(R"(\.(?=\s|$))"));
        // The description runs from the kind word to the first full stop that ends a sentence
        // after it.
        const QRegularExpressionMatch f = fin.match(descripcion, n.capturedStart(0));
        l.descripcionFinca = limpio(descripcion.mid(
            n.capturedStart(0), (f.hasMatch() ? f.capturedStart(0) : descripcion.size()) - n.capturedStart(0)));
    }
    l.anejos = frase(t.llano, R"(\bANEJOS? *:)");
    // The negative forms are tested first, since "PROTECCION OFICIAL: NO" also contains
    // "PROTECCION OFICIAL"; with neither phrase vpo stays empty.
    if (t.llano.contains(QLatin1String("VIVIENDA LIBRE"))
        || t.llano.contains(patron(QStringLiteral(R"(PROTECCION OFICIAL *:? *NO\b)"))))
        l.vpo = QStringLiteral("N");
    else if (t.llano.contains(QLatin1String("PROTECCION OFICIAL")))
        l.vpo = QStringLiteral("S");

    // A number that starts and ends with a digit: "1.250,50" is taken whole, while the full stop
    // after "90." is left out.
    const QString cifra = QStringLiteral(R"((\d(?:[\d.,]*\d)?))");
    l.superficieConstruida =
        primero(t.llano, patron(QStringLiteral(R"(\bCONSTRUIDA(?: TOTAL)?(?: DE)? *:? *)") + cifra));
    if (l.tipoFinca == QLatin1String("R")) {
        // The whole run of units is taken, as in "2 HECTAREAS, 15 AREAS Y 30 CENTIAREAS".
        static const QRegularExpression rustica = patron(
            R"(\bSUPERFICIE(?: TOTAL)?(?: DE)? *:? *((?:\d[\d.]* *(?:HECTAREAS?|AREAS?|CENTIAREAS?)(?: *, *| +Y +| +)?)+))");
        QString superficie = limpio(primero(t.llano, rustica));
        // A "Y" after the last unit is taken by the run's separator; limpio drops the blanks after
        // it and this drops the "Y".
        if (superficie.endsWith(QLatin1String(" Y")))
            superficie.chop(2);
        l.superficieUtil = superficie;
    } else {
        // Urban fincas, and a finca of no known kind, take the useful area's number.
        l.superficieUtil = primero(t.llano, patron(QStringLiteral(R"(\bUTIL(?: TOTAL)?(?: DE)? *:? *)") + cifra));
    }

    // The boundaries run to the next field word, a blank line or the end of the whole text ($
    // followed by nothing), so a line end alone does not cut them.
    static const QRegularExpression linderos = patron(
        R"(\b(?:LINDEROS|LINDA|LINDANTE)\b *:? *([\s\S]+?)(?=\b(?:ANEJOS?|SUPERFICIE|REFERENCIA CATASTRAL|IDUFIR|CALIFICACION|CUOTA|TITULAR\w*|CARGAS)\b|\n\n|$(?![\s\S])))");
    l.linderos = linderosMarcados(linderos.match(t.llano).captured(1));
}

// ---- The address ----

struct TipoVia {
    const char* nombre;
    const char* codigo;
};
// A street kind not listed here leaves tipoVia and via empty.
const std::array<TipoVia, 11> kTiposVia{{{"CALLE", "CL"},
                                         {"AVENIDA", "AV"},
                                         {"PLAZA", "PZ"},
                                         {"CAMINO", "CM"},
                                         {"PASEO", "PS"},
                                         {"CARRETERA", "CR"},
                                         {"TRAVESIA", "TR"},
                                         {"RONDA", "RD"},
                                         {"GLORIETA", "GL"},
                                         {"URBANIZACION", "UR"},
                                         {"PASAJE", "PJ"}}};

void direccion(const Texto& t, const QString& llanoDescripcion, qsizetype inicio, LecturaNotaSimple& l)
{
    // The address sentence of the description, where there is one; the note's text otherwise.
    static const QRegularExpression sita = patron(R"(\b(?:SITA|SITUADA|UBICADA) EN\b)");
    const QRegularExpressionMatch s = sita.match(llanoDescripcion);
    // Without SITA, SITUADA or UBICADA EN the street fields stay empty, and only the term,
    // postcode, place, polygon and parcel are sought.
    const qsizetype desde = s.hasMatch() ? s.capturedStart(0) : 0;
    static const QRegularExpression finFrase = patron(QStringLiteral(R"(\.(?=\s|$))"));
    const QRegularExpressionMatch f = finFrase.match(llanoDescripcion, desde);
    const qsizetype hasta = f.hasMatch() ? f.capturedStart(0) : llanoDescripcion.size();
    const QString llano = llanoDescripcion.mid(desde, hasta - desde);
    // inicio places the description in the note and desde the sentence in the description.
    const QString escrito = t.mayusculas.mid(inicio + desde, hasta - desde);
    const auto nombre = [&](const QRegularExpression& p, int grupo) {
        const QRegularExpressionMatch m = p.match(llano);
        return m.hasMatch() ? limpio(escrito.mid(m.capturedStart(grupo), m.capturedLength(grupo))) : QString();
    };

    if (s.hasMatch()) {
        QStringList nombres;
        for (const TipoVia& tipo : kTiposVia)
            nombres.append(QLatin1String(tipo.nombre));
        // The name runs to a comma, the number, S/N, a "DE" before a name or the end: "SITUADA EN
        // CALLE MAYOR, NUMERO 4" gives CL, MAYOR and number 4.
        const QRegularExpression via =
            patron(QStringLiteral(
                       R"(EN (?:LA |EL )?(%1) +(?:DE |DEL |DE LA )?([^,]+?)(?=,| N(?:UMERO|º|°)| S/N| DE [A-ZÑ]|$))")
                       .arg(nombres.join(u'|')));
        const QRegularExpressionMatch v = via.match(llano);
        for (const TipoVia& tipo : kTiposVia)
            if (v.captured(1) == QLatin1String(tipo.nombre))
                l.tipoVia = QLatin1String(tipo.codigo);
        l.via = nombre(via, 2);
        l.numero = primero(llano, patron(QStringLiteral(R"(\b(?:NUMERO|N *[º°*?]+) *(\d+))")));
        l.bloque = primero(llano, patron(QStringLiteral(R"(\bBLOQUE *([0-9A-ZÑ]+))")));
        l.escalera = primero(llano, patron(QStringLiteral(R"(\bESCALERA *([0-9A-ZÑ]+))")));
        l.planta = primero(llano, patron(QStringLiteral(R"(\bPLANTA *([0-9A-ZÑ]+))")));
        l.puerta = primero(llano, patron(QStringLiteral(R"(\bPUERTA *([0-9A-ZÑ]+))")));
        l.kilometro = primero(llano, patron(QStringLiteral(R"(\b(?:KILOMETRO|KM\.?) *(\d+(?:[.,]\d+)?))")));
        // "DE ALCALA (MADRID)" gives municipality ALCALA and province MADRID.
        static const QRegularExpression municipio =
            patron(QStringLiteral(R"(\bDE ([A-ZÑ][A-ZÑ' -]*?) *\(([A-ZÑ' -]+)\))"));
        l.municipio = nombre(municipio, 1);
        l.provincia = nombre(municipio, 2);
    }
    static const QRegularExpression termino = patron(
        QStringLiteral(R"(\bTERMINO (?:MUNICIPAL )?DE ([A-ZÑ][A-ZÑ' -]*?)(?: *\(([A-ZÑ' -]+)\))?(?=[,.;\n]|$))"));
    const QRegularExpressionMatch tm = termino.match(llanoDescripcion);
    // The municipal term, sought over the whole description, fills the municipality only when the
    // address sentence gave none.
    if (l.municipio.isEmpty() && tm.hasMatch()) {
        l.municipio = limpio(t.mayusculas.mid(inicio + tm.capturedStart(1), tm.capturedLength(1)));
        if (tm.capturedStart(2) >= 0)
            l.provincia = limpio(t.mayusculas.mid(inicio + tm.capturedStart(2), tm.capturedLength(2)));
    }
    l.codPostal = primero(llanoDescripcion, patron(QStringLiteral(R"((?:C\.P\.|CODIGO POSTAL) *:? *(\d{5})\b)")));
    static const QRegularExpression paraje =
        patron(QStringLiteral(R"(\bPARAJE (?:DENOMINADO |LLAMADO |DE )?["“]?([A-ZÑ][A-ZÑ' -]*?)["”]?(?=[,.;\n]|$))"));
    const QRegularExpressionMatch p = paraje.match(llanoDescripcion);
    if (p.hasMatch())
        l.paraje = limpio(t.mayusculas.mid(inicio + p.capturedStart(1), p.capturedLength(1)));
    l.poligono = primero(llanoDescripcion, patron(QStringLiteral(R"(\bPOLIGONO *:? *(\d+))")));
    l.parcela = primero(llanoDescripcion, patron(QStringLiteral(R"(\bPARCELA *:? *(\d+))")));
}

// ---- XML ----

void elemento(pugi::xml_node& padre, const char* nombre, const QString& valor)
{
    // Each value becomes a child element, empty or not, so every field of CamposLectura appears in
    // the XML.
    padre.append_child(nombre).text().set(valor.toUtf8().constData());
}

} // namespace

std::span<const CampoLectura> CamposLectura()
{
    using L = LecturaNotaSimple;
    // The table's order is the XML's; the Direccion element is made inside Finca at its first
    // entry, so listing those last puts it after Finca's own values.
    static const CampoLectura campos[] = {
        {"DatosRegistrales", "ReferenciaCatastral", &L::referenciaCatastral},
        {"DatosRegistrales", "IDUFIR", &L::idufir},
        {"DatosRegistrales", "NumeroRegistro", &L::numeroRegistro},
        {"DatosRegistrales", "PlazaRegistro", &L::plazaRegistro},
        {"DatosRegistrales", "NumeroFinca", &L::numeroFinca},
        {"DatosRegistrales", "Subfinca", &L::subfinca},
        {"DatosRegistrales", "Seccion", &L::seccion},
        {"DatosRegistrales", "Tomo", &L::tomo},
        {"DatosRegistrales", "Libro", &L::libro},
        {"DatosRegistrales", "Folio", &L::folio},
        {"Finca", "TipoFinca", &L::tipoFinca},
        {"Finca", "DescripcionFinca", &L::descripcionFinca},
        {"Finca", "Anejos", &L::anejos},
        {"Finca", "VPO", &L::vpo},
        {"Finca", "SuperficieUtil", &L::superficieUtil},
        {"Finca", "SuperficieConstruida", &L::superficieConstruida},
        {"Finca", "Linderos", &L::linderos},
        {"Direccion", "Provincia", &L::provincia},
        {"Direccion", "Municipio", &L::municipio},
        {"Direccion", "CodPostal", &L::codPostal},
        {"Direccion", "TipoVia", &L::tipoVia},
        {"Direccion", "Via", &L::via},
        {"Direccion", "Numero", &L::numero},
        {"Direccion", "Bloque", &L::bloque},
        {"Direccion", "Escalera", &L::escalera},
        {"Direccion", "Puerta", &L::puerta},
        {"Direccion", "Planta", &L::planta},
        {"Direccion", "Kilometro", &L::kilometro},
        {"Direccion", "Poligono", &L::poligono},
        {"Direccion", "Parcela", &L::parcela},
        {"Direccion", "Paraje", &L::paraje},
    };
    return campos;
}

bool ReferenciaCatastralValida(const QString& referencia)
{
    // Valid when FormatearReferenciaCatastralUrbana, given the first 18 characters, returns all 20
    // unchanged.
    return referencia.size() == 20 && FormatearReferenciaCatastralUrbana(referencia.left(18)) == referencia;
}

LecturaNotaSimple LeeNotaSimple(const QStringList& paginas)
{
    const Texto texto(paginas.join(u'\n'));
    LecturaNotaSimple l;
    l.secciones = secciones(texto);
    datosRegistrales(texto, l);
    // The finca is described in its own section; without headings, anywhere in the note.
    qsizetype inicio = 0;
    qsizetype largo = texto.llano.size();
    if (l.secciones.size() > 1) {
        const QString& descripcion = l.secciones[1].contenido;
        // The section is located in the written copy to learn its offset; an empty section, or one
        // not found, leaves the whole note.
        const qsizetype donde = texto.mayusculas.indexOf(descripcion);
        if (donde >= 0 && !descripcion.isEmpty()) {
            inicio = donde;
            largo = descripcion.size();
        }
    }
    // direccion adds inicio to positions in this text to cut names from the written copy.
    const QString llanoDescripcion = texto.llano.mid(inicio, largo);
    finca(texto, llanoDescripcion, l);
    direccion(texto, llanoDescripcion, inicio, l);
    return l;
}

QString NotaSimpleXML(const QStringList& paginas, const LecturaNotaSimple& l, const QString& datosOVC)
{
    pugi::xml_document documento;
    pugi::xml_node nota = documento.append_child("NotaSimple");
    pugi::xml_node listaPaginas = nota.append_child("ListaPaginas");
    for (const QString& pagina : paginas) {
        pugi::xml_node p = listaPaginas.append_child("Pagina");
        elemento(p, "ContenidoPagina", pagina);
    }
    pugi::xml_node listaSecciones = nota.append_child("ListaSecciones");
    for (const SeccionNota& seccion : l.secciones) {
        pugi::xml_node s = listaSecciones.append_child("Seccion");
        elemento(s, "TituloSeccion", seccion.titulo);
        // Pages keep their text as read; sections have their wrapped lines joined into paragraphs.
        elemento(s, "ContenidoSeccion", parrafosUnidos(seccion.contenido));
    }
    pugi::xml_node registrales = nota.append_child("DatosRegistrales");
    pugi::xml_node finca = nota.append_child("Finca");
    pugi::xml_node direccion;
    for (const CampoLectura& campo : CamposLectura()) {
        const QByteArray seccion(campo.seccion);
        if (seccion == "Direccion" && !direccion)
            direccion = finca.append_child("Direccion");
        pugi::xml_node& padre = seccion == "DatosRegistrales" ? registrales : seccion == "Finca" ? finca : direccion;
        elemento(padre, campo.elemento, l.*campo.valor);
    }
    if (!datosOVC.isEmpty()) {
        pugi::xml_document ovc;
        // Text that does not parse, or has no DatosOVC element at its root, is left out without an
        // error.
        if (ovc.load_string(datosOVC.toUtf8().constData()) && ovc.child("DatosOVC"))
            nota.append_copy(ovc.child("DatosOVC"));
    }
    std::ostringstream texto;
    documento.save(texto, "  ", pugi::format_default, pugi::encoding_utf8);
    return QString::fromUtf8(texto.str());
}
