/*
 * Detects whether a program is running by scanning /proc, and starts the suite's program and the
 * OCR-to-Word program. ProgramaEnEjecucion looks only at numeric /proc entries owned by the
 * current user. It compares the file name of each process's executable link, or of its first
 * command-line argument, with the program's file name, ignoring case. MotivoNorvelNoRecibe checks
 * the configuration and the running state in a fixed order and returns the first reason that
 * blocks sending. Both launchers go through Lanza, which shows a popup when a program cannot be
 * started.
 */
#include "intake/EnvioNorvel.h"

#include "outside/config/ConfEscaner.h"
#include "outside/files/Rficheros.h"
#include "outside/files/Rshell.h"
#include "outside/messages/Rmensaje.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <unistd.h>

namespace {

const QString kCarpetaProcesos = QStringLiteral("/proc");

// The last part of a path written with either separator.
QString NombreDeFichero(const QString& ruta)
{
    // Taking the larger index handles either separator. With no separator, both are -1, and mid(0)
    // returns the whole path.
    const qsizetype barra = std::max(ruta.lastIndexOf(QChar('/')), ruta.lastIndexOf(QChar('\\')));
    return ruta.mid(barra + 1);
}

QString NombreDelEjecutable(const QString& carpetaProceso)
{
    QString destino = QFileInfo(carpetaProceso + QStringLiteral("/exe")).symLinkTarget();
    // Linux appends " (deleted)" to the link target when the executable file has been replaced or
    // removed; stripping it keeps the name comparable.
    destino.remove(QStringLiteral(" (deleted)"));
    return NombreDeFichero(destino);
}

QString NombreDelPrimerArgumento(const QString& carpetaProceso)
{
    QFile cmdline(carpetaProceso + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    const QByteArray linea = cmdline.readAll();
    // The arguments in cmdline are NUL-separated, so the text before the first NUL is the first
    // argument.
    return NombreDeFichero(QString::fromLocal8Bit(linea.left(linea.indexOf('\0'))));
}

bool EsProcesoDelUsuario(const QString& carpetaProceso)
{
    // The owner of /proc/<pid> is the process's user, so processes of other users are skipped.
    return QFileInfo(carpetaProceso).ownerId() == ::getuid();
}

bool Lanza(const QString& programa, const QStringList& argumentos)
{
    if (EjecutaUnaAplication(programa, argumentos))
        return true;
    Mensaje_Emergente(QStringLiteral("Velmora"),
                      QStringLiteral("No se ha podido ejecutar el programa ") + QDir::toNativeSeparators(programa),
                      QStringLiteral("Revise la configuración"), IconoError);
    return false;
}

} // namespace

bool ProgramaEnEjecucion(const QString& programa)
{
    // A configured full path is reduced to its file name, so a process started from a different
    // folder still matches.
    const QString nombre = NombreDeFichero(programa.trimmed());
    if (nombre.isEmpty())
        return false;
    const QDir procesos(kCarpetaProcesos);
    for (const QString& pid : procesos.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool esNumero = false;
        // Non-numeric entries of /proc are not processes and are skipped.
        pid.toLongLong(&esNumero);
        const QString carpeta = procesos.filePath(pid);
        if (!esNumero || !EsProcesoDelUsuario(carpeta))
            continue;
        if (NombreDelEjecutable(carpeta).compare(nombre, Qt::CaseInsensitive) == 0
            || NombreDelPrimerArgumento(carpeta).compare(nombre, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool HandleNorvelia(const TClaseConfEscaner& config)
{
    return ProgramaEnEjecucion(config.GetNorvelia());
}

bool NorvelPuedeRecibir(const TClaseConfEscaner& config, bool exigeEnviar)
{
    return MotivoNorvelNoRecibe(config, exigeEnviar).isEmpty();
}

QString MotivoNorvelNoRecibe(const TClaseConfEscaner& config, bool exigeEnviar)
{
    // The checks run in this order, so only the first failing reason is reported. For example, a
    // disabled suite is reported even when its program is not running.
    if (!config.GetNorvel())
        return QStringLiteral("Norvel no está activado en la configuración");
    // With exigeEnviar false, the sending switch is not consulted.
    if (exigeEnviar && !config.GetEnviarANorvel())
        return QStringLiteral("el envío de documentos a Norvel está desactivado en la configuración");
    if (!HandleNorvelia(config))
        return QStringLiteral("Norvel no se está ejecutando");
    return {};
}

bool EjecutaNorvelia(const TClaseConfEscaner& config, const QStringList& argumentos)
{
    return Lanza(config.GetNorvelia(), argumentos);
}

QString ProgramaVivo2Radu(const TClaseConfEscaner& config)
{
    return SlashSep(config.GetPathVivo2Radu(), QStringLiteral("Vivo2Radu.exe"));
}

bool EjecutaVivo2Radu(const TClaseConfEscaner& config, const QStringList& argumentos)
{
    return Lanza(ProgramaVivo2Radu(config), argumentos);
}
