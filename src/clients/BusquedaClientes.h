#pragma once
// Looking a person up among the known clients: the suite's CLIENTES.DBF first, the program's own
// SCNCLI.DBF second. A search that finds a client copies it into CDSCliente. Tables are opened here and
// closed on every way out (the lookup by code excepted); database errors reach the caller.
#include <QString>

// By document number in any form ("12.345.678-Z"), as first or else as second document.
bool BuscaClienteEnNorvel(const QString& psDNI);
// By exact surnames and given name.
bool BuscaClienteEnNorvel(const QString& psNombre, const QString& psApellidos);
// By code: TBClientes is left open on the client for the caller, who closes it; CDSCliente is untouched.
bool BuscaClienteEnNorvel(int pnCodCliente);

// The same two searches on SCNCLI.DBF in GetPathTablaClientes; a missing table is told in a notice.
bool BuscaClienteEnEscaner(const QString& psDNI);
bool BuscaClienteEnEscaner(const QString& psNombre, const QString& psApellidos);

// For the client being edited (code 0 when new): 1 when the suite has another client with this
// document (name), 2 when the own table has one, 0 otherwise. The own table is searched only with
// GetAnadirDocumentosABD and only when the suite gave no such client.
int BuscaClientePorDNI(int pnCodCliente, const QString& psDNI);
int BuscaClientePorNombre(int pnCodCliente, const QString& psNombre, const QString& psApellidos);

// The suite's code of the client with this document, as text; empty when there is none.
QString CodCliente(const QString& DNI);
