// The client routines on the suite's table at its real size: the search the client window runs on
// every document, and storing a new client (code, four tags). 100,000 clients by default;
// VELMORA_BENCH_CLIENTES=1000000 for a large office.
#include "EjecutaBenchmarks.h"
#include "EstacionClientes.h"
#include "clients/BusquedaClientes.h"
#include "clients/DMEscanerClientes.h"
#include "clients/GuardadoClientes.h"
#include "clients/RegistroCliente.h"

#include "SampleClientes.h"
#include "clients/EstructuraClientes.h"
#include "identity/DNIStruct.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/messages/ServicioMensajesGuion.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

std::uint32_t clientes()
{
    return ClientesDelBanco(100000);
}

EstacionClientes& estacion()
{
    static EstacionClientes unica(clientes());
    return unica;
}

void BM_BuscaClientePorDNI(benchmark::State& state)
{
    estacion();
    const std::uint32_t total = clientes();
    std::int64_t n = 0;
    for (auto _ : state) {
        n = (n + 7919) % total + 1; // jump around the table
        const QString documento = QString::fromStdString(dbase::sample::dniNeto(n));
        if (BuscaClientePorDNI(0, documento) != 1)
            throw std::runtime_error("client not found: " + documento.toStdString());
    }
}
BENCHMARK(BM_BuscaClientePorDNI)->Unit(benchmark::kMicrosecond);

TDNIStruct clienteNuevo()
{
    TDNIStruct r;
    r.NumeroDocumento = r.DNI = QStringLiteral("Y0000000Z");
    r.Nombre = QStringLiteral("ANA");
    r.Apellido1 = QStringLiteral("NUEVA");
    return r;
}

// The append itself, on the open table as ActualizaClienteNorvel leaves it.
void BM_NuevoClienteNorvel(benchmark::State& state)
{
    TDMEscanerClientes& modulo = estacion().modulo;
    RellenaCDSClienteDeDNI(clienteNuevo());
    modulo.TBClientes.Open();
    for (auto _ : state)
        if (!NuevoClienteNorvel())
            throw std::runtime_error("the new client got no code");
    modulo.TBClientes.Close();
    modulo.CDSCliente.Close();
}
BENCHMARK(BM_NuevoClienteNorvel)->Unit(benchmark::kMicrosecond);

// The whole store of a new client as the client window does it: open, append with code, close.
void BM_ActualizaClienteNorvelNuevo(benchmark::State& state)
{
    TDMEscanerClientes& modulo = estacion().modulo;
    RellenaCDSClienteDeDNI(clienteNuevo());
    for (auto _ : state) {
        int codigo = 0;
        if (!ActualizaClienteNorvel(codigo, QStringLiteral("Y0000000Z"), true))
            throw std::runtime_error("the new client was not stored");
    }
    modulo.CDSCliente.Close();
}
BENCHMARK(BM_ActualizaClienteNorvelNuevo)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return EjecutaBenchmarks<QCoreApplication>(argc, argv);
}
