/*
 * Formats each message as one tab-separated line and appends it to the named file, or writes it to
 * standard error when no file is named. Every question is answered 0, wait notices get increasing
 * numbers starting at 1, and closing them does nothing.
 */
#include "outside/messages/ServicioMensajesRegistro.h"

#include "outside/privados/FicherosPrivados.h"

#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {

QString EnUnaLinea(QString texto)
{
    // The \r\n pair is replaced first so that a Windows line break becomes one \n marker rather
    // than two. Tabs become spaces so that they cannot split the fields.
    return texto.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"))
        .replace(u'\r', QStringLiteral("\\n"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\t', u' ');
}

} // namespace

ServicioMensajesRegistro::ServicioMensajesRegistro(QString fichero) : fichero_(std::move(fichero)) {}

void ServicioMensajesRegistro::Anota(const QString& clase, const Mensaje& mensaje) const
{
    const QString linea =
        QStringList{clase, EnUnaLinea(mensaje.titulo), EnUnaLinea(mensaje.texto), EnUnaLinea(mensaje.segundoTexto)}
            .join(u'\t')
        + u'\n';
    if (fichero_.isEmpty()) {
        std::fputs(qPrintable(linea), stderr);
        return;
    }
    QFile salida(fichero_);
    // The file is opened again for every line. When it cannot be opened or written, the line goes
    // to standard error after the file name, so it is not lost.
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Append, PERMISOS_PRIVADOS) || salida.write(linea.toUtf8()) < 0)
        std::fprintf(stderr, "%s: %s\n", qPrintable(fichero_), qPrintable(linea));
}

int ServicioMensajesRegistro::caja(QWidget*, const Mensaje& mensaje)
{
    Anota(QStringLiteral("caja"), mensaje);
    return mensaje.tipo == TipoMensaje::Aviso ? 1 : 0;
}

void ServicioMensajesRegistro::emergente(const Mensaje& mensaje)
{
    Anota(QStringLiteral("emergente"), mensaje);
}

quint64 ServicioMensajesRegistro::abreEspera(QWidget*, const Mensaje& mensaje)
{
    Anota(QStringLiteral("espera"), mensaje);
    return ++ultimaEspera_;
}
