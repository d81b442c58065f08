#include "outside/privados/FicherosPrivados.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

bool CreaCarpetaPrivada(const QString& carpeta)
{
    if (carpeta.isEmpty())
        return false;
    QStringList porCrear;
    for (QString nivel = QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath()); !QFileInfo::exists(nivel);
         nivel = QFileInfo(nivel).path())
        porCrear.prepend(nivel);
    constexpr auto kPermisos = PERMISOS_PRIVADOS | QFileDevice::ExeOwner;
    for (const QString& nivel : porCrear) {
        // Another process may make the same level at the same moment; it then only has to be there.
        if (!QDir().mkdir(nivel, kPermisos) && !QFileInfo(nivel).isDir())
            return false;
    }
    return QFileInfo(carpeta).isDir();
}
