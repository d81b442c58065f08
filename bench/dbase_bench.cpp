// The client table at its real size: seek by document through a tag (against a linear scan),
// appending a client with a new code and four tags, rebuilding the four tags, and how much memory
// seeks, appends and rebuilds take; beside each lookup and append, the same done by SQLite on a
// table of the same rows (the record's bytes, the same four keys indexed). 100,000 clients;
// VELMORA_BENCH_ROWS=1000000 for the office's size.
#include "SampleClientes.h"
#include "clients/EstructuraClientes.h"
#include "dbase/Table.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>

using namespace dbase;

namespace {

std::uint32_t rows()
{
    static const std::uint32_t count = [] {
        const char* env = std::getenv("VELMORA_BENCH_ROWS");
        return env ? static_cast<std::uint32_t>(std::strtoul(env, nullptr, 10)) : 100000;
    }();
    return count;
}

// The generated tables: in a fresh temporary folder removed at exit, or, with VELMORA_BENCH_DIR, in a
// folder of that name kept between runs (generated once per row count; the 1,000,000-row table takes
// minutes to make). Appends of a run stay in a kept table.
const std::filesystem::path& tablesFolder()
{
    static const struct Folder {
        std::filesystem::path dir;
        bool kept = false;
        Folder()
        {
            if (const char* keep = std::getenv("VELMORA_BENCH_DIR")) {
                kept = true;
                dir = std::filesystem::path(keep) / ("clientes-" + std::to_string(rows()));
                std::filesystem::create_directories(dir);
                return;
            }
            std::string pattern = (std::filesystem::temp_directory_path() / "dbase-bench-XXXXXX").string();
            dir = ::mkdtemp(pattern.data());
        }
        ~Folder()
        {
            if (!kept)
                std::filesystem::remove_all(dir);
        }
    } folder;
    return folder.dir;
}

// Makes `file` with `make` unless a finished copy is there (marked by `file`.done, written last).
std::string generatedOnce(const std::string& file, const std::function<void(const std::string&)>& make)
{
    const std::string path = (tablesFolder() / file).string();
    const std::filesystem::path done = path + ".done";
    if (!std::filesystem::exists(done)) {
        std::filesystem::remove(path);
        make(path);
        std::ofstream{done};
    }
    return path;
}

const std::string& clientesPath()
{
    static const std::string path = generatedOnce("clientes.dbf", [](const std::string& dbf) {
        for (const char* beside : {"clientes.mdx", "clientes.jnl"})
            std::filesystem::remove(tablesFolder() / beside);
        sample::createClientes(dbf, rows(), CamposTablaClientes(), IndicesTablaClientes());
    });
    return path;
}

void sqliteOk(int status, sqlite3* db)
{
    if (status != SQLITE_OK && status != SQLITE_DONE && status != SQLITE_ROW)
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
}

// The same clients in SQLite: code as the row id, document, second document and names as columns
// with their indexes, the whole record as a blob, so a row is as large as ours.
const std::string& sqlitePath()
{
    static const std::string path = generatedOnce("clientes.sqlite", [](const std::string& file) {
        const std::string& dbf = clientesPath();
        sqlite3* db = nullptr;
        sqliteOk(sqlite3_open(file.c_str(), &db), db);
        sqliteOk(sqlite3_exec(db,
                              "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;"
                              "CREATE TABLE clientes(codcliente INTEGER PRIMARY KEY, dni_neto TEXT, dni_neto2 TEXT,"
                              " apellidos TEXT, nombre TEXT, registro BLOB);",
                              nullptr, nullptr, nullptr),
                 db);
        const Table table = Table::open(dbf, Table::Access::ReadOnly);
        sqlite3_stmt* insert = nullptr;
        sqliteOk(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        sqliteOk(sqlite3_prepare_v2(db, "INSERT INTO clientes VALUES(?,?,?,?,?,?)", -1, &insert, nullptr), db);
        table.forEach([&](const Record& r) {
            sqlite3_bind_int64(insert, 1, *r.integer("CODCLIENTE"));
            for (int column = 2; const char* name : {"DNI_NETO", "DNI_NETO2", "APELLIDOS", "NOMBRE"})
                sqlite3_bind_text(insert, column++, r.text(name).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 6, r.bytes().data(), int(r.bytes().size()), SQLITE_STATIC);
            sqliteOk(sqlite3_step(insert), db);
            sqlite3_reset(insert);
            return true;
        });
        sqlite3_finalize(insert);
        sqliteOk(
            sqlite3_exec(db,
                         "COMMIT; CREATE INDEX dni ON clientes(dni_neto); CREATE INDEX dni2 ON clientes(dni_neto2);"
                         "CREATE INDEX nombres ON clientes(apellidos, nombre); PRAGMA journal_mode=DELETE;",
                         nullptr, nullptr, nullptr),
            db);
        sqlite3_close(db);
    });
    return path;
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

void BM_SeekDniOnOpenTable(benchmark::State& state)
{
    const Table table = Table::open(clientesPath(), Table::Access::ReadOnly);
    std::mt19937 random(42);
    for (auto _ : state) {
        const auto record = table.seek("DNI_NETO", {sample::dniNeto(randomClient(random))});
        benchmark::DoNotOptimize(record->recordNumber());
    }
}
BENCHMARK(BM_SeekDniOnOpenTable)->Unit(benchmark::kMicrosecond);

// Reads the row found by the prepared statement: every column, as our seek reads the whole record.
void readRow(sqlite3_stmt* select)
{
    benchmark::DoNotOptimize(sqlite3_column_blob(select, 5));
    benchmark::DoNotOptimize(sqlite3_column_text(select, 3));
}

void BM_Sqlite_OpenSelectDniReadClose(benchmark::State& state)
{
    const std::string& path = sqlitePath();
    std::mt19937 random(42);
    for (auto _ : state) {
        const std::string dni = sample::dniNeto(randomClient(random));
        sqlite3* db = nullptr;
        sqliteOk(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
        sqlite3_stmt* select = nullptr;
        sqliteOk(sqlite3_prepare_v2(db, "SELECT * FROM clientes WHERE dni_neto=?", -1, &select, nullptr), db);
        sqlite3_bind_text(select, 1, dni.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(select) != SQLITE_ROW)
            state.SkipWithError("a client was not found");
        readRow(select);
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_Sqlite_OpenSelectDniReadClose)->Unit(benchmark::kMicrosecond);

void BM_Sqlite_SelectDniOnOpenDatabase(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqliteOk(sqlite3_open_v2(sqlitePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    sqlite3_stmt* select = nullptr;
    sqliteOk(sqlite3_prepare_v2(db, "SELECT * FROM clientes WHERE dni_neto=?", -1, &select, nullptr), db);
    std::mt19937 random(42);
    for (auto _ : state) {
        const std::string dni = sample::dniNeto(randomClient(random));
        sqlite3_bind_text(select, 1, dni.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(select) != SQLITE_ROW)
            state.SkipWithError("a client was not found");
        readRow(select);
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
}
BENCHMARK(BM_Sqlite_SelectDniOnOpenDatabase)->Unit(benchmark::kMicrosecond);

// A new client with the next code, in its own transaction, without waiting for the disk (as ours).
void BM_Sqlite_InsertClientWithCode(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqliteOk(sqlite3_open(sqlitePath().c_str(), &db), db);
    sqliteOk(sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* insert = nullptr;
    sqliteOk(sqlite3_prepare_v2(db, "INSERT INTO clientes SELECT coalesce(max(codcliente),0)+1,?,?,?,?,? FROM clientes",
                                -1, &insert, nullptr),
             db);
    const Table table = Table::open(clientesPath(), Table::Access::ReadOnly);
    std::int64_t i = 0;
    for (auto _ : state) {
        Record record = table.newRecord();
        sample::fillClient(record, rows() + ++i);
        const std::string dni = std::to_string(i) + "B";
        sqlite3_bind_text(insert, 1, dni.c_str(), -1, SQLITE_TRANSIENT);
        for (int column = 2; const char* name : {"DNI_NETO2", "APELLIDOS", "NOMBRE"})
            sqlite3_bind_text(insert, column++, record.text(name).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 5, record.bytes().data(), int(record.bytes().size()), SQLITE_STATIC);
        sqliteOk(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}
BENCHMARK(BM_Sqlite_InsertClientWithCode)->Unit(benchmark::kMicrosecond);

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
