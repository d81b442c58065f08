// velmora-bandeja <file>...
//
// Hands the files to the running velmora of this user, which puts them into its pending tray
// without processing them. Relative names are made absolute first, since the receiver runs in a
// folder of its own; a name the list cannot carry refuses the whole call. Exit codes: 0 when
// velmora took the list, 1 when no velmora took it, 2 on wrong use.
#include "outside/text/ListaArchivos.h"
#include "shell/CanalMensajes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList argumentos = app.arguments().mid(1);
    if (argumentos.isEmpty()) {
        std::fprintf(stderr, "uso: velmora-bandeja <fichero>...\n");
        return 2;
    }
    QStringList archivos;
    for (const QString& argumento : argumentos)
        archivos.append(QFileInfo(argumento).absoluteFilePath());
    if (const QStringList rechazados = NombresNoTransmisibles(archivos); !rechazados.isEmpty()) {
        std::fprintf(stderr, "velmora-bandeja: %s\nNo se ha pasado ningún fichero a Velmora.\n",
                     qPrintable(AvisoNombresNoTransmisibles(rechazados).replace(u'\r', u'\n')));
        return 2;
    }
    if (!MandaMensajeCadena(PROGRAMA_VELMORA, MENSAJE_RECIBE_ARCHIVOS_NO_PROCESAR, UneListaArchivos(archivos))) {
        std::fprintf(stderr, "velmora-bandeja: Velmora no está en ejecución o no ha aceptado los ficheros\n");
        return 1;
    }
    return 0;
}
