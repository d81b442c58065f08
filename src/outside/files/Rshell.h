#pragma once
// Starting outside programs. No shell is ever involved, and no command line is put together as text:
// a program gets its arguments as a list, each one reaching it whole.
#include <QString>
#include <QStringList>

// Starts the program with these arguments, without waiting for it. False when it cannot be started
// (missing, not executable); the caller decides what to tell.
bool EjecutaUnaAplication(const QString& programa, const QStringList& argumentos);

// Splits a command-line text into arguments with the rules of the usual C runtime of the other
// platform: blanks separate arguments outside double quotes; 2n backslashes before a quote give n
// backslashes and the quote opens or closes a quoted part, 2n+1 give n backslashes and a literal
// quote; other backslashes are literal; inside a quoted part a doubled quote is a literal quote.
QStringList DivideLineaDeComandos(const QString& linea);

// A text naming the operating system and its version.
QString WindowsVersion();
