#pragma once
// The client data module: the client tables, the one-record client dataset and the in-memory tables of
// the identity containers. Made with the station's data at start-up, alive for the whole run, and
// reached by the client routines through ModuloClientes(): the newest one alive is the one in use.
//
// Every dataset has one field object per travelling column (ColumnasViajeras), reached with
// FieldByName; the ones the routines use by themselves are also kept here by dataset + column name.
#include "outside/dataset/ClientDataSet.h"
#include "outside/tables/Tabla.h"

class TDMEscanerClientes {
public:
    TDMEscanerClientes();
    ~TDMEscanerClientes();
    TDMEscanerClientes(const TDMEscanerClientes&) = delete;
    TDMEscanerClientes& operator=(const TDMEscanerClientes&) = delete;

    // Points the tables at the configured databases: TBClientes at the suite's alias with GetNorvel,
    // TBScnCli and TBClientesAux at GetPathTablaClientes with GetAnadirDocumentosABD. Tables are closed.
    void ActualizaAlias();

    TTabla TBClientes{QStringLiteral("TBClientes")};       // the suite's CLIENTES.DBF
    TTabla TBScnCli{QStringLiteral("TBScnCli")};           // the program's own SCNCLI.DBF: searched only
    TTabla TBClientesAux{QStringLiteral("TBClientesAux")}; // never opened; only its database is kept
    TClientDataSet CDSCliente{QStringLiteral("CDSCliente")};
    TClientDataSet CDSImagenesDNI{QStringLiteral("CDSImagenesDNI")};     // principal container
    TClientDataSet CDSDNIArchivados{QStringLiteral("CDSDNIArchivados")}; // archive container

    TCampoTabla* TBClientesCODCLIENTE;
    TCampoTabla* TBClientesCONYUGE;
    TCampoTabla* TBClientesESTADOCIVI;
    TCampoTabla* TBClientesREGIMEN;
    TField* CDSClienteCODCLIENTE;
    TField* CDSClienteDNI_NETO;
    TField* CDSClienteDNI_NETO2;

private:
    TDMEscanerClientes* anterior_;
};

// The module in use, or std::logic_error when there is none.
TDMEscanerClientes& ModuloClientes();
// The module in use, or null.
TDMEscanerClientes* ModuloClientesEnUso();
