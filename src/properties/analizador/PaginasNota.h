#pragma once
// The text of each page of a registry note: a PDF's text layer where it has one; otherwise, and
// for scanned images, what Tesseract reads of the page at 300 dpi.
#include <QString>
#include <QStringList>

#include <optional>

// Pages beyond these are not read.
inline constexpr int kMaximoPaginasNota = 40;
inline constexpr qint64 kMaximoPixelesPagina = 80'000'000;

// The files are one PDF or images of the pages in order. Nothing, with the reason (file and cause)
// in `motivo`, when a file cannot be read.
std::optional<QStringList> TextoDePaginas(const QStringList& ficheros, QString* motivo = nullptr);
