#pragma once
// Invented registry notes, written the way Spanish land registries write them, each with what a
// careful reader takes from it: the ground truth against which the analyzer is measured.
#include "properties/analizador/LecturaNotaSimple.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

struct NotaInventada {
    QString nombre;           // "nota07"
    QStringList parrafos;     // the note's text, paragraph by paragraph ("" separates blocks)
    LecturaNotaSimple verdad; // sections not filled
};

// The same notes every time.
std::vector<NotaInventada> NotasInventadas();

// The note as a PDF with its text layer, one A4 page.
void EscribeNotaPdf(const NotaInventada& nota, const QString& fichero);
// The note as a sheet scanned at 300 dpi (A4, grey).
QImage NotaEscaneada(const NotaInventada& nota);
