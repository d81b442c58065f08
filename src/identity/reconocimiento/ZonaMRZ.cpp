#include "identity/reconocimiento/ZonaMRZ.h"

#include "outside/text/Rvarias.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <functional>
#include <limits>

namespace {

constexpr int kLargoTarjeta = 30;
constexpr int kLargoPasaporte = 44;
constexpr QChar kRelleno = u'<';
// A character no check digit guards (names, sex, nationality), or one the check digits cannot tell
// from its twin (see Gemelo), is trusted only when read with at least this confidence.
constexpr float kConfianzaSegura = 97.0F;
// Readings tried per field and per zone before the zone is given up as too damaged.
constexpr qsizetype kTopeLecturas = 512;

// What a position may hold: 'D' digit, 'L' letter, 'N' letter or filler, 'R' filler, 'S' sex,
// 'A' any character of the zone as read.
QString Alternativas(QChar leido, QChar clase)
{
    // G for 6 and S for 8 weigh the same in every check (see Gemelo): only the shape of the field
    // tells them apart, and where it cannot the reading is checked by its confidence.
    static const QHash<QChar, QString> digitos = {{u'O', QStringLiteral("0")}, {u'Q', QStringLiteral("0")},
                                                  {u'D', QStringLiteral("0")}, {u'I', QStringLiteral("1")},
                                                  {u'T', QStringLiteral("1")}, {u'Z', QStringLiteral("2")},
                                                  {u'A', QStringLiteral("4")}, {u'S', QStringLiteral("58")},
                                                  {u'G', QStringLiteral("6")}, {u'B', QStringLiteral("8")}};
    static const QHash<QChar, QString> letras = {{u'0', QStringLiteral("ODQ")}, {u'1', QStringLiteral("I")},
                                                 {u'2', QStringLiteral("Z")},   {u'4', QStringLiteral("A")},
                                                 {u'5', QStringLiteral("S")},   {u'6', QStringLiteral("G")},
                                                 {u'7', QStringLiteral("Z")},   {u'8', QStringLiteral("BS")}};
    const bool digito = leido >= u'0' && leido <= u'9';
    const bool letra = leido >= u'A' && leido <= u'Z';
    switch (clase.unicode()) {
    case u'D':
        return digito ? QString(leido) : digitos.value(leido);
    case u'L':
        return letra ? QString(leido) : letras.value(leido);
    case u'N':
        return letra || leido == kRelleno ? QString(leido) : letras.value(leido);
    case u'R':
        return QString(kRelleno);
    case u'S':
        return leido == u'M' || leido == u'F' || leido == kRelleno ? QString(leido) : QString();
    case u'P':
        // First character of a Spanish person's number: a digit, or X, Y, Z for an N.I.E.
        if (leido == u'2')
            return QStringLiteral("2Z");
        return digito || leido == u'X' || leido == u'Y' || leido == u'Z' ? QString(leido) : digitos.value(leido);
    default:
        return digito || letra || leido == kRelleno ? QString(leido) : QString();
    }
}

// Every reading of `valor` that fits `forma` (one class letter per position), at most kTopeLecturas.
QStringList Lecturas(const QString& valor, const QString& forma)
{
    QStringList lecturas{QString()};
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const QString opciones = Alternativas(valor.at(i), forma.at(i));
        QStringList siguientes;
        for (const QString& previa : std::as_const(lecturas))
            for (QChar opcion : opciones)
                siguientes << previa + opcion;
        if (siguientes.size() > kTopeLecturas)
            return {};
        lecturas = siguientes;
    }
    return lecturas;
}

// A field of a line: where it lies, the shapes it may take and, when it has one, its check digit
// just after it.
struct Campo {
    int linea;
    int inicio;
    int largo;
    QStringList formas;
    bool conControl = false;
    bool controlPuedeSerRelleno = false; // an empty optional field may carry '<' as its check
};

