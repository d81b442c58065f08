// velmora-reconoce IMAGE...
// For every image one line of JSON with what its machine-readable zone says. Exit status 0 when it
// ran (whatever was recognised), 2 on a bad call, 1 when the recogniser cannot start.
#include "identity/reconocimiento/LectorZona.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

namespace {

// Any kind without its own case, Desconocido included, falls through to "unknown".
QString Clase(ClaseDocumentoZona clase)
{
    switch (clase) {
    case ClaseDocumentoZona::DNI:
        return QStringLiteral("dni");
    case ClaseDocumentoZona::NIE:
        return QStringLiteral("nie");
    case ClaseDocumentoZona::Pasaporte:
        return QStringLiteral("passport");
    case ClaseDocumentoZona::Desconocido:
        break;
    }
    return QStringLiteral("unknown");
}

// A missing sex character and invalid dates become empty strings, so every key is present on each
// line.
QJsonObject Linea(const QString& fichero, const DatosZona& d, double segundos)
{
    return {{QStringLiteral("file"), fichero},
            {QStringLiteral("recognised"), d.reconocido},
            {QStringLiteral("kind"), Clase(d.clase)},
            {QStringLiteral("mrz"), QJsonArray::fromStringList(d.lineas)},
            {QStringLiteral("document_number"), d.numeroDocumento},
            {QStringLiteral("dni_nie"), d.neto},
            {QStringLiteral("surnames"), d.apellidos},
            {QStringLiteral("given_names"), d.nombre},
            {QStringLiteral("sex"), d.sexo.isNull() ? QString() : QString(d.sexo)},
            {QStringLiteral("birth_date"), d.nacimiento.toString(Qt::ISODate)},
            {QStringLiteral("expiry_date"), d.caducidad.toString(Qt::ISODate)},
            {QStringLiteral("nationality"), d.nacionalidad},
            {QStringLiteral("low_confidence_name"), d.nombreDudoso},
            {QStringLiteral("seconds"), segundos}};
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the application is built so the GUI classes work with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList ficheros = app.arguments().mid(1);
    QTextStream err(stderr);
    // Only the first argument is checked for a leading dash; later ones are all taken as files.
    if (ficheros.isEmpty() || ficheros.front().startsWith(u'-')) {
        err << "uso: velmora-reconoce IMAGEN...\n";
        return 2;
    }
    LectorZona lector;
    // A recogniser that fails to start stops the run with status 1 before any image is read.
    if (!lector.error().isEmpty()) {
        err << lector.error() << '\n';
        return 1;
    }
    for (const QString& fichero : std::as_const(ficheros)) {
        QElapsedTimer reloj;
        reloj.start();
        QString error;
        const QImage imagen = CargaImagenDocumento(fichero, &error);
        // An unreadable image still yields a line, with default data and the load error added
        // under "error".
        const DatosZona datos = imagen.isNull() ? DatosZona{} : lector.Lee(imagen);
        // The time covers both loading and recognition.
        QJsonObject linea = Linea(fichero, datos, reloj.nsecsElapsed() / 1e9);
        if (!error.isEmpty())
            linea.insert(QStringLiteral("error"), error);
        // Flushing after each line lets a reader take each result as soon as it is printed.
        std::fputs(QJsonDocument(linea).toJson(QJsonDocument::Compact).append('\n').constData(), stdout);
        std::fflush(stdout);
    }
    return 0;
}
