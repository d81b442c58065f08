/*
 * Converts between plain text and formatted documents, one paragraph per line, dropping all
 * formatting on the way back to text.
 */
#include "outside/rtf/TextoRico.h"

DocumentoRico DocumentoDeTexto(const QString& texto)
{
    DocumentoRico documento;
    for (const QString& linea : texto.split(u'\n')) {
        ParrafoRico parrafo;
        // An empty line gives a paragraph with no runs, so "a\n\nb" yields three paragraphs, and
        // an empty text still yields one.
        if (!linea.isEmpty())
            parrafo.tramos.append({.texto = linea});
        documento.append(parrafo);
    }
    return documento;
}

QString TextoDeDocumento(const DocumentoRico& documento)
{
    QStringList lineas;
    for (const ParrafoRico& parrafo : documento) {
        QString linea;
        for (const TramoRico& tramo : parrafo.tramos)
            linea += tramo.texto;
        lineas.append(linea);
    }
    return lineas.join(u'\n');
}
