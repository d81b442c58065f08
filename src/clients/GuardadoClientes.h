#pragma once
// Storing an accepted identity document as a client: the record is written into CDSCliente, saved as
// the client summary file and, when asked, stored in the suite's CLIENTES.DBF (updated when the code
// is there, appended with a new code otherwise), keeping both spouses' marriage links in step.
#include <QString>

struct TDNIStruct;

// Answers the name of the summary file written (a temporary file the caller deletes). With
// pbActualiza the client is also stored through ActualizaClienteNorvel. Errors while filling or saving
// reach the caller; CDSCliente is closed on every way out.
QString GuardarClienteXML(int pnCodCliente, TDNIStruct& prDNI, bool pbTodo, bool pbActualiza);

// False without GetNorvel; otherwise opens TBClientes, updates the client with this code or, when
// there is none, appends a new client, and closes the table. `psDNI` is informative only.
bool ActualizaClienteNorvel(int pnCodCliente, const QString& psDNI, bool pbTodo);

// Called only by ActualizaClienteNorvel, on the open TBClientes. Database errors are told to the user
// and answered with false; the table keeps every record it had.
bool NuevoClienteNorvel();
bool ModificaClienteNorvel(bool pbTodo);
