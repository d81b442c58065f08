/*
 * Builds the finca data module. The constructor registers the reference tables and the finca table
 * structure once. It then adds every CamposFinca entry, in the same pass, both as a CDSFinca field
 * and as a TBFincas column. Because both get the same positions, CDSFincaCampo and TBFincasCampo
 * can share one index from PosicionCampoFinca. DMEscanerFincas stays null until a module is
 * created and assigned.
 */
#include "properties/DMEscanerFincas.h"

#include "properties/EstructuraFincas.h"

#include "reference/TablasReferencia.h"

TDMEscanerFincas* DMEscanerFincas = nullptr;

TDMEscanerFincas::TDMEscanerFincas(const QString& alias)
{
    RegistraTablasReferencia();
    RegistraEstructuraFincas();
    for (const CampoFinca& campo : CamposFinca()) {
        // Only character fields carry a size; the other types get 0.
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

TField* TDMEscanerFincas::CDSFincaCampo(const QString& nombre) const
{
    return CDSFinca.Fields(PosicionCampoFinca(nombre));
}

TCampoTabla* TDMEscanerFincas::TBFincasCampo(const QString& nombre) const
{
    return TBFincas.Fields(PosicionCampoFinca(nombre));
}
