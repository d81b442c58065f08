// The station's two waits the user feels: a batch of 100 A4 scans arriving in the pending tray
// (reduced-scale decode against a full decode scaled afterwards), and starting the program until its
// window shows. Run with --benchmark_repetitions for medians.
#include "EjecutaBenchmarks.h"
#include "outside/config/ConfEscaner.h"
#include "shell/CanalMensajes.h"
#include "shell/ventanas/BandejaPendientes.h"
#include "shell/ventanas/DisposicionBandeja.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

namespace {

constexpr int kEscaneos = 100;
constexpr int kPlazoProcesoMs = 120000;
const QString kVelmora = QStringLiteral(VELMORA_PROGRAMA);

// Lines of "words", a signature and a stamp on slightly grainy paper: what the encoder meets on a
// scanned deed, rather than a flat or purely random picture.
QImage PaginaEscaneada()
{
    QImage pagina(2480, 3508, QImage::Format_RGB32);
    pagina.fill(QColor(246, 244, 238));
    QPainter pintor(&pagina);
    quint32 semilla = 7;
    const auto azar = [&semilla](int tope) {
        semilla = semilla * 1103515245u + 12345u;
        return static_cast<int>((semilla >> 16) % static_cast<quint32>(tope));
    };
    pintor.fillRect(300, 250, 1880, 120, QColor(40, 40, 40));
    for (int y = 500; y < 3000; y += 58) {
        for (int x = 300; x < 2100;) {
            const int palabra = 40 + azar(220);
            pintor.fillRect(x, y, std::min(palabra, 2180 - x), 30, QColor(30 + azar(40), 30 + azar(40), 35 + azar(40)));
            x += palabra + 25;
        }
    }
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(QColor(20, 30, 120), 6));
    pintor.drawEllipse(1700, 3050, 380, 380);
    pintor.drawLine(400, 3250, 1300, 3150);
    pintor.end();
    for (int y = 0; y < pagina.height(); ++y) {
        auto* linea = reinterpret_cast<QRgb*>(pagina.scanLine(y));
        for (int x = 0; x < pagina.width(); ++x) {
            const int grano = azar(9) - 4;
            const QRgb p = linea[x];
            linea[x] = qRgb(std::clamp(qRed(p) + grano, 0, 255), std::clamp(qGreen(p) + grano, 0, 255),
                            std::clamp(qBlue(p) + grano, 0, 255));
        }
    }
    return pagina;
}

// One encode, then copies: a hundred distinct files cost the benchmark's start little.
struct Lote {
    QTemporaryDir carpeta;
    QStringList ficheros;

    Lote()
    {
        const QString primero = carpeta.filePath("IMAGEN000001.jpg");
        QImageWriter escritor(primero, "jpg");
        escritor.setQuality(85);
        if (!escritor.write(PaginaEscaneada()))
            qFatal("%s: %s", qPrintable(primero), qPrintable(escritor.errorString()));
        ficheros.append(primero);
        for (int i = 2; i <= kEscaneos; ++i) {
            ficheros.append(carpeta.filePath(QStringLiteral("IMAGEN%1.jpg").arg(i, 6, 10, QChar(u'0'))));
            if (!QFile::copy(primero, ficheros.back()))
                qFatal("%s: cannot copy", qPrintable(ficheros.back()));
        }
    }
};

const Lote& ElLote()
{
    static const Lote lote;
    return lote;
}

void BM_BandejaAnade100Escaneos(benchmark::State& state)
{
    const Lote& lote = ElLote();
    QTemporaryDir ajustes;
    for (auto _ : state) {
        QScrollArea caja;
        caja.resize(1100, 800);
        caja.show();
        TClaseConfEscaner config(ajustes.filePath("Velmora.ini"));
        TBandejaPendientes bandeja(caja, config);
        QElapsedTimer reloj;
        reloj.start();
        const auto anadidos = std::count_if(lote.ficheros.begin(), lote.ficheros.end(), [&bandeja](const QString& f) {
            return bandeja.DibujaNuevoArchivoEscaneado(f);
        });
        QCoreApplication::processEvents(); // lay-out and paint of the thumbnails
        if (anadidos != lote.ficheros.size()) {
            state.SkipWithError("a scan was not added");
            break;
        }
        state.SetIterationTime(static_cast<double>(reloj.nsecsElapsed()) / 1e9);
    }
}

