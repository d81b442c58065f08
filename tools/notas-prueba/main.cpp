// velmora-notas-prueba CARPETA
//
// Writes the invented registry notes into the folder: for each, NAME.pdf (with its text layer),
// NAME.jpg (the sheet scanned at 300 dpi) and NAME.txt (what a careful reader takes from it, one
// ELEMENT=value per line). Exit status 0, 1 when a file cannot be written, 2 on a bad call.
#include "GeneradorNotas.h"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication aplicacion(argc, argv);
    const QStringList argumentos = aplicacion.arguments().mid(1);
    if (argumentos.size() != 1) {
        QTextStream(stderr) << "uso: velmora-notas-prueba CARPETA\n";
        return 2;
    }
    const QDir carpeta(argumentos[0]);
    if (!carpeta.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "velmora-notas-prueba: no se puede crear " << carpeta.path() << '\n';
        return 1;
    }
    for (const NotaInventada& nota : NotasInventadas()) {
        EscribeNotaPdf(nota, carpeta.filePath(nota.nombre + QStringLiteral(".pdf")));
        QString verdad;
        for (const CampoLectura& campo : CamposLectura())
            verdad += QStringLiteral("%1=%2\n").arg(QLatin1String(campo.elemento), nota.verdad.*campo.valor);
        QSaveFile texto(carpeta.filePath(nota.nombre + QStringLiteral(".txt")));
        const bool escrito = NotaEscaneada(nota).save(carpeta.filePath(nota.nombre + QStringLiteral(".jpg")), "JPG", 90)
            && texto.open(QIODevice::WriteOnly) && texto.write(verdad.toUtf8()) >= 0 && texto.commit();
        if (!escrito) {
            QTextStream(stderr) << "velmora-notas-prueba: no se ha podido escribir " << nota.nombre << " en "
                                << carpeta.path() << '\n';
            return 1;
        }
    }
    return 0;
}