// The readings of a field in one shape that pass the field's check.
QStringList LecturasForma(const QStringList& lineas, const Campo& campo, const QString& valor, const QString& forma)
{
    QStringList resultado;
    for (const QString& lectura : Lecturas(valor, forma)) {
        QString controles = QStringLiteral("-");
        if (campo.conControl) {
            const QChar leido = lineas.at(campo.linea).at(campo.inicio + campo.largo);
            controles =
                campo.controlPuedeSerRelleno && leido == kRelleno ? QStringLiteral("<") : Alternativas(leido, u'D');
        }
        for (QChar control : std::as_const(controles)) {
            const bool valido = !campo.conControl
                || (control == kRelleno ? lectura.count(kRelleno) == lectura.size()
                                        : DigitoControl(lectura) == control.digitValue());
            if (valido)
                resultado << (campo.conControl ? lectura + control : lectura);
        }
    }
    return resultado;
}

// How many characters as read do not fit the shape: the shapes that fit best are believed first.
int Desajustes(const QString& valor, const QString& forma)
{
    int n = 0;
    for (qsizetype i = 0; i < valor.size(); ++i)
        n += Alternativas(valor.at(i), forma.at(i)).contains(valor.at(i)) ? 0 : 1;
    return n;
}

// The readings of a field (check digit included) that pass their check, in the shapes that the
// characters as read fit best: a shape reached by changing more characters would let the check
// digit pass by chance. Only when none of those passes are the shapes one change further tried.
QStringList LecturasCampo(const QStringList& lineas, const Campo& campo)
{
    const QString valor = lineas.at(campo.linea).mid(campo.inicio, campo.largo);
    QList<int> niveles;
    for (const QString& forma : campo.formas) {
        if (!Lecturas(valor, forma).isEmpty())
            niveles << Desajustes(valor, forma);
    }
    std::sort(niveles.begin(), niveles.end());
    QStringList resultado;
    if (niveles.isEmpty())
        return {};
    for (const int nivel : {niveles.front(), niveles.front() + 1}) {
        for (const QString& forma : campo.formas) {
            if (Desajustes(valor, forma) == nivel)
                resultado << LecturasForma(lineas, campo, valor, forma);
        }
        resultado.removeDuplicates();
        if (!resultado.isEmpty())
            break;
    }
    return resultado;
}

QString Repite(QChar c, int n)
{
    return QString(n, c);
}

// A Spanish person's number: 8 digits and their letter, or X/Y/Z, 7 digits and the letter.
bool EsNumeroPersonalEspanol(const QString& numero)
{
    if (numero.size() != 9)
        return false;
    if (!numero.front().isDigit())
        return EsUnNie(numero);
    const QString cuerpo = numero.left(8);
    const bool digitos = std::all_of(cuerpo.begin(), cuerpo.end(), [](QChar c) { return c.isDigit(); });
    return digitos && LetraControlNIF(cuerpo) == numero.back();
}

QString SinRelleno(const QString& texto)
{
    QString resultado = texto;
    while (resultado.endsWith(kRelleno))
        resultado.chop(1);
    return resultado;
}

// Brings a structured line to its length where the recogniser added or dropped characters: a lone
// letter between fillers inside [desde, end - cola) is a filler read wrong, and the longest filler run
// there takes up or gives back the difference. The check digits judge the result.
void AjustaLargo(LineaLeida& leida, int largo, int desde, int cola)
{
    QString& linea = leida.texto;
    for (qsizetype i = linea.size() - cola - 2; i > desde && linea.size() > largo; --i) {
        if (linea.at(i) != kRelleno && linea.at(i - 1) == kRelleno && linea.at(i + 1) == kRelleno) {
            linea.remove(i, 1);
            leida.confianza.remove(i);
        }
    }
    while (linea.size() != largo) {
        const qsizetype fin = linea.size() - cola;
        qsizetype mejorInicio = -1;
        qsizetype mejorLargo = 0;
        for (qsizetype i = desde; i < fin;) {
            qsizetype j = i;
            while (j < fin && linea.at(j) == kRelleno)
                ++j;
            if (j - i > mejorLargo) {
                mejorLargo = j - i;
                mejorInicio = i;
            }
            i = j + 1;
        }
        if (mejorInicio < 0)
            return; // nothing to take from: the check digits will refuse it
        if (linea.size() > largo) {
            linea.remove(mejorInicio, 1);
            leida.confianza.remove(mejorInicio);
        } else {
            linea.insert(mejorInicio, kRelleno);
            leida.confianza.insert(mejorInicio, kConfianzaSegura);
        }
    }
}

