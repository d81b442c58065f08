/*
 * Validates, normalises and formats Spanish identity and tax numbers, completes cadastral
 * references with their control letters, and packs a year and a number into one double. Every
 * public identifier routine first reduces its input with DNI_Neto, then tests it against a
 * whole-text pattern through coincideEntero, and then checks the control character: through
 * LetraControlNIF for N.I.F.s and N.I.E.s, and through digitoControlCIF with formaControlCIF for
 * C.I.F.s. The cadastral routines share completaReferenciaCatastral and differ only in the
 * property number they assume. The packing routines share the year and number checks and a divisor
 * that depends on the size of the code.
 */
#include "outside/text/Rvarias.h"

#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace {

// The pattern is anchored, so the whole text must match. For example "\\d{1,8}" refuses
// "123456789" instead of matching its first eight digits. The expression is built anew on each
// call.
bool coincideEntero(const QString& patron, const QString& texto)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(patron)).match(texto).hasMatch();
}

// ---- C.I.F. ----

// Luhn over the 7 digits of the body: the control digit 0-9.
int digitoControlCIF(const QString& cuerpo)
{
    // Digits in even positions are doubled and their two digits added; odd positions count as they
    // are. For the body "1234567": 2+2+6+4+(1+0)+6+(1+4) = 26.
    int suma = 0;
    for (int i = 0; i < 7; ++i) {
        const int digito = cuerpo.at(i).digitValue();
        if (i % 2 == 0) {
            const int doble = digito * 2;
            suma += doble / 10 + doble % 10;
        } else {
            suma += digito;
        }
    }
    // The outer % 10 turns a sum ending in 0 into control 0 rather than 10. For the sum 26: (10 -
    // 6) % 10 = 4.
    return (10 - suma % 10) % 10;
}

enum class FormaControlCIF { Digito, Letra, Cualquiera };

// The letter case is tested first, so an A, B, E or H whose body starts with "00" also needs a
// letter.
FormaControlCIF formaControlCIF(QChar entidad, const QString& cuerpo)
{
    if (QStringLiteral("PQRSNW").contains(entidad) || cuerpo.startsWith(QStringLiteral("00")))
        return FormaControlCIF::Letra;
    if (QStringLiteral("ABEH").contains(entidad))
        return FormaControlCIF::Digito;
    return FormaControlCIF::Cualquiera;
}

// ---- Cadastral references ----

const QString alfabetoCatastral = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");

// The control letter of 11 characters; a null QChar when one of them is outside the alphabet.
QChar controlCatastral(const QString& once)
{
    // A digit adds its own value and a letter adds its place in the alphabet counted from 1 (A 1,
    // Ñ 15), each times its weight. The sum modulo 23 picks the letter.
    static const int pesos[11] = {13, 15, 12, 5, 4, 17, 9, 21, 3, 7, 1};
    int suma = 0;
    for (int i = 0; i < 11; ++i) {
        const QChar c = once.at(i);
        const qsizetype digito = QStringLiteral("0123456789").indexOf(c);
        const qsizetype letra = alfabetoCatastral.indexOf(c);
        if (digito < 0 && letra < 0)
            return {};
        suma += static_cast<int>(digito >= 0 ? digito : letra + 1) * pesos[i];
    }
    return QStringLiteral("MQWERTYUIOPASDFGHJKLBZX").at(suma % 23);
}

// Both control letters of the first 18 characters; empty when they cannot be computed.
QString controlesCatastrales(const QString& dieciocho)
{
    // Both controls use the same four characters 14-17: the first control adds them to characters
    // 0-6, the second to characters 7-13, giving 11 characters each.
    const QString cargo = dieciocho.mid(14, 4);
    const QChar primero = controlCatastral(dieciocho.left(7) + cargo);
    const QChar segundo = controlCatastral(dieciocho.mid(7, 7) + cargo);
    return primero.isNull() || segundo.isNull() ? QString() : QString(primero) + segundo;
}

QString referenciaCatastralNeta(const QString& referencia)
{
    QString neta = referencia.toUpper();
    // Only whitespace, "/" and "-" are dropped. Any other stray character stays, and later makes
    // controlCatastral return a null letter, so the net text comes back uncompleted.
    neta.remove(QRegularExpression(QStringLiteral("[\\s/-]")));
    return neta;
}

