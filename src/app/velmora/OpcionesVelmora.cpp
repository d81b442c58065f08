#include "OpcionesVelmora.h"

#include "outside/config/ConfEscaner.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A demo station: every scanner kind and the server role of remote mode, on the demo database.
constexpr const char* kConfiguracionDemo =
    "[GENERAL]\nPerfil=3\n"
    "[ESCANERES]\nTwain=1\nICARBox=1\nFI6130=1\n"
    "[PROCESO]\nHistorico=1\nMostrarHistorico=1\n"
    "[CONEXION_REMOTA]\nServidor=1\nCliente=0\n"
    "[PERFILES]\nNUMERO=2\nPERFIL_1_NOMBRE=Despacho 1\nPERFIL_1_ARCHIVOS=remoto/despacho1\nPERFIL_1_DU=remoto/despacho1/DU\n"
    "PERFIL_2_NOMBRE=Despacho 2\nPERFIL_2_ARCHIVOS=remoto/despacho2\nPERFIL_2_DU=remoto/despacho2/DU\n"
    "[ALIAS]\nNORVEL=demo/norvel\n";

} // namespace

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
        } else if (conValor.contains(argumento)) {
            if (i + 1 >= lineaDeComandos.size()) {
                opciones.error = QStringLiteral("Falta el fichero de la opción %1").arg(argumento);
                return opciones;
            }
            opciones.*conValor.value(argumento) = lineaDeComandos[++i];
        } else {
            opciones.argumentos.append(argumento);
        }
    }
    return opciones;
}

QString PreparaConfiguracionDemo()
{
    const QString fichero = QDir(CarpetaDatosUsuario()).filePath(QStringLiteral("demo/Velmora.ini"));
    if (QFileInfo::exists(fichero))
        return fichero;
    QDir().mkpath(QFileInfo(fichero).absolutePath());
    QSaveFile salida(fichero);
    if (salida.open(QIODevice::WriteOnly)) {
        salida.write(kConfiguracionDemo);
        salida.commit();
    }
    return fichero;
}
