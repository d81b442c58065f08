/*
 * Builds the file list for another program's command line. Files are added in order, each costing
 * its length plus its separators. Once the running total passes kLimiteLineaDeComandos, the list
 * stops and a notice names the first file left out and how many follow it.
 */
#include "intake/ListaParaPrograma.h"

namespace {

// What the file adds to the command line's text.
qsizetype LargoEnLista(const QString& archivo, FormatoLista formato)
{
    // ";" adds one character; two quotes and a space add three.
    return archivo.size() + (formato == FormatoLista::PuntoYComa ? 1 : 3);
}

} // namespace

ListaParaPrograma ConstruyeListaArchivos(const QStringList& archivos, FormatoLista formato)
{
    ListaParaPrograma lista;
    qsizetype largo = 0;
    for (qsizetype i = 0; i < archivos.size(); ++i) {
        // The test comes before the addition, so the list can pass the limit by one file. For
        // names of 99 characters with ";", 20 files give 2000; the 21st is refused, and the notice
        // names it and the remaining size − 21.
        if (largo > kLimiteLineaDeComandos) {
            lista.aviso = QStringLiteral("No se han podido pasar a Norvel desde el archivo %1 y los %2 siguientes")
                              .arg(archivos.at(i))
                              .arg(archivos.size() - i - 1);
            break;
        }
        largo += LargoEnLista(archivos.at(i), formato);
        lista.archivos.append(archivos.at(i));
    }
    return lista;
}
