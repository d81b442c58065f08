// Suggestions while the operator types a locality or a street in the client window: the time from
// one key to the grid filled, on the full municipality table of the demo database and on a postal
// table of 100,000 streets. Loading each list happens once per window (the streets in a worker) and
// is measured apart.
#include "EjecutaBenchmarks.h"
#include "clients/EstructuraClientes.h"
#include "dbase/Table.h"
#include "outside/config/ConfEscaner.h"
#include "outside/config/ConfiguracionActual.h"
#include "reference/BaseDemo.h"
#include "reference/CodPostales.h"
#include "reference/TablasReferencia.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kCalles = 100000;

// The demo database with its POSTAL.DBF replaced by one that names streets.
struct Estacion {
    QTemporaryDir carpeta;
    std::unique_ptr<TClaseConfEscaner> configuracion;
    std::unique_ptr<ConfiguracionEnUso> enUso;

    Estacion()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(carpeta.filePath("datos")));
        RegistraEstructuraClientes();
        RegistraTablasReferencia();
        ConstruyeBaseDemo(alias());
        configuracion = std::make_unique<TClaseConfEscaner>(carpeta.filePath("Velmora.ini"));
        enUso = std::make_unique<ConfiguracionEnUso>(*configuracion);
        escribeCalles();
    }
    QString alias() const { return carpeta.filePath("norvel"); }

    void escribeCalles() const
    {
        const std::string ruta = QDir(alias()).filePath(kTablaPostal).toStdString();
        QFile::remove(QString::fromStdString(ruta));
        QFile::remove(QDir(alias()).filePath("POSTAL.MDX"));
        dbase::Table tabla = dbase::Table::create(ruta,
                                                  {{"CODPOSTAL", 'C', 5},
                                                   {"COD_INE", 'C', 5},
                                                   {"MUNICIPIO", 'C', 50},
                                                   {"TIPO_VIA", 'C', 2},
                                                   {"VIA", 'C', 50}},
                                                  {});
        static const char* const primeras[] = {"SAN", "SANTA", "MAYOR",  "REAL", "NUEVA", "ALTA", "BAJA", "DEL",
                                               "LA",  "LOS",   "CAMINO", "RIO",  "SOL",   "LUNA", "PAZ",  "ROSA"};
        static const char* const segundas[] = {"JOSE",   "MARIA",  "PEDRO", "ANTONIO",   "CARMEN", "JUAN",   "LUIS",
                                               "ISABEL", "MIGUEL", "PILAR", "FRANCISCO", "TERESA", "VICENTE"};
        dbase::Record r = tabla.newRecord();
        for (int i = 0; i < kCalles; ++i) {
            const std::string nombre =
                std::string(primeras[i % 16]) + ' ' + segundas[(i / 16) % 13] + ' ' + std::to_string(i / 208);
            r.setText("CODPOSTAL", std::to_string(10000 + i % 40000));
            r.setText("COD_INE", "18140");
            r.setText("MUNICIPIO", "MOTRIL");
            r.setText("TIPO_VIA", "CL");
            r.setText("VIA", nombre);
            tabla.append(r);
        }
    }
};

Estacion& estacion()
{
    static Estacion unica;
    return unica;
}

// Types `texto` over and over into a box bound to its grid: one key per iteration, timed until the
// grid is filled.
void teclea(benchmark::State& state, bool calles, const QString& texto)
{
    TClaseCodPostales postales(estacion().alias());
    QLineEdit caja;
    QTableWidget rejilla;
    QComboBox provincia;
    QLineEdit codIne;
    QLineEdit codPostal;
    if (calles)
        postales.EnlazaDomicilio(&caja, &rejilla, nullptr, &codPostal);
    else
        postales.EnlazaLocalidad(&caja, &rejilla, &provincia, &codIne, &codPostal);
    while (calles && !postales.CallesListas())
        QThread::msleep(10);
    QTest::keyClick(&caja, 'A'); // loads the municipalities once
    qsizetype siguiente = texto.size();
    for (auto _ : state) {
        if (siguiente == texto.size()) {
            caja.clear();
            siguiente = 0;
        }
        QElapsedTimer reloj;
        reloj.start();
        QTest::keyClick(&caja, texto.at(siguiente++).toLatin1());
        state.SetIterationTime(double(reloj.nsecsElapsed()) / 1e9);
    }
    state.counters["sugeridas"] = rejilla.rowCount();
}

void BM_TeclaMunicipio(benchmark::State& state)
{
    teclea(state, false, QStringLiteral("SANTA CRUZ"));
}

void BM_TeclaCalle(benchmark::State& state)
{
    teclea(state, true, QStringLiteral("SAN JOSE 1"));
}

void BM_CargaCalles(benchmark::State& state)
{
    for (auto _ : state) {
        TClaseCodPostales postales(estacion().alias());
        postales.Calles();
        while (!postales.CallesListas())
            QThread::msleep(1);
        benchmark::DoNotOptimize(postales.Calles().Tamano());
    }
}

BENCHMARK(BM_TeclaMunicipio)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TeclaCalle)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CargaCalles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return EjecutaBenchmarks<QApplication>(argc, argv);
}
