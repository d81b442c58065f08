// The table tool run as users run it: its output, its exit status and its repairs.
#include "DbfTestFiles.h"

#include "dbase/SampleClientes.h"
#include "dbase/Table.h"

#include <QProcess>

using namespace dbase;

namespace {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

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
        Table t = Table::create(path.toStdString(), {{"TEXTO", 'C', 30, 0, 0}, {"NUM", 'N', 5, 0, 0}},
                                {{"NUM", "NUM", "", false, false}, {"TEXTO", "UPPER(TEXTO)", "", false, false}});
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

    const ToolRun found = tablas({"find", path, "num", "1"});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, "DELETED,TEXTO,NUM\n,otra,1\n");
    EXPECT_EQ(tablas({"find", path, "NUM", "3"}).status, 1);

    EXPECT_EQ(tablas({"dump", path}).out, "DELETED,TEXTO,NUM\n,\"Peña, \"\"la\"\"\",2\n,otra,1\n");
}

TEST(TablasTool, CheckReportsAStaleIndexAndReindexRepairsIt)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("CLIENTES.DBF").toStdString();
    sample::createClientes(path, 20);
    EXPECT_EQ(tablas({"check", QString::fromStdString(path)}).status, 0);
    {
        DbfFile raw = DbfFile::open(path, DbfFile::Access::ReadWrite);
        Record r(std::make_shared<RecordLayout>(raw.layout()), raw.readRecord(5), 5);
        r.setInteger("CODCLIENTE", 999);
        raw.writeRecords(5, r.bytes());
    }
    const ToolRun stale = tablas({"check", QString::fromStdString(path)});
    EXPECT_EQ(stale.status, 1);
    EXPECT_TRUE(has(stale.out, "problem")) << stale.out;
    EXPECT_EQ(tablas({"reindex", QString::fromStdString(path)}).status, 0);
    EXPECT_EQ(tablas({"check", QString::fromStdString(path)}).status, 0);
    EXPECT_TRUE(has(tablas({"find", QString::fromStdString(path), "CODIGO", "999"}).out, ",999,"));
}

TEST(TablasTool, ADamagedTableIsAnErrorNamingTheFile)
{
    QTemporaryDir dir;
    const std::string path = dbasetest::copySample(dir, "dbase-jdbfdriver/TEST.DBF");
    dbasetest::truncateBy(path, 40);
    const ToolRun run = tablas({"dump", QString::fromStdString(path)});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(has(run.err, path + ": the file is truncated")) << run.err;
    EXPECT_EQ(tablas({"nonsense"}).status, 2);
}

} // namespace
