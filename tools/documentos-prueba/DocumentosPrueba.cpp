/*
 * Invents identity documents with random fields that agree with each other, builds their
 * machine-readable zone with check digits, draws the zone face and a card front as images, and
 * turns a face into a scanned JPEG. InventaDocumento fills a Documento, calling InventaImpresos
 * for cards and ComponeZona last, because the zone reads every other field. DibujaCaraConZona and
 * DibujaAnverso paint through Lienzo, Texto and DibujaZona. EscaneaEnCama lays the result on an A4
 * bed described by an Escaneo. Every random choice is drawn from the caller's QRandomGenerator, so
 * the order of calls decides what a seed produces; CargaFuenteZona must run before drawing for
 * FamiliaZona to name the loaded font.
 */
#include "tools/documentos-prueba/DocumentosPrueba.h"

#include "outside/text/Rnumcad.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>

namespace documentosprueba {

namespace {

// Inches per millimetre: a length in mm times kMm times ppp gives pixels, e.g. 2.54 mm at 300 ppp
// is 30 px.
constexpr double kMm = 1.0 / 25.4;
// Horizontal pitch of one zone character, in mm.
constexpr double kPasoZonaMm = 2.54;
// Distance between zone baselines, in mm.
constexpr double kInterlineaZonaMm = 4.23;
// CargaFuenteZona loads the font from this path; when that fails, drawing keeps the family name
// that FamiliaZona starts with.
const char* const kFuenteZona = "/usr/share/fonts/opentype/ocr-b/OCRB.otf";

// Printed surnames with accents, Ñ, spaces, hyphens and an apostrophe for Translitera to handle;
// each person gets two of them.
const QStringList kApellidos = {
    QStringLiteral("GARCÍA"),        QStringLiteral("FERNÁNDEZ"),     QStringLiteral("MUÑOZ"),
    QStringLiteral("NÚÑEZ"),         QStringLiteral("IBÁÑEZ"),        QStringLiteral("PEÑA"),
    QStringLiteral("DE LA FUENTE"),  QStringLiteral("DEL RÍO"),       QStringLiteral("SAN MARTÍN"),
    QStringLiteral("GARCÍA-PELAYO"), QStringLiteral("OÑATE"),         QStringLiteral("CASTAÑO"),
    QStringLiteral("LÓPEZ DE HARO"), QStringLiteral("MARTÍNEZ"),      QStringLiteral("RODRÍGUEZ"),
    QStringLiteral("GÓMEZ"),         QStringLiteral("SÁNCHEZ"),       QStringLiteral("ÁLVAREZ"),
    QStringLiteral("DÍAZ"),          QStringLiteral("PÉREZ"),         QStringLiteral("GONZÁLEZ"),
    QStringLiteral("RUIZ"),          QStringLiteral("JIMÉNEZ"),       QStringLiteral("ORTIZ"),
    QStringLiteral("ZÚÑIGA"),        QStringLiteral("DE LOS SANTOS"), QStringLiteral("O'DONNELL"),
    QStringLiteral("VILLAR"),        QStringLiteral("QUIÑONES"),      QStringLiteral("ECHEVERRÍA"),
    QStringLiteral("YÁÑEZ"),         QStringLiteral("BOLAÑOS"),       QStringLiteral("HERNÁNDEZ DE LA TORRE"),
    QStringLiteral("XIMÉNEZ"),       QStringLiteral("LUQUE"),         QStringLiteral("WEISS")};
const QStringList kNombres = {QStringLiteral("JOSÉ MARÍA"),
                              QStringLiteral("MARÍA DE LOS ÁNGELES"),
                              QStringLiteral("ÍÑIGO"),
                              QStringLiteral("AINHOA"),
                              QStringLiteral("MARÍA DEL CARMEN"),
                              QStringLiteral("JUAN"),
                              QStringLiteral("LUCÍA"),
                              QStringLiteral("ÁLVARO"),
                              QStringLiteral("NURIA"),
                              QStringLiteral("JOSÉ ANTONIO"),
                              QStringLiteral("MARÍA JOSÉ"),
                              QStringLiteral("BEGOÑA"),
                              QStringLiteral("ÓSCAR"),
                              QStringLiteral("IÑAKI"),
                              QStringLiteral("ANA"),
                              QStringLiteral("SERGIO"),
                              QStringLiteral("FRANCISCO JAVIER"),
                              QStringLiteral("ROCÍO"),
                              QStringLiteral("QUERALT"),
                              QStringLiteral("ZOE"),
                              QStringLiteral("PEDRO"),
                              QStringLiteral("ANA ISABEL"),
                              QStringLiteral("JESÚS"),
                              QStringLiteral("XAVIER"),
                              QStringLiteral("MONTSERRAT"),
                              QStringLiteral("ÁNGEL LUIS")};
// Street names; kPisos starts with an empty entry, so some addresses end at the house number.
const QStringList kVias = {QStringLiteral("C. DEL OLMO"),          QStringLiteral("AV. DE LA CONSTITUCIÓN"),
                           QStringLiteral("PZA. MAYOR"),           QStringLiteral("C. SAN ANTÓN"),
                           QStringLiteral("CTRA. DE LA ESTACIÓN"), QStringLiteral("PS. DE LOS ÁLAMOS"),
                           QStringLiteral("C. NUÑO GÓMEZ"),        QStringLiteral("C. PEÑALARA"),
                           QStringLiteral("AV. DE CASTILLA"),      QStringLiteral("C. ÁNGEL GUIMERÁ")};
const QStringList kPisos = {QString(), QStringLiteral(" P03 B"), QStringLiteral(" P01 IZ"), QStringLiteral(" BJ")};
// A locality and its province.
const QList<std::pair<QString, QString>> kLugares = {
    {QStringLiteral("VILLAVERDE DEL RÍO"), QStringLiteral("SEVILLA")},
    {QStringLiteral("ÉCIJA"), QStringLiteral("SEVILLA")},
    {QStringLiteral("ALCALÁ DE HENARES"), QStringLiteral("MADRID")},
    {QStringLiteral("LOGROÑO"), QStringLiteral("LA RIOJA")},
    {QStringLiteral("A CORUÑA"), QStringLiteral("A CORUÑA")},
    {QStringLiteral("PEÑÍSCOLA"), QStringLiteral("CASTELLÓN")},
    {QStringLiteral("SANTA CRUZ DE TENERIFE"), QStringLiteral("SANTA CRUZ DE TENERIFE")},
    {QStringLiteral("BAÑOS DE MONTEMAYOR"), QStringLiteral("CÁCERES")},
    {QStringLiteral("JAÉN"), QStringLiteral("JAÉN")},
    {QStringLiteral("TORREJÓN DE ARDOZ"), QStringLiteral("MADRID")},
    {QStringLiteral("ZARAGOZA"), QStringLiteral("ZARAGOZA")},
    {QStringLiteral("CIUDAD RODRIGO"), QStringLiteral("SALAMANCA")}};
// Passport issuers; "ESP" appears twice, so two draws in six are Spanish and get a DNI in the
// personal field. "D<<" already has three characters, so Rellena leaves it as it is.
const QStringList kEstados = {QStringLiteral("ESP"), QStringLiteral("ESP"), QStringLiteral("FRA"),
                              QStringLiteral("ITA"), QStringLiteral("PRT"), QStringLiteral("D<<")};

// Check digit of a zone field: digits keep their value, letters A to Z count 10 to 35, the filler
// '<' counts 0, weights 7, 3, 1 repeat, and the sum is taken modulo 10. For "AB1": 10·7 + 11·3 +
// 1·1 = 104, giving 4.
int Digito(const QString& campo)
{
    int suma = 0;
    const int pesos[] = {7, 3, 1};
    for (int i = 0; i < campo.size(); ++i) {
        const ushort c = campo.at(i).unicode();
        const int v = c == '<' ? 0 : (c <= '9' ? c - '0' : c - 'A' + 10);
        suma += v * pesos[i % 3];
    }
    return suma % 10;
}

QChar D(const QString& campo)
{
    return QChar(u'0' + Digito(campo));
}

// Cuts or pads with '<' to exactly largo characters; "ESP" with 9 gives "ESP<<<<<<".
QString Rellena(const QString& texto, int largo)
{
    return texto.left(largo).leftJustified(largo, u'<');
}

QString Fecha(const QDate& fecha)
{
    return fecha.toString(QStringLiteral("yyMMdd"));
}

// bounded excludes its upper limit, so hasta + 1 makes the range inclusive at both ends.
int Entre(QRandomGenerator& azar, int desde, int hasta)
{
    return int(azar.bounded(desde, hasta + 1));
}

const QString& Elige(QRandomGenerator& azar, const QStringList& lista)
{
    return lista.at(int(azar.bounded(int(lista.size()))));
}

QString Digitos(QRandomGenerator& azar, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + Entre(azar, 0, 9));
    return s;
}

QString Letras(QRandomGenerator& azar, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'A' + Entre(azar, 0, 25));
    return s;
}

