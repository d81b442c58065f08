/*
 * Builds the client data module. It registers the table layouts, gives both tables and CDSCliente
 * one field per travelling column, keeps the field pointers the routines use, and defines the two
 * container datasets. Modules form a stack through anterior_: construction makes the newest one
 * the one in use and destruction restores the previous one, so modules must be destroyed in the
 * reverse order of their creation.
 */
#include "clients/DMEscanerClientes.h"

#include "clients/EstructuraClientes.h"

#include "identity/ContenedoresDNI.h"
#include "outside/config/ConfNorvel.h"
#include "outside/config/ConfiguracionActual.h"

#include <stdexcept>

namespace {

TDMEscanerClientes* enUso = nullptr;

} // namespace

TDMEscanerClientes::TDMEscanerClientes() : anterior_(enUso)
{
    RegistraEstructuraClientes();
    // Design-time databases, until ActualizaAlias points them at the configured ones.
    TBClientes.SetDatabaseName(QStringLiteral("NORVEL"));
    TBClientes.SetTableName(kTablaClientesNorvel);
    TBScnCli.SetDatabaseName(QStringLiteral("ESCANER"));
    TBScnCli.SetTableName(kTablaClientesEscaner);
    TBClientesAux.SetDatabaseName(QStringLiteral("ESCANER"));

    for (const ColumnaCliente& columna : ColumnasViajeras()) {
        const QString nombre = QString::fromLatin1(columna.nombre);
        TBClientes.AddField(nombre);
        TBScnCli.AddField(nombre);
        // Text columns keep their length in CDSCliente; every other kind gets size 0.
        CDSCliente.AddField(nombre, columna.tipoDataSet(), columna.tipo == 'C' ? columna.longitud : 0);
    }
    TBClientesCODCLIENTE = TBClientes.FieldByName(QStringLiteral("CODCLIENTE"));
    TBClientesCONYUGE = TBClientes.FieldByName(QStringLiteral("CONYUGE"));
    TBClientesESTADOCIVI = TBClientes.FieldByName(QStringLiteral("ESTADOCIVI"));
    TBClientesREGIMEN = TBClientes.FieldByName(QStringLiteral("REGIMEN"));
    CDSClienteCODCLIENTE = CDSCliente.FieldByName(QStringLiteral("CODCLIENTE"));
    CDSClienteDNI_NETO = CDSCliente.FieldByName(QStringLiteral("DNI_NETO"));
    CDSClienteDNI_NETO2 = CDSCliente.FieldByName(QStringLiteral("DNI_NETO2"));

    DefineContenedorPrincipal(CDSImagenesDNI);
    DefineContenedorArchivados(CDSDNIArchivados);
    // Set last, so a constructor that throws leaves the previous module in use.
    enUso = this;
}

TDMEscanerClientes::~TDMEscanerClientes()
{
    enUso = anterior_;
}

void TDMEscanerClientes::ActualizaAlias()
{
    const TClaseConfEscaner& configuracion = ConfiguracionActual();
    // All three tables are closed before any database name changes, even those whose database is
    // kept.
    for (TTabla* tabla : {&TBClientes, &TBScnCli, &TBClientesAux})
        tabla->Close();
    // Without a suite configuration TBClientes keeps its database. Without GetAnadirDocumentosABD
    // the two own tables keep theirs, which is "ESCANER" from the constructor unless it was
    // changed before.
    if (const TClaseConfNorvel* norvel = configuracion.ConfNorvel())
        TBClientes.SetDatabaseName(norvel->AliasNorvel());
    if (configuracion.GetAnadirDocumentosABD()) {
        TBScnCli.SetDatabaseName(configuracion.GetPathTablaClientes());
        TBClientesAux.SetDatabaseName(configuracion.GetPathTablaClientes());
    }
}

TDMEscanerClientes* ModuloClientesEnUso()
{
    return enUso;
}

TDMEscanerClientes& ModuloClientes()
{
    if (!enUso)
        throw std::logic_error("el módulo de datos de clientes aún no está creado");
    return *enUso;
}
