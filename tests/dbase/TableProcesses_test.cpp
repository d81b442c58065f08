// Several real writer processes on one table: no code given twice, nothing lost, and a writer killed
// at any moment leaves a table that opens and that the strict check finds sound.
#include "DbfTestFiles.h"

#include "dbase/Table.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>
#include <map>
#include <memory>
#include <set>

using namespace dbase;

namespace {

std::unique_ptr<QProcess> startWriter(const std::string& table, int count, const QString& name, bool changes = false)
{
    auto p = std::make_unique<QProcess>();
    QStringList args{QString::fromStdString(table), QString::number(count), name};
    if (changes)
        args << "changes";
    p->start(dbasetest::builtTool("dbase-writer"), args);
    EXPECT_TRUE(p->waitForStarted()) << p->errorString().toStdString();
    return p;
}

// The "<code> <record>" lines a writer printed: the appends it saw return.
std::map<std::int64_t, std::uint32_t> committed(QProcess& p)
{
    std::map<std::int64_t, std::uint32_t> codes;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            codes[parts[0].toLongLong()] = parts[1].toUInt();
    }
    return codes;
}

void expectFoundThroughEveryTag(const Table& t, std::int64_t code, std::uint32_t number)
{
    const auto byCode = t.seek("CODIGO", {code});
    ASSERT_TRUE(byCode) << code;
    EXPECT_EQ(byCode->recordNumber(), number);
    const Record r = t.read(number);
    EXPECT_EQ(t.seek("DNI_NETO", {r.text("DNI_NETO")})->recordNumber(), number);
    EXPECT_EQ(t.seek("DNI_NETO2", {r.text("DNI_NETO2")})->recordNumber(), number);
    // Same surname and name are shared by many clients: walk the equal keys.
    TagCursor c = t.cursor("APELLIDOS");
    bool found = false;
    for (bool ok = c.seek({r.text("APELLIDOS"), r.text("NOMBRE")}, SeekMode::Exact);
         ok && !found && c.record().text("APELLIDOS") == r.text("APELLIDOS"); ok = c.next())
        found = c.recordNumber() == number;
    EXPECT_TRUE(found) << code;
}

TEST(TableProcesses, FourWritersNeverShareACode)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("CLIENTES.DBF").toStdString();
    dbasetest::createClientes(path, 10);
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < 4; ++w)
        writers.push_back(startWriter(path, 500, QString("W%1").arg(w)));
    std::map<std::int64_t, std::uint32_t> all;
    for (auto& w : writers) {
        ASSERT_TRUE(w->waitForFinished(300000));
        ASSERT_EQ(w->exitCode(), 0) << w->readAllStandardError().toStdString();
        const auto codes = committed(*w);
        EXPECT_EQ(codes.size(), 500u);
        all.insert(codes.begin(), codes.end());
    }
    EXPECT_EQ(all.size(), 2000u);
    const Table t = Table::open(path, Table::Access::ReadOnly);
    EXPECT_EQ(t.recordCount(), 2010u);
    std::set<std::int64_t> stored;
    t.forEach([&](const Record& r) { return stored.insert(*r.integer("CODCLIENTE")).second; });
    EXPECT_EQ(stored.size(), 2010u);
    for (const auto& [code, number] : all)
        expectFoundThroughEveryTag(t, code, number);
    EXPECT_EQ(t.check(), std::vector<std::string>{});
}

// Two writers appending, renaming, deleting and recalling while this process looks rows up by
// document; each round both are killed at a random moment. Every lookup answers the row it asked
// for, and the next writer's open leaves a table the strict check finds sound, without a rebuild.
TEST(TableProcesses, KilledWritersOfChangesLeaveASoundTableAndReadersNeverAWrongRow)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("CLIENTES.DBF").toStdString();
    // The document tag leaves deleted rows out, so deletes and recalls move keys too.
    std::vector<TagSpec> tags = IndicesTablaClientes();
    tags[1].forExpression = ".NOT. DELETED()";
    {
        Table t = Table::create(path, CamposTablaClientes(), tags);
        for (int n = 1; n <= 300; ++n) {
            Record r = t.newRecord();
            sample::fillClient(r, n);
            t.append(r);
        }
    }
    std::map<std::int64_t, std::uint32_t> all;
    int wrongRows = 0, lookups = 0;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int w = 0; w < 2; ++w)
            writers.push_back(startWriter(path, 100000, QString("R%1W%2").arg(round).arg(w), true));
        for (auto& w : writers)
            ASSERT_TRUE(w->waitForReadyRead(60000));
        const Table reader = Table::open(path, Table::Access::ReadOnly);
        const auto until = std::chrono::steady_clock::now()
            + std::chrono::milliseconds(100 + QRandomGenerator::global()->bounded(400));
        while (std::chrono::steady_clock::now() < until) {
            const auto n = 1 + QRandomGenerator::global()->bounded(reader.recordCount());
            const std::string dni = reader.read(n).text("DNI_NETO");
            const auto found = reader.seek("DNI_NETO", {dni});
            ++lookups;
            if (found && found->text("DNI_NETO") != dni)
                ++wrongRows;
        }
        for (auto& w : writers) {
            ::kill(static_cast<pid_t>(w->processId()), SIGKILL);
            ASSERT_TRUE(w->waitForFinished(10000));
            const auto codes = committed(*w);
            all.insert(codes.begin(), codes.end());
        }
        const Table t = Table::open(path);
        EXPECT_EQ(t.check(), std::vector<std::string>{}) << "round " << round;
    }
    EXPECT_EQ(wrongRows, 0) << "of " << lookups << " lookups";
    const Table t = Table::open(path, Table::Access::ReadOnly);
    for (const auto& [code, number] : all)
        EXPECT_EQ(t.seek("CODIGO", {code})->recordNumber(), number);
}

TEST(TableProcesses, KilledWriterLosesNothingCommitted)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("CLIENTES.DBF").toStdString();
    dbasetest::createClientes(path, 10);
    std::map<std::int64_t, std::uint32_t> all;
    for (int round = 0; round < 6; ++round) {
        auto writer = startWriter(path, 100000, QString("K%1").arg(round));
        // Kill it mid-stream: after its first commit (a slow start must not make the round empty).
        ASSERT_TRUE(writer->waitForReadyRead(60000));
        QThread::msleep(QRandomGenerator::global()->bounded(250));
        ::kill(static_cast<pid_t>(writer->processId()), SIGKILL);
        ASSERT_TRUE(writer->waitForFinished(10000));
        const auto codes = committed(*writer);
        all.insert(codes.begin(), codes.end());
    }
    ASSERT_FALSE(all.empty());
    const Table t = Table::open(path); // a writer's open settles what the killed one left
    EXPECT_EQ(t.check(), std::vector<std::string>{});
    EXPECT_GE(t.recordCount(), 10 + all.size());
    for (const auto& [code, number] : all)
        expectFoundThroughEveryTag(t, code, number);
}

} // namespace
