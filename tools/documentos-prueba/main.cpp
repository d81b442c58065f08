// Writes a set of invented identity documents scanned on a bed: IMAGE.jpg files and, in
// "verdad.jsonl", one line per file with what the recogniser must read from it.
//   velmora-documentos-prueba FOLDER COUNT [SEED]
#include "tools/documentos-prueba/DocumentosPrueba.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

using namespace documentosprueba;

int main(int argc, char** argv)
{
    // Set before QGuiApplication is built, so fonts and painting work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = args.size() >= 3;
    const int cantidad = ok ? args.at(2).toInt(&ok) : 0;
    // The seed is 1 when none is given and 0 when it is not a number; a given seed and count
    // repeat the same random choices, because all of them come from azar in a fixed order.
    const quint32 semilla = args.size() > 3 ? args.at(3).toUInt() : 1;
    QTextStream err(stderr);
    if (!ok || cantidad <= 0) {
        err << "uso: velmora-documentos-prueba CARPETA CANTIDAD [SEMILLA]\n";
        return 2;
    }
    if (!CargaFuenteZona()) {
        err << "falta la fuente OCR-B (paquete fonts-ocr-b)\n";
        return 1;
    }
    const QDir carpeta(args.at(1));
    QDir().mkpath(carpeta.path());
    // Opened write-only, so an earlier verdad.jsonl in the folder is replaced.
    QFile verdad(carpeta.filePath(QStringLiteral("verdad.jsonl")));
    if (!verdad.open(QIODevice::WriteOnly)) {
        err << verdad.fileName() << ": " << verdad.errorString() << '\n';
        return 1;
    }
    QRandomGenerator azar(semilla);
    for (int i = 0; i < cantidad; ++i) {
        // Classes cycle by index: DNIAntiguo, DNINuevo, NIE, Pasaporte; a count of 8 gives two of
        // each.
        const Documento d = InventaDocumento(Clase(i % 4), azar);
        const Escaneo e = EscaneoAlAzar(azar);
        // Padded to four digits: doc0000.jpg, doc0012.jpg.
        const QString nombre = QStringLiteral("doc%1.jpg").arg(i, 4, 10, QChar(u'0'));
        QFile imagen(carpeta.filePath(nombre));
        if (!imagen.open(QIODevice::WriteOnly)
            || imagen.write(EscaneaEnCama(DibujaCaraConZona(d, e.ppp), e, azar)) < 0) {
            err << imagen.fileName() << ": " << imagen.errorString() << '\n';
            return 1;
        }
        // Surnames and given names come from the zone, in transliterated form rather than as
        // printed.
        const QJsonObject linea{{QStringLiteral("file"), nombre},
                                {QStringLiteral("mrz"), QJsonValue::fromVariant(d.zona)},
                                {QStringLiteral("document_number"), d.numero},
                                {QStringLiteral("dni_nie"), d.neto},
                                {QStringLiteral("surnames"), d.apellidosZona()},
                                {QStringLiteral("given_names"), d.nombreZona()},
                                {QStringLiteral("sex"), QString(d.sexo)},
                                {QStringLiteral("birth_date"), d.nacimiento.toString(Qt::ISODate)},
                                {QStringLiteral("expiry_date"), d.caducidad.toString(Qt::ISODate)},
                                {QStringLiteral("ppp"), e.ppp},
                                {QStringLiteral("grados"), e.grados},
                                {QStringLiteral("invertido"), e.invertido}};
        // One compact JSON object per line, in the same order as the images.
        verdad.write(QJsonDocument(linea).toJson(QJsonDocument::Compact) + '\n');
    }
    return 0;
}