// The number modulo 23 indexes the check-letter table; toLongLong ignores leading zeros, so
// "00123456" counts as 123456.
QChar LetraNif(const QString& digitos)
{
    return QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKE").at(int(digitos.toLongLong() % 23));
}

QString Dni(QRandomGenerator& azar)
{
    // Now and then a low number, written with leading zeros.
    const QString numero = azar.bounded(5) == 0 ? QStringLiteral("00") + Digitos(azar, 6) : Digitos(azar, 8);
    return numero + LetraNif(numero);
}

// The prefix X, Y or Z stands for 0, 1 or 2 in the letter computation: X1234567 is computed from
// 01234567, and 1234567 mod 23 = 19 selects 'L'.
QString Nie(QRandomGenerator& azar)
{
    const int inicial = Entre(azar, 0, 2);
    const QString cuerpo = Digitos(azar, 7);
    return QChar(u'X' + inicial) + cuerpo + LetraNif(QString::number(inicial) + cuerpo);
}

// Surnames and given names joined by "<<" in zone transliteration, then padded or cut to largo, so
// a long name loses the end of its given names first.
QString NombreZona(const Documento& d, int largo)
{
    return Rellena(Translitera(d.apellidos) + QStringLiteral("<<") + Translitera(d.nombre), largo);
}

