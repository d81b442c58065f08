// Loading a scan scaled to a window control or a tray thumbnail: libturbojpeg's reduced-scale
// decode against decoding the whole picture and scaling it afterwards.
#include "EjecutaBenchmarks.h"
#include "outside/images/Rimagen.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A 2500 x 3500 scan (A4 at 300 dpi) with enough detail for the decoder to work on.
const QString& scanFile()
{
    static QTemporaryDir dir;
    static const QString file = [] {
        QImage image(2500, 3500, QImage::Format_RGB32);
        quint32 seed = 1;
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                seed = seed * 1103515245u + 12345u;
                const int noise = static_cast<int>((seed >> 16) % 48);
                line[x] = qRgb((x / 10 + noise) % 256, (y / 14 + noise) % 256, 180 + noise);
            }
        }
        const QString path = dir.filePath("scan.jpg");
        QImageWriter writer(path, "jpg");
        writer.setQuality(85);
        writer.write(image);
        return path;
    }();
    return file;
}

QSize boxOf(const benchmark::State& state)
{
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

void BM_ScaledDecode(benchmark::State& state)
{
    const QString& file = scanFile();
    const QSize box = boxOf(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(CargaJPGProporcionado(file, box));
}

void BM_FullDecodeThenScale(benchmark::State& state)
{
    const QString& file = scanFile();
    const QSize box = boxOf(state);
    for (auto _ : state) {
        const QImage full(file);
        benchmark::DoNotOptimize(full.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

// Tray thumbnail, identity image control, a large preview.
void boxes(benchmark::internal::Benchmark* bench)
{
    bench->Args({200, 200})->Args({325, 212})->Args({1000, 1000})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ScaledDecode)->Apply(boxes);
BENCHMARK(BM_FullDecodeThenScale)->Apply(boxes);

} // namespace

int main(int argc, char** argv)
{
    return EjecutaBenchmarks<QCoreApplication>(argc, argv);
}
