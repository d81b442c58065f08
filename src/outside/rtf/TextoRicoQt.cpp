/*
 * Maps between Qt text documents and the suite's formatted documents. Reading turns each block
 * into a paragraph and each fragment into a run holding its weight, italic, underline and size in
 * half points. Neighbouring fragments of equal format are merged, so within a paragraph no two
 * adjacent runs share a format. Writing clears the Qt document and rebuilds its blocks and
 * character formats from the runs.
 */
#include "outside/rtf/TextoRicoQt.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace {

TramoRico tramoDe(const QTextFragment& fragmento)
{
    const QTextCharFormat f = fragmento.charFormat();
    const qreal puntos = f.fontPointSize();
    // Any weight from Bold up counts as bold. A size of 10.5 points gives 21 half points, and an
    // unset size (0) gives 0, the reader's default.
    return {.texto = fragmento.text(),
            .negrita = f.fontWeight() >= QFont::Bold,
            .cursiva = f.fontItalic(),
            .subrayado = f.fontUnderline(),
            .medioPuntos = puntos > 0 ? int(std::lround(puntos * 2)) : 0};
}

QTextCharFormat formatoDe(const TramoRico& tramo)
{
    QTextCharFormat f;
    f.setFontWeight(tramo.negrita ? QFont::Bold : QFont::Normal);
    f.setFontItalic(tramo.cursiva);
    f.setFontUnderline(tramo.subrayado);
    // Only a positive size is set, so 0 leaves the editor's default size in place.
    if (tramo.medioPuntos > 0)
        f.setFontPointSize(tramo.medioPuntos / 2.0);
    return f;
}

} // namespace

DocumentoRico DocumentoRicoDe(const QTextDocument& documento)
{
    DocumentoRico rico;
    for (QTextBlock bloque = documento.begin(); bloque.isValid(); bloque = bloque.next()) {
        ParrafoRico parrafo;
        for (auto fragmento = bloque.begin(); !fragmento.atEnd(); ++fragmento) {
            TramoRico tramo = tramoDe(fragmento.fragment());
            // The editor keeps line breaks inside a paragraph as U+2028.
            tramo.texto.replace(QChar(QChar::LineSeparator), u'\n');
            // Merging happens after the U+2028 replacement, so the merged text already uses "\n"
            // throughout.
            if (!parrafo.tramos.isEmpty() && parrafo.tramos.last().mismoFormato(tramo))
                parrafo.tramos.last().texto += tramo.texto;
            else
                parrafo.tramos.append(tramo);
        }
        rico.append(parrafo);
    }
    // Keeps the rule that a document always has at least one paragraph.
    if (rico.isEmpty())
        rico.append(ParrafoRico{});
    return rico;
}

void LlenaDocumento(QTextDocument& documento, const DocumentoRico& rico)
{
    documento.clear();
    QTextCursor cursor(&documento);
    bool primero = true;
    for (const ParrafoRico& parrafo : rico) {
        // After clear() the document keeps one empty block, which the first paragraph fills. Each
        // later paragraph opens a new block.
        if (!primero)
            cursor.insertBlock();
        primero = false;
        for (const TramoRico& tramo : parrafo.tramos)
            cursor.insertText(tramo.texto, formatoDe(tramo));
    }
}
