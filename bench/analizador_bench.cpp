// How right our registry-note analyzer is on the invented notes, field by field: text PDFs and the
// same notes scanned at 300 dpi. Counters: per-cent of DatosRegistrales and Finca fields read right
// (an empty field counts right when the note does not give it) and how many were invented (read
// where the note gives nothing). Each note's fields are printed as they go wrong.
#include "EjecutaBenchmarks.h"
#include "GeneradorNotas.h"

#include "properties/analizador/LecturaNotaSimple.h"
#include "properties/analizador/PaginasNota.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

struct Cuenta {
    int bien = 0;
    int total = 0;
};

void Analizador(benchmark::State& estado, bool escaneadas)
{
    QTemporaryDir carpeta;
    const std::vector<NotaInventada> notas = NotasInventadas();
    for (const NotaInventada& nota : notas) {
        if (escaneadas)
            NotaEscaneada(nota).save(carpeta.filePath(nota.nombre + QStringLiteral(".jpg")), "JPG", 90);
        else
            EscribeNotaPdf(nota, carpeta.filePath(nota.nombre + QStringLiteral(".pdf")));
    }
    std::map<QByteArray, Cuenta> porCampo;
    Cuenta registrales;
    Cuenta finca;
    int inventados = 0;
    for (auto _ : estado) {
        for (const NotaInventada& nota : notas) {
            const QString fichero =
                carpeta.filePath(nota.nombre + (escaneadas ? QStringLiteral(".jpg") : QStringLiteral(".pdf")));
            QString motivo;
            const std::optional<QStringList> paginas = TextoDePaginas({fichero}, &motivo);
            if (!paginas) {
                estado.SkipWithError(motivo.toUtf8().constData());
                return;
            }
            const LecturaNotaSimple leida = LeeNotaSimple(*paginas);
            for (const CampoLectura& campo : CamposLectura()) {
                const QString& esperado = nota.verdad.*campo.valor;
                const QString& obtenido = leida.*campo.valor;
                const bool bien = esperado == obtenido;
                Cuenta& seccion = QByteArray(campo.seccion) == "DatosRegistrales" ? registrales : finca;
                seccion.total++;
                seccion.bien += bien;
                Cuenta& cuenta = porCampo[campo.elemento];
                cuenta.total++;
                cuenta.bien += bien;
                if (esperado.isEmpty() && !obtenido.isEmpty())
                    ++inventados;
                if (!bien)
                    std::fprintf(stderr, "%s %s: esperado «%s», leído «%s»\n", qPrintable(nota.nombre), campo.elemento,
                                 qPrintable(esperado), qPrintable(obtenido));
            }
        }
    }
    for (const auto& [campo, cuenta] : porCampo)
        std::fprintf(stderr, "  %-22s %3d/%d\n", campo.constData(), cuenta.bien, cuenta.total);
    estado.counters["DatosRegistrales_pct"] = 100.0 * registrales.bien / registrales.total;
    estado.counters["Finca_pct"] = 100.0 * finca.bien / finca.total;
    estado.counters["inventados"] = inventados;
    estado.counters["notas"] = double(notas.size());
}

BENCHMARK_CAPTURE(Analizador, pdf_texto, false)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Analizador, escaneadas_300ppp, true)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return EjecutaBenchmarks<QGuiApplication>(argc, argv);
}
