#pragma once
// Storing an accepted identity document as a client: the record is written into CDSCliente, saved as
// the client summary file and, when asked, stored in the suite's CLIENTES.DBF (updated when the code
// is there, appended with a new code otherwise), keeping both spouses' marriage links in step.
#include <QString>

#include <stdexcept>

struct TDNIStruct;

// The client could not be stored in the suite's table; the operator has already been told why.
class ClienteNoGuardado : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Answers the name of the summary file written (a temporary file the caller deletes). With
// pbActualiza and GetNorvel the client is also stored through ActualizaClienteNorvel and
// `pnCodCliente` becomes its code in the suite's table; a client that could not be stored throws
// ClienteNoGuardado, the summary deleted. Errors while filling or saving reach the caller;
// CDSCliente is closed on every way out.
QString GuardarClienteXML(int& pnCodCliente, TDNIStruct& prDNI, bool pbTodo, bool pbActualiza);

// False without GetNorvel, and when the client could not be stored (the operator is told why);
// otherwise opens TBClientes, updates the client with this code or, when there is none, appends a new
// client, gives `pnCodCliente` the stored client's code and closes the table. `psDNI` is informative.
bool ActualizaClienteNorvel(int& pnCodCliente, const QString& psDNI, bool pbTodo);

// Called only by ActualizaClienteNorvel, on the open TBClientes. Database errors are told to the user
// with their reason and answered with false; the table keeps every record it had.
bool NuevoClienteNorvel();
bool ModificaClienteNorvel(bool pbTodo);
