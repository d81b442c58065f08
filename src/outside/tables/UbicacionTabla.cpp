/*
 * Resolves a database name and a table name to file paths. A folder that exists is used before any
 * alias, and a file name missing in its exact spelling is matched without regard to case, so the
 * .MDX is found with the same rule as the .DBF.
 */
#include "outside/tables/UbicacionTabla.h"

#include "outside/config/ConfiguracionActual.h"
#include "outside/tables/TablaError.h"

#include <QDir>
#include <QFileInfo>

QString CarpetaDeBaseDeDatos(const QString& aliasOCarpeta)
{
    // A folder needs no settings: programs without a station's configuration name theirs.
    QString carpeta = CarpetaExistente(aliasOCarpeta);
    // The configuration is asked only when one is loaded; without it, a text that is not a folder
    // goes straight to the error.
    if (carpeta.isEmpty() && HayConfiguracionActual())
        carpeta = ConfiguracionActual().RutaDelAlias(aliasOCarpeta);
    if (carpeta.isEmpty())
        throw TablaError(aliasOCarpeta, QStringLiteral("no es un alias configurado ni una carpeta existente"));
    return carpeta;
}

QString FicheroEnCarpeta(const QString& carpeta, const QString& tabla)
{
    QString nombre = tabla.trimmed();
    if (QFileInfo(nombre).suffix().isEmpty())
        nombre += QStringLiteral(".DBF");
    const QDir dir(carpeta);
    // The exact name is tried first, so the folder is listed only on a miss.
    if (!dir.exists(nombre)) {
        for (const QString& existente : dir.entryList(QDir::Files)) {
            if (existente.compare(nombre, Qt::CaseInsensitive) == 0)
                return dir.filePath(existente);
        }
    }
    return dir.filePath(nombre);
}

QString IndiceDeTabla(const QString& rutaTabla)
{
    const QFileInfo tabla(rutaTabla);
    return FicheroEnCarpeta(tabla.path(), tabla.completeBaseName() + QStringLiteral(".MDX"));
}
