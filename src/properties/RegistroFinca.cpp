/*
 * Looks up a registry by place and number in the finca module's registry table and copies its code
 * and name into the finca record; the table is opened for the search and closed on every way out.
 */
#include "properties/RegistroFinca.h"

#include "properties/DMEscanerFincas.h"

#include "reference/TablasReferencia.h"

#include "outside/tables/Ruttb.h"
#include "outside/tables/TablaError.h"

bool BuscaRegistro(const QString& plaza, const QString& numero)
{
    const QString clave = (plaza + QLatin1Char(' ') + numero).trimmed();
    if (clave.isEmpty())
        return false;
    if (!DMEscanerFincas)
        throw TablaError(kTablaRegistros, QStringLiteral("el módulo de datos de fincas no está creado"));
    TTabla& registros = DMEscanerFincas->TRegistros;
    TBIndexa(QStringLiteral("REGISTRO"), registros);
    registros.Open();
    // Closes the table on each return, and on any exception, once Open has run.
    struct Cierra {
        TTabla& tabla;
        ~Cierra() { tabla.Close(); }
    } cierra{registros};
    if (!TBBusca(registros, {QStringLiteral("REGISTRO"), clave}, true))
        return false;
    TClientDataSet& finca = DMEscanerFincas->CDSFinca;
    finca.FieldByName(QStringLiteral("CODREGISTRO"))
        ->SetAsInteger(registros.FieldByName(QStringLiteral("CLA_REGIST"))->AsInteger());
    finca.FieldByName(QStringLiteral("NOMBREREGISTRO"))
        ->SetAsString(registros.FieldByName(QStringLiteral("REGISTRO"))->AsString());
    return true;
}
