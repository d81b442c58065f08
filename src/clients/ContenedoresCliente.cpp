/*
 * Links the client record to its identity containers. Saving stores the client first, then writes
 * the principal container from the summary file, and always removes that file afterwards. Loading
 * closes both container datasets before filling them for the client in CDSCliente. Finding a
 * history entry's container tries Prev files before falling back to the suite client's file.
 */
#include "clients/ContenedoresCliente.h"

#include "clients/BusquedaClientes.h"
#include "clients/DMEscanerClientes.h"
#include "clients/GuardadoClientes.h"

#include "identity/ContenedoresDNI.h"
#include "identity/DNIStruct.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/files/Rficheros.h"

#include <QFile>
#include <QScopeGuard>

void GuardarArchivoXML_DNI(int& pnCodCliente, const QString& psAnverso, const QString& psReverso, TDNIStruct& prDNI,
                           bool pbTodo)
{
    if (psAnverso.isEmpty() && psReverso.isEmpty())
        return;
    // The client first: a new one's container is named after the code it gets.
    const QString ficha = GuardarClienteXML(pnCodCliente, prDNI, pbTodo, true);
    // The summary is removed on every way out, including when GuardaContenedorPrincipal throws.
    const auto borraFicha = qScopeGuard([&] { QFile::remove(ficha); });
    GuardaContenedorPrincipal(ModuloClientes().CDSImagenesDNI, pnCodCliente, psAnverso, psReverso, prDNI.DNI,
                              [&] { return ficha; });
}

void CargaArchivoXML_DNI(QString& psPrincipal, QString& psArchivados)
{
    TDMEscanerClientes& modulo = ModuloClientes();
    psPrincipal.clear();
    psArchivados.clear();
    modulo.CDSImagenesDNI.Close();
    modulo.CDSDNIArchivados.Close();
    // Without the suite or an open client record, both datasets stay closed and both names stay
    // empty. A code of 0 or below means the client was never stored.
    if (!ConfiguracionActual().GetNorvel() || !modulo.CDSCliente.Active())
        return;
    const int codigo = modulo.CDSClienteCODCLIENTE->AsInteger();
    if (codigo <= 0)
        return;
    CargaContenedores(modulo.CDSImagenesDNI, modulo.CDSDNIArchivados, codigo, modulo.CDSClienteDNI_NETO->AsString(),
                      modulo.CDSClienteDNI_NETO2->AsString(), psPrincipal, psArchivados);
}

QString BuscaImagenDNI(const QString& DNI)
{
    // D comes before SCN, and a file in Prev under either prefix wins over the suite client's
    // file.
    for (const QString& prefijo : {QStringLiteral("D"), QStringLiteral("SCN")}) {
        const QString enPrev = ContenedorEnPrev(prefijo, DNI, QStringLiteral(".XML"));
        if (!enPrev.isEmpty() && QFile::exists(enPrev))
            return enPrev;
    }
    return SlashSep(ConfiguracionActual().GetPathImagenesXML(),
                    QStringLiteral("D") + CodCliente(DNI) + QStringLiteral(".XML"));
}
