#pragma once
// The finca data module: the one-row finca record CDSFinca (the 60 fields of the finca table, in
// its order), the suite's finca table TBFincas and its land-registry table TRegistros. The main
// window creates it and points the tables at the suite's database; DMEscanerFincas names the one
// in use.
#include "outside/dataset/ClientDataSet.h"
#include "outside/tables/Tabla.h"

#include <QString>

class TDMEscanerFincas {
public:
    // `alias` is the database (alias or folder) of FINCAS.DBF and REGISTRO.DBF.
    explicit TDMEscanerFincas(const QString& alias);
    TDMEscanerFincas(const TDMEscanerFincas&) = delete;
    TDMEscanerFincas& operator=(const TDMEscanerFincas&) = delete;

    // Points both tables at another database; they must be closed.
    void ApuntaTablas(const QString& alias);

    TClientDataSet CDSFinca{QStringLiteral("CDSFinca")};
    TTabla TBFincas{QStringLiteral("TBFincas")};
    TTabla TRegistros{QStringLiteral("TRegistros")};

    // The record's field object of a field (CDSFincaCampo("NUMFINCA") is CDSFincaNUMFINCA).
    TField* CDSFincaCampo(const QString& nombre) const;
    // The table's field object for a field of the record (TBFincasCampo("CUMPLIMIENTO") is
    // TBFincasCUMPLIMIENTO), whose column name may be shorter.
    TCampoTabla* TBFincasCampo(const QString& nombre) const;
};

extern TDMEscanerFincas* DMEscanerFincas;