struct Nombres {
    QString apellidos;
    QString nombre;
    bool dudoso = false;
};

// The name field: surnames, "<<", given names; anything after the next "<<" is fillers read wrong.
// Every character up to the end of the given names must have been read with confidence.
Nombres LeeNombres(const QString& campo, const QList<float>& confianza)
{
    Nombres nombres;
    QString texto;
    for (QChar c : campo) {
        if ((c >= u'A' && c <= u'Z') || c == kRelleno) {
            texto += c;
        } else {
            const QString letra = Alternativas(c, u'L');
            texto += letra.isEmpty() ? kRelleno : letra.front();
            nombres.dudoso = true;
        }
    }
    const qsizetype separador = texto.indexOf(QStringLiteral("<<"));
    const QString primario = separador < 0 ? texto : texto.left(separador);
    QString secundario = separador < 0 ? QString() : texto.mid(separador + 2);
    const qsizetype finSecundario = secundario.indexOf(QStringLiteral("<<"));
    qsizetype finUsado = separador < 0 ? texto.size() : separador + 2 + secundario.size();
    if (finSecundario >= 0) {
        if (secundario.mid(finSecundario).count(kRelleno) != secundario.size() - finSecundario)
            nombres.dudoso = true;
        secundario.truncate(finSecundario);
        finUsado = separador + 2 + finSecundario;
    }
    for (qsizetype i = 0; i <= finUsado && i < texto.size(); ++i) {
        if (confianza.at(i) < kConfianzaSegura)
            nombres.dudoso = true;
    }
    nombres.apellidos = SinRelleno(primario).replace(kRelleno, u' ').simplified();
    nombres.nombre = SinRelleno(secundario).replace(kRelleno, u' ').simplified();
    return nombres;
}

// The name line brought to its length. A character read twice or dropped may lie inside the name,
// where nothing can tell: the names are then doubtful, unless a short line still ends in fillers.
void AjustaLineaNombre(LineaLeida& linea, int largo, bool& dudoso)
{
    if (linea.texto.size() > largo)
        dudoso = true;
    if (linea.texto.size() < largo) {
        if (!linea.texto.endsWith(kRelleno))
            dudoso = true;
        const int faltan = largo - int(linea.texto.size());
        linea.texto += Repite(kRelleno, faltan);
        linea.confianza += QList<float>(faltan, kConfianzaSegura);
    }
    linea.texto.truncate(largo);
    linea.confianza.resize(largo);
}

QDate FechaZona(const QString& yymmdd, int siglo)
{
    const int yy = yymmdd.left(2).toInt();
    return QDate(siglo + yy, yymmdd.mid(2, 2).toInt(), yymmdd.mid(4, 2).toInt());
}

// Spaces dropped, capitals; a line given without confidences counts as read with full confidence.
LineaLeida Normaliza(const LineaLeida& linea)
{
    LineaLeida resultado;
    for (qsizetype i = 0; i < linea.texto.size(); ++i) {
        const QChar c = linea.texto.at(i);
        if (c.isSpace())
            continue;
        resultado.texto += c.toUpper();
        resultado.confianza += i < linea.confianza.size() ? linea.confianza.at(i) : 100.0F;
    }
    return resultado;
}

