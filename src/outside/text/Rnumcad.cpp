#include "outside/text/Rnumcad.h"

QString QuitaAcento(const QString& texto)
{
    QString resultado;
    resultado.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == QChar(u'ñ') || c == QChar(u'Ñ')) {
            resultado += c;
            continue;
        }
        // Canonical decomposition puts the base letter first and the combining marks after it.
        const QString descompuesto = QString(c).normalized(QString::NormalizationForm_D);
        resultado += descompuesto.isEmpty() ? c : descompuesto.at(0);
    }
    return resultado;
}
