#pragma once
// Rich-text files (RTF) as the suite's editors read and write them: paragraphs, bold, italic,
// underline and font size over Windows-1252 text. Characters that code page lacks travel as
// Unicode escapes. Reading is lenient about what it does not use (control words it does not know
// and destinations such as the font table are skipped) and strict only about the size of what it
// is given.
#include "outside/rtf/TextoRico.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Larger files are refused rather than read.
inline constexpr qsizetype kMaximoBytesRtf = 16 * 1024 * 1024;

QByteArray EscribeRtf(const DocumentoRico& documento);

// Nothing, with the reason in `motivo`, for a file that is not RTF, is too large or nests its
// groups beyond reason.
std::optional<DocumentoRico> LeeRtf(const QByteArray& rtf, QString* motivo = nullptr);
