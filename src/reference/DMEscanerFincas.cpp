/*
 * Sets up the property-scanning data module: a client dataset and a table, both built field by
 * field from CamposFinca, plus a second table. Both tables are pointed at the given alias.
 * TBFincasCampo finds a field's position in that list by name, ignoring case.
 */
#include "reference/DMEscanerFincas.h"

#include "reference/TablasReferencia.h"

#include "outside/dataset/DataSetError.h"

TDMEscanerFincas* DMEscanerFincas = nullptr;

namespace {

int posicionFinca(const QString& nombre)
{
    const auto campos = CamposFinca();
    for (std::size_t i = 0; i < campos.size(); ++i)
        if (nombre.compare(QLatin1String(campos[i].nombre), Qt::CaseInsensitive) == 0)
            return int(i);
    throw DataSetError(QStringLiteral("DMEscanerFincas"), QStringLiteral("la finca no tiene el campo %1").arg(nombre));
}

} // namespace

TDMEscanerFincas::TDMEscanerFincas(const QString& alias)
{
    RegistraTablasReferencia();
    for (const CampoFinca& campo : CamposFinca()) {
        // Both structures receive the fields in CamposFinca order, which lets posicionFinca's
        // index address TBFincas; only type 'C' fields carry a length.
        CDSFinca.AddField(QLatin1String(campo.nombre), campo.tipoDataSet(), campo.tipo == 'C' ? campo.longitud : 0);
        TBFincas.AddField(campo.columna());
    }
    TBFincas.SetTableName(kTablaFincas);
    TRegistros.SetTableName(kTablaRegistros);
    ApuntaTablas(alias);
}

void TDMEscanerFincas::ApuntaTablas(const QString& alias)
{
    TBFincas.SetDatabaseName(alias);
    TRegistros.SetDatabaseName(alias);
}

TCampoTabla* TDMEscanerFincas::TBFincasCampo(const QString& nombre) const
{
    return TBFincas.Fields(posicionFinca(nombre));
}
