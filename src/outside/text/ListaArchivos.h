#pragma once
// The text in which processes hand each other a list of files: every full path followed by ";".
#include <QString>
#include <QStringList>

QString UneListaArchivos(const QStringList& archivos);

// Reads the text the way the receiving handlers always have: while it holds a ";", the piece before
// the first one is a name and the rest goes on, a rest of exactly ";" counting as nothing. So a last
// piece without its ";" is not taken, and two ";" in a row give an empty name.
QStringList DivideListaArchivos(const QString& texto);