// Reads one part of a zone name field: the primary part up to the first "<<", the secondary part
// after it, each cut at any further "<<", with a single '<' turned into a space. From
// "GARCIA<PENA<<JOSE<MARIA<<<" it gives "GARCIA PENA" or "JOSE MARIA"; a field with no "<<" has an
// empty secondary part.
QString Parte(const QString& campo, bool primaria)
{
    const qsizetype corte = campo.indexOf(QStringLiteral("<<"));
    QString parte = primaria ? (corte < 0 ? campo : campo.left(corte)) : (corte < 0 ? QString() : campo.mid(corte + 2));
    const qsizetype fin = parte.indexOf(QStringLiteral("<<"));
    if (fin >= 0)
        parte.truncate(fin);
    return parte.replace(u'<', u' ').simplified();
}

// On a passport the name starts after "P<" and the three-letter issuer on the first line; on a
// card it is the whole third line.
QString CampoNombre(const Documento& d)
{
    return d.clase == Clase::Pasaporte ? d.zona.at(0).mid(5) : d.zona.at(2);
}

// The family used for the zone; CargaFuenteZona replaces it with the family that the loaded file
// reports.
QString& FamiliaZona()
{
    static QString familia = QStringLiteral("OCR B");
    return familia;
}

// Sizes the font so that one glyph advance equals the pitch: it measures '<' at 100 px and scales.
// If '<' advances 50 px at 100 px and the pitch is 30 px, the pixel size becomes 60; the size is
// never below 1.
QFont FuenteZona(double paso)
{
    QFont fuente(FamiliaZona());
    fuente.setPixelSize(100);
    const double avance = QFontMetricsF(fuente).horizontalAdvance(u'<');
    fuente.setPixelSize(std::max(1, int(std::lround(100 * paso / avance))));
    return fuente;
}

