/*
 * Reads the command line once from its second entry. Flags are set for --demo and --arranque, each
 * option that takes a file stores the entry after it, and every other entry is kept in order for
 * the hand-off.
 */
#include "OpcionesVelmora.h"

#include <QHash>

OpcionesVelmora LeeOpciones(const QStringList& lineaDeComandos)
{
    OpcionesVelmora opciones;
    const QHash<QString, QString OpcionesVelmora::*> conValor{
        {QStringLiteral("--captura"), &OpcionesVelmora::captura},
        {QStringLiteral("--mensajes-a"), &OpcionesVelmora::mensajesA},
        {QStringLiteral("--lista-bandeja"), &OpcionesVelmora::listaBandeja},
    };
    for (qsizetype i = 1; i < lineaDeComandos.size(); ++i) {
        const QString& argumento = lineaDeComandos[i];
        if (argumento == QLatin1String("--demo")) {
            opciones.demo = true;
        } else if (argumento == QLatin1String("--arranque")) {
            opciones.soloArranque = true;
        } else if (conValor.contains(argumento)) {
            if (i + 1 >= lineaDeComandos.size()) {
                opciones.error = QStringLiteral("Falta el fichero de la opción %1").arg(argumento);
                return opciones;
            }
            // The member pointer picks the field and ++i uses up the value, so "--captura x.png
            // a.pdf" leaves only "a.pdf" in argumentos. A missing value stops the reading at once,
            // with the error set.
            opciones.*conValor.value(argumento) = lineaDeComandos[++i];
        } else {
            opciones.argumentos.append(argumento);
        }
    }
    return opciones;
}
