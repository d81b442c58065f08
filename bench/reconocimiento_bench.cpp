// Reading identity documents from scans: invented card backs (both DNI layouts, N.I.E. cards) and
// passport data pages laid on a scanner bed at 300 and 200 dpi with skew, blur, noise, JPEG loss, low
// contrast, upside down and in a corner. Reported per run over the whole set:
//   correctos_pct       documents with number, net number, surnames, given names, sex, birth and
//                       expiry dates all right (target: at least 98)
//   erroneos_aceptados  answers that passed every check digit yet hold a wrong field, a name flagged
//                       as doubtful for the operator not counted (target: 0)
//   nombres_dudosos     answers whose names were flagged for the operator
//   s_por_documento     seconds per document, decoding the JPEG included, on one core (target: 1)
// The set is made afresh from a fixed seed; VELMORA_BENCH_DOCUMENTOS sets its size (default 200).
#include "identity/reconocimiento/LectorZona.h"
#include "tools/documentos-prueba/DocumentosPrueba.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace documentosprueba;

namespace {

struct Muestra {
    Documento documento;
    QByteArray jpeg;
};

const std::vector<Muestra>& Conjunto()
{
    static const std::vector<Muestra> conjunto = [] {
        CargaFuenteZona();
        const int cuantos = qEnvironmentVariableIntValue("VELMORA_BENCH_DOCUMENTOS") > 0
            ? qEnvironmentVariableIntValue("VELMORA_BENCH_DOCUMENTOS")
            : 200;
        QRandomGenerator azar(20261213);
        std::vector<Muestra> muestras;
        for (int i = 0; i < cuantos; ++i) {
            Documento d = InventaDocumento(Clase(i % 4), azar);
            const Escaneo e = EscaneoAlAzar(azar);
            QByteArray jpeg = EscaneaEnCama(DibujaCaraConZona(d, e.ppp), e, azar);
            muestras.push_back({std::move(d), std::move(jpeg)});
        }
        return muestras;
    }();
    return conjunto;
}

bool NombresBien(const DatosZona& leido, const Documento& d)
{
    return leido.apellidos == d.apellidosZona() && leido.nombre == d.nombreZona();
}

bool DatosBien(const DatosZona& leido, const Documento& d)
{
    return leido.numeroDocumento == d.numero && leido.neto == d.neto && leido.sexo == d.sexo
        && leido.nacimiento == d.nacimiento && leido.caducidad == d.caducidad;
}

void BM_ReconoceConjunto(benchmark::State& state)
{
    const std::vector<Muestra>& conjunto = Conjunto();
    LectorZona lector;
    if (!lector.error().isEmpty()) {
        state.SkipWithError(lector.error().toStdString().c_str());
        return;
    }
    int correctos = 0;
    int erroneos = 0;
    int dudosos = 0;
    double segundos = 0;
    for (auto _ : state) {
        correctos = erroneos = dudosos = 0;
        QElapsedTimer reloj;
        reloj.start();
        for (const Muestra& m : conjunto) {
            const DatosZona leido = lector.Lee(QImage::fromData(m.jpeg));
            if (!leido.reconocido)
                continue;
            const bool datos = DatosBien(leido, m.documento);
            const bool nombres = NombresBien(leido, m.documento);
            correctos += datos && nombres ? 1 : 0;
            erroneos += !datos || (!nombres && !leido.nombreDudoso) ? 1 : 0;
            dudosos += leido.nombreDudoso ? 1 : 0;
        }
        segundos = reloj.nsecsElapsed() / 1e9;
    }
    const double n = double(conjunto.size());
    state.counters["documentos"] = n;
    state.counters["correctos_pct"] = 100.0 * correctos / n;
    state.counters["erroneos_aceptados"] = erroneos;
    state.counters["nombres_dudosos"] = dudosos;
    state.counters["s_por_documento"] = segundos / n;
}
BENCHMARK(BM_ReconoceConjunto)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // One core: Tesseract would otherwise spread its work over every core.
    qputenv("OMP_THREAD_LIMIT", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
