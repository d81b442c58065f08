/*
 * Builds and reads the ";"-terminated file lists passed between processes, and picks out names
 * that would break them. UneListaArchivos does not check names itself.
 */
#include "outside/text/ListaArchivos.h"

#include <QDir>

namespace {
constexpr QChar kSeparador = u';';
}

bool NombreTransmisible(const QString& archivo)
{
    for (const QChar c : archivo)
        if (c == kSeparador || c == u'"' || c == u'\r' || c == u'\n')
            return false;
    return true;
}

QStringList NombresNoTransmisibles(const QStringList& archivos)
{
    QStringList rechazados;
    for (const QString& archivo : archivos)
        if (!NombreTransmisible(archivo))
            rechazados.append(archivo);
    return rechazados;
}

QString AvisoNombresNoTransmisibles(const QStringList& archivos)
{
    QStringList nativos;
    for (const QString& archivo : archivos)
        nativos.append(QDir::toNativeSeparators(archivo));
    return QStringLiteral("El nombre de estos ficheros contiene \";\", comillas o un salto de línea y no se puede "
                          "pasar a otro programa; cámbielo y vuelva a intentarlo:\r")
        + nativos.join(u'\r');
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
    // Each pass takes the piece from inicio up to the next ";". A trailing piece with no ";" after
    // it is never appended, so "a;b;c" gives a and b.
    for (qsizetype fin = texto.indexOf(kSeparador); fin >= 0; fin = texto.indexOf(kSeparador, inicio)) {
        nombres.append(texto.sliced(inicio, fin - inicio));
        inicio = fin + 1;
        // The stop on a lone ";" left over means "a;;" yields only a, whereas "a;;b;" yields a, an
        // empty name and b.
        if (texto.size() - inicio == 1 && texto[inicio] == kSeparador)
            break;
    }
    return nombres;
}
