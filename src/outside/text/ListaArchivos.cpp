#include "outside/text/ListaArchivos.h"

namespace {
constexpr QChar kSeparador = u';';
}

QString UneListaArchivos(const QStringList& archivos)
{
    QString texto;
    for (const QString& archivo : archivos)
        texto += archivo + kSeparador;
    return texto;
}

QStringList DivideListaArchivos(const QString& texto)
{
    QStringList nombres;
    qsizetype inicio = 0;
    for (qsizetype fin = texto.indexOf(kSeparador); fin >= 0; fin = texto.indexOf(kSeparador, inicio)) {
        nombres.append(texto.sliced(inicio, fin - inicio));
        inicio = fin + 1;
        if (texto.size() - inicio == 1 && texto[inicio] == kSeparador)
            break;
    }
    return nombres;
}
