/*
 * Text, number and date helpers built on Qt. Numbers are formatted and parsed through the C locale
 * and reshaped into the Spanish marks around it. Dates are doubles counted in days from diaCero.
 * Two pieces of state change results: the thread's decimal separator, which StrToFloat reads, and
 * the fixed instant that Ahora returns.
 */
#include "outside/text/Rnumcad.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>
#include <utility>

QString QuitaAcento(const QString& texto)
{
    QString resultado;
    resultado.reserve(texto.size());
    for (const QChar c : texto) {
        // Ñ and ñ are kept before decomposition, which would otherwise split them into N and a
        // tilde.
        if (c == QChar(u'ñ') || c == QChar(u'Ñ')) {
            resultado += c;
            continue;
        }
        // Canonical decomposition puts the base letter first and the combining marks after it.
        const QString descompuesto = QString(c).normalized(QString::NormalizationForm_D);
        // A character without a decomposition comes back as itself.
        resultado += descompuesto.isEmpty() ? c : descompuesto.at(0);
    }
    return resultado;
}

// ---- Numbers ----

namespace {

bool esDigito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// "1234567" → "1.234.567"
QString agrupaMiles(const QString& digitos)
{
    QString agrupado;
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        // A point goes before each digit that starts a group of three counted from the right: for
        // "1234567", i = 1 and i = 4 leave 6 and 3 digits.
        if (i > 0 && (digitos.size() - i) % 3 == 0)
            agrupado += u'.';
        agrupado += digitos.at(i);
    }
    return agrupado;
}

} // namespace

QString Int_Cad(qint64 valor)
{
    return QString::number(valor);
}

QString ComaDecimal(const QString& texto)
{
    QString numero = texto;
    // Without a comma only the count of points matters, so "1.234" becomes "1,234", read as one
    // decimal point.
    if (numero.contains(u','))
        numero.remove(u'.');
    else if (numero.count(u'.') == 1)
        numero.replace(u'.', u',');
    else
        numero.remove(u'.');
    return numero;
}

int Cad_Int(const QString& texto, bool* ok)
{
    bool convertido = false;
    const int valor = texto.trimmed().toInt(&convertido);
    if (ok)
        *ok = convertido;
    return convertido ? valor : 0;
}

namespace {

// Only plain decimal notation, "." for the decimals: no exponents, "inf" or "nan" from a typed box.
double numeroConPunto(const QString& numero, bool* ok)
{
    // The pattern admits "12", "12.", "12.5" and ".5" with an optional sign; a failure of
    // QLocale::c() still clears ok.
    static const QRegularExpression forma(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    bool convertido = forma.match(numero).hasMatch();
    const double valor = convertido ? QLocale::c().toDouble(numero, &convertido) : 0.0;
    if (ok)
        *ok = convertido;
    return convertido ? valor : 0.0;
}

// Per thread: a TSeparadorDecimal on one thread never changes how another reads numbers. Every
// thread starts with ",".
thread_local QChar separadorDecimal = u',';

} // namespace

double Cad_Float(const QString& texto, bool* ok)
{
    // Commas become points only after ComaDecimal, so "1.234,56" reaches numeroConPunto as
    // "1234.56".
    return numeroConPunto(ComaDecimal(texto.trimmed()).replace(u',', u'.'), ok);
}

QChar SeparadorDecimal()
{
    return separadorDecimal;
}

TSeparadorDecimal::TSeparadorDecimal(QChar separador) : anterior_(separadorDecimal)
{
    separadorDecimal = separador;
}

TSeparadorDecimal::~TSeparadorDecimal()
{
    separadorDecimal = anterior_;
}

double StrToFloat(const QString& texto, bool* ok)
{
    const QString numero = texto.trimmed();
    // The other mark is no separator at all while this one is in use.
    const QChar otro = separadorDecimal == u'.' ? u',' : u'.';
    // While "," is in use, "1.5" is refused outright rather than read as 1.5 or 15.
    if (numero.contains(otro)) {
        if (ok)
            *ok = false;
        return 0.0;
    }
    return numeroConPunto(QString(numero).replace(separadorDecimal, u'.'), ok);
}

QString Float_Cad(double valor, int decimales, bool miles)
{
    // FloatingPointShortest makes 'f' print the fewest digits that give the value back, so 85.5
    // prints "85.5".
    const int precision = decimales < 0 ? QLocale::FloatingPointShortest : decimales;
    QString texto = QLocale::c().toString(valor, 'f', precision);
    const bool negativo = texto.startsWith(u'-');
    if (negativo)
        texto.remove(0, 1);
    const qsizetype punto = texto.indexOf(u'.');
    QString enteros = punto < 0 ? texto : texto.left(punto);
    const QString fraccion = punto < 0 ? QString() : texto.mid(punto + 1);
    if (miles)
        enteros = agrupaMiles(enteros);
    // The C locale's point becomes "," only here, after grouping, so the grouping points and the
    // decimal mark never mix.
    QString resultado = fraccion.isEmpty() ? enteros : enteros + u',' + fraccion;
    // A value that rounds to zero is shown without its sign.
    const bool cero = std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c == u'0' || c == u'.'; });
    return negativo && !cero ? u'-' + resultado : resultado;
}

