// The table tool run as users run it: its output, its exit status and its repairs.
#include "DbfTestFiles.h"

#include "dbase/DbaseError.h"
#include "dbase/Table.h"

#include <QProcess>

#include <functional>

using namespace dbase;

namespace {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the built tool with these arguments and waits up to 60 seconds. A timeout fails the current
// test, but the function still returns whatever exit code and output QProcess holds.
ToolRun tablas(const QStringList& args)
{
    QProcess p;
    p.start(dbasetest::builtTool("velmora-tablas"), args);
    EXPECT_TRUE(p.waitForFinished(60000)) << p.errorString().toStdString();
    return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(TablasTool, InfoFindAndDumpShowTheTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("NOTAS.DBF");
    {
        // The table lives in its own scope so it is closed before the tool opens the files. It has
        // two tags: NUM on the numeric field and TEXTO on UPPER(TEXTO), and info must print that
        // expression.
        Table t = Table::create(path.toStdString(), {{"TEXTO", 'C', 30, 0, 0}, {"NUM", 'N', 5, 0, 0}},
                                {{"NUM", "NUM", "", false, false}, {"TEXTO", "UPPER(TEXTO)", "", false, false}});
        // The first text holds a comma and double quotes. So dump must quote the field and double
        // the inner quotes: Peña, "la" becomes "Peña, ""la""".
        for (const auto& [text, number] : {std::pair{"Peña, \"la\"", 2}, std::pair{"otra", 1}}) {
            Record r = t.newRecord();
            r.setText("TEXTO", text);
            r.setInteger("NUM", number);
            t.append(r);
        }
    }
    const ToolRun info = tablas({"info", path});
    EXPECT_EQ(info.status, 0) << info.err;
    for (const char* part : {"Records: 2", "cp1252 (language driver id 0x57)", "TEXTO       C  30", "UPPER(TEXTO)"})
        EXPECT_TRUE(has(info.out, part)) << part << "\n" << info.out;

    // The lowercase tag name "num" is accepted. Output is CSV with a DELETED column that stays
    // empty for live rows. A key with no match, NUM 3, gives exit status 1.
    const ToolRun found = tablas({"find", path, "num", "1"});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, "DELETED,TEXTO,NUM\n,otra,1\n");
    EXPECT_EQ(tablas({"find", path, "NUM", "3"}).status, 1);

    // Rows come out in record order, NUM 2 before NUM 1, not in key order.
    EXPECT_EQ(tablas({"dump", path}).out, "DELETED,TEXTO,NUM\n,\"Peña, \"\"la\"\"\",2\n,otra,1\n");
}

TEST(TablasTool, CheckReportsAStaleIndexAndReindexRepairsIt)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("CLIENTES.DBF").toStdString();
    dbasetest::createClientes(path, 20);
    EXPECT_EQ(tablas({"check", QString::fromStdString(path)}).status, 0);
    {
        // Record 5 is rewritten through the raw DbfFile, which leaves the index untouched, so the
        // index still holds the row's old key.
        DbfFile raw = DbfFile::open(path, DbfFile::Access::ReadWrite);
        // The Record wraps record 5's raw bytes with a layout taken from the file, so setInteger
        // edits the stored bytes and bytes() writes them back unchanged apart from that field.
        Record r(std::make_shared<RecordLayout>(raw.layout()), raw.readRecord(5), 5);
        r.setInteger("CODCLIENTE", 999);
        raw.writeRecords(5, r.bytes());
    }
    const ToolRun stale = tablas({"check", QString::fromStdString(path)});
    // check must exit 1 and name a problem. After reindex it exits 0, and find reaches the changed
    // row under its new key 999.
    EXPECT_EQ(stale.status, 1);
    EXPECT_TRUE(has(stale.out, "problem")) << stale.out;
    EXPECT_EQ(tablas({"reindex", QString::fromStdString(path)}).status, 0);
    EXPECT_EQ(tablas({"check", QString::fromStdString(path)}).status, 0);
    EXPECT_TRUE(has(tablas({"find", QString::fromStdString(path), "CODIGO", "999"}).out, ",999,"));
}

