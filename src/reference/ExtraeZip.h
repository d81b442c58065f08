#pragma once
// Unpacking the update archives into the data folder, keeping their folder names and replacing
// files already there. An archive comes from outside, so every entry is checked before anything is
// written: a name that climbs out of the folder ("../x"), an absolute name ("/etc/x", "C:\x"), a
// symbolic link, more entries or more unpacked bytes than the limits refuse the whole archive. Nothing
// is written through a link: the folder, and any file or folder an entry would be written to or
// into, must not be one.
#include <QString>

struct LimitesZip {
    qint64 entradas = 1000;         // the postal sets carry a few dozen files
    qint64 bytes = qint64(1) << 30; // unpacked, all entries together
};

// Answers whether every entry was written; otherwise `motivo` says why (damaged or truncated
// archive, refused entry, a file that could not be written). Entries are written whole or not at
// all, but a failure part way leaves the ones before it in place. The unpacked bytes are counted as
// they are written too, whatever the archive declares.
bool ExtraeZip(const QString& archivo, const QString& carpeta, QString* motivo = nullptr,
               const LimitesZip& limites = {});