// The zone drawn character by character on the pitch, its last line's baseline at `base`.
void DibujaZona(QPainter& p, const QStringList& zona, double izquierda, double base, double ppp)
{
    // The pitch in pixels; each character gets its own x, so the spacing never depends on the
    // font's advances or kerning.
    const double paso = kPasoZonaMm * kMm * ppp;
    p.setFont(FuenteZona(paso));
    p.setPen(QColor(20, 20, 25));
    for (int l = 0; l < zona.size(); ++l) {
        // Lines stack upward from the last one: with three lines at 300 ppp, the first baseline
        // sits about 100 px (2 × 4.23 mm) above base.
        const double y = base - (zona.size() - 1 - l) * kInterlineaZonaMm * kMm * ppp;
        for (int i = 0; i < zona.at(l).size(); ++i)
            p.drawText(QPointF(izquierda + i * paso, y), QString(zona.at(l).at(i)));
    }
}

// xMm and yMm give the baseline start in mm; altoMm becomes the font's pixel size.
void Texto(QPainter& p, double xMm, double yMm, double ppp, double altoMm, const QString& texto, bool negrita = false)
{
    QFont fuente(QStringLiteral("DejaVu Sans"));
    fuente.setPixelSize(std::max(1, int(std::lround(altoMm * kMm * ppp))));
    fuente.setBold(negrita);
    p.setFont(fuente);
    p.drawText(QPointF(xMm * kMm * ppp, yMm * kMm * ppp), texto);
}

// Starts p on a new transparent image of the given size in mm and leaves it active; the caller
// draws on it and must call p.end(). The face is a rounded rectangle with a 3 mm radius and a
// diagonal gradient, so its corners stay transparent. The dots per metre record ppp so that
// EscaneaEnCama can recover the resolution.
QImage Lienzo(double anchoMm, double altoMm, double ppp, const QColor& fondo, QPainter& p)
{
    QImage imagen(int(std::lround(anchoMm * kMm * ppp)), int(std::lround(altoMm * kMm * ppp)), QImage::Format_ARGB32);
    imagen.fill(Qt::transparent);
    imagen.setDotsPerMeterX(int(std::lround(ppp / 0.0254)));
    imagen.setDotsPerMeterY(int(std::lround(ppp / 0.0254)));
    p.begin(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath borde;
    borde.addRoundedRect(QRectF(0, 0, imagen.width(), imagen.height()), 3 * kMm * ppp, 3 * kMm * ppp);
    QLinearGradient degradado(0, 0, imagen.width(), imagen.height());
    degradado.setColorAt(0, fondo);
    degradado.setColorAt(1, fondo.lighter(108));
    p.fillPath(borde, degradado);
    // This pen stays set for the Texto calls that follow.
    p.setPen(QColor(60, 60, 90));
    return imagen;
}

// The fields printed on a card's zone face.
void InventaImpresos(Documento& d, QRandomGenerator& azar)
{
    d.impresos.domicilio = Elige(azar, kVias) + u' ' + QString::number(Entre(azar, 1, 140)) + Elige(azar, kPisos);
    // The place of residence and the place of birth are drawn independently, so they may be the
    // same.
    const auto& [localidad, provincia] = kLugares.at(int(azar.bounded(int(kLugares.size()))));
    d.impresos.localidad = localidad;
    d.impresos.provincia = provincia;
    const auto& [nacimiento, provinciaNacimiento] = kLugares.at(int(azar.bounded(int(kLugares.size()))));
    d.impresos.localidadNacimiento = nacimiento;
    d.impresos.provinciaNacimiento = provinciaNacimiento;
    // An N.I.E. card keeps padre and madre empty, and DibujaCaraConZona then leaves out the
    // parents line.
    if (d.clase != Clase::NIE) {
        d.impresos.padre = Elige(azar, kNombres);
        d.impresos.madre = Elige(azar, kNombres);
    }
}

QString FechaImpresa(const QDate& fecha)
{
    return fecha.toString(QStringLiteral("dd MM yyyy"));
}

} // namespace

