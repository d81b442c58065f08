// Stand-in for the ZOVAR gateway program. Called as the station calls a gateway (options, then the
// request file), it copies what it was given to $ZOVAR_PRUEBA_COPIA: the arguments on the first line,
// the request file's permissions (octal) on the second, then the request document. Then, by
// $ZOVAR_PRUEBA_MODO: "lento" never answers, "falla" exits with status 2, anything else writes the
// file $ZOVAR_PRUEBA_RESPUESTA to standard output.
#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

#include <sys/stat.h>

namespace {

QByteArray lee(const QString& fichero)
{
    QFile archivo(fichero);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

bool copia(const QStringList& argumentos)
{
    const QString destino = qEnvironmentVariable("ZOVAR_PRUEBA_COPIA");
    if (destino.isEmpty() || argumentos.isEmpty())
        return true;
    struct stat estado {};
    const QByteArray peticion = QFile::encodeName(argumentos.last());
    const int modo = ::stat(peticion.constData(), &estado) == 0 ? int(estado.st_mode & 07777) : -1;
    QFile copia(destino);
    return copia.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && copia.write(argumentos.join(u'|').toUtf8() + '\n' + QByteArray::number(modo, 8) + '\n'
                       + lee(argumentos.last()))
        >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacion(argc, argv);
    if (!copia(aplicacion.arguments().mid(1)))
        return 3;
    const QByteArray modo = qgetenv("ZOVAR_PRUEBA_MODO");
    if (modo == "lento")
        QThread::sleep(3600);
    if (modo == "falla")
        return 2;
    const QByteArray respuesta = lee(qEnvironmentVariable("ZOVAR_PRUEBA_RESPUESTA"));
    return std::fwrite(respuesta.constData(), 1, std::size_t(respuesta.size()), stdout) == std::size_t(respuesta.size())
        ? 0
        : 4;
}
