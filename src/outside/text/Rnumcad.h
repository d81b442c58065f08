#pragma once
// Strings, numbers and dates shared by every subsystem. Numbers are written the Spanish way:
// "," separates the decimals and "." the thousands.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

// The text without accents or diaeresis (Á→A, ü→u, Ñ and ñ are kept: they are letters of their own).
QString QuitaAcento(const QString& texto);

// ---- Numbers ----

QString Int_Cad(qint64 valor);
// The trimmed text as an integer ("-12", "+7"); 0 when it is empty or not an integer, and then
// *ok (when given) is false.
int Cad_Int(const QString& texto, bool* ok = nullptr);
// The number text with "," as its only decimal separator and no thousands marks: with a "," every
// "." is a thousands mark ("1.234,56" → "1234,56"); without one a single "." is the decimal point
// ("12.5" → "12,5") and several are thousands ("1.234.567" → "1234567"). Other characters stay.
QString ComaDecimal(const QString& texto);
// A Spanish number ("1.234,56", "85,5", "-3"), its separators read as ComaDecimal says. 0 when empty
// or not a number, and then *ok (when given) is false.
double Cad_Float(const QString& texto, bool* ok = nullptr);
// With decimales -1 the shortest text that gives the value back ("85,5"); otherwise exactly that many
// decimals, rounded. With miles the integer part is grouped by "." ("1.234,50").
QString Float_Cad(double valor, int decimales = -1, bool miles = false);

// The decimal separator of the number format in use on this thread: "," unless a reader of numbers
// written another way set it for a while (the registry-note import reads "85.5").
QChar SeparadorDecimal();
// Sets the separator for its own lifetime and puts back the one before when it ends, however the
// reader ends (an error half way included).
class TSeparadorDecimal {
public:
    explicit TSeparadorDecimal(QChar separador);
    ~TSeparadorDecimal();
    TSeparadorDecimal(const TSeparadorDecimal&) = delete;
    TSeparadorDecimal& operator=(const TSeparadorDecimal&) = delete;

private:
    QChar anterior_;
};
// A plain number written with the current decimal separator and no thousands marks ("85.5" while
// the separator is "."); 0 when empty or not a number, and then *ok (when given) is false.
double StrToFloat(const QString& texto, bool* ok = nullptr);

// ---- Texts ----

QString UpperCase(const QString& texto);
// The first / last n characters (the whole text when shorter; empty when n <= 0).
QString StrLeft(const QString& texto, int n);
QString StrRight(const QString& texto, int n);
// Only the digits of the text; with separadores the "," and "." survive too.
QString DejaSoloNumeros(const QString& texto, bool separadores);
// The text as Windows-1252 bytes (NUL-terminated); a character that code page lacks becomes "?".
QByteArray StrToPAnsiChar(const QString& texto);
// The nearest text Windows-1252 can hold, one character for each character: one the code page lacks
// becomes its base letter (Ș → S, Ř → R, Ł → L) or, without one, "?".
QString FormaWindows1252(const QString& texto);
// Control characters other than CR, LF and TAB (a vertical tab pasted from a word processor) become
// spaces: what a person types or pastes is cleaned with this where it enters.
QString SinControles(const QString& texto);

// ---- Dates ----

// Day number since 30/12/1899 with the time as the fraction of the day (06:00 = .25). Before that day
// the number is negative and the fraction still counts forward from midnight (-1,25 = 29/12/1899 06:00).
// 0 means "no date".
using TFechaHora = double;

TFechaHora AFecha(const QDate& fecha);       // invalid date → 0
TFechaHora AFecha(const QDateTime& momento); // invalid → 0
QDate AQDate(TFechaHora fecha);              // 0 → invalid QDate
QDateTime AQDateTime(TFechaHora fecha);      // 0 → invalid QDateTime; local time

// A day number as its calendar day and the milliseconds since that day's midnight (rounded to the
// millisecond, as every file and control keeps it), and back. These work for 0 too.
constexpr int kMsPorDia = 86'400'000;
struct PartesFecha {
    QDate fecha;
    int ms = 0;
};
PartesFecha DescomponFecha(TFechaHora fecha);
TFechaHora ComponFecha(const QDate& fecha, int ms);

// The day number of a calendar date; 0 when the date does not exist (31/02, month 13).
TFechaHora EncodeFecha(int ano, int mes, int dia);
// A date text as whole days: "14/05/1980", "4-5-1980", "14.05.1980" or "1980-05-14" (a time after
// the date is ignored). 0 when empty or not a date.
TFechaHora Cad_Date(const QString& texto);
// The year of a day number (0 for no date).
int Ano(TFechaHora fecha);

// The current date and time. Tests fix it with FijaAhora; an invalid value returns to the clock.
QDateTime Ahora();
void FijaAhora(const QDateTime& momento);
