#pragma once
// What a start of the program was asked to do by its command line, worked out without side effects
// so that the entry block (and the first instance, on its first timer tick) only carries it out.
//
//   CAMBIAR <n>    change the active profile to n (compared without case; skipped with its value)
//   AV <file>      a scanner button: hand over the files of that file's folder once it stops growing;
//                  the arguments after it are not read
//   anything else  a file to hand over
// Relative names are made absolute against the folder of this start before anything is handed over.
#include "outside/config/NumeroPerfil.h"

#include <QList>
#include <QString>
#include <QStringList>

struct OrdenArranque {
    QList<NumeroPerfil> perfiles; // one profile change per "CAMBIAR", in order
    QStringList archivos;         // the plain file arguments before "AV", in order
    bool escanerAvisa = false;    // "AV" was given
    QString carpetaEscaner;       // folder of the file after "AV", with its last separator; may be empty
};

// argumentos: the command line without the program itself. A "CAMBIAR" whose value is empty or not
// a whole number changes nothing.
OrdenArranque AnalizaArgumentos(const QStringList& argumentos);

// The folder part of a path up to and including its last "\" or "/"; empty when it has none.
QString CarpetaDeArchivo(const QString& ruta);

// One look at the scanner's folder (as CarpetaDeArchivo gives it): appends to archivos every file
// of the folder not listed yet and returns how many files it holds. Hidden files, sub-folders and
// special files do not count. An empty folder name looks at nothing (never at the working folder).
int RecopilaArchivosEscaneados(const QString& carpeta, QStringList& archivos);
