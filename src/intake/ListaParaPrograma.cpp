#include "intake/ListaParaPrograma.h"

namespace {

QString EntradaDeLista(const QString& archivo, FormatoLista formato)
{
    if (formato == FormatoLista::PuntoYComa)
        return archivo + QChar(';');
    // A name that already holds a quote cannot be quoted again; it goes as it is.
    if (archivo.contains(QChar('"')))
        return archivo + QChar(' ');
    return QChar('"') + archivo + QStringLiteral("\" ");
}

} // namespace

ListaParaPrograma ConstruyeListaArchivos(const QStringList& archivos, FormatoLista formato)
{
    ListaParaPrograma lista;
    for (qsizetype i = 0; i < archivos.size(); ++i) {
        if (lista.texto.size() > kLimiteLineaDeComandos) {
            lista.aviso = QStringLiteral("No se han podido pasar a Norvel desde el archivo %1 y los %2 siguientes")
                              .arg(archivos.at(i))
                              .arg(archivos.size() - i - 1);
            break;
        }
        lista.texto += EntradaDeLista(archivos.at(i), formato);
    }
    return lista;
}