struct Disposicion {
    int largo;
    QList<Campo> campos;
    // Positions over which the composite check runs: (line, start, length).
    QList<std::array<int, 3>> compuesto;
    int lineaCompuesto;
    int lineaNombre;
    int inicioNombre;
};

// Tries every combination of the fields' readings; the zone stands only when exactly one
// combination passes the composite check and the zone's own rules.
QStringList Combinacion(const QStringList& lineas, const Disposicion& d,
                        const std::function<bool(const QStringList&)>& valida)
{
    QList<QStringList> opciones;
    qsizetype total = 1;
    for (const Campo& campo : d.campos) {
        opciones << LecturasCampo(lineas, campo);
        total *= opciones.back().size();
        if (total == 0 || total > kTopeLecturas)
            return {};
    }
    QList<QStringList> validas;
    QList<qsizetype> indice(opciones.size(), 0);
    for (qsizetype n = 0; n < total; ++n) {
        QStringList candidata = lineas;
        for (qsizetype k = 0, resto = n; k < opciones.size(); ++k) {
            const QString& lectura = opciones.at(k).at(resto % opciones.at(k).size());
            resto /= opciones.at(k).size();
            candidata[d.campos.at(k).linea].replace(d.campos.at(k).inicio, lectura.size(), lectura);
        }
        QString datos;
        for (const auto& [linea, inicio, largo] : d.compuesto)
            datos += candidata.at(linea).mid(inicio, largo);
        const QString& ultima = candidata.at(d.lineaCompuesto);
        if (DigitoControl(datos) != ultima.back().digitValue())
            continue;
        if (valida(candidata) && !validas.contains(candidata))
            validas << candidata;
    }
    return validas.size() == 1 ? validas.front() : QStringList();
}

// Document numbers are read only in the shapes documents use: a number read as it came could hold a
// letter the check digit cannot tell from a digit (see Gemelo). Spanish documents have few shapes,
// none of which a twin turns into another: identity cards ("ID") carry a support number of three
// letters and six digits or, on the older ones, the DNI; residence cards a letter and eight digits;
// passports three letters and six digits. Passports of other states have many.
enum class Emisor { Otro, EspanaDNI, EspanaResidencia, EspanaPasaporte };

QStringList FormasNumero(Emisor emisor)
{
    switch (emisor) {
    case Emisor::EspanaDNI:
        return {QStringLiteral("LLLDDDDDD"), QStringLiteral("DDDDDDDDL")};
    case Emisor::EspanaResidencia:
        return {QStringLiteral("LDDDDDDDD")};
    case Emisor::EspanaPasaporte:
        return {QStringLiteral("LLLDDDDDD")};
    case Emisor::Otro:
        break;
    }
    return {QStringLiteral("LLLDDDDDD"), QStringLiteral("DDDDDDDDL"), QStringLiteral("LDDDDDDDD"),
            QStringLiteral("LLDDDDDDD"), QStringLiteral("DDLLDDDDD"), QStringLiteral("DDDDDDDDD")};
}

// The character that weighs the same as `c` in every check digit and is easily read for it: G and 6
// (16 and 6), S and 8 (28 and 8). Null when there is none.
QChar Gemelo(QChar c)
{
    static const QHash<QChar, QChar> gemelos = {{u'G', u'6'}, {u'6', u'G'}, {u'S', u'8'}, {u'8', u'S'}};
    return gemelos.value(c);
}

bool Encaja(const QString& valor, const QString& forma)
{
    for (qsizetype i = 0; i < valor.size(); ++i) {
        if (!Alternativas(valor.at(i), forma.at(i)).contains(valor.at(i)))
            return false;
    }
    return true;
}

