#pragma once
// A small HTTP server on 127.0.0.1 for the tests that download: answers by path, 404 for the rest.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <map>

class QTcpSocket;

namespace testsupport {

class ServidorHttpPrueba {
public:
    ServidorHttpPrueba();

    // The URL of a path of this server; without a path, the bare "http://127.0.0.1:port".
    QString direccion(const QString& ruta = {}) const;

    // The whole body with that status line.
    void sirve(const QString& ruta, const QByteArray& cuerpo, const QByteArray& estado = "200 OK");
    // Announces the whole body but hangs up after the first `enviados` bytes.
    void sirveCortado(const QString& ruta, const QByteArray& cuerpo, qint64 enviados);
    // Announces the whole body and sends it a little at a time, too slowly to wait for.
    void sirveGoteo(const QString& ruta, const QByteArray& cuerpo);

    // Every path asked for, in order.
    const QStringList& pedidos() const { return pedidos_; }

private:
    enum class Forma { Entera, Cortada, Goteo };
    struct Respuesta {
        QByteArray estado;
        QByteArray cuerpo;
        Forma forma;
        qint64 enviados;
    };

    void atiende(QTcpSocket* conexion);

    std::map<QString, Respuesta> respuestas_;
    QHash<QTcpSocket*, QByteArray> recibidos_;
    QStringList pedidos_;
    // Last, so it goes first: its connections still report to the members above as they close.
    QTcpServer servidor_;
};

} // namespace testsupport