// ---- Texts ----

QString UpperCase(const QString& texto)
{
    return texto.toUpper();
}

QString StrLeft(const QString& texto, int n)
{
    // The guard keeps a negative count from returning the whole text, which QString::left does for
    // n < 0.
    return n <= 0 ? QString() : texto.left(n);
}

QString StrRight(const QString& texto, int n)
{
    return n <= 0 ? QString() : texto.right(n);
}

QString DejaSoloNumeros(const QString& texto, bool separadores)
{
    QString numeros;
    for (const QChar c : texto) {
        if (esDigito(c) || (separadores && (c == u',' || c == u'.')))
            numeros += c;
    }
    return numeros;
}

QByteArray StrToPAnsiChar(const QString& texto)
{
    const char* const codigo = "windows-1252";
    QStringEncoder ansi(codigo);
    QByteArray bytes = ansi.encode(texto);
    if (!ansi.hasError())
        return bytes;
    // The encoder marks a missing character with a control byte; redo it one character at a time so
    // that each of them becomes "?" instead.
    bytes.clear();
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // A high surrogate is taken together with the unit after it, so a character outside the
        // BMP yields one "?", not two.
        const qsizetype largo = texto.at(i).isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
        // A new encoder is made for each character, because an encoder keeps its error flag once
        // set.
        QStringEncoder uno(codigo);
        const QByteArray caracter = uno.encode(texto.mid(i, largo));
        bytes += uno.hasError() ? QByteArray("?") : caracter;
        i += largo - 1;
    }
    return bytes;
}

namespace {

bool cabeEnWindows1252(const QString& caracter)
{
    QStringEncoder ansi("windows-1252");
    const QByteArray bytes = ansi.encode(caracter);
    return !ansi.hasError() && !bytes.isEmpty();
}

// Letters with a stroke or a bar have no decomposition into their base letter.
QChar letraSinTrazo(char32_t c)
{
    static constexpr std::pair<char32_t, char16_t> kLetras[] = {
        {U'Ł', u'L'}, {U'ł', u'l'}, {U'Ŀ', u'L'}, {U'ŀ', u'l'}, {U'Đ', u'D'}, {U'đ', u'd'},
        {U'Ħ', u'H'}, {U'ħ', u'h'}, {U'Ŧ', u'T'}, {U'ŧ', u't'}, {U'ı', u'i'},
    };
    for (const auto& [letra, base] : kLetras)
        if (letra == c)
            return QChar(base);
    return {};
}

QChar formaCercana(char32_t c)
{
    // Canonical decomposition puts the base letter first and the combining marks after it.
    const QString descompuesto = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
    // The base letter is used only when a mark was actually split off and the code page holds that
    // letter; otherwise the stroke table is tried.
    if (descompuesto.size() > 1 && cabeEnWindows1252(descompuesto.left(1)))
        return descompuesto.at(0);
    const QChar sinTrazo = letraSinTrazo(c);
    return sinTrazo.isNull() ? QChar(u'?') : sinTrazo;
}

} // namespace