// Whether a field of the zone holds a character whose twin would fit the field as well: the check
// digits pass either way, so only a reading made with confidence may stand.
bool GemeloDudoso(const QList<LineaLeida>& zona, const Campo& campo)
{
    const LineaLeida& linea = zona.at(campo.linea);
    const QString valor = linea.texto.mid(campo.inicio, campo.largo);
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const QChar gemelo = Gemelo(valor.at(i));
        if (gemelo.isNull() || linea.confianza.at(campo.inicio + i) >= kConfianzaSegura)
            continue;
        QString otro = valor;
        otro[i] = gemelo;
        for (const QString& forma : campo.formas) {
            if (Encaja(otro, forma))
                return true;
        }
    }
    return false;
}

// Whether a field of the zone holds a filler where nothing was read (see EnCeldas): characters the
// recogniser lost would pass for fillers, and an optional field's check digit and the composite one
// may still pass by chance.
bool RellenoNoLeido(const QList<LineaLeida>& zona, const Campo& campo)
{
    const LineaLeida& linea = zona.at(campo.linea);
    for (int i = campo.inicio; i < campo.inicio + campo.largo; ++i) {
        if (linea.texto.at(i) == kRelleno && linea.confianza.at(i) <= 0)
            return true;
    }
    return false;
}

// Whether a character the check digits guard was read in a cell holding another one too (see
// EnCeldas): the surer of the two is no sure reading, and two such doubts may cancel out in every
// check (a "ZCZ" read "202" passes as well), letting a number of another shape through.
bool CeldaDisputada(const QList<LineaLeida>& zona, const Disposicion& d)
{
    return std::any_of(d.compuesto.begin(), d.compuesto.end(), [&zona](const std::array<int, 3>& tramo) {
        const auto& [linea, inicio, largo] = tramo;
        const QList<float> confianza = zona.at(linea).confianza.mid(inicio, largo);
        return std::any_of(confianza.begin(), confianza.end(), [](float c) { return c <= 0; });
    });
}

Campo Fecha(int linea, int inicio)
{
    return {linea, inicio, 6, {QStringLiteral("DDDDDD")}, true};
}

Disposicion Tarjeta(bool espanola, bool dni)
{
    const QStringList numero = FormasNumero(!espanola ? Emisor::Otro
                                                : dni ? Emisor::EspanaDNI
                                                      : Emisor::EspanaResidencia);
    const QStringList opcional =
        espanola ? QStringList{QStringLiteral("PDDDDDDDLRRRRRR"), Repite(u'R', 15)} : QStringList{Repite(u'A', 15)};
    const QStringList opcional2 = espanola ? QStringList{Repite(u'R', 11)} : QStringList{Repite(u'A', 11)};
    Disposicion d;
    d.largo = kLargoTarjeta;
    d.campos = {{0, 0, 2, {QStringLiteral("NN")}},
                {0, 2, 3, {QStringLiteral("NNN")}},
                {0, 5, 9, numero, true},
                {0, 15, 15, opcional},
                Fecha(1, 0),
                {1, 7, 1, {QStringLiteral("S")}},
                Fecha(1, 8),
                {1, 15, 3, {QStringLiteral("NNN")}},
                {1, 18, 11, opcional2},
                {1, 29, 1, {QStringLiteral("D")}}};
    d.compuesto = {{0, 5, 25}, {1, 0, 7}, {1, 8, 7}, {1, 18, 11}};
    d.lineaCompuesto = 1;
    d.lineaNombre = 2;
    d.inicioNombre = 0;
    return d;
}