// NFD splits accented letters into a base letter plus non-spacing marks, which are dropped:
// "MUÑOZ" gives "MUNOZ", "GARCÍA-PELAYO" gives "GARCIA<PELAYO" and "O'DONNELL" gives "ODONNELL".
QString Translitera(const QString& texto)
{
    QString resultado;
    for (QChar c : texto.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing || c == u'\'')
            continue;
        resultado += (c == u' ' || c == u'-') ? QChar(u'<') : c.toUpper();
    }
    return resultado;
}

QString Documento::apellidosZona() const
{
    return Parte(CampoNombre(*this), true);
}

QString Documento::nombreZona() const
{
    return Parte(CampoNombre(*this), false);
}

// The two province fields stay as printed; the other five go through QuitaAcento.
DatosImpresos Documento::impresosLeidos() const
{
    DatosImpresos leidos = impresos;
    for (QString* campo :
         {&leidos.domicilio, &leidos.localidad, &leidos.localidadNacimiento, &leidos.padre, &leidos.madre})
        *campo = QuitaAcento(*campo);
    return leidos;
}

QStringList ComponeZona(const Documento& d)
{
    const QString sexo = QString(d.sexo);
    if (d.clase == Clase::Pasaporte) {
        const QString numero = Rellena(d.numero, 9);
        const QString personal = Rellena(d.personal, 14);
        // An empty personal number gets '<' as its check character instead of a digit.
        const QString controlPersonal = d.personal.isEmpty() ? QStringLiteral("<") : QString(D(personal));
        QString l2 = numero + D(numero) + Rellena(d.emisor, 3) + Fecha(d.nacimiento) + D(Fecha(d.nacimiento)) + sexo
            + Fecha(d.caducidad) + D(Fecha(d.caducidad)) + personal + controlPersonal;
        // The composite digit covers positions 0–9 (number and its digit), 13–19 (birth date and
        // digit) and 21–42 (expiry, personal number and their digits), leaving out issuer and sex;
        // the line then has 44 characters.
        l2 += D(l2.mid(0, 10) + l2.mid(13, 7) + l2.mid(21, 22));
        // First line: "P<", the issuer and 39 characters of name, 44 in all.
        return {QStringLiteral("P<") + Rellena(d.emisor, 3) + NombreZona(d, 39), l2};
    }
    // Cards have three lines of 30. The optional field after the document number holds the
    // person's DNI or N.I.E., and stays empty on the older DNI layout.
    const QString codigo = d.clase == Clase::NIE ? QStringLiteral("IR") : QStringLiteral("ID");
    const QString numero = Rellena(d.numero, 9);
    const QString opcional = Rellena(d.clase == Clase::DNIAntiguo ? QString() : d.neto, 15);
    const QString l1 = codigo + QStringLiteral("ESP") + numero + D(numero) + opcional;
    QString l2 = Fecha(d.nacimiento) + D(Fecha(d.nacimiento)) + sexo + Fecha(d.caducidad) + D(Fecha(d.caducidad))
        + QStringLiteral("ESP") + QString(11, u'<');
    // The composite digit covers l1 from position 5 (number, its digit, optional field), birth
    // date and digit, expiry and digit, and the filler at 18–28, leaving out sex and nationality;
    // l2 then has 30 characters.
    l2 += D(l1.mid(5, 25) + l2.mid(0, 7) + l2.mid(8, 7) + l2.mid(18, 11));
    return {l1, l2, NombreZona(d, 30)};
}

