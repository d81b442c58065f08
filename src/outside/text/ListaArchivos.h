#pragma once
// The text in which processes hand each other a list of files: every full path followed by ";".
#include <QString>
#include <QStringList>

// Whether a file name can travel in such a list or on a command line the suite's programs read:
// ";" separates the list's names, a double quote ends a quoted argument (those programs know no
// escaped quote) and a line break ends the line.
bool NombreTransmisible(const QString& archivo);

// The names of the list that cannot travel, in list order.
QStringList NombresNoTransmisibles(const QStringList& archivos);

// What the operator is told about names that cannot travel: why, and each name.
QString AvisoNombresNoTransmisibles(const QStringList& archivos);

// The list's text. Every name must be transmissible (NombreTransmisible).
QString UneListaArchivos(const QStringList& archivos);

// Reads the text the way the receiving handlers always have: while it holds a ";", the piece before
// the first one is a name and the rest goes on, a rest of exactly ";" counting as nothing. So a last
// piece without its ";" is not taken, and two ";" in a row give an empty name.
QStringList DivideListaArchivos(const QString& texto);