// A lost or damaged production index: the tool rebuilds it from what it knows of the table.
TEST(TablasTool, ReindexRebuildsAMissingOrDamagedIndex)
{
    // Each case gives a trace name, the table file, a function that damages its index, and the
    // word the reindex report must end with after "rebuilt from its".
    const struct {
        const char* name;
        const char* table;
        std::function<void(const QTemporaryDir&)> damage;
        const char* from;
    } cases[] = {
        {"a client table without its index", "CLIENTES.DBF",
         [](const QTemporaryDir& dir) { QFile::remove(dir.filePath("CLIENTES.MDX")); }, "registered structure"},
        {"a client table whose index header is garbage", "CLIENTES.DBF",
         [](const QTemporaryDir& dir) { dbasetest::patchBytes(dir.filePath("CLIENTES.MDX").toStdString(), 0, "xxxx"); },
         "registered structure"},
        {"a foreign table whose tag has an unknown key type", "NOTAS.DBF",
         [](const QTemporaryDir& dir) {
             const std::string mdx = dir.filePath("NOTAS.MDX").toStdString();
             QFile f(QString::fromStdString(mdx));
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             const QByteArray bytes = f.readAll();
             // Bytes 544 and 545 are read as a little-endian page number, then byte 9 of that
             // 512-byte page becomes 'Z'. For example, bytes 0x03 0x00 give page 3, so offset 3 *
             // 512 + 9 = 1545 is patched.
             const auto page = quint32(quint8(bytes[544])) | quint32(quint8(bytes[545])) << 8;
             dbasetest::patchBytes(mdx, qint64(page) * 512 + 9, "Z");
         },
         "index"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string path = dir.filePath(c.table).toStdString();
        // The CLIENTES cases use the helper's table with 30 rows. The NOTAS case builds a one-row,
        // one-tag table holding a non-ASCII text.
        if (std::string(c.table) == "CLIENTES.DBF") {
            dbasetest::createClientes(path, 30);
        } else {
            Table t = Table::create(path, {{"TEXTO", 'C', 30, 0, 0}}, {{"TEXTO", "UPPER(TEXTO)", "", false, false}});
            Record r = t.newRecord();
            r.setText("TEXTO", "peña");
            t.append(r);
        }
        c.damage(dir);
        // check must fail before reindex, so every damage is shown to matter.
        EXPECT_NE(tablas({"check", QString::fromStdString(path)}).status, 0);
        const ToolRun rebuilt = tablas({"reindex", QString::fromStdString(path)});
        EXPECT_EQ(rebuilt.status, 0) << rebuilt.err;
        EXPECT_TRUE(has(rebuilt.out, std::string("rebuilt from its ") + c.from)) << rebuilt.out;
        const ToolRun check = tablas({"check", QString::fromStdString(path)});
        EXPECT_EQ(check.status, 0) << check.out;
    }
}

// One tag the engine cannot evaluate: the table still shows, reads and seeks on its other tags.
TEST(TablasTool, ATagThatCannotBeEvaluatedLeavesTheTableReadable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("NOTAS.DBF");
    {
        Table t = Table::create(path.toStdString(), {{"TEXTO", 'C', 30, 0, 0}, {"NUM", 'N', 5, 0, 0}},
                                {{"NUM", "NUM", "", false, false}, {"TEXTO", "UPPER(TEXTO)", "", false, false}});
        Record r = t.newRecord();
        r.setText("TEXTO", "uno");
        r.setInteger("NUM", 1);
        t.append(r);
    }
    const std::string mdx = dir.filePath("NOTAS.MDX").toStdString();
    QFile f(QString::fromStdString(mdx));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The expression's first occurrence in the raw index must exist past offset 0. CHAOS(TEXTO)
    // has the same 12 characters as UPPER(TEXTO), so no other byte moves.
    const qint64 at = f.readAll().indexOf("UPPER(TEXTO)");
    f.close();
    ASSERT_GT(at, 0);
    dbasetest::patchBytes(mdx, at, "CHAOS(TEXTO)");

    const ToolRun info = tablas({"info", path});
    EXPECT_EQ(info.status, 0) << info.err;
    // info still exits 0 and reports the unusable tag with its expression.
    EXPECT_TRUE(has(info.out, "Cannot be used: tag TEXTO (expression \"CHAOS(TEXTO)\")")) << info.out;
    EXPECT_EQ(tablas({"dump", path}).out, "DELETED,TEXTO,NUM\n,uno,1\n");
    EXPECT_EQ(tablas({"find", path, "NUM", "1"}).status, 0);
    const ToolRun onIt = tablas({"find", path, "TEXTO", "UNO"});
    // Only a find on the broken tag fails: exit 1, with the expression named on stderr.
    EXPECT_EQ(onIt.status, 1);
    EXPECT_TRUE(has(onIt.err, "CHAOS(TEXTO)")) << onIt.err;

    Table t = Table::open(path.toStdString());
    EXPECT_EQ(t.seek("NUM", {std::int64_t(1)})->text("TEXTO"), "uno");
    // An append must throw, because the new row could not get its key in tag TEXTO. The record
    // count staying at 1 shows the failed append added no row.
    try {
        t.append(t.newRecord());
        ADD_FAILURE() << "a row went in without its key in tag TEXTO";
    } catch (const DbaseError& e) {
        EXPECT_TRUE(has(e.what(), "can be read but not changed: tag TEXTO (expression \"CHAOS(TEXTO)\")")) << e.what();
    }
    EXPECT_EQ(t.recordCount(), 1u);
}

TEST(TablasTool, ADamagedTableIsAnErrorNamingTheFile)
{
    QTemporaryDir dir;
    const std::string path = dbasetest::copySample(dir, "dbase-jdbfdriver/TEST.DBF");
    // The sample copy is cut short, and dump must exit 1 with an error that starts with the file's
    // path.
    dbasetest::truncateBy(path, 40);
    const ToolRun run = tablas({"dump", QString::fromStdString(path)});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(has(run.err, path + ": the file is truncated")) << run.err;
    // An unknown command exits 2, apart from the status 1 of a data error.
    EXPECT_EQ(tablas({"nonsense"}).status, 2);
}

} // namespace
