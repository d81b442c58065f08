// The client list window on the suite's table at a large office's size: opening it to the first
// painted grid, one more typed letter repositioning it, a page down in the grid, and what the process
// grew by while doing all of it. 1,000,000 clients by default; VELMORA_BENCH_CLIENTES changes it.
#include "EjecutaBenchmarks.h"
#include "EstacionClientes.h"
#include "clients/ventanas/ListadoClientes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::uint32_t clientes()
{
    return ClientesDelBanco(1000000);
}

// Resident set of this process, in kB.
long MemoriaResidente()
{
    std::ifstream estado("/proc/self/status");
    std::string linea;
    while (std::getline(estado, linea)) {
        if (linea.rfind("VmRSS:", 0) == 0)
            return std::strtol(linea.c_str() + 6, nullptr, 10);
    }
    return 0;
}

EstacionClientes& estacion()
{
    static EstacionClientes unica(clientes());
    return unica;
}

// Each iteration's time, for the median and the worst besides the mean the library reports.
class Tiempos {
public:
    void Anota(benchmark::State& state, const QElapsedTimer& reloj)
    {
        const double segundos = double(reloj.nsecsElapsed()) / 1e9;
        state.SetIterationTime(segundos);
        segundos_.push_back(segundos);
    }
    void Informa(benchmark::State& state)
    {
        std::sort(segundos_.begin(), segundos_.end());
        state.counters["mediana_ms"] = segundos_[segundos_.size() / 2] * 1e3;
        state.counters["peor_ms"] = segundos_.back() * 1e3;
    }

private:
    std::vector<double> segundos_;
};

// Shows the window and runs the event loop until its grid has painted once.
void MuestraHastaPintar(TFListadoClientes& ventana)
{
    auto* rejilla = ventana.findChild<QTableView*>(QStringLiteral("DBGListadoClientes"));
    ventana.show();
    if (!QTest::qWaitForWindowExposed(&ventana))
        throw std::runtime_error("the client list was never shown");
    rejilla->viewport()->repaint();
}

void BM_ListadoAbreHastaPrimeraPintura(benchmark::State& state)
{
    estacion();
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        TFListadoClientes ventana(nullptr);
        MuestraHastaPintar(ventana);
        state.SetIterationTime(double(reloj.nsecsElapsed()) / 1e9);
    }
}

// Each iteration types the next letter of a surname into the name box (starting again with the next
// surname when one is complete): the grid repositions on the table and repaints.
void BM_ListadoUnaLetraMas(benchmark::State& state)
{
    estacion();
    TFListadoClientes ventana(nullptr);
    MuestraHastaPintar(ventana);
    auto* caja = ventana.findChild<QLineEdit*>(QStringLiteral("advENombre"));
    auto* rejilla = ventana.findChild<QTableView*>(QStringLiteral("DBGListadoClientes"));
    Tiempos tiempos;
    const QStringList apellidos = {"GARCIA LOPEZ", "MARTINEZ RUIZ", "SANCHEZ GIL", "NAVARRO SERRANO", "ORTIZ BLANCO"};
    int cual = 0;
    for (auto _ : state) {
        if (caja->text().size() >= apellidos[cual % apellidos.size()].size()) {
            caja->clear();
            ++cual;
        }
        const QChar letra = apellidos[cual % apellidos.size()][caja->text().size()];
        QElapsedTimer reloj;
        reloj.start();
        QTest::keyClick(caja, letra.toLatin1());
        rejilla->viewport()->repaint();
        tiempos.Anota(state, reloj);
    }
    tiempos.Informa(state);
}

void BM_ListadoAvanzaUnaPagina(benchmark::State& state)
{
    estacion();
    TFListadoClientes ventana(nullptr);
    MuestraHastaPintar(ventana);
    auto* rejilla = ventana.findChild<QTableView*>(QStringLiteral("DBGListadoClientes"));
    rejilla->setFocus();
    Tiempos tiempos;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        QTest::keyClick(rejilla, Qt::Key_PageDown);
        QCoreApplication::processEvents();
        rejilla->viewport()->repaint();
        tiempos.Anota(state, reloj);
    }
    tiempos.Informa(state);
}

// What the process keeps after opening the list, typing 60 letters and paging down 300 times.
void BM_ListadoCrecimientoDeMemoria(benchmark::State& state)
{
    estacion();
    for (auto _ : state) {
        const long antes = MemoriaResidente();
        TFListadoClientes ventana(nullptr);
        MuestraHastaPintar(ventana);
        auto* caja = ventana.findChild<QLineEdit*>(QStringLiteral("advENombre"));
        for (int i = 0; i < 60; ++i)
            QTest::keyClick(caja, "GARCIAMARTINEZ"[i % 14]);
        auto* rejilla = ventana.findChild<QTableView*>(QStringLiteral("DBGListadoClientes"));
        for (int i = 0; i < 300; ++i)
            QTest::keyClick(rejilla, Qt::Key_PageDown);
        QCoreApplication::processEvents();
        state.counters["crecimiento_MB"] = double(MemoriaResidente() - antes) / 1024.0;
    }
}

BENCHMARK(BM_ListadoAbreHastaPrimeraPintura)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListadoUnaLetraMas)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListadoAvanzaUnaPagina)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListadoCrecimientoDeMemoria)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return EjecutaBenchmarks<QApplication>(argc, argv);
}