QString completaReferenciaCatastral(const QString& referencia, const QString& cargoSupuesto)
{
    const QString neta = referenciaCatastralNeta(referencia);
    QString dieciocho;
    // Only 14, 18 or 19 characters can be completed; any other length comes back as the net text.
    if (neta.size() == 14)
        dieciocho = neta + cargoSupuesto;
    else if (neta.size() == 18 || neta.size() == 19)
        dieciocho = neta.left(18);
    else
        return neta;
    const QString controles = controlesCatastrales(dieciocho);
    // A 19th character is kept only if it equals the computed first control. The result is then
    // the 18 characters plus both controls, 20 in all.
    if (controles.isEmpty() || (neta.size() == 19 && neta.at(18) != controles.at(0)))
        return neta;
    return dieciocho + controles;
}

// ---- Packed codes ----

constexpr double limiteCodigoCinco = 1e9;

void compruebaCodigo(int ano, int numero, int maximo)
{
    // The year check keeps every code of EncodeCod below 10^9 and every code of EncodeCod6 at or
    // above it. That is the boundary divisorCodigo relies on.
    if (ano < 1000 || ano > 9999)
        throw std::invalid_argument("El año " + std::to_string(ano) + " no tiene cuatro cifras");
    if (numero < 0 || numero > maximo)
        throw std::invalid_argument("El número " + std::to_string(numero) + " no cabe en el código (máximo "
                                    + std::to_string(maximo) + ")");
}

// The divisor that separates year and number in a code of either kind.
double divisorCodigo(double codigo)
{
    // For example EncodeCod(1234, 56) = 123400056, which is below 10^9 and so read with 100000.
    // EncodeCod6(1000, 0) = 10^9 exactly, which is read with 1000000.
    return codigo < limiteCodigoCinco ? 100000.0 : 1000000.0;
}

} // namespace

QString DNI_Neto(const QString& numero)
{
    static const QRegularExpression ajeno(QStringLiteral("[^A-Z0-9]"));
    return numero.toUpper().remove(ajeno);
}

QString FormateaDNI(const QString& numero)
{
    const QString neto = DNI_Neto(numero);
    if (coincideEntero(QStringLiteral("\\d{1,8}[A-Z]"), neto)) {
        // The digits before the letter are padded to eight. For example "1234567Z" gives
        // "01234567", and then "01.234.567-Z".
        const QString digitos = neto.chopped(1).rightJustified(8, u'0');
        return digitos.left(2) + u'.' + digitos.mid(2, 3) + u'.' + digitos.mid(5, 3) + u'-' + neto.back();
    }
    // An X, Y, Z, K, L or M number keeps its eight leading characters and only gets "-" before its
    // letter.
    if (coincideEntero(QStringLiteral("[XYZKLM]\\d{7}[A-Z]"), neto))
        return neto.left(8) + u'-' + neto.back();
    return neto;
}

QChar LetraControlNIF(const QString& digitos)
{
    // The whole body is read as one integer, modulo 23. For example "01234567" gives 1234567 % 23
    // = 19, which is "L".
    return QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKE").at(digitos.toInt() % 23);
}

QString NIF(const QString& numero)
{
    const QString neto = DNI_Neto(numero);
    if (!coincideEntero(QStringLiteral("\\d{1,8}"), neto))
        return neto;
    // Padding does not change the integer, so the letter is the same for "1234567" and "01234567".
    const QString digitos = neto.rightJustified(8, u'0');
    return digitos + LetraControlNIF(digitos);
}

namespace {

// The digits of a N.I.F. of up to eight digits whose letter is right for them; empty otherwise.
QString digitosNIF(const QString& neto)
{
    // A number is accepted only when it is 1 to 8 digits followed by the letter computed for those
    // digits.
    if (!coincideEntero(QStringLiteral("\\d{1,8}[A-Z]"), neto) || LetraControlNIF(neto.chopped(1)) != neto.back())
        return {};
    return neto.chopped(1);
}

} // namespace

QString CompletaCerosNIF(const QString& numero)
{
    const QString neto = DNI_Neto(numero);
    const QString digitos = digitosNIF(neto);
    // The caller's own text, not the net form, is returned when the number is not a valid N.I.F.
    // or already has eight digits.
    if (digitos.isEmpty() || digitos.size() == 8)
        return numero;
    return digitos.rightJustified(8, u'0') + neto.back();
}

QStringList FormasNetasDNI(const QString& numero)
{
    const QString neto = DNI_Neto(numero);
    QStringList formas{neto};
    const QString digitos = digitosNIF(neto);
    if (digitos.isEmpty())
        return formas;
    qsizetype ceros = 0;
    // The loop stops one digit short of the end, so at least one digit is always left. For example
    // "00000000T" gives "0T".
    while (ceros + 1 < digitos.size() && digitos.at(ceros) == u'0')
        ++ceros;
    // For "0001234S" (1234 % 23 = 15, "S"): the net form "0001234S", then "00001234S", then
    // "1234S". Any form equal to one already listed is skipped.
    for (const QString& otra : {digitos.rightJustified(8, u'0') + neto.back(), digitos.mid(ceros) + neto.back()})
        if (!formas.contains(otra))
            formas << otra;
    return formas;
}

