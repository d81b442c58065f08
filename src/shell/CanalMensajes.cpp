#include "shell/CanalMensajes.h"

#include "shell/CredencialesPar.h"

#include <QDir>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <memory>
#include <variant>

namespace {

constexpr int kEsperaConexionMs = 3000;
// A receiver busy with a long task still takes the list once it is back; waiting for it beats
// losing the list.
constexpr int kEsperaAcuseMs = 30000;
// Bounds what one connection may make the receiver hold beyond the frame being read.
constexpr qint64 kBufferLectura = 64 * 1024;

// Servers of this process by program; all of them live on the user-interface thread.
QHash<QString, CanalMensajes*>& canalesLocales()
{
    static QHash<QString, CanalMensajes*> canales;
    return canales;
}

QString carpetaCanales()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString nombreDelUsuario(const QString& programa)
{
    return programa + QLatin1Char('-') + IdentificadorUsuario();
}

// Connects to the program's server, which must run as this user.
bool conecta(QLocalSocket& socket, const QString& programa)
{
    socket.connectToServer(NombreServidor(programa));
    return socket.waitForConnected(kEsperaConexionMs) && ParDelMismoUsuario(socket.socketDescriptor());
}

bool esperaAcuse(QLocalSocket& socket)
{
    char acuse = 0;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(kEsperaAcuseMs))
            return false;
    }
    return socket.getChar(&acuse) && acuse == ACUSE_ACEPTADO;
}

bool mandaPorSocket(const QString& programa, const QByteArray& trama, bool esperar)
{
    QLocalSocket socket;
    if (!conecta(socket, programa))
        return false;
    socket.write(trama);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kEsperaAcuseMs))
            return false;
    }
    if (!esperar) {
        socket.disconnectFromServer();
        return true;
    }
    return esperaAcuse(socket);
}

// One message on its way without blocking: connect, write, read the answer, each step on a signal.
class EnvioSinEspera : public QObject {
public:
    EnvioSinEspera(QByteArray trama, QObject& contexto, std::function<void(bool)> hecho)
            : QObject(&contexto), socket_(new QLocalSocket(this)), trama_(std::move(trama)), hecho_(std::move(hecho))
    {
        connect(socket_, &QLocalSocket::connected, this, [this] {
            if (!ParDelMismoUsuario(socket_->socketDescriptor()))
                return termina(false);
            socket_->write(trama_);
        });
        connect(socket_, &QLocalSocket::readyRead, this, [this] {
            char acuse = 0;
            termina(socket_->getChar(&acuse) && acuse == ACUSE_ACEPTADO);
        });
        connect(socket_, &QLocalSocket::errorOccurred, this, [this] { termina(false); });
        auto* plazo = new QTimer(this);
        plazo->setSingleShot(true);
        connect(plazo, &QTimer::timeout, this, [this] { termina(false); });
        plazo->start(kEsperaConexionMs + kEsperaAcuseMs);
    }

    void empieza(const QString& programa) { socket_->connectToServer(NombreServidor(programa)); }

private:
    void termina(bool tomado)
    {
        if (terminado_)
            return;
        terminado_ = true;
        socket_->abort();
        if (hecho_)
            hecho_(tomado);
        deleteLater();
    }

    QLocalSocket* socket_;
    QByteArray trama_;
    std::function<void(bool)> hecho_;
    bool terminado_ = false;
};

} // namespace

QString NombreServidor(const QString& programa)
{
#ifdef Q_OS_WIN
    return nombreDelUsuario(programa);
#else
    // The runtime folder belongs to the user alone, so nobody else can take the name first.
    return QDir(carpetaCanales()).filePath(nombreDelUsuario(programa));
#endif
}

CanalMensajes::CanalMensajes(QObject* parent) : QObject(parent), servidor_(new QLocalServer(this))
{
    servidor_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(servidor_, &QLocalServer::newConnection, this, &CanalMensajes::aceptaConexiones);
}

CanalMensajes::~CanalMensajes()
{
    dejaDeEscuchar();
}

