#pragma once
// Starting outside programs. No shell is ever involved, and no command line is put together as text:
// a program gets its arguments as a list, each one reaching it whole.
#include <QString>
#include <QStringList>

// Starts the program with these arguments, without waiting for it. False when it cannot be started
// (missing, not executable); the caller decides what to tell.
bool EjecutaUnaAplication(const QString& programa, const QStringList& argumentos);

// A text naming the operating system and its version.
QString WindowsVersion();
