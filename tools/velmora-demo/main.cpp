// velmora-demo: writes the demo database into a folder.
//   velmora-demo FOLDER [SOURCES]
// SOURCES is the folder of the CSV sources; by default the installed ones, else the data/ folder of
// the sources this program was built from. Prints how long the build took; exit status 0 on
// success, 1 with the reason.
#include "clients/EstructuraClientes.h"
#include "properties/EstructuraFincas.h"
#include "reference/BaseDemo.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication aplicacion(argc, argv);
    const QStringList argumentos = aplicacion.arguments();
    if (argumentos.size() < 2 || argumentos.size() > 3) {
        std::fprintf(stderr, "uso: velmora-demo CARPETA [CARPETA_DE_DATOS]\n");
        return 2;
    }
    const QString datos = argumentos.size() == 3 ? argumentos[2] : CarpetaDatosDemo();
    try {
        RegistraEstructuraClientes();
        RegistraEstructuraFincas();
        QElapsedTimer reloj;
        reloj.start();
        ConstruyeBaseDemo(argumentos[1], datos);
        std::printf("Base de demostración escrita en %s en %lld ms\n", qPrintable(argumentos[1]), reloj.elapsed());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora-demo: %s\n", error.what());
        return 1;
    }
    return 0;
}