ResultadoEscucha CanalMensajes::escucha(const QString& programa)
{
    dejaDeEscuchar();
    error_.clear();
    const QString nombre = NombreServidor(programa);
    // Two starts at the same moment must not both find the name free.
    QLockFile cerrojo(QDir(carpetaCanales()).filePath(nombreDelUsuario(programa) + ".lock"));
    if (!cerrojo.tryLock(kEsperaConexionMs)) {
        error_ = QStringLiteral("%1: no se pudo reservar el canal de mensajes").arg(cerrojo.fileName());
        return ResultadoEscucha::Fallo;
    }
    if (ProgramaResponde(programa))
        return ResultadoEscucha::YaEnEjecucion;
    QLocalServer::removeServer(nombre);
    if (!servidor_->listen(nombre)) {
        error_ = QStringLiteral("%1: %2").arg(nombre, servidor_->errorString());
        return ResultadoEscucha::Fallo;
    }
    programa_ = programa;
    canalesLocales().insert(programa, this);
    return ResultadoEscucha::Escuchando;
}

void CanalMensajes::dejaDeEscuchar()
{
    if (programa_.isEmpty())
        return;
    canalesLocales().remove(programa_);
    programa_.clear();
    servidor_->close();
}

void CanalMensajes::entrega(const MensajeVentana& mensaje)
{
    // Queued, so that a handler that opens a modal window never runs inside the socket's callback.
    QMetaObject::invokeMethod(
        this, [this, mensaje] { emit mensajeRecibido(mensaje); }, Qt::QueuedConnection);
}

void CanalMensajes::aceptaConexiones()
{
    while (QLocalSocket* conexion = servidor_->nextPendingConnection()) {
        connect(conexion, &QLocalSocket::disconnected, conexion, &QObject::deleteLater);
        if (!ParDelMismoUsuario(conexion->socketDescriptor())) {
            conexion->abort();
            conexion->deleteLater();
            continue;
        }
        conexion->setReadBufferSize(kBufferLectura);
        auto pendiente = std::make_shared<QByteArray>();
        connect(conexion, &QLocalSocket::readyRead, this,
                [this, conexion, pendiente] { leeTramas(*conexion, *pendiente); });
    }
}

void CanalMensajes::leeTramas(QLocalSocket& conexion, QByteArray& pendiente)
{
    pendiente += conexion.readAll();
    for (;;) {
        ResultadoTrama resultado = ExtraeTrama(pendiente);
        if (std::holds_alternative<TramaIncompleta>(resultado))
            return;
        if (std::holds_alternative<TramaErronea>(resultado)) {
            pendiente.clear();
            disconnect(&conexion, &QLocalSocket::readyRead, this, nullptr);
            conexion.putChar(ACUSE_RECHAZADO);
            conexion.disconnectFromServer();
            return;
        }
        conexion.putChar(ACUSE_ACEPTADO);
        entrega(std::get<MensajeVentana>(resultado));
    }
}

bool MandaMensajeCadena(const QString& programa, quint32 mensaje, const QString& texto, qint64 numero, bool esperar)
{
    const MensajeVentana aMandar{mensaje, numero, texto};
    const QByteArray trama = CodificaTrama(aMandar);
    if (trama.size() > TAMANO_MAXIMO_TRAMA)
        return false;
    if (CanalMensajes* local = canalesLocales().value(programa)) {
        local->entrega(aMandar);
        return true;
    }
    return mandaPorSocket(programa, trama, esperar);
}

void MandaMensajeSinEsperar(const QString& programa, quint32 mensaje, const QString& texto, qint64 numero,
                            QObject& contexto, std::function<void(bool)> hecho)
{
    const MensajeVentana aMandar{mensaje, numero, texto};
    QByteArray trama = CodificaTrama(aMandar);
    CanalMensajes* local = canalesLocales().value(programa);
    if (trama.size() > TAMANO_MAXIMO_TRAMA || local) {
        if (local)
            local->entrega(aMandar);
        const bool tomado = local != nullptr;
        QMetaObject::invokeMethod(
            &contexto,
            [hecho = std::move(hecho), tomado] {
                if (hecho)
                    hecho(tomado);
            },
            Qt::QueuedConnection);
        return;
    }
    auto* envio = new EnvioSinEspera(std::move(trama), contexto, std::move(hecho));
    envio->empieza(programa);
}

bool RecibeEsteProceso(const QString& programa)
{
    return canalesLocales().contains(programa);
}

bool ProgramaResponde(const QString& programa)
{
    if (canalesLocales().contains(programa))
        return true;
    // The system takes the connection even while the receiver is busy: busy is still running.
    QLocalSocket socket;
    return conecta(socket, programa);
}

bool HandleVelmora()
{
    return ProgramaResponde(PROGRAMA_VELMORA);
}

bool HandleConfVelmora()
{
    return ProgramaResponde(PROGRAMA_CONF_VELMORA);
}
