/*
 * Finds the folder that holds the channel's sockets and checks that only this user can reach it.
 * On Unix it takes XDG_RUNTIME_DIR or, when that is unset, a per-user folder under the temporary
 * folder, created with mode 0700. Either way the folder is refused unless it is an absolute path
 * to a real directory owned by the effective user, with no group or other permission bits. A
 * refusal is an empty path plus a message naming the folder. Other platforms get the runtime
 * location without these checks.
 */
#include "shell/CarpetaCanales.h"

#include "shell/CredencialesPar.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
CarpetaCanales rechazada(const QString& carpeta, const QString& motivo)
{
    return {QString(), QStringLiteral("%1: %2; el canal de mensajes no se abrirá").arg(carpeta, motivo)};
}

// Why the folder may not hold the channel, or empty.
QString motivoContra(const QString& carpeta)
{
    struct stat estado {};
    // lstat rather than stat, so a symlink is seen as a link and refused instead of being followed
    // to whatever it points at.
    if (::lstat(QFile::encodeName(carpeta).constData(), &estado) != 0)
        return QStringLiteral("no se puede consultar (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(estado.st_mode))
        return QStringLiteral("es un enlace");
    if (!S_ISDIR(estado.st_mode))
        return QStringLiteral("no es una carpeta");
    if (estado.st_uid != ::geteuid())
        return QStringLiteral("es de otro usuario");
    // 077 covers every group and other bit; for example, mode 0755 gives 0755 & 077 = 055, which
    // is nonzero, so the folder is refused and reported as "0755".
    if (estado.st_mode & 077)
        return QStringLiteral("otros usuarios pueden entrar en ella (permisos %1)")
            .arg(estado.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}
#endif

} // namespace

CarpetaCanales CarpetaDeCanales()
{
#ifdef Q_OS_UNIX
    QString carpeta = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (carpeta.isEmpty()) {
        // The user id in the name keeps users of a shared temporary folder apart; one made there
        // by someone else fails the owner check below.
        carpeta = QDir(QDir::tempPath()).filePath(QStringLiteral("velmora-") + IdentificadorUsuario());
        // Made private from the start; one already there is checked like any other.
        if (::mkdir(QFile::encodeName(carpeta).constData(), 0700) != 0 && errno != EEXIST)
            return rechazada(
                carpeta, QStringLiteral("no se puede crear (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (QDir::isRelativePath(carpeta))
        return rechazada(carpeta, QStringLiteral("no es una ruta absoluta"));
    if (const QString motivo = motivoContra(carpeta); !motivo.isEmpty())
        return rechazada(carpeta, motivo);
    return {QDir::cleanPath(carpeta), QString()};
#else
    return {QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), QString()};
#endif
}