Disposicion Pasaporte(bool espanol)
{
    Disposicion d;
    d.largo = kLargoPasaporte;
    d.campos = {{0, 0, 2, {QStringLiteral("LN")}},
                {0, 2, 3, {QStringLiteral("NNN")}},
                {1, 0, 9, FormasNumero(espanol ? Emisor::EspanaPasaporte : Emisor::Otro), true},
                {1, 10, 3, {QStringLiteral("NNN")}},
                Fecha(1, 13),
                {1, 20, 1, {QStringLiteral("S")}},
                Fecha(1, 21),
                {1, 28, 14,
                 espanol ? QStringList{Repite(u'R', 14), QStringLiteral("PDDDDDDDLRRRRR")}
                         : QStringList{Repite(u'R', 14), Repite(u'A', 14)},
                 true, true},
                {1, 43, 1, {QStringLiteral("D")}}};
    d.compuesto = {{1, 0, 10}, {1, 13, 7}, {1, 21, 22}};
    d.lineaCompuesto = 1;
    d.lineaNombre = 0;
    d.inicioNombre = 5;
    return d;
}

// The person's number held by the zone of a Spanish card: the optional data of current cards, the
// document number of the first electronic ones.
QString NumeroPersonalTarjeta(const QStringList& lineas)
{
    const QString opcional = lineas.at(0).mid(15, 9);
    if (EsNumeroPersonalEspanol(opcional))
        return opcional;
    const QString numero = lineas.at(0).mid(5, 9);
    return EsNumeroPersonalEspanol(numero) ? numero : QString();
}

// Whether every character of [inicio, inicio + largo) was read with confidence.
bool Seguro(const LineaLeida& linea, int inicio, int largo)
{
    const QList<float> confianza = linea.confianza.mid(inicio, largo);
    return std::all_of(confianza.begin(), confianza.end(), [](float c) { return c >= kConfianzaSegura; });
}

bool FechasValidas(const QStringList& lineas, const QDate& hoy, int lineaFechas, int nacimiento, int caducidad)
{
    const QString yymmdd = lineas.at(lineaFechas).mid(nacimiento, 6);
    const QDate nacido = FechaZona(yymmdd, SigloNacimiento(yymmdd.left(2).toInt(), hoy) / 100 * 100);
    const QDate caduca = FechaZona(lineas.at(lineaFechas).mid(caducidad, 6), 2000);
    return nacido.isValid() && caduca.isValid() && nacido <= hoy && caduca > nacido;
}

} // namespace

int DigitoControl(const QString& campo)
{
    static constexpr int kPesos[] = {7, 3, 1};
    int suma = 0;
    for (qsizetype i = 0; i < campo.size(); ++i) {
        const QChar c = campo.at(i);
        int valor = 0;
        if (c >= u'0' && c <= u'9')
            valor = c.unicode() - u'0';
        else if (c >= u'A' && c <= u'Z')
            valor = c.unicode() - u'A' + 10;
        else if (c != kRelleno)
            return -1;
        suma += valor * kPesos[i % 3];
    }
    return suma % 10;
}

int SigloNacimiento(int yy, const QDate& hoy)
{
    return yy <= hoy.year() % 100 ? 2000 + yy : 1900 + yy;
}

