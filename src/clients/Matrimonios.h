#pragma once
// The other side of a marriage link: when a client is stored, the spouse's record of CLIENTES.DBF is
// made to point back at it, or released. Plus the two small lookups of the client window.
#include <QString>
#include <QStringList>

// Links stay symmetric: a client is the spouse of the one it points at and of no one else.
//
// The record pnCodClienteA gets CONYUGE pnCodClienteCon, ESTADOCIVI and REGIMEN. A client who was
// married to someone else is first taken from that marriage: the earlier spouse, when it still points
// back, is released (CONYUGE 0, divorced, no regime), and the answer says so for the operator (empty
// otherwise). A client is never made its own spouse. Works on the open TBClientes and leaves it on its
// own record with its own index; a code not in the table changes nothing. Database errors reach the
// caller.
QString Casa(int pnCodClienteA, int pnCodClienteCon, int pnEstadoCivil, int pnRegimen);
// The record gets CONYUGE 0, ESTADOCIVI 3 (divorced) and REGIMEN 0 when it still points at
// pnCodClienteCon (a spouse who has married someone else since keeps that marriage). Answers whether
// it was released.
bool Divorcia(int pnCodCliente, int pnCodClienteCon);

// Opens TBClientes on the index CODIGO (also for a code of 0 or less) and stands on the client; the
// caller reads the spouse and closes the table.
bool BuscaConyugePorCodigo(int pnCodigo);

// The position of the first entry containing the code's digits ("99. Otras" for 99); -1 when none
// does, and the caller leaves its selection as it was.
int BuscaActividadPorCodigo(const QStringList& pEntradas, int pnCodigo);
