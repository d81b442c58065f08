/*
 * Thin wrappers over Qt: a program starts detached only when its trimmed name is not empty, and
 * the system name comes from QSysInfo.
 */
#include "outside/files/Rshell.h"

#include <QProcess>
#include <QSysInfo>

bool EjecutaUnaAplication(const QString& programa, const QStringList& argumentos)
{
    return !programa.trimmed().isEmpty() && QProcess::startDetached(programa, argumentos);
}

QString WindowsVersion()
{
    return QSysInfo::prettyProductName();
}
