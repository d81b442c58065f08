/*
 * Keeps the marriage links in CLIENTES.DBF symmetric and answers two lookups for the client
 * window. EnCliente moves the shared TBClientes to a client by code, runs an edit there, and then
 * restores the caller's index and record. This lets Casa and Divorcia change other records while
 * the caller stands on its own. EscribeEnlace is where CONYUGE, ESTADOCIVI and REGIMEN are written
 * and posted.
 */
#include "clients/Matrimonios.h"

#include "clients/DMEscanerClientes.h"

#include "outside/tables/Ruttb.h"
#include "outside/text/Rnumcad.h"

#include <functional>

namespace {

// The value written to ESTADOCIVI when a link is released.
constexpr int kDivorciado = 3;

// Runs `accion` with TBClientes standing on client `codigo` (found through CODIGO), then puts the
// table back on the caller's record and index whatever happens. Answers whether the client exists.
bool EnCliente(int codigo, const std::function<void(TDMEscanerClientes&)>& accion)
{
    TDMEscanerClientes& modulo = ModuloClientes();
    TTabla& clientes = modulo.TBClientes;
    const TBookmark propio = clientes.GetBookmark();
    QString indice = QStringLiteral("CODIGO");
    // indice is passed non-const here, and the restore below uses whatever it holds afterwards.
    TBIndexa(clientes, indice);
    const auto vuelve = [&] {
        TBIndexa(indice, clientes);
        // A zero bookmark taken on entry is not gone back to.
        if (propio != 0)
            clientes.GotoBookmark(propio);
    };
    bool hallado = false;
    try {
        hallado = TBBusca(clientes, {QStringLiteral("CODCLIENTE"), codigo}, true);
        if (hallado)
            accion(modulo);
    } catch (...) {
        // Cancel drops an edit the action left pending, so the restore's moves cannot post a
        // half-written record.
        clientes.Cancel();
        vuelve();
        throw;
    }
    vuelve();
    return hallado;
}

void EscribeEnlace(TDMEscanerClientes& modulo, int conyuge, int estadoCivil, int regimen)
{
    modulo.TBClientes.Edit();
    modulo.TBClientesCONYUGE->SetAsInteger(conyuge);
    modulo.TBClientesESTADOCIVI->SetAsInteger(estadoCivil);
    modulo.TBClientesREGIMEN->SetAsInteger(regimen);
    TBPost(modulo.TBClientes);
}

QString Nombre(const TDMEscanerClientes& modulo)
{
    const QString apellidos = modulo.TBClientes.FieldByName(QStringLiteral("APELLIDOS"))->AsString().trimmed();
    const QString nombre = modulo.TBClientes.FieldByName(QStringLiteral("NOMBRE"))->AsString().trimmed();
    // Gives "APELLIDOS, NOMBRE", or just the surname when NOMBRE is blank.
    return nombre.isEmpty() ? apellidos : apellidos + QStringLiteral(", ") + nombre;
}

} // namespace

QString Casa(int pnCodClienteA, int pnCodClienteCon, int pnEstadoCivil, int pnRegimen)
{
    if (pnCodClienteA <= 0 || pnCodClienteA == pnCodClienteCon)
        return {};
    int anterior = 0;
    EnCliente(pnCodClienteA, [&](TDMEscanerClientes& modulo) {
        anterior = modulo.TBClientesCONYUGE->AsInteger();
        EscribeEnlace(modulo, pnCodClienteCon, pnEstadoCivil, pnRegimen);
    });
    // No earlier spouse, the same spouse again, or a self-link leaves no one to release.
    if (anterior <= 0 || anterior == pnCodClienteCon || anterior == pnCodClienteA)
        return {};
    // The earlier spouse still pointing back would be married to someone who is married to another.
    QString aviso;
    EnCliente(anterior, [&](TDMEscanerClientes& modulo) {
        // An earlier spouse who already points elsewhere keeps that marriage untouched.
        if (modulo.TBClientesCONYUGE->AsInteger() != pnCodClienteA)
            return;
        EscribeEnlace(modulo, 0, kDivorciado, 0);
        aviso = QStringLiteral("El cliente %1 (%2) ya no figura como cónyuge del cliente %3, que ahora lo es del "
                               "cliente %4.")
                    .arg(anterior)
                    .arg(Nombre(modulo))
                    .arg(pnCodClienteA)
                    .arg(pnCodClienteCon);
    });
    return aviso;
}

bool Divorcia(int pnCodCliente, int pnCodClienteCon)
{
    bool divorciado = false;
    // A code of 0 or less, which means no earlier spouse, releases nothing.
    if (pnCodCliente <= 0)
        return false;
    EnCliente(pnCodCliente, [&](TDMEscanerClientes& modulo) {
        if (modulo.TBClientesCONYUGE->AsInteger() != pnCodClienteCon)
            return;
        EscribeEnlace(modulo, 0, kDivorciado, 0);
        divorciado = true;
    });
    return divorciado;
}

bool BuscaConyugePorCodigo(int pnCodigo)
{
    TTabla& clientes = ModuloClientes().TBClientes;
    TBIndexa(QStringLiteral("CODIGO"), clientes);
    clientes.Open();
    // The table is opened even when the code is 0 or less; only the search is skipped, and the
    // answer is false.
    return pnCodigo > 0 && TBBusca(clientes, {QStringLiteral("CODCLIENTE"), pnCodigo}, true);
}

int BuscaActividadPorCodigo(const QStringList& pEntradas, int pnCodigo)
{
    const QString digitos = Int_Cad(pnCodigo);
    // This is a substring match, so the first entry containing the digits wins: code 9 also
    // matches an entry such as "19. …" placed before "9. …".
    for (qsizetype i = 0; i < pEntradas.size(); ++i)
        if (pEntradas[i].contains(digitos))
            return int(i);
    return -1;
}
