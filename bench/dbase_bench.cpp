// The client table at its real size: seek by document through a tag (against a linear scan),
// appending a client with a new code and four tags, rebuilding the four tags, and how much memory
// seeks, appends and rebuilds take. 100,000 clients; VELMORA_BENCH_ROWS=1000000 for the office's size.
#include "dbase/SampleClientes.h"
#include "dbase/Table.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

using namespace dbase;

namespace {

std::uint32_t rows()
{
    const char* env = std::getenv("VELMORA_BENCH_ROWS");
    return env ? static_cast<std::uint32_t>(std::strtoul(env, nullptr, 10)) : 100000;
}

// One generated table per run, in a fresh temporary folder removed at exit.
const std::string& clientesPath()
{
    static const struct Generated {
        std::filesystem::path dir;
        std::string path;
        Generated()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "dbase-bench-XXXXXX").string();
            dir = ::mkdtemp(pattern.data());
            path = (dir / "CLIENTES.DBF").string();
            sample::createClientes(path, rows());
        }
        ~Generated() { std::filesystem::remove_all(dir); }
    } generated;
    return generated.path;
}

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Highest resident memory since the last resetPeakResident(), from the kernel's high-water mark,
// so a short peak between samples is not missed.
double peakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Reports the largest growth of resident memory seen while the benchmark ran.
class MemoryWatch {
public:
    MemoryWatch() : start_(residentMegabytes()) {}
    void sample() { peak_ = std::max(peak_, residentMegabytes() - start_); }
    void report(benchmark::State& state)
    {
        sample();
        state.counters["rss_growth_MB"] = peak_;
    }

private:
    double start_;
    double peak_ = 0;
};

std::int64_t randomClient(std::mt19937& random)
{
    return std::uniform_int_distribution<std::int64_t>(1, rows())(random);
}

void BM_OpenSeekDniReadClose(benchmark::State& state)
{
    const std::string& path = clientesPath();
    std::mt19937 random(42);
    MemoryWatch memory;
    std::int64_t i = 0;
    for (auto _ : state) {
        const std::string dni = sample::dniNeto(randomClient(random));
        const Table table = Table::open(path, Table::Access::ReadOnly);
        const auto record = table.seek("DNI_NETO", {dni});
        benchmark::DoNotOptimize(record->text("APELLIDOS"));
        if (++i % 1024 == 0)
            memory.sample();
    }
    memory.report(state);
}
BENCHMARK(BM_OpenSeekDniReadClose)->Unit(benchmark::kMicrosecond);

void BM_LinearScanForDni(benchmark::State& state)
{
    const std::string& path = clientesPath();
    std::mt19937 random(42);
    const Table table = Table::open(path, Table::Access::ReadOnly);
    for (auto _ : state) {
        const std::string dni = sample::dniNeto(randomClient(random));
        std::uint32_t found = 0;
        table.forEach([&](const Record& r) {
            if (r.text("DNI_NETO") == dni)
                found = r.recordNumber();
            return found == 0;
        });
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_LinearScanForDni)->Unit(benchmark::kMillisecond);

void BM_AppendClientWithCode(benchmark::State& state)
{
    Table table = Table::open(clientesPath());
    MemoryWatch memory;
    std::int64_t i = 0;
    for (auto _ : state) {
        Record record = table.newRecord();
        sample::fillClient(record, rows() + ++i);
        record.setText("DNI_NETO", std::to_string(i) + "B");
        benchmark::DoNotOptimize(table.appendWithCounter(record, "CODCLIENTE", "CODIGO"));
        if (i % 256 == 0)
            memory.sample();
    }
    memory.report(state);
}
BENCHMARK(BM_AppendClientWithCode)->Unit(benchmark::kMicrosecond);

void BM_ReindexFourTags(benchmark::State& state)
{
    Table table = Table::open(clientesPath());
    double peakGrowth = 0;
    for (auto _ : state) {
        const double before = residentMegabytes();
        resetPeakResident();
        table.reindex();
        peakGrowth = std::max(peakGrowth, peakResidentMegabytes() - before);
    }
    state.counters["rows"] = table.recordCount();
    state.counters["peak_rss_growth_MB"] = peakGrowth;
}
BENCHMARK(BM_ReindexFourTags)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