Documento InventaDocumento(Clase clase, QRandomGenerator& azar)
{
    Documento d;
    d.clase = clase;
    d.sexo = azar.bounded(2) == 0 ? u'M' : u'F';
    d.apellidos = Elige(azar, kApellidos) + u' ' + Elige(azar, kApellidos);
    d.nombre = Elige(azar, kNombres);
    // Days stop at 28, so every month yields a valid date.
    d.nacimiento = QDate(Entre(azar, 1935, 2008), Entre(azar, 1, 12), Entre(azar, 1, 28));
    d.caducidad = QDate(Entre(azar, 2024, 2036), Entre(azar, 1, 12), Entre(azar, 1, 28));
    if (clase != Clase::Pasaporte)
        InventaImpresos(d, azar);
    switch (clase) {
    case Clase::DNIAntiguo:
        // On the older layout the document number is the DNI itself; the newer card and the N.I.E.
        // card carry a separate document number and keep the person's number in neto.
        d.neto = Dni(azar);
        d.numero = d.neto;
        break;
    case Clase::DNINuevo:
        d.neto = Dni(azar);
        d.numero = Letras(azar, 3) + Digitos(azar, 6);
        break;
    case Clase::NIE:
        d.neto = Nie(azar);
        d.numero = QStringLiteral("E") + Digitos(azar, 8);
        break;
    case Clase::Pasaporte:
        d.emisor = Elige(azar, kEstados);
        d.numero = Letras(azar, 3) + Digitos(azar, 6);
        d.neto = d.numero;
        // Only a Spanish passport carries a DNI in the personal field.
        if (d.emisor == QStringLiteral("ESP"))
            d.personal = Dni(azar);
        break;
    }
    // Composed last, because the zone reads every field set above.
    d.zona = ComponeZona(d);
    return d;
}

QImage DibujaCaraConZona(const Documento& d, int ppp)
{
    QPainter p;
    // Passport: a 125 × 88 mm page with a photo block, six labelled values and the number; the
    // zone's last baseline is 84 mm down. Cards: 85.6 × 54 mm, with the background chosen by class
    // and the zone's baseline at 50.5 mm.
    if (d.clase == Clase::Pasaporte) {
        QImage pagina = Lienzo(125, 88, ppp, QColor(236, 226, 240), p);
        p.fillRect(QRectF(6 * kMm * ppp, 14 * kMm * ppp, 32 * kMm * ppp, 40 * kMm * ppp), QColor(150, 140, 130));
        Texto(p, 6, 9, ppp, 3, QStringLiteral("PASAPORTE  PASSPORT"), true);
        const QStringList etiquetas = {QStringLiteral("Apellidos / Surname"),
                                       QStringLiteral("Nombre / Given names"),
                                       QStringLiteral("Nacionalidad"),
                                       QStringLiteral("Fecha de nacimiento"),
                                       QStringLiteral("Sexo"),
                                       QStringLiteral("Fecha de caducidad")};
        const QStringList valores = {
            d.apellidos, d.nombre, d.emisor, FechaImpresa(d.nacimiento), QString(d.sexo), FechaImpresa(d.caducidad)};
        for (int i = 0; i < etiquetas.size(); ++i) {
            Texto(p, 44, 16 + i * 7, ppp, 1.6, etiquetas.at(i));
            Texto(p, 44, 19.5 + i * 7, ppp, 2.4, valores.at(i), true);
        }
        Texto(p, 95, 16, ppp, 1.6, QStringLiteral("Pasaporte nº"));
        Texto(p, 95, 19.5, ppp, 2.4, d.numero, true);
        DibujaZona(p, d.zona, 6.6 * kMm * ppp, 84 * kMm * ppp, ppp);
        p.end();
        return pagina;
    }
    const QColor fondo = d.clase == Clase::DNIAntiguo ? QColor(224, 236, 222)
        : d.clase == Clase::NIE                       ? QColor(240, 232, 214)
                                                      : QColor(222, 232, 244);
    QImage cara = Lienzo(85.6, 54, ppp, fondo, p);
    // Puts the label in small type at yMm, then each value line in bold, starting 3 mm below it
    // and 3 mm apart.
    const auto campo = [&](double yMm, const QString& etiqueta, const QStringList& lineas) {
        Texto(p, 4, yMm, ppp, 1.5, etiqueta);
        for (int i = 0; i < lineas.size(); ++i)
            Texto(p, 4, yMm + 3 + 3 * i, ppp, 2.1, lineas.at(i), true);
    };
    campo(5, QStringLiteral("LUGAR DE NACIMIENTO"), {d.impresos.localidadNacimiento, d.impresos.provinciaNacimiento});
    // Skipped when padre is empty, as on N.I.E. cards.
    if (!d.impresos.padre.isEmpty())
        campo(15, QStringLiteral("HIJO/A DE"), {d.impresos.padre + QStringLiteral(" / ") + d.impresos.madre});
    campo(22, QStringLiteral("DOMICILIO"), {d.impresos.domicilio, d.impresos.localidad, d.impresos.provincia});
    p.fillRect(QRectF(62 * kMm * ppp, 3 * kMm * ppp, 20 * kMm * ppp, 9 * kMm * ppp), fondo.darker(115));
    DibujaZona(p, d.zona, 4.7 * kMm * ppp, 50.5 * kMm * ppp, ppp);
    p.end();
    return cara;
}

