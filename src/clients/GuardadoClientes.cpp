#include "clients/GuardadoClientes.h"

#include "clients/CierraAlSalir.h"
#include "clients/DMEscanerClientes.h"
#include "clients/Matrimonios.h"
#include "clients/RegistroCliente.h"

#include "identity/DNIStruct.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/dataset/DataSetError.h"
#include "outside/files/Rficheros.h"
#include "outside/messages/Rmensaje.h"
#include "outside/tables/Ruttb.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <exception>

namespace {

bool esDeIdentidad(const ColumnaCliente& c)
{
    return c.grupo == GrupoColumna::Identidad;
}

// A failed write must not leave a half-made record pending, which the next move would post.
int fallaAlGuardar(TTabla& clientes, const std::exception& error, const QString& texto, const QString& titulo)
{
    if (clientes.Active())
        clientes.Cancel();
    Mensajes(nullptr, TipoMensaje::Aviso, texto, IconoError, titulo, QString::fromUtf8(error.what()));
    return 0;
}

// Brings the spouses' records in line with a client whose spouse went from `anterior` to `actual`,
// and tells the operator when that took a spouse from an earlier marriage. The client itself is
// already written: a failure here is told, and the client stays stored.
void ajustaConyuges(int anterior, int actual, int codigo, int estadoCivil, int regimen)
{
    if (anterior == actual)
        return;
    try {
        Divorcia(anterior, codigo);
        const QString aviso = actual > 0 ? Casa(actual, codigo, estadoCivil, regimen) : QString();
        if (!aviso.isEmpty())
            Mensaje_Info(nullptr, aviso, QStringLiteral("Cónyuges"));
    } catch (const std::exception& e) {
        Mensajes(nullptr, TipoMensaje::Aviso,
                 QStringLiteral("El cliente %1 se ha guardado, pero no se ha podido anotar el cambio en la ficha "
                                "de su cónyuge")
                     .arg(codigo),
                 IconoError, QStringLiteral("Cónyuges"), QString::fromUtf8(e.what()));
    }
}

// The appended client's code; 0 when it could not be stored (the operator is told why).
int anadeCliente()
{
    TDMEscanerClientes& modulo = ModuloClientes();
    TTabla& clientes = modulo.TBClientes;
    int codigo = 0;
    try {
        clientes.Append();
        CopiaCDSClienteATabla(clientes, [](const ColumnaCliente& c) { return c.grupo != GrupoColumna::Codigo; });
        TBIncrementaCamposConPost(clientes, QStringLiteral("CODCLIENTE"), QStringLiteral("CODIGO"), true);
        codigo = modulo.TBClientesCODCLIENTE->AsInteger();
    } catch (const std::exception& e) {
        return fallaAlGuardar(clientes, e, QStringLiteral("No se ha podido insertar el nuevo cliente en Norvel"),
                              QStringLiteral("Añadir un nuevo cliente"));
    }
    if (codigo <= 0) {
        Mensaje_Emergente(QStringLiteral("Compruebe la tabla de clientes"),
                          QStringLiteral("Puede que la tabla de clientes necesite una reparación. Póngase en "
                                         "contacto con nuestro servicio técnico"),
                          QString(), IconoAdvertencia);
        return 0;
    }
    ajustaConyuges(0, modulo.TBClientesCONYUGE->AsInteger(), codigo, modulo.TBClientesESTADOCIVI->AsInteger(),
                   modulo.TBClientesREGIMEN->AsInteger());
    return codigo;
}

// The updated client's code; 0 when it could not be stored (the operator is told why).
int modificaCliente(bool pbTodo)
{
    TDMEscanerClientes& modulo = ModuloClientes();
    TTabla& clientes = modulo.TBClientes;
    int anterior = 0;
    int actual = 0;
    int codigo = 0;
    try {
        clientes.Edit();
        CopiaCDSClienteATabla(clientes, esDeIdentidad);
        if (pbTodo) {
            CopiaCDSClienteATabla(clientes, [](const ColumnaCliente& c) {
                return c.grupo == GrupoColumna::Completo && QLatin1String(c.nombre) != QLatin1String("CONYUGE");
            });
            anterior = modulo.TBClientesCONYUGE->AsInteger();
            actual = modulo.CDSCliente.FieldByName(QStringLiteral("CONYUGE"))->AsInteger();
            if (actual == modulo.TBClientesCODCLIENTE->AsInteger())
                actual = 0; // never a client's own spouse
            modulo.TBClientesCONYUGE->SetAsInteger(actual);
        }
        TBPost(clientes);
        codigo = modulo.TBClientesCODCLIENTE->AsInteger();
    } catch (const std::exception& e) {
        return fallaAlGuardar(clientes, e, QStringLiteral("No se ha podido actualizar al cliente en Norvel"),
                              QStringLiteral("Actualizar un cliente"));
    }
    if (codigo > 0)
        ajustaConyuges(anterior, actual, codigo, modulo.TBClientesESTADOCIVI->AsInteger(),
                       modulo.TBClientesREGIMEN->AsInteger());
    return std::max(codigo, 0);
}

// One notice for everything the table could not take as given, so that nobody is surprised later.
void avisaAjustes(const QStringList& ajustes)
{
    if (!ajustes.isEmpty())
        Mensaje_Emergente(QStringLiteral("Datos del cliente"),
                          QStringLiteral("La tabla de clientes no admite tal cual algunos datos; se han guardado así:"),
                          ajustes.join(u'\n'), IconoAdvertencia);
}

} // namespace

QString GuardarClienteXML(int& pnCodCliente, TDNIStruct& prDNI, bool pbTodo, bool pbActualiza)
{
    TClientDataSet& cliente = ModuloClientes().CDSCliente;
    CierraAlSalir cierre(cliente);
    const QStringList ajustes = RellenaCDSClienteDeDNI(prDNI);
    const QString ficha = FicheroTemporal_(QString(), QStringLiteral("CLI"), QStringLiteral("XML"));
    if (ficha.isEmpty())
        throw DataSetError(cliente.Name(), QStringLiteral("no se ha podido crear el fichero temporal de la ficha"));
    try {
        cliente.SaveToFile(ficha);
        if (pbActualiza && ConfiguracionActual().GetNorvel()) {
            if (!ActualizaClienteNorvel(pnCodCliente, prDNI.DNI, pbTodo))
                throw ClienteNoGuardado("el cliente no se ha podido guardar en la tabla de clientes");
            avisaAjustes(ajustes);
        }
    } catch (...) {
        // The caller never learns the name, so it could not delete the file.
        QFile::remove(ficha);
        throw;
    }
    return ficha;
}

bool ActualizaClienteNorvel(int& pnCodCliente, const QString& /*psDNI*/, bool pbTodo)
{
    if (!ConfiguracionActual().GetNorvel())
        return false;
    TTabla& clientes = ModuloClientes().TBClientes;
    CierraAlSalir cierre(clientes);
    clientes.Open();
    bool existe = false;
    if (pnCodCliente > 0) {
        TBIndexa(QStringLiteral("CODIGO"), clientes);
        existe = TBBusca(clientes, {QStringLiteral("CODCLIENTE"), pnCodCliente}, true);
    }
    const int codigo = existe ? modificaCliente(pbTodo) : anadeCliente();
    if (codigo <= 0)
        return false;
    pnCodCliente = codigo;
    return true;
}

bool NuevoClienteNorvel()
{
    return anadeCliente() > 0;
}

bool ModificaClienteNorvel(bool pbTodo)
{
    return modificaCliente(pbTodo) > 0;
}
