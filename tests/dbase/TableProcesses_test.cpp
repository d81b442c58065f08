// Several real writer processes on one table: no code given twice, nothing lost, and a writer killed
// at any moment leaves a table that opens and that check (after reindex at worst) finds sound.
#include "DbfTestFiles.h"

#include "dbase/SampleClientes.h"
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

std::unique_ptr<QProcess> startWriter(const std::string& table, int count, const QString& name)
{
    auto p = std::make_unique<QProcess>();
    p->start(dbasetest::builtTool("dbase-writer"), {QString::fromStdString(table), QString::number(count), name});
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
    sample::createClientes(path, 10);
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

TEST(TableProcesses, KilledWriterLosesNothingCommitted)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("CLIENTES.DBF").toStdString();
    sample::createClientes(path, 10);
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
    Table t = Table::open(path);
    if (!t.check().empty())
        t.reindex();
    EXPECT_EQ(t.check(), std::vector<std::string>{});
    EXPECT_GE(t.recordCount(), 10 + all.size());
    for (const auto& [code, number] : all)
        expectFoundThroughEveryTag(t, code, number);
}

} // namespace