// Card front: name, birth date and the person's number in large type at the bottom, with the same
// background for every class.
QImage DibujaAnverso(const Documento& d, int ppp)
{
    QPainter p;
    QImage cara = Lienzo(85.6, 54, ppp, QColor(222, 232, 244), p);
    Texto(p, 4, 6, ppp, 2.6, QStringLiteral("DOCUMENTO NACIONAL DE IDENTIDAD"), true);
    p.fillRect(QRectF(4 * kMm * ppp, 10 * kMm * ppp, 26 * kMm * ppp, 32 * kMm * ppp), QColor(150, 140, 130));
    Texto(p, 34, 13, ppp, 1.5, QStringLiteral("APELLIDOS"));
    Texto(p, 34, 16.5, ppp, 2.4, d.apellidos, true);
    Texto(p, 34, 21, ppp, 1.5, QStringLiteral("NOMBRE"));
    Texto(p, 34, 24.5, ppp, 2.4, d.nombre, true);
    Texto(p, 34, 29, ppp, 1.5, QStringLiteral("FECHA DE NACIMIENTO"));
    Texto(p, 34, 32.5, ppp, 2.4, FechaImpresa(d.nacimiento), true);
    Texto(p, 4, 49, ppp, 3.2, d.neto, true);
    p.end();
    return cara;
}

// 300 or 200 ppp with equal odds; skew in [−4, 4) degrees; upside down one time in five; in a
// corner one time in three; 0, 1 or 2 blur passes; noise deviation in [0, 12); low contrast one
// time in four; JPEG quality 20 to 90.
Escaneo EscaneoAlAzar(QRandomGenerator& azar)
{
    Escaneo e;
    e.ppp = azar.bounded(2) == 0 ? 300 : 200;
    e.grados = azar.bounded(8.0) - 4.0;
    e.invertido = azar.bounded(5) == 0;
    e.enEsquina = azar.bounded(3) == 0;
    e.desenfoque = azar.bounded(3);
    e.ruido = azar.bounded(12.0);
    e.pocoContraste = azar.bounded(4) == 0;
    e.calidadJpeg = Entre(azar, 20, 90);
    return e;
}

namespace {

// A 3 × 3 box mean over an image with one byte per pixel, applied pasadas times. Each pass reads
// from a copy taken at its start, so neighbours blurred earlier in the same pass are not reused;
// the outermost rows and columns never change.
void Desenfoca(QImage& imagen, int pasadas)
{
    for (int n = 0; n < pasadas; ++n) {
        const QImage origen = imagen;
        for (int y = 1; y + 1 < imagen.height(); ++y) {
            const uchar* arriba = origen.constScanLine(y - 1);
            const uchar* medio = origen.constScanLine(y);
            const uchar* abajo = origen.constScanLine(y + 1);
            uchar* destino = imagen.scanLine(y);
            for (int x = 1; x + 1 < imagen.width(); ++x) {
                const int suma = arriba[x - 1] + arriba[x] + arriba[x + 1] + medio[x - 1] + medio[x] + medio[x + 1]
                    + abajo[x - 1] + abajo[x] + abajo[x + 1];
                destino[x] = uchar(suma / 9);
            }
        }
    }
}

} // namespace

