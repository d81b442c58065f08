#include "shell/ArgumentosArranque.h"

#include <QDir>
#include <QRegularExpression>

namespace {
const QString kCambiar = QStringLiteral("CAMBIAR");
const QString kAvisoEscaner = QStringLiteral("AV");

bool esPalabra(const QString& argumento, const QString& palabra)
{
    return argumento.compare(palabra, Qt::CaseInsensitive) == 0;
}

// A name relative to the folder this start was made in, made absolute: the station that receives it
// runs in a folder of its own. Empty names and Windows drive paths are left as they are.
QString RutaDesdeEstaCarpeta(const QString& ruta)
{
    static const QRegularExpression unidadWindows(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (ruta.isEmpty() || QDir::isAbsolutePath(ruta) || unidadWindows.match(ruta).hasMatch())
        return ruta;
    return QDir::current().absoluteFilePath(ruta);
}
} // namespace

OrdenArranque AnalizaArgumentos(const QStringList& argumentos)
{
    OrdenArranque orden;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& argumento = argumentos[i];
        if (esPalabra(argumento, kCambiar)) {
            bool esNumero = false;
            const int perfil = argumentos.value(i + 1).trimmed().toInt(&esNumero);
            if (esNumero)
                orden.perfiles.append(PerfilDeNumero(perfil));
            ++i;
        } else if (esPalabra(argumento, kAvisoEscaner)) {
            orden.escanerAvisa = true;
            orden.carpetaEscaner = RutaDesdeEstaCarpeta(CarpetaDeArchivo(argumentos.value(i + 1)));
            break;
        } else {
            orden.archivos.append(RutaDesdeEstaCarpeta(argumento));
        }
    }
    return orden;
}

QString CarpetaDeArchivo(const QString& ruta)
{
    const qsizetype ultimo = qMax(ruta.lastIndexOf(u'\\'), ruta.lastIndexOf(u'/'));
    return ruta.left(ultimo + 1);
}

int RecopilaArchivosEscaneados(const QString& carpeta, QStringList& archivos)
{
    if (carpeta.isEmpty())
        return 0;
    const QStringList nombres = QDir(carpeta).entryList(QDir::Files, QDir::Name);
    for (const QString& nombre : nombres) {
        // Whole entries are compared: "a.jpg" must not pass for listed because "a.jpg.bak" is.
        const QString ruta = carpeta + nombre;
        if (!archivos.contains(ruta))
            archivos.append(ruta);
    }
    return int(nombres.size());
}
