#pragma once
// Characters of a data packet: from file bytes to the text the XML parser reads, and from a value
// to its escaped attribute form. Failures throw DataSetError (reason only).
#include <QByteArray>
#include <QString>

// Honours a BOM or the declared encoding (UTF-8, Latin-1, Windows-1252); without a declaration the
// bytes are Windows-1252. The declaration itself is blanked out (same length, so the parser's
// positions still match the file) and character references to surrogate pairs are joined, which a
// standard parser would refuse.
QString packetTextFromBytes(const QByteArray& bytes);

// `"`, `<`, `&`, line breaks and the rest written as the packets' own writer does (`&#013;`).
// `what` names the value in the error for a character XML cannot carry.
QString escapedAttribute(const QString& value, const QString& what);
