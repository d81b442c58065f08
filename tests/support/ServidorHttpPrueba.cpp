/*
 * Serves canned HTTP answers from a local QTcpServer. Each connection's bytes build up in
 * recibidos_ until the blank line that ends the headers. Then the path is read from the request
 * line, added to pedidos_, and answered from respuestas_, or with 404 when the path is unknown.
 * The server hangs up after the response; for a goteo response it hangs up once the timer has sent
 * the last piece. On disconnect the buffer is dropped and the socket is deleted later.
 */
#include "ServidorHttpPrueba.h"

#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

// With 512-byte pieces every 20 ms, a 100000-byte body needs 196 ticks, about four seconds.
constexpr qint64 kTrozoGoteo = 512;
constexpr int kPausaGoteoMs = 20;

// Sends the body in small pieces, then hangs up; stops with the connection.
void gotea(QTcpSocket* conexion, const QByteArray& cuerpo)
{
    // Parented to the connection, so the timer is destroyed with the socket and stops firing once
    // it goes.
    auto* goteo = new QTimer(conexion);
    // The mutable lambda keeps its own copy of the body and the offset sent so far between ticks.
    QObject::connect(goteo, &QTimer::timeout, conexion, [conexion, goteo, cuerpo, enviado = qint64(0)]() mutable {
        conexion->write(cuerpo.mid(enviado, kTrozoGoteo));
        enviado += kTrozoGoteo;
        // The last piece may be short: a 1000-byte body goes as 512 and 488 bytes, then offset
        // 1024 reaches the end.
        if (enviado >= cuerpo.size()) {
            goteo->stop();
            conexion->disconnectFromHost();
        }
    });
    goteo->start(kPausaGoteoMs);
}

} // namespace

ServidorHttpPrueba::ServidorHttpPrueba()
{
    // Any free port is taken; direccion reads it back with serverPort().
    if (!servidor_.listen(QHostAddress::LocalHost))
        ADD_FAILURE() << "the test HTTP server cannot listen: " << servidor_.errorString().toStdString();
    QObject::connect(&servidor_, &QTcpServer::newConnection, &servidor_, [this] {
        while (QTcpSocket* conexion = servidor_.nextPendingConnection()) {
            QObject::connect(conexion, &QTcpSocket::readyRead, conexion, [this, conexion] { atiende(conexion); });
            QObject::connect(conexion, &QTcpSocket::disconnected, conexion, [this, conexion] {
                // Drops a partly received request so its buffer does not outlive the socket.
                recibidos_.remove(conexion);
                conexion->deleteLater();
            });
        }
    });
}

QString ServidorHttpPrueba::direccion(const QString& ruta) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(servidor_.serverPort()).arg(ruta);
}

void ServidorHttpPrueba::sirve(const QString& ruta, const QByteArray& cuerpo, const QByteArray& estado)
{
    respuestas_[ruta] = {estado, cuerpo, Forma::Entera, 0};
}

void ServidorHttpPrueba::sirveCortado(const QString& ruta, const QByteArray& cuerpo, qint64 enviados)
{
    respuestas_[ruta] = {"200 OK", cuerpo, Forma::Cortada, enviados};
}

void ServidorHttpPrueba::sirveGoteo(const QString& ruta, const QByteArray& cuerpo)
{
    respuestas_[ruta] = {"200 OK", cuerpo, Forma::Goteo, 0};
}

void ServidorHttpPrueba::atiende(QTcpSocket* conexion)
{
    QByteArray& recibido = recibidos_[conexion];
    recibido += conexion->readAll();
    if (!recibido.contains("\r\n\r\n"))
        return;
    // take() clears the buffer, so a later request on the same socket starts fresh. The second
    // space-separated token is the path: "GET /a.zip HTTP/1.1" gives "/a.zip", with any query
    // string kept. A line with no space gives an empty path and a 404.
    const QString ruta = QString::fromLatin1(recibidos_.take(conexion).split(' ').value(1));
    pedidos_.append(ruta);

    const auto encontrada = respuestas_.find(ruta);
    const Respuesta respuesta =
        encontrada != respuestas_.end() ? encontrada->second : Respuesta{"404 Not Found", {}, Forma::Entera, 0};
    // Content-Length is the full body size even when the body is cut, which is what makes a cut
    // response look short to the client.
    conexion->write("HTTP/1.1 " + respuesta.estado + "\r\nContent-Length: "
                    + QByteArray::number(respuesta.cuerpo.size()) + "\r\nConnection: close\r\n\r\n");
    switch (respuesta.forma) {
    case Forma::Entera:
        conexion->write(respuesta.cuerpo);
        break;
    case Forma::Cortada:
        conexion->write(respuesta.cuerpo.left(respuesta.enviados));
        break;
    case Forma::Goteo:
        gotea(conexion, respuesta.cuerpo);
        // Returns without hanging up; gotea disconnects once the whole body has been written.
        return;
    }
    conexion->disconnectFromHost();
}

} // namespace testsupport
