#pragma once
// Formatted text to and from the documents of Qt's rich-text editors.
#include "outside/rtf/TextoRico.h"

class QTextDocument;

DocumentoRico DocumentoRicoDe(const QTextDocument& documento);
// Replaces the editor document's content.
void LlenaDocumento(QTextDocument& documento, const DocumentoRico& rico);
