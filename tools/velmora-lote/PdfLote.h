#pragma once
// Batches of the PDF profiles become one PDF document, a page per sheet.
#include <QString>
#include <QStringList>

// Writes the pages (JPEG files) into a new "IMAGEN" PDF of the folder, each page the size of its
// sheet, and deletes the pages once the PDF is whole. The PDF's path, or empty with the reason in
// `error` (the pages are then kept).
QString JuntaEnPDF(const QStringList& paginas, const QString& carpeta, QString& error);
