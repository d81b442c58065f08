#pragma once
// Who is at the other end of a local socket. The message channel serves and talks to the same user
// only: on Linux the kernel tells the peer's user id (SO_PEERCRED); elsewhere the server's access
// option already limits the pipe to its own user.
#include <QString>
#include <QtGlobal>
#include <optional>

// The user id of the process at the other end of a connected local socket; nothing when the system
// cannot tell (not a socket, not Linux).
std::optional<uint> UsuarioDelPar(qintptr descriptor);

// Whether the peer of a connected local socket runs as this process's user.
bool ParDelMismoUsuario(qintptr descriptor);

// This process's user as it goes into per-user names: the numeric id, or the user name where there
// is none.
QString IdentificadorUsuario();
