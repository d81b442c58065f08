#pragma once
// Formatted text as the rich-text files carry it: paragraphs of runs, each run with its bold,
// italic and underline and its font size.
#include <QList>
#include <QString>

struct TramoRico {
    QString texto;
    bool negrita = false;
    bool cursiva = false;
    bool subrayado = false;
    int medioPuntos = 0; // font size in half points; 0: the reader's default

    bool mismoFormato(const TramoRico& otro) const
    {
        return negrita == otro.negrita && cursiva == otro.cursiva && subrayado == otro.subrayado
            && medioPuntos == otro.medioPuntos;
    }
    bool operator==(const TramoRico&) const = default;
};

struct ParrafoRico {
    QList<TramoRico> tramos;
    bool operator==(const ParrafoRico&) const = default;
};

// Always at least one paragraph.
using DocumentoRico = QList<ParrafoRico>;

// Plain text: one paragraph per line ("\n"), each a single unformatted run.
DocumentoRico DocumentoDeTexto(const QString& texto);
// The text of the paragraphs joined by "\n".
QString TextoDeDocumento(const DocumentoRico& documento);
