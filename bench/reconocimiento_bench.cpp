// Reading identity documents from scans: invented card backs (both DNI layouts, N.I.E. cards) and
// passport data pages laid on a scanner bed at 300 and 200 dpi with skew, blur, noise, JPEG loss, low
// contrast, upside down and in a corner. Reported per run over the whole set:
//   correctos_pct       documents with number, net number, surnames, given names, sex, birth and
//                       expiry dates all right (target: at least 98)
//   erroneos_aceptados  answers that passed every check digit yet hold a wrong field (nationality
//                       included), a name flagged as doubtful for the operator and a sex or
//                       nationality left empty as doubtful not counted (target: 0)
//   nombres_dudosos     answers whose names were flagged for the operator
//   sexo_dudoso         answers that left a doubtful sex empty (counted neither right nor wrong)
//   impresos_bien, impresos_mal, impresos_vacios
//                       the fields printed on the card faces (address, locality, province, place of
//                       birth, parents) read right, read wrong (target: 0), left empty
//   cpu_s_por_documento processor seconds per document, decoding the JPEG included, on one core
//                       (target: 1); s_por_documento is the same in elapsed time, which other
//                       programs sharing the machine lengthen
// The set is made afresh from a fixed seed; VELMORA_BENCH_DOCUMENTOS sets its size (default 200).
// With VELMORA_BENCH_DETALLE set, every answer that is not fully right is written to the error
// output, field by field, expected against read.
#include "identity/reconocimiento/LectorZona.h"
#include "tools/documentos-prueba/DocumentosPrueba.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

using namespace documentosprueba;

namespace {

struct Muestra {
    Documento documento;
    Escaneo escaneo;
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
            muestras.push_back({std::move(d), e, std::move(jpeg)});
        }
        return muestras;
    }();
    return conjunto;
}

bool NombresBien(const DatosZona& leido, const Documento& d)
{
    return leido.apellidos == d.apellidosZona() && leido.nombre == d.nombreZona();
}

// The nationality the zone gives: the issuing state for the invented documents.
QString Nacionalidad(const Documento& d)
{
    QString estado = d.emisor;
    while (estado.endsWith(u'<'))
        estado.chop(1);
    return estado;
}

// "expected -> read" for each field that differs.
QString Diferencias(const DatosZona& leido, const Documento& d)
{
    QString texto;
    const auto campo = [&texto](const char* nombre, const QString& esperado, const QString& visto) {
        if (esperado != visto)
            texto += QStringLiteral(" %1: %2 -> %3").arg(QLatin1String(nombre), esperado, visto);
    };
    campo("numero", d.numero, leido.numeroDocumento);
    campo("neto", d.neto, leido.neto);
    campo("apellidos", d.apellidosZona(), leido.apellidos);
    campo("nombre", d.nombreZona(), leido.nombre);
    campo("sexo", QString(d.sexo), leido.sexo.isNull() ? QString() : QString(leido.sexo));
    campo("nacimiento", d.nacimiento.toString(Qt::ISODate), leido.nacimiento.toString(Qt::ISODate));
    campo("caducidad", d.caducidad.toString(Qt::ISODate), leido.caducidad.toString(Qt::ISODate));
    campo("nacionalidad", Nacionalidad(d), leido.nacionalidad);
    return texto;
}

bool DatosBien(const DatosZona& leido, const Documento& d)
{
    return leido.numeroDocumento == d.numero && leido.neto == d.neto && leido.nacimiento == d.nacimiento
        && leido.caducidad == d.caducidad;
}

struct CuentaImpresos {
    int bien = 0;
    int mal = 0;
    int vacios = 0;
};

void CuentaCamposImpresos(const DatosImpresos& leido, const Documento& d, CuentaImpresos& cuenta, QString* fallos)
{
    const DatosImpresos esperados = d.impresosLeidos();
    const std::pair<QString, QString> campos[] = {{esperados.domicilio, leido.domicilio},
                                                  {esperados.localidad, leido.localidad},
                                                  {esperados.provincia, leido.provincia},
                                                  {esperados.localidadNacimiento, leido.localidadNacimiento},
                                                  {esperados.provinciaNacimiento, leido.provinciaNacimiento},
                                                  {esperados.padre, leido.padre},
                                                  {esperados.madre, leido.madre}};
    for (const auto& [esperado, visto] : campos) {
        if (visto.isEmpty() && esperado.isEmpty())
            continue;
        if (visto == esperado) {
            ++cuenta.bien;
        } else if (visto.isEmpty()) {
            ++cuenta.vacios;
        } else {
            ++cuenta.mal;
            *fallos += QStringLiteral(" impreso: %1 -> %2").arg(esperado, visto);
        }
    }
}

