#pragma once
// Identity and registry helpers: Spanish tax identifiers (N.I.F., N.I.E., C.I.F.), names, cadastral
// references and the codes that pack a document's year and number.
#include <QString>
#include <QStringList>

// Document number reduced to upper-case letters A-Z and digits: the key of the DNI_NETO columns and of
// the identity containers' file names.
QString DNI_Neto(const QString& numero);

// Display form: a N.I.F. as "12.345.678-Z" (fewer digits get leading zeros), a N.I.E. or a K/L/M
// N.I.F. as "X1234567-L"; any other number in its net form. The check letter is not verified here.
QString FormateaDNI(const QString& numero);

// The check letter of a N.I.F., N.I.E. or K/L/M number for a body of up to 8 digits.
QChar LetraControlNIF(const QString& digitos);

// A body of 1 to 8 digits with its check letter ("1234567" → "01234567L"); anything else is returned
// in net form unchanged, for the validity tests to refuse.
QString NIF(const QString& numero);

// A N.I.F. written without its leading zeros, with its right letter ("1234567L", "1.234.567-L"): its
// net form with the eight digits ("01234567L"). Any other number is returned as it is.
QString CompletaCerosNIF(const QString& numero);
// The net forms under which a client's document may have been stored: the net number, and for a
// N.I.F. with its right letter also its eight-digit form and its form without leading zeros.
QStringList FormasNetasDNI(const QString& numero);

// A Spanish national's N.I.F. (8 digits + letter) or a special K, L or M N.I.F., with its right letter.
bool EsUnNif(const QString& numero);
// X, Y or Z + 7 digits + the right letter.
bool EsUnNie(const QString& numero);
// Entity letter + 7 digits + the right control digit or letter.
bool EsUnCif(const QString& numero);

enum TipoDocumentoNumero { DocumentoNIF = 0, DocumentoCIF = 1, DocumentoNIE = 2, DocumentoNoReconocido = 4 };
// 0 N.I.F., 1 C.I.F., 2 N.I.E., 4 not recognised (typing marks and case do not matter).
int QueTipoDeDocumentoEs(const QString& numero);

struct NombreYApellidos {
    QString nombre;
    QString apellidos;
};
// Splits "Apellidos, Nombre" at the first comma, both parts trimmed. Without a comma the whole text
// is taken as the surnames: that is what a person types first when looking a client up.
NombreYApellidos ExtraeNombreyApellidos(const QString& texto);

// Complete a cadastral reference to its 20 characters: 14 characters (parcel and sheet) get the
// property number "0001" for urban, "0000" for rustic land; 18 characters get both control letters;
// 19 characters whose last one is the right first control get the second. Spaces, "-" and "/" are
// dropped and letters upper-cased. A reference that cannot be completed comes back in that net form.
QString FormatearReferenciaCatastralUrbana(const QString& referencia);
QString FormatearReferenciaCatastralRustica(const QString& referencia);

// A document's year and number packed into one code whose fraction is free for the bis mark:
// EncodeCod = year × 100000 + number (numbers up to 99999, the protocol and policy numbering),
// EncodeCod6 = year × 1000000 + number (up to 999999, the case files). Years have four digits, so a
// code below 10^9 is always of the first kind and CodToAno / CodToNum read either without being told.
// A year or number outside those ranges throws std::invalid_argument.
double EncodeCod(int ano, int numero);
double EncodeCod6(int ano, int numero);
int CodToAno(double codigo);
int CodToNum(double codigo);
