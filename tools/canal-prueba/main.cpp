// velmora-canal-prueba <program> <output file>
//
// Listens as <program> on the message channel and appends one line per message taken to the output
// file: the number in hex, the wParam and the text, separated by tabs. Prints "escuchando" once it
// listens. Exit codes: 2 when that program is already running, 1 on any other failure.
#include "shell/CanalMensajes.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

bool anotaMensaje(const QString& fichero, const MensajeVentana& mensaje)
{
    QFile salida(fichero);
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QString linea =
        QStringLiteral("%1\t%2\t%3\n").arg(mensaje.numero, 0, 16).arg(mensaje.wParam).arg(mensaje.texto);
    return salida.write(linea.toUtf8()) >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList argumentos = app.arguments();
    if (argumentos.size() != 3) {
        std::fprintf(stderr, "uso: velmora-canal-prueba <programa> <fichero de salida>\n");
        return 1;
    }
    const QString fichero = argumentos[2];
    CanalMensajes canal;
    QObject::connect(&canal, &CanalMensajes::mensajeRecibido, &app, [&](const MensajeVentana& mensaje) {
        if (!anotaMensaje(fichero, mensaje)) {
            std::fprintf(stderr, "%s: no se puede escribir\n", qPrintable(fichero));
            app.exit(1);
        }
    });
    switch (canal.escucha(argumentos[1])) {
    case ResultadoEscucha::Escuchando:
        std::printf("escuchando\n");
        std::fflush(stdout);
        return app.exec();
    case ResultadoEscucha::YaEnEjecucion:
        std::printf("ya en ejecucion\n");
        return 2;
    case ResultadoEscucha::Fallo:
        std::fprintf(stderr, "%s\n", qPrintable(canal.error()));
        return 1;
    }
    return 1;
}