QString FormaWindows1252(const QString& texto)
{
    if (cabeEnWindows1252(texto) || texto.isEmpty())
        return texto;
    QString resultado;
    resultado.reserve(texto.size());
    // The text is walked by code point, so a surrogate pair is judged and replaced as one
    // character.
    for (const char32_t c : texto.toUcs4()) {
        const QString caracter = QString::fromUcs4(&c, 1);
        if (cabeEnWindows1252(caracter))
            resultado += caracter;
        else
            resultado += formaCercana(c);
    }
    return resultado;
}

QString SinControles(const QString& texto)
{
    QString resultado = texto;
    for (QChar& c : resultado) {
        // Each control character is replaced in place, so the length and positions of the text are
        // kept.
        if (c.category() == QChar::Other_Control && c != u'\r' && c != u'\n' && c != u'\t')
            c = u' ';
    }
    return resultado;
}

// ---- Dates ----

namespace {

// Day 0 of every TFechaHora; daysTo from it gives the whole part, so 1/1/1900 gives 2.
const QDate diaCero(1899, 12, 30);

QDateTime ahoraFijado;

} // namespace

TFechaHora AFecha(const QDate& fecha)
{
    return fecha.isValid() ? static_cast<TFechaHora>(diaCero.daysTo(fecha)) : 0.0;
}

TFechaHora AFecha(const QDateTime& momento)
{
    return momento.isValid() ? ComponFecha(momento.date(), momento.time().msecsSinceStartOfDay()) : 0.0;
}

QDateTime AQDateTime(TFechaHora fecha)
{
    if (fecha == 0.0)
        return {};
    const PartesFecha partes = DescomponFecha(fecha);
    return QDateTime(partes.fecha, QTime::fromMSecsSinceStartOfDay(partes.ms));
}

PartesFecha DescomponFecha(TFechaHora fecha)
{
    // trunc rounds toward zero, so -1.25 gives dias = -1, and the fraction's absolute value, 0.25,
    // gives 06:00 on 29/12/1899.
    qint64 dias = static_cast<qint64>(std::trunc(fecha));
    qint64 ms = std::llround(std::fabs(fecha - static_cast<double>(dias)) * kMsPorDia);
    // For example, 0.9999999999 rounds to 86,400,000 ms and becomes the next day at 0 ms.
    if (ms >= kMsPorDia) { // rounding reached the next midnight
        ++dias;
        ms = 0;
    }
    return {diaCero.addDays(dias), static_cast<int>(ms)};
}

TFechaHora ComponFecha(const QDate& fecha, int ms)
{
    const double dias = static_cast<double>(diaCero.daysTo(fecha));
    const double fraccion = static_cast<double>(ms) / kMsPorDia;
    // Before day 0 the fraction is subtracted, mirroring DescomponFecha: 29/12/1899 at 06:00 gives
    // -1 - 0.25 = -1.25.
    return dias >= 0 ? dias + fraccion : dias - fraccion;
}

QDate AQDate(TFechaHora fecha)
{
    return AQDateTime(fecha).date();
}

TFechaHora EncodeFecha(int ano, int mes, int dia)
{
    return AFecha(QDate(ano, mes, dia));
}

TFechaHora Cad_Date(const QString& texto)
{
    // Day first as written in Spain, or the ISO form of XML; whatever follows a blank or "T" is a time.
    static const QRegularExpression diaMesAno(
        QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})(?:[\\sT].*)?$"));
    static const QRegularExpression anoMesDia(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[\\sT].*)?$"));
    // The day-first form is tried before the ISO one. Both cannot match, since the ISO form starts
    // with four digits and the other with one or two.
    if (const auto m = diaMesAno.match(texto); m.hasMatch())
        return EncodeFecha(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (const auto m = anoMesDia.match(texto); m.hasMatch())
        return EncodeFecha(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return 0.0;
}

int Ano(TFechaHora fecha)
{
    return fecha == 0.0 ? 0 : AQDate(fecha).year();
}

QDateTime Ahora()
{
    return ahoraFijado.isValid() ? ahoraFijado : QDateTime::currentDateTime();
}

void FijaAhora(const QDateTime& momento)
{
    ahoraFijado = momento;
}
