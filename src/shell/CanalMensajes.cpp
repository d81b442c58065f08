#include "shell/CanalMensajes.h"

#include "shell/CarpetaCanales.h"
#include "shell/CredencialesPar.h"
#include "shell/ServidorLocal.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <unistd.h>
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

// One sender's connection: the bytes of the frame under way and the time left to complete it.
class ConexionEntrante : public QObject {
public:
    ConexionEntrante(QLocalSocket* socket_, QObject* padre) : QObject(padre), socket(socket_)
    {
        socket->setParent(this);
        plazo.setSingleShot(true);
    }

    QLocalSocket* socket;
    QByteArray pendiente;
    QTimer plazo;
    bool soltada = false;
};

QString NombreServidor(const QString& programa)
{
#ifdef Q_OS_WIN
    return nombreDelUsuario(programa);
#else
    // The folder belongs to the user alone, so nobody else can take the name first.
    const CarpetaCanales carpeta = CarpetaDeCanales();
    return carpeta.ruta.isEmpty() ? QString() : QDir(carpeta.ruta).filePath(nombreDelUsuario(programa));
#endif
}

CanalMensajes::CanalMensajes(QObject* parent, int plazoTramaMs)
        : QObject(parent), servidor_(new ServidorLocal(this)), plazoTramaMs_(plazoTramaMs)
{
    connect(servidor_, &ServidorLocal::conexionNueva, this, &CanalMensajes::aceptaConexion);
}

CanalMensajes::~CanalMensajes()
{
    dejaDeEscuchar();
}

ResultadoEscucha CanalMensajes::escucha(const QString& programa)
{
    dejaDeEscuchar();
    error_.clear();
    const CarpetaCanales carpeta = CarpetaDeCanales();
    if (carpeta.ruta.isEmpty()) {
        error_ = carpeta.error;
        return ResultadoEscucha::Fallo;
    }
    const QString nombre = QDir(carpeta.ruta).filePath(nombreDelUsuario(programa));
    // Two starts at the same moment must not both find the name free.
    QLockFile cerrojo(nombre + ".lock");
    if (!cerrojo.tryLock(kEsperaConexionMs)) {
        error_ = QStringLiteral("%1: no se pudo reservar el canal de mensajes").arg(cerrojo.fileName());
        return ResultadoEscucha::Fallo;
    }
    if (ProgramaResponde(programa))
        return ResultadoEscucha::YaEnEjecucion;
    QFile::remove(nombre); // left behind by a server that died
    if (!servidor_->escucha(nombre)) {
        error_ = servidor_->error();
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
    servidor_->cierra();
}

void CanalMensajes::entrega(const MensajeVentana& mensaje)
{
    // Queued, so that a handler that opens a modal window never runs inside the socket's callback.
    QMetaObject::invokeMethod(
        this, [this, mensaje] { emit mensajeRecibido(mensaje); }, Qt::QueuedConnection);
}

void CanalMensajes::aceptaConexion(qintptr descriptor)
{
    auto* socket = new QLocalSocket;
    if (conexiones_ >= MAXIMO_CONEXIONES_CANAL || !ParDelMismoUsuario(descriptor)
        || !socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(int(descriptor));
        return;
    }
    socket->setReadBufferSize(kBufferLectura);
    auto* conexion = new ConexionEntrante(socket, this);
    ++conexiones_;
    connect(socket, &QLocalSocket::readyRead, this, [this, conexion] { leeTramas(*conexion); });
    // A sender that does not wait for the answer may hang up before its frame is read.
    connect(socket, &QLocalSocket::disconnected, this, [this, conexion] {
        leeTramas(*conexion);
        suelta(*conexion, false);
    });
    connect(&conexion->plazo, &QTimer::timeout, this, [this, conexion] { venceElPlazo(*conexion); });
    conexion->plazo.start(plazoTramaMs_);
    leeTramas(*conexion);
}

// Reads what has arrived a bounded piece at a time, taking each frame as soon as it is whole.
void CanalMensajes::leeTramas(ConexionEntrante& conexion)
{
    while (!conexion.soltada && conexion.socket->bytesAvailable() > 0) {
        const QByteArray llegado = conexion.socket->read(kBufferLectura);
        if (enEspera_ + llegado.size() > MAXIMO_EN_ESPERA_CANAL)
            return suelta(conexion, true);
        conexion.pendiente += llegado;
        enEspera_ += llegado.size();
        if (!tomaTramas(conexion))
            return suelta(conexion, true);
    }
}

// False when the connection sent something that is no frame.
bool CanalMensajes::tomaTramas(ConexionEntrante& conexion)
{
    for (;;) {
        const qsizetype antes = conexion.pendiente.size();
        ResultadoTrama resultado = ExtraeTrama(conexion.pendiente);
        if (std::holds_alternative<TramaIncompleta>(resultado))
            return true;
        if (std::holds_alternative<TramaErronea>(resultado))
            return false;
        enEspera_ -= antes - conexion.pendiente.size();
        // Out at once: the handler may keep this thread long, and a sender that ends meanwhile would
        // take the hand-off for a failure.
        conexion.socket->putChar(ACUSE_ACEPTADO);
        conexion.socket->flush();
        conexion.plazo.start(plazoTramaMs_);
        entrega(std::get<MensajeVentana>(resultado));
    }
}

// What arrived while this thread was busy counts: only a connection still without a whole frame
// after reading it all is hung up on.
void CanalMensajes::venceElPlazo(ConexionEntrante& conexion)
{
    leeTramas(conexion);
    if (!conexion.soltada && !conexion.plazo.isActive())
        suelta(conexion, false);
}

// Gives back what the connection held and hangs up, telling a refused sender so.
void CanalMensajes::suelta(ConexionEntrante& conexion, bool rechazada)
{
    if (conexion.soltada)
        return;
    conexion.soltada = true;
    --conexiones_;
    enEspera_ -= conexion.pendiente.size();
    conexion.pendiente.clear();
    conexion.plazo.stop();
    disconnect(conexion.socket, nullptr, this, nullptr);
    if (rechazada && conexion.socket->state() == QLocalSocket::ConnectedState) {
        // Deleted once the answer is out and the line is down.
        connect(conexion.socket, &QLocalSocket::disconnected, &conexion, &QObject::deleteLater);
        conexion.socket->putChar(ACUSE_RECHAZADO);
        conexion.socket->disconnectFromServer();
        return;
    }
    conexion.socket->abort();
    conexion.deleteLater();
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
