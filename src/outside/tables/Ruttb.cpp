/*
 * Wrappers for the practice-suite routines. Most set TTabla properties or forward to one TTabla
 * method, and the folder and file of a table come from CarpetaDeBaseDeDatos and FicheroEnCarpeta.
 * BDEInstalado instead tests the engine end to end on a throwaway table.
 */
#include "outside/tables/Ruttb.h"

#include "outside/tables/TablaError.h"
#include "outside/tables/UbicacionTabla.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

std::unique_ptr<TTabla> CreaTabla(const QString& aliasOCarpeta, const QString& fichero, const QString& indice,
                                  bool exclusiva, bool abrir)
{
    auto tabla = std::make_unique<TTabla>();
    // The properties are set before Open because TTabla refuses to change them while the table is
    // open.
    tabla->SetDatabaseName(aliasOCarpeta);
    tabla->SetTableName(fichero);
    tabla->SetIndexName(indice);
    tabla->SetExclusive(exclusiva);
    // The structure is updated only when the file exists and the table is opened later by the
    // caller, shared and in file order.
    if (indice.trimmed().isEmpty() && !exclusiva && !abrir) {
        const QString ruta = FicheroEnCarpeta(CarpetaDeBaseDeDatos(aliasOCarpeta), fichero);
        if (QFileInfo(ruta).isFile())
            ActualizaEstructuraTabla(ruta);
    }
    if (abrir)
        tabla->Open();
    return tabla;
}

void TBIndexa(const QString& indice, TTabla& tabla)
{
    tabla.SetIndexName(indice);
}

void TBIndexa(TTabla& tabla, QString& indice)
{
    // Swaps the two selections. For example, a table on "CODIGO" called with "NOMBRE" ends on
    // "NOMBRE", and `indice` becomes "CODIGO".
    const QString anterior = tabla.IndexName();
    tabla.SetIndexName(indice);
    indice = anterior;
}

bool TBBusca(TTabla& tabla, const QVariantList& columnasYValores, bool exacta)
{
    // An odd count is refused before the table is touched. Even positions are taken as column
    // names and the following values are passed on unchanged.
    if (columnasYValores.size() % 2 != 0)
        throw TablaError(tabla.FileName(), QStringLiteral("la búsqueda necesita pares de columna y valor"));
    QList<QPair<QString, QVariant>> pares;
    for (qsizetype i = 0; i < columnasYValores.size(); i += 2)
        pares.append({columnasYValores[i].toString(), columnasYValores[i + 1]});
    return tabla.FindKey(pares, exacta);
}

void TBFiltra(TTabla& tabla, const QString& expresion)
{
    // The expression is set first, so a bad one throws before filtering is switched on.
    tabla.SetFilter(expresion);
    tabla.SetFiltered(!expresion.trimmed().isEmpty());
}

void TBPost(TTabla& tabla)
{
    tabla.Post();
}

void TBIncrementaCamposConPost(TTabla& tabla, const QString& campo, const QString& indice, bool post)
{
    tabla.AssignCounter(campo, indice, post);
}

void EliminaTabla(const QString& aliasOCarpeta, const QString& fichero)
{
    const QString ruta = FicheroEnCarpeta(CarpetaDeBaseDeDatos(aliasOCarpeta), fichero);
    // The index is removed before the table. Missing files are skipped, and the first removal that
    // fails throws and stops.
    for (const QString& parte : {IndiceDeTabla(ruta), ruta}) {
        if (QFileInfo::exists(parte) && !QFile::remove(parte))
            throw TablaError(parte, QStringLiteral("no se ha podido borrar"));
    }
}

QString RutaDelAlias(const QString& alias)
{
    return CarpetaDeBaseDeDatos(alias);
}

bool BDEInstalado()
{
    try {
        const QTemporaryDir carpeta;
        if (!carpeta.isValid())
            return false;
        const std::string ruta = carpeta.filePath(QStringLiteral("PRUEBA.DBF")).toStdString();
        {
            dbase::TagSpec porCodigo;
            porCodigo.name = porCodigo.expression = "CODIGO";
            dbase::Table tabla = dbase::Table::create(
                ruta, {{.name = "CODIGO", .type = 'N', .length = 6}, {.name = "NOMBRE", .type = 'C', .length = 20}},
                {porCodigo});
            // Codes are appended out of order and the text is not ASCII, so finding code 1 through
            // the tag tests both the index ordering and the code-page round trip.
            for (std::int64_t codigo : {2, 1}) {
                dbase::Record r = tabla.newRecord();
                r.setInteger("CODIGO", codigo);
                r.setText("NOMBRE", "Ñandú");
                tabla.append(r);
            }
        }
        const dbase::Table tabla = dbase::Table::open(ruta, dbase::Table::Access::ReadOnly);
        const auto hallado = tabla.seek("CODIGO", {std::int64_t(1)});
        return hallado && hallado->text("NOMBRE") == "Ñandú" && tabla.check().empty();
    } catch (const std::exception&) {
        return false;
    }
}