void BM_DecodificaEnteras100YReduce(benchmark::State& state)
{
    const Lote& lote = ElLote();
    const QSize miniatura(kLadoImagenMiniatura, kLadoImagenMiniatura);
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        for (const QString& fichero : lote.ficheros) {
            const QImage entera(fichero);
            benchmark::DoNotOptimize(entera.scaled(miniatura, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        state.SetIterationTime(static_cast<double>(reloj.nsecsElapsed()) / 1e9);
    }
}

// A station of its own for each start: settings and user folders in a fresh temporary folder.
QProcessEnvironment EntornoDeEstacion(const QTemporaryDir& carpeta)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert("QT_QPA_PLATFORM", "offscreen");
    entorno.insert("VELMORA_CONFIG", carpeta.filePath("Velmora.ini"));
    for (const char* nombre : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString ruta = carpeta.filePath(QString::fromLatin1(nombre));
        QDir().mkpath(ruta);
        QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        entorno.insert(nombre, ruta);
    }
    return entorno;
}

// Wall time from start to exit, or nothing when the program failed.
std::optional<double> Ejecuta(const QString& programa, const QStringList& argumentos, int codigoEsperado)
{
    QTemporaryDir carpeta;
    const QProcessEnvironment entorno = EntornoDeEstacion(carpeta);
    // A stand-in companion already answering, as at a station that runs: the measured start neither
    // launches a real one (which would outlive the benchmark) nor waits for it.
    QProcess companero;
    companero.setProcessEnvironment(entorno);
    companero.start(QStringLiteral(VELMORA_COMPANERO), {PROGRAMA_CONF_VELMORA, carpeta.filePath("companero.txt")});
    if (!companero.waitForReadyRead(kPlazoProcesoMs))
        return std::nullopt;
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    // A failure expected by the caller prints its reason: only unexpected output is shown.
    proceso.setProcessChannelMode(codigoEsperado == 0 ? QProcess::ForwardedErrorChannel : QProcess::SeparateChannels);
    QElapsedTimer reloj;
    reloj.start();
    proceso.start(programa, argumentos);
    const bool bien = proceso.waitForFinished(kPlazoProcesoMs) && proceso.exitStatus() == QProcess::NormalExit
        && proceso.exitCode() == codigoEsperado;
    const double segundos = static_cast<double>(reloj.nsecsElapsed()) / 1e9;
    companero.kill();
    companero.waitForFinished();
    return bien ? std::optional<double>(segundos) : std::nullopt;
}

void MideProceso(benchmark::State& state, const QString& programa, const QStringList& argumentos, int codigoEsperado)
{
    for (auto _ : state) {
        const std::optional<double> segundos = Ejecuta(programa, argumentos, codigoEsperado);
        if (!segundos) {
            state.SkipWithError(qPrintable(programa + " failed"));
            return;
        }
        state.SetIterationTime(*segundos);
    }
}

// Upper bound of start-to-shown: the program saves a picture of its shown window, then ends (the
// capture adds fixed waits of its own, about 0.7 s: its check timer and the pause for painting).
void BM_ArranqueHastaVentanaMostrada(benchmark::State& state)
{
    QTemporaryDir salida;
    MideProceso(state, kVelmora, {"--captura", salida.filePath("ventana.png")}, 0);
}

// Cold start to the first shown main window alone: the window ends right after its first showing.
void BM_ArranqueHastaPrimeraVentana(benchmark::State& state)
{
    MideProceso(state, kVelmora, {"--arranque"}, 0);
}

// The same program ending at its option check: loading, linking and the application object.
void BM_ArranqueSinVentana(benchmark::State& state)
{
    MideProceso(state, kVelmora, {"--captura"}, 2);
}

// Starting any process at all.
void BM_ProcesoVacio(benchmark::State& state)
{
    MideProceso(state, QStandardPaths::findExecutable("true"), {}, 0);
}

BENCHMARK(BM_BandejaAnade100Escaneos)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodificaEnteras100YReduce)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArranqueHastaVentanaMostrada)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArranqueHastaPrimeraVentana)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArranqueSinVentana)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcesoVacio)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return EjecutaBenchmarks<QApplication>(argc, argv);
}
