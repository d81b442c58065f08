// velmora-finca analiza NOTA.pdf | IMAGEN...
//     Prints the registry-note XML our analyzer makes of the note (with the cadastre's section when
//     the service of the settings answers).
// velmora-finca importa NOTA.xml
//     Maps a registry-note XML into the finca record, with the reference tables of the settings, and
//     prints its 60 fields as NAME=value, one per line, then the recognised text, the description and
//     the annexes, each after a line "--- recognised", "--- description", "--- annexes".
// Exit status: 0 done; 1 the note cannot be read or the XML gives no record; 2 a bad call.
#include "properties/AjustesFincas.h"
#include "properties/CargaFincaXML.h"
#include "properties/DMEscanerFincas.h"
#include "properties/analizador/AnalizadorPropio.h"

#include <QFile>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QTextStream>

#include <exception>

namespace {

constexpr qint64 kMaximoBytesXML = 64 * 1024 * 1024;

int uso()
{
    QTextStream(stderr) << "uso: velmora-finca analiza NOTA.pdf|IMAGEN...\n"
                           "     velmora-finca importa NOTA.xml\n";
    return 2;
}

// The analyzer writes UTF-16 with its mark; other files are UTF-8, or Latin-1 when they are not.
QString textoDe(const QByteArray& bytes)
{
    const std::optional<QStringConverter::Encoding> marca = QStringConverter::encodingForData(bytes);
    QStringDecoder decodificador(marca.value_or(QStringConverter::Utf8));
    const QString texto = decodificador.decode(bytes);
    return decodificador.hasError() ? QString::fromLatin1(bytes) : texto;
}

int analiza(const QStringList& ficheros)
{
    TAnalizadorNotasPropio analizador(ficheros);
    const QString xml = analizador.Analiza();
    analizador.Termina();
    QTextStream(stdout) << xml;
    return xml.isEmpty() ? 1 : 0;
}

int importa(const QString& fichero)
{
    QFile entrada(fichero);
    if (!entrada.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "velmora-finca: " << fichero << ": " << entrada.errorString() << '\n';
        return 1;
    }
    if (entrada.size() > kMaximoBytesXML) {
        QTextStream(stderr) << "velmora-finca: " << fichero << ": pasa de " << kMaximoBytesXML << " bytes\n";
        return 1;
    }
    TDMEscanerFincas modulo(AliasFincas());
    DMEscanerFincas = &modulo;
    QString reconocido;
    QString descripcion;
    QString anejos;
    CargaFincaDeXML(textoDe(entrada.readAll()), reconocido, descripcion, anejos);
    DMEscanerFincas = nullptr;
    if (!modulo.CDSFinca.Active() || modulo.CDSFinca.IsEmpty()) {
        QTextStream(stderr) << "velmora-finca: " << fichero << ": el XML no da ninguna finca\n";
        return 1;
    }
    QTextStream salida(stdout);
    for (int i = 0; i < modulo.CDSFinca.FieldCount(); ++i) {
        const TField* campo = modulo.CDSFinca.Fields(i);
        salida << campo->FieldName() << '=' << campo->AsString() << '\n';
    }
    salida << "--- recognised\n"
           << reconocido << "\n--- description\n"
           << descripcion << "\n--- annexes\n"
           << anejos << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication aplicacion(argc, argv);
    const QStringList argumentos = aplicacion.arguments().mid(1);
    if (argumentos.size() < 2)
        return uso();
    try {
        if (argumentos[0] == u"analiza")
            return analiza(argumentos.mid(1));
        if (argumentos[0] == u"importa" && argumentos.size() == 2)
            return importa(argumentos[1]);
    } catch (const std::exception& error) {
        QTextStream(stderr) << "velmora-finca: " << error.what() << '\n';
        return 1;
    }
    return uso();
}