bool EsUnNif(const QString& numero)
{
    // The first alternative needs exactly eight digits, so a shorter number is not a N.I.F. here
    // even if CompletaCerosNIF would pad it.
    const QString neto = DNI_Neto(numero);
    // K, L and M take the letter of their 7 digits alone.
    if (coincideEntero(QStringLiteral("\\d{8}[A-Z]|[KLM]\\d{7}[A-Z]"), neto))
        return LetraControlNIF(neto.mid(QStringLiteral("KLM").contains(neto.at(0)) ? 1 : 0).chopped(1)) == neto.back();
    return false;
}

bool EsUnNie(const QString& numero)
{
    const QString neto = DNI_Neto(numero);
    if (!coincideEntero(QStringLiteral("[XYZ]\\d{7}[A-Z]"), neto))
        return false;
    // The leading letter becomes the digit 0, 1 or 2 in front of the seven digits. For example
    // "X1234567L" is checked as "01234567", whose letter is L.
    const QString digitos = QString::number(QStringLiteral("XYZ").indexOf(neto.at(0))) + neto.mid(1, 7);
    return LetraControlNIF(digitos) == neto.back();
}

bool EsUnCif(const QString& numero)
{
    const QString neto = DNI_Neto(numero);
    // Only these entity letters are accepted, and the control must be a digit or one of A-J.
    if (!coincideEntero(QStringLiteral("[ABCDEFGHJNPQRSUVW]\\d{7}[0-9A-J]"), neto))
        return false;
    const QString cuerpo = neto.mid(1, 7);
    const int control = digitoControlCIF(cuerpo);
    const QChar dado = neto.back();
    // Both readings of the control are computed. For the body "1234567" (control 4) the digit must
    // be '4' and the letter must be "JABCDEFGHI".at(4) = 'D'.
    const bool digitoBien = dado == QChar(u'0' + control);
    const bool letraBien = dado == QStringLiteral("JABCDEFGHI").at(control);
    // Digito and Letra accept only their own form. Cualquiera breaks out of the switch and accepts
    // either form.
    switch (formaControlCIF(neto.at(0), cuerpo)) {
    case FormaControlCIF::Digito:
        return digitoBien;
    case FormaControlCIF::Letra:
        return letraBien;
    case FormaControlCIF::Cualquiera:
        break;
    }
    return digitoBien || letraBien;
}

int QueTipoDeDocumentoEs(const QString& numero)
{
    // The tests run in this order, and the first one that accepts the number decides its type.
    if (EsUnNif(numero))
        return DocumentoNIF;
    if (EsUnCif(numero))
        return DocumentoCIF;
    if (EsUnNie(numero))
        return DocumentoNIE;
    return DocumentoNoReconocido;
}

NombreYApellidos ExtraeNombreyApellidos(const QString& texto)
{
    // Only the first comma splits the text. For example "Pérez, Ana, hija" gives the name "Ana,
    // hija" and the surnames "Pérez".
    const qsizetype coma = texto.indexOf(u',');
    if (coma < 0)
        return {QString(), texto.trimmed()};
    return {texto.mid(coma + 1).trimmed(), texto.left(coma).trimmed()};
}

QString FormatearReferenciaCatastralUrbana(const QString& referencia)
{
    return completaReferenciaCatastral(referencia, QStringLiteral("0001"));
}

QString FormatearReferenciaCatastralRustica(const QString& referencia)
{
    return completaReferenciaCatastral(referencia, QStringLiteral("0000"));
}

double EncodeCod(int ano, int numero)
{
    compruebaCodigo(ano, numero, 99999);
    // The result is exact in a double. For example 1234 and 56 give 123400056.
    return ano * 100000.0 + numero;
}

double EncodeCod6(int ano, int numero)
{
    compruebaCodigo(ano, numero, 999999);
    return ano * 1000000.0 + numero;
}

int CodToAno(double codigo)
{
    // The fraction is dropped first, so a bis mark never changes the year or the number. For
    // example 123400056.5 gives year 1234 and number 56.
    return static_cast<int>(std::floor(codigo) / divisorCodigo(codigo));
}

int CodToNum(double codigo)
{
    return static_cast<int>(std::fmod(std::floor(codigo), divisorCodigo(codigo)));
}