DatosZona InterpretaZona(const QList<LineaLeida>& leidas, const QDate& hoy)
{
    DatosZona datos;
    QList<LineaLeida> ajustadas;
    for (const LineaLeida& linea : leidas) {
        ajustadas << Normaliza(linea);
        datos.lineas << ajustadas.back().texto;
    }
    const bool tarjeta = ajustadas.size() == 3;
    if (!tarjeta && ajustadas.size() != 2)
        return datos;
    const bool espanola =
        Lecturas(ajustadas.at(0).texto.mid(2, 3), QStringLiteral("LLL")).contains(QStringLiteral("ESP"));
    const bool dni = ajustadas.at(0).texto.startsWith(QStringLiteral("ID"));
    const Disposicion d = tarjeta ? Tarjeta(espanola, dni) : Pasaporte(espanola);
    if (tarjeta) {
        AjustaLargo(ajustadas[0], d.largo, 15, 0);
        AjustaLargo(ajustadas[1], d.largo, 18, 1);
    } else {
        AjustaLargo(ajustadas[1], d.largo, 28, 2);
    }
    bool nombreDudoso = false;
    AjustaLineaNombre(ajustadas[d.lineaNombre], d.largo, nombreDudoso);
    QStringList lineas;
    for (const LineaLeida& linea : std::as_const(ajustadas)) {
        if (linea.texto.size() != d.largo)
            return datos;
        lineas << linea.texto;
    }
    const int lineaFechas = 1;
    const int nacimiento = tarjeta ? 0 : 13;
    const int caducidad = tarjeta ? 8 : 21;
    const auto valida = [&](const QStringList& candidata) {
        if (!FechasValidas(candidata, hoy, lineaFechas, nacimiento, caducidad))
            return false;
        return !(tarjeta && espanola) || !NumeroPersonalTarjeta(candidata).isEmpty();
    };
    const QStringList zona = Combinacion(lineas, d, valida);
    if (zona.isEmpty())
        return datos;
    for (qsizetype i = 0; i < zona.size(); ++i)
        ajustadas[i].texto = zona.at(i);
    if (CeldaDisputada(ajustadas, d) || std::any_of(d.campos.begin(), d.campos.end(), [&](const Campo& c) {
            return GemeloDudoso(ajustadas, c) || RellenoNoLeido(ajustadas, c);
        }))
        return datos;

    datos.reconocido = true;
    datos.lineas = zona;
    datos.emisor = SinRelleno(zona.at(0).mid(2, 3));
    const QString campoNumero = tarjeta ? zona.at(0).mid(5, 9) : zona.at(1).mid(0, 9);
    datos.numeroDocumento = SinRelleno(campoNumero);
    const LineaLeida& fechas = ajustadas.at(lineaFechas);
    const QString yyNacimiento = fechas.texto.mid(nacimiento, 2);
    datos.nacimiento =
        FechaZona(fechas.texto.mid(nacimiento, 6), SigloNacimiento(yyNacimiento.toInt(), hoy) / 100 * 100);
    datos.caducidad = FechaZona(fechas.texto.mid(caducidad, 6), 2000);
    // Sex and nationality have no check digit: a doubtful one is left for the operator.
    const int posicionSexo = tarjeta ? 7 : 20;
    const QChar sexo = fechas.texto.at(posicionSexo);
    datos.sexoDudoso = !Seguro(fechas, posicionSexo, 1);
    datos.sexo = sexo == kRelleno || datos.sexoDudoso ? QChar() : sexo;
    const int posicionNacionalidad = tarjeta ? 15 : 10;
    datos.nacionalidadDudosa = !Seguro(fechas, posicionNacionalidad, 3);
    if (!datos.nacionalidadDudosa)
        datos.nacionalidad = SinRelleno(fechas.texto.mid(posicionNacionalidad, 3));
    if (tarjeta) {
        const QString personal = espanola ? NumeroPersonalTarjeta(zona) : QString();
        datos.neto = personal.isEmpty() ? DNI_Neto(datos.numeroDocumento) : personal;
        datos.clase = personal.isEmpty() ? ClaseDocumentoZona::Desconocido
            : personal.front().isDigit() ? ClaseDocumentoZona::DNI
                                         : ClaseDocumentoZona::NIE;
    } else {
        datos.neto = DNI_Neto(datos.numeroDocumento);
        datos.clase = ClaseDocumentoZona::Pasaporte;
        const QString personal = zona.at(1).mid(28, 9);
        if (EsNumeroPersonalEspanol(personal))
            datos.numeroPersonal = personal;
    }
    const LineaLeida& lineaNombre = ajustadas.at(d.lineaNombre);
    const Nombres nombres =
        LeeNombres(lineaNombre.texto.mid(d.inicioNombre), lineaNombre.confianza.mid(d.inicioNombre));
    datos.apellidos = nombres.apellidos;
    datos.nombre = nombres.nombre;
    datos.nombreDudoso = nombreDudoso || nombres.dudoso;
    return datos;
}
