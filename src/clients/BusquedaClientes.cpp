#include "clients/BusquedaClientes.h"

#include "clients/CierraAlSalir.h"
#include "clients/DMEscanerClientes.h"
#include "clients/RegistroCliente.h"

#include "outside/config/ConfiguracionActual.h"
#include "outside/files/Rficheros.h"
#include "outside/messages/Rmensaje.h"
#include "outside/tables/Ruttb.h"
#include "outside/text/Rvarias.h"

#include <QFileInfo>

#include <functional>

namespace {

// Stands on the first client holding one of the forms in the column of this tag.
bool situaEnForma(TTabla& tabla, const QString& columna, const QStringList& formas)
{
    TBIndexa(columna, tabla);
    tabla.Open();
    for (const QString& forma : formas)
        if (TBBusca(tabla, {columna, forma}, true))
            return true;
    return false;
}

// The forms a station may have stored a document under (a N.I.F. with or without its leading zeros),
// each as the document columns hold it.
QStringList formasGuardadas(const QString& numero)
{
    QStringList formas;
    for (const QString& forma : FormasNetasDNI(numero))
        formas << TextoComoSeGuarda("DNI_NETO", forma);
    return formas;
}

// The first document wins over a second one of another client.
bool situaEnDocumento(TTabla& tabla, const QString& numero)
{
    const QStringList formas = formasGuardadas(numero);
    return situaEnForma(tabla, QStringLiteral("DNI_NETO"), formas)
        || situaEnForma(tabla, QStringLiteral("DNI_NETO2"), formas);
}

// Names as the tables hold them: cut to their columns and in Windows-1252.
bool situaEnNombre(TTabla& tabla, const QString& nombre, const QString& apellidos)
{
    TBIndexa(QStringLiteral("APELLIDOS"), tabla);
    tabla.Open();
    return TBBusca(tabla,
                   {QStringLiteral("APELLIDOS"), TextoComoSeGuarda("APELLIDOS", apellidos), QStringLiteral("NOMBRE"),
                    TextoComoSeGuarda("NOMBRE", nombre)},
                   true);
}

// Runs a search on a table that is closed afterwards; a found client goes into CDSCliente.
bool buscaYRellena(TTabla& tabla, const std::function<bool(TTabla&)>& situa)
{
    CierraAlSalir cierre(tabla);
    if (!situa(tabla))
        return false;
    RellenaCDSCliente(tabla);
    return true;
}

// A number without letters or digits would match every client stored without a document.
QString documentoBuscable(const QString& numero)
{
    return DNI_Neto(numero);
}

bool tablaEscanerPresente()
{
    const QString fichero = SlashSep(ConfiguracionActual().GetPathTablaClientes(), QStringLiteral("SCNCLI.DBF"));
    if (QFileInfo(fichero).isFile())
        return true;
    Mensaje_Emergente(QStringLiteral("Histórico de clientes"),
                      QStringLiteral("No se ha encontrado la tabla para almacenar los datos del documento"),
                      QStringLiteral("Revise la configuración"), IconoError);
    return false;
}

// The combined search: the suite's client unless it is the one being edited, else the own table's.
int buscaCombinado(int pnCodCliente, const std::function<bool()>& enNorvel, const std::function<bool()>& enEscaner)
{
    const TClaseConfEscaner& configuracion = ConfiguracionActual();
    if (configuracion.GetNorvel() && enNorvel() && ModuloClientes().CDSClienteCODCLIENTE->AsLargeInt() != pnCodCliente)
        return 1;
    if (!configuracion.GetAnadirDocumentosABD())
        return 0;
    return enEscaner() ? 2 : 0;
}

} // namespace

bool BuscaClienteEnNorvel(const QString& psDNI)
{
    const QString neto = documentoBuscable(psDNI);
    if (neto.isEmpty())
        return false;
    return buscaYRellena(ModuloClientes().TBClientes, [&](TTabla& t) { return situaEnDocumento(t, neto); });
}

bool BuscaClienteEnNorvel(const QString& psNombre, const QString& psApellidos)
{
    const QString nombre = psNombre.trimmed();
    const QString apellidos = psApellidos.trimmed();
    if (nombre.isEmpty() || apellidos.isEmpty())
        return false;
    return buscaYRellena(ModuloClientes().TBClientes, [&](TTabla& t) { return situaEnNombre(t, nombre, apellidos); });
}

bool BuscaClienteEnNorvel(int pnCodCliente)
{
    if (pnCodCliente <= 0)
        return false;
    TTabla& clientes = ModuloClientes().TBClientes;
    TBIndexa(QStringLiteral("CODIGO"), clientes);
    clientes.Open();
    return TBBusca(clientes, {QStringLiteral("CODCLIENTE"), pnCodCliente}, true);
}

bool BuscaClienteEnEscaner(const QString& psDNI)
{
    const QString neto = documentoBuscable(psDNI);
    if (neto.isEmpty() || !tablaEscanerPresente())
        return false;
    return buscaYRellena(ModuloClientes().TBScnCli, [&](TTabla& t) { return situaEnDocumento(t, neto); });
}

bool BuscaClienteEnEscaner(const QString& psNombre, const QString& psApellidos)
{
    if (psNombre.trimmed().isEmpty() || psApellidos.trimmed().isEmpty() || !tablaEscanerPresente())
        return false;
    return buscaYRellena(ModuloClientes().TBScnCli, [&](TTabla& t) { return situaEnNombre(t, psNombre, psApellidos); });
}

int BuscaClientePorDNI(int pnCodCliente, const QString& psDNI)
{
    return buscaCombinado(
        pnCodCliente, [&] { return BuscaClienteEnNorvel(psDNI); }, [&] { return BuscaClienteEnEscaner(psDNI); });
}

int BuscaClientePorNombre(int pnCodCliente, const QString& psNombre, const QString& psApellidos)
{
    return buscaCombinado(
        pnCodCliente, [&] { return BuscaClienteEnNorvel(psNombre, psApellidos); },
        [&] { return BuscaClienteEnEscaner(psNombre, psApellidos); });
}

QString CodCliente(const QString& DNI)
{
    if (documentoBuscable(DNI).isEmpty())
        return {};
    TTabla& clientes = ModuloClientes().TBClientes;
    CierraAlSalir cierre(clientes);
    if (!situaEnForma(clientes, QStringLiteral("DNI_NETO"), formasGuardadas(DNI)))
        return {};
    return QString::number(ModuloClientes().TBClientesCODCLIENTE->AsLargeInt());
}
