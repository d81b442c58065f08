/*
 * Listens on a Unix-domain stream socket at a path and hands each accepted descriptor out through
 * conexionNueva. A QSocketNotifier calls acepta when connections are queued, and acepta drains
 * them in a loop. When resources run out, acepta switches the notifier off and the single-shot
 * pausa_ timer switches it back on. The device and inode recorded at bind time let cierra unlink
 * the socket file only if it is still the one this object created.
 */
#include "shell/ServidorLocal.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Long enough for descriptors to be given back, short enough for a waiting sender not to notice.
constexpr int kPausaTrasFalloMs = 200;
// Backlog given to listen: how many connections may wait unaccepted before the system starts
// refusing them.
constexpr int kCola = 64;

QString motivoDelSistema()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Failures of one connection only: the next one may well be accepted at once.
bool falloDeUnaConexion(int error)
{
    return error == ECONNABORTED || error == EINTR || error == EPROTO || error == EPERM;
}

} // namespace

ServidorLocal::ServidorLocal(QObject* parent) : QObject(parent), pausa_(new QTimer(this))
{
    pausa_->setSingleShot(true);
    pausa_->setInterval(kPausaTrasFalloMs);
    connect(pausa_, &QTimer::timeout, this, [this] {
        if (aviso_)
            aviso_->setEnabled(true);
    });
}

ServidorLocal::~ServidorLocal()
{
    cierra();
}

bool ServidorLocal::escucha(const QString& ruta)
{
    // Closing first lets escucha be called again on the same object without leaking the old
    // descriptor or socket file.
    cierra();
    const QByteArray nombre = QFile::encodeName(ruta);
    sockaddr_un direccion{};
    direccion.sun_family = AF_UNIX;
    // sun_path needs room for the terminating zero, which the zeroed address supplies; a name of
    // exactly sizeof sun_path bytes would leave none, hence the >= test.
    if (nombre.isEmpty() || size_t(nombre.size()) >= sizeof direccion.sun_path) {
        error_ = QStringLiteral("%1: el nombre del canal no cabe en una dirección local").arg(ruta);
        return false;
    }
    std::memcpy(direccion.sun_path, nombre.constData(), size_t(nombre.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // bind fails when anything already exists at the path, so an existing socket or file is never
    // replaced here.
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&direccion), sizeof direccion) != 0) {
        error_ = QStringLiteral("%1: %2").arg(ruta, motivoDelSistema());
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    struct stat estado {};
    // chmod runs before listen, so the socket is narrowed to its owner before it accepts anyone.
    // On failure the file just bound is ours, so it is unlinked.
    if (::chmod(nombre.constData(), 0600) != 0 || ::listen(fd, kCola) != 0
        || ::stat(nombre.constData(), &estado) != 0) {
        error_ = QStringLiteral("%1: %2").arg(ruta, motivoDelSistema());
        ::close(fd);
        ::unlink(nombre.constData());
        return false;
    }
    descriptor_ = fd;
    ruta_ = ruta;
    // Identity of the file this object bound; cierra compares against it.
    dispositivo_ = estado.st_dev;
    nodo_ = estado.st_ino;
    aviso_ = new QSocketNotifier(QSocketNotifier::Read, this);
    aviso_->setSocket(qintptr(fd));
    connect(aviso_, &QSocketNotifier::activated, this, &ServidorLocal::acepta);
    aviso_->setEnabled(true);
    return true;
}

void ServidorLocal::cierra()
{
    if (descriptor_ < 0)
        return;
    delete aviso_;
    aviso_ = nullptr;
    pausa_->stop();
    ::close(descriptor_);
    descriptor_ = -1;
    const QByteArray nombre = QFile::encodeName(ruta_);
    struct stat estado {};
    // If the file was removed and another server bound the same path meanwhile, its device or
    // inode differs and that server's socket is left alone.
    if (::lstat(nombre.constData(), &estado) == 0 && estado.st_dev == dispositivo_ && estado.st_ino == nodo_)
        ::unlink(nombre.constData());
    ruta_.clear();
}

void ServidorLocal::acepta()
{
    for (;;) {
        const int conexion = ::accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (conexion >= 0) {
            // The descriptor now belongs to the receiver. A slot may call cierra, so descriptor_
            // is checked before accepting again.
            emit conexionNueva(conexion);
            if (descriptor_ < 0)
                return; // closed by a receiver of the signal
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return;
        if (falloDeUnaConexion(errno))
            continue;
        // Out of descriptors or memory: the pending connection stays queued and would wake us at
        // once again; wait for resources to come back.
        aviso_->setEnabled(false);
        // After 200 ms the timer re-enables the notifier. cierra stops the timer and deletes the
        // notifier, and the timer's lambda checks aviso_ for null.
        pausa_->start();
        return;
    }
}
