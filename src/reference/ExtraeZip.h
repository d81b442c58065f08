#pragma once
// Unpacking the update archives into the data folder, keeping their folder names and replacing
// files already there. An archive comes from outside, so every entry is checked before anything is
// written: a name that climbs out of the folder ("../x"), an absolute name ("/etc/x", "C:\x") or a
// symbolic link refuses the whole archive.
#include <QString>

// Answers whether every entry was written; otherwise `motivo` says why (damaged or truncated
// archive, refused entry, a file that could not be written). Entries are written whole or not at
// all, but a failure part way leaves the ones before it in place.
bool ExtraeZip(const QString& archivo, const QString& carpeta, QString* motivo = nullptr);
