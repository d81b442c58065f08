/*
 * Asks the kernel which user runs the process at the other end of a local socket, and gives this
 * process's user as it goes into per-user names. Only Linux checks the peer.
 */
#include "shell/CredencialesPar.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#endif

std::optional<uint> UsuarioDelPar(qintptr descriptor)
{
#ifdef Q_OS_LINUX
    ucred credenciales{};
    socklen_t longitud = sizeof credenciales;
    if (getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credenciales, &longitud) != 0
        || longitud != sizeof credenciales)
        return std::nullopt;
    return credenciales.uid;
#else
    Q_UNUSED(descriptor);
    return std::nullopt;
#endif
}

bool ParDelMismoUsuario(qintptr descriptor)
{
#ifdef Q_OS_LINUX
    // An empty optional never equals a uid, so a failed query counts as another user.
    return UsuarioDelPar(descriptor) == uint(geteuid());
#else
    Q_UNUSED(descriptor);
    return true;
#endif
}

QString IdentificadorUsuario()
{
#ifdef Q_OS_UNIX
    return QString::number(geteuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}
