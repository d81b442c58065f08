#include "outside/files/Rficheros.h"

#include "LimiteEscritura.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::readAll;
using testsupport::writeText;

namespace {

const QByteArray cuerpo = QByteArray("POSTALES").repeated(4096);

// A small HTTP server on 127.0.0.1 answering by path: /entero the whole body, /falta a 404, /corto
// half of what it announces and then hangs up, /lento a trickle that never ends.
class ServidorHttp {
public:
    ServidorHttp()
    {
        servidor_.listen(QHostAddress::LocalHost);
        QObject::connect(&servidor_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* conexion = servidor_.nextPendingConnection()) {
                conexion->setParent(&servidor_);
                QObject::connect(conexion, &QTcpSocket::readyRead, [this, conexion] { atiende(conexion); });
            }
        });
    }
    QString direccion(const QString& ruta) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(servidor_.serverPort()).arg(ruta);
    }

private:
    void atiende(QTcpSocket* conexion)
    {
        pedido_[conexion] += conexion->readAll();
        if (!pedido_[conexion].contains("\r\n\r\n"))
            return;
        const QByteArray ruta = pedido_.take(conexion).split(' ').value(1);
        if (ruta == "/entero") {
            conexion->write(cabecera("200 OK", cuerpo.size()) + cuerpo);
            conexion->disconnectFromHost();
        } else if (ruta == "/corto") {
            conexion->write(cabecera("200 OK", cuerpo.size()) + cuerpo.left(cuerpo.size() / 2));
            conexion->disconnectFromHost();
        } else if (ruta == "/lento") {
            conexion->write(cabecera("200 OK", 100 * cuerpo.size()));
            auto* goteo = new QTimer(conexion);
            QObject::connect(goteo, &QTimer::timeout, conexion, [conexion] { conexion->write(cuerpo.left(512)); });
            goteo->start(20);
        } else {
            conexion->write(cabecera("404 Not Found", 0));
            conexion->disconnectFromHost();
        }
    }
    static QByteArray cabecera(const QByteArray& estado, qint64 longitud)
    {
        return "HTTP/1.1 " + estado + "\r\nContent-Type: application/zip\r\nContent-Length: "
               + QByteArray::number(longitud) + "\r\nConnection: close\r\n\r\n";
    }

    QTcpServer servidor_;
    QHash<QTcpSocket*, QByteArray> pedido_;
};

class Descarga : public ::testing::Test {
protected:
    QString destino() const { return dir.filePath("POSTALES.ZIP"); }
    QTemporaryDir dir;
    ServidorHttp servidor;
    QString motivo;
};

TEST_F(Descarga, AWholeFileArrivesAndProgressReachesTheTotal)
{
    qint64 ultimo = 0;
    qint64 total = 0;
    const ProgresoDescarga progreso = [&](qint64 recibidos, qint64 anunciado, bool&) {
        ultimo = recibidos;
        total = anunciado;
    };
    ASSERT_TRUE(DescargarFichero(servidor.direccion("/entero"), destino(), progreso, &motivo))
        << motivo.toStdString();
    EXPECT_TRUE(motivo.isEmpty());
    EXPECT_EQ(readAll(destino()), cuerpo);
    EXPECT_EQ(ultimo, cuerpo.size());
    EXPECT_EQ(total, cuerpo.size());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"POSTALES.ZIP"}));
}

TEST_F(Descarga, FailuresSayWhyAndLeaveNoFile)
{
    QTcpServer cerrado;
    cerrado.listen(QHostAddress::LocalHost);
    const QString rechazada = QStringLiteral("http://127.0.0.1:%1/entero").arg(cerrado.serverPort());
    cerrado.close();

    const struct {
        QString direccion;
        const char* queDice;
    } casos[] = {
        {servidor.direccion("/falta"), "Not Found"},
        {servidor.direccion("/corto"), "closed"},
        {rechazada, "refused"},
        {"file:///etc/passwd", "no válida"},
        {"no es una dirección", "no válida"},
    };
    for (const auto& caso : casos) {
        EXPECT_FALSE(DescargarFichero(caso.direccion, destino(), {}, &motivo)) << caso.direccion.toStdString();
        EXPECT_TRUE(motivo.contains(caso.queDice)) << motivo.toStdString();
        EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::Files | QDir::Hidden)) << caso.direccion.toStdString();
    }
}

TEST_F(Descarga, AFailedDownloadKeepsTheFileThatWasThere)
{
    writeText(destino(), "versión anterior");
    EXPECT_FALSE(DescargarFichero(servidor.direccion("/corto"), destino()));
    EXPECT_EQ(readAll(destino()), "versión anterior");
    {
        LimiteEscritura limite(1000); // the disk fills up half way
        EXPECT_FALSE(DescargarFichero(servidor.direccion("/entero"), destino(), {}, &motivo));
    }
    EXPECT_FALSE(motivo.isEmpty());
    EXPECT_EQ(readAll(destino()), "versión anterior");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"POSTALES.ZIP"}));
}

TEST_F(Descarga, CancelFromTheProgressCallbackStopsASlowBody)
{
    const ProgresoDescarga progreso = [](qint64 recibidos, qint64, bool& cancelar) { cancelar = recibidos >= 2048; };
    EXPECT_FALSE(DescargarFichero(servidor.direccion("/lento"), destino(), progreso, &motivo));
    EXPECT_TRUE(motivo.contains("cancelada")) << motivo.toStdString();
    EXPECT_FALSE(QFile::exists(destino()));
}

TEST_F(Descarga, TheProgressWindowCancelButtonStopsTheDownload)
{
    QPointer<QProgressDialog> visto;
    QTimer pulsador;
    QObject::connect(&pulsador, &QTimer::timeout, [&] {
        for (QWidget* ventana : QApplication::topLevelWidgets()) {
            if (auto* progreso = qobject_cast<QProgressDialog*>(ventana); progreso && progreso->isVisible()) {
                visto = progreso;
                progreso->cancel();
            }
        }
    });
    pulsador.start(100);
    QWidget propietario;
    EXPECT_FALSE(DescargarFichero(&propietario, servidor.direccion("/lento"), destino(), &motivo));
    EXPECT_TRUE(motivo.contains("cancelada")) << motivo.toStdString();
    EXPECT_FALSE(QFile::exists(destino()));
    EXPECT_TRUE(visto.isNull()); // the window went away with the download
}

} // namespace