void Detalle(qsizetype indice, const DatosZona& leido, const Muestra& m, const QString& impresosMal)
{
    const Documento& d = m.documento;
    const Escaneo& e = m.escaneo;
    const QString diferencias =
        leido.reconocido ? Diferencias(leido, d) + impresosMal : QStringLiteral(" no reconocido");
    if (diferencias.isEmpty())
        return;
    QTextStream(stderr) << "documento " << indice << " (" << e.ppp << " ppp, " << e.grados << " grados"
                        << (e.invertido ? ", invertido" : "") << (e.enEsquina ? ", en esquina" : "") << ", desenfoque "
                        << e.desenfoque << ", ruido " << e.ruido << (e.pocoContraste ? ", poco contraste" : "")
                        << ", jpeg " << e.calidadJpeg << ')' << (leido.nombreDudoso ? " nombre dudoso" : "") << ':'
                        << diferencias << "\n  esperado: " << d.zona.join(u'|')
                        << "\n  leido:    " << leido.lineas.join(u'|') << '\n';
}

void BM_ReconoceConjunto(benchmark::State& state)
{
    const std::vector<Muestra>& conjunto = Conjunto();
    LectorZona lector;
    if (!lector.error().isEmpty()) {
        state.SkipWithError(lector.error().toStdString().c_str());
        return;
    }
    const bool detalle = qEnvironmentVariableIsSet("VELMORA_BENCH_DETALLE");
    int correctos = 0;
    int erroneos = 0;
    int dudosos = 0;
    int sexoDudoso = 0;
    CuentaImpresos impresos;
    double segundos = 0;
    double segundosCpu = 0;
    for (auto _ : state) {
        correctos = erroneos = dudosos = sexoDudoso = 0;
        impresos = {};
        QElapsedTimer reloj;
        reloj.start();
        const std::clock_t cpu = std::clock();
        for (const Muestra& m : conjunto) {
            const DatosZona leido = lector.Lee(QImage::fromData(m.jpeg), true);
            QString impresosMal;
            if (leido.reconocido)
                CuentaCamposImpresos(leido.impresos, m.documento, impresos, &impresosMal);
            if (detalle)
                Detalle(&m - conjunto.data(), leido, m, impresosMal);
            if (!leido.reconocido)
                continue;
            const bool datos = DatosBien(leido, m.documento);
            const bool nombres = NombresBien(leido, m.documento);
            const bool sexo = leido.sexo == m.documento.sexo;
            correctos += datos && nombres && sexo ? 1 : 0;
            const bool nacionalidad = leido.nacionalidad == Nacionalidad(m.documento);
            erroneos += !datos || (!nombres && !leido.nombreDudoso) || (!sexo && !leido.sexoDudoso)
                    || (!nacionalidad && !leido.nacionalidadDudosa)
                ? 1
                : 0;
            dudosos += leido.nombreDudoso ? 1 : 0;
            sexoDudoso += leido.sexoDudoso ? 1 : 0;
        }
        segundos = reloj.nsecsElapsed() / 1e9;
        segundosCpu = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    }
    const double n = double(conjunto.size());
    state.counters["documentos"] = n;
    state.counters["correctos_pct"] = 100.0 * correctos / n;
    state.counters["erroneos_aceptados"] = erroneos;
    state.counters["nombres_dudosos"] = dudosos;
    state.counters["sexo_dudoso"] = sexoDudoso;
    state.counters["impresos_bien"] = impresos.bien;
    state.counters["impresos_mal"] = impresos.mal;
    state.counters["impresos_vacios"] = impresos.vacios;
    state.counters["s_por_documento"] = segundos / n;
    state.counters["cpu_s_por_documento"] = segundosCpu / n;
}
BENCHMARK(BM_ReconoceConjunto)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // One core: Tesseract would otherwise spread its work over every core. Its thread pool reads
    // OMP_THREAD_LIMIT when the library loads, before main: the program starts again with it set.
    if (qgetenv("OMP_THREAD_LIMIT") != "1") {
        setenv("OMP_THREAD_LIMIT", "1", 1);
        execv("/proc/self/exe", argv);
        std::perror("/proc/self/exe");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