QByteArray EscaneaEnCama(const QImage& cara, const Escaneo& e, QRandomGenerator& azar)
{
    // The bed is A4 at e.ppp.
    const int ancho = int(std::lround(210 * kMm * e.ppp));
    const int alto = int(std::lround(297 * kMm * e.ppp));
    QImage cama(ancho, alto, QImage::Format_RGB32);
    cama.fill(QColor(246, 246, 244));
    // Converts the face's resolution, read from its dots per metre, into the scan's: a face drawn
    // at 300 ppp and scanned at 200 is scaled by about 0.667. A face with no resolution is taken
    // as already at e.ppp.
    const double escala = double(e.ppp) / (cara.dotsPerMeterX() > 0 ? cara.dotsPerMeterX() * 0.0254 : e.ppp);
    const double w = cara.width() * escala;
    const double h = cara.height() * escala;
    const double margen = 8 * kMm * e.ppp;
    double cx = 0;
    double cy = 0;
    // In a corner, the centre of the unrotated face sits 8 mm plus half the face from two edges.
    // Otherwise the centre is uniform over the room left inside the margins, and max(1.0, …) keeps
    // bounded's limit positive when the face barely fits.
    if (e.enEsquina) {
        const bool derecha = azar.bounded(2) == 1;
        const bool abajo = azar.bounded(2) == 1;
        cx = derecha ? ancho - margen - w / 2 : margen + w / 2;
        cy = abajo ? alto - margen - h / 2 : margen + h / 2;
    } else {
        cx = margen + w / 2 + azar.bounded(std::max(1.0, ancho - 2 * margen - w));
        cy = margen + h / 2 + azar.bounded(std::max(1.0, alto - 2 * margen - h));
    }
    {
        QPainter p(&cama);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        // Applied to the face from the last step back: move its centre to the origin, scale,
        // rotate by the skew plus 180° when upside down, then move to (cx, cy).
        QTransform t;
        t.translate(cx, cy);
        t.rotate(e.grados + (e.invertido ? 180 : 0));
        t.scale(escala, escala);
        t.translate(-cara.width() / 2.0, -cara.height() / 2.0);
        p.setTransform(t);
        p.drawImage(0, 0, cara);
    }
    // The scan is grey; Desenfoca and the loop below rely on one byte per pixel.
    QImage gris = cama.convertToFormat(QImage::Format_Grayscale8);
    Desenfoca(gris, int(e.desenfoque));
    for (int y = 0; y < gris.height(); ++y) {
        uchar* linea = gris.scanLine(y);
        for (int x = 0; x < gris.width(); ++x) {
            double v = linea[x];
            if (e.pocoContraste)
                v = 95 + v * 0.45;
            if (e.ruido > 0) {
                // Sum of uniforms: close enough to a normal for scanner grain.
                const double u = azar.generateDouble() + azar.generateDouble() + azar.generateDouble() - 1.5;
                // Three uniforms minus 1.5 have variance 3/12 = 0.25, a standard deviation of 0.5,
                // so multiplying by 2·ruido gives noise with deviation ruido.
                v += u * 2 * e.ruido;
            }
            linea[x] = uchar(std::clamp(v, 0.0, 255.0));
        }
    }
    // Stored in the JPEG so that a reader can take the resolution from the file.
    const int puntosPorMetro = int(std::lround(e.ppp / 0.0254));
    gris.setDotsPerMeterX(puntosPorMetro);
    gris.setDotsPerMeterY(puntosPorMetro);
    QByteArray bytes;
    QBuffer salida(&bytes);
    salida.open(QIODevice::WriteOnly);
    QImageWriter escritor(&salida, "jpg");
    escritor.setQuality(e.calidadJpeg);
    escritor.write(gris);
    return bytes;
}

// The static initialiser runs addApplicationFont only on the first call; later calls return the
// same result.
bool CargaFuenteZona()
{
    static const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFuenteZona));
    if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
        FamiliaZona() = QFontDatabase::applicationFontFamilies(id).front();
    return id >= 0;
}

} // namespace documentosprueba
