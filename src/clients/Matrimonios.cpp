#include "clients/Matrimonios.h"

#include "clients/DMEscanerClientes.h"

#include "outside/tables/Ruttb.h"
#include "outside/text/Rnumcad.h"

namespace {

constexpr int kDivorciado = 3;

// Writes the link into the record `codigo` and puts the table back on the caller's record and index.
void escribeEnlace(int codigo, int conyuge, int estadoCivil, int regimen)
{
    if (codigo <= 0)
        return;
    TDMEscanerClientes& modulo = ModuloClientes();
    TTabla& clientes = modulo.TBClientes;
    const TBookmark propio = clientes.GetBookmark();
    QString indice = QStringLiteral("CODIGO");
    TBIndexa(clientes, indice);
    const auto vuelve = [&] {
        TBIndexa(indice, clientes);
        if (propio != 0)
            clientes.GotoBookmark(propio);
    };
    try {
        if (TBBusca(clientes, {QStringLiteral("CODCLIENTE"), codigo}, true)) {
            clientes.Edit();
            modulo.TBClientesCONYUGE->SetAsInteger(conyuge);
            modulo.TBClientesESTADOCIVI->SetAsInteger(estadoCivil);
            modulo.TBClientesREGIMEN->SetAsInteger(regimen);
            TBPost(clientes);
        }
    } catch (...) {
        clientes.Cancel();
        vuelve();
        throw;
    }
    vuelve();
}

} // namespace

void Casa(int pnCodClienteA, int pnCodClienteCon, int pnEstadoCivil, int pnRegimen)
{
    escribeEnlace(pnCodClienteA, pnCodClienteCon, pnEstadoCivil, pnRegimen);
}

void Divorcia(int pnCodCliente)
{
    escribeEnlace(pnCodCliente, 0, kDivorciado, 0);
}

bool BuscaConyugePorCodigo(int pnCodigo)
{
    TTabla& clientes = ModuloClientes().TBClientes;
    TBIndexa(QStringLiteral("CODIGO"), clientes);
    clientes.Open();
    return pnCodigo > 0 && TBBusca(clientes, {QStringLiteral("CODCLIENTE"), pnCodigo}, true);
}

int BuscaActividadPorCodigo(const QStringList& pEntradas, int pnCodigo)
{
    const QString digitos = Int_Cad(pnCodigo);
    for (qsizetype i = 0; i < pEntradas.size(); ++i)
        if (pEntradas[i].contains(digitos))
            return int(i);
    return -1;
}
