// Reading real sample tables of every level, writing tables an independent reader accepts, and
// clear refusals of damaged files.
#include "DbfTestFiles.h"

#include "dbase/DbaseError.h"
#include "dbase/DbfFile.h"
#include "dbase/Record.h"

#include <QFile>
#include <QProcess>

using namespace dbase;

namespace {

// Pairs the raw bytes of one record, numbered from 1, with a copy of the file's layout so that
// typed getters can be used.
Record recordOf(const DbfFile& file, std::uint32_t number)
{
    return Record(std::make_shared<RecordLayout>(file.layout()), file.readRecord(number), number);
}

// A sample file with the level and code-page name its header must give.
struct BdeSample {
    const char* file;
    int level;
    const char* codePage;
};

class BdeSamples : public testing::TestWithParam<BdeSample> {};

TEST_P(BdeSamples, ReadsHeaderColumnsAndTypedValues)
{
    QTemporaryDir dir;
    // Each run reads a fresh copy placed in a temporary directory.
    const DbfFile file = DbfFile::open(dbasetest::copySample(dir, GetParam().file), DbfFile::Access::ReadOnly);
    EXPECT_EQ(file.level(), GetParam().level);
    EXPECT_STREQ(file.layout().codePage.name(), GetParam().codePage);
    EXPECT_EQ(file.recordCount(), 4u);
    EXPECT_EQ(file.lastUpdate().year, 2016);

    const Record first = recordOf(file, 1);
    EXPECT_FALSE(first.deleted());
    EXPECT_EQ(first.text("c10"), "AAA");
    EXPECT_EQ(first.date("D"), (Date{2015, 1, 1}));
    EXPECT_EQ(first.logical("L"), true);
    EXPECT_EQ(first.integer("I"), 111);
    EXPECT_EQ(first.integer("N5"), 1111);
    EXPECT_DOUBLE_EQ(*first.number("N10"), 11111.11);
    const Record fourth = recordOf(file, 4);
    EXPECT_EQ(fourth.dateText("D"), "20150424");
    EXPECT_EQ(fourth.logical("L"), false);
    EXPECT_EQ(fourth.integer("I"), 444);
    EXPECT_TRUE(fourth.isNull("B")); // no memo block
}

// Two level-3 samples that differ in code page, and one level-7 sample.
INSTANTIATE_TEST_SUITE_P(Levels, BdeSamples,
                         testing::Values(BdeSample{"bde-ndbfreaderex/BDE_TEST_3_512.dbf", 3, "cp1252"},
                                         BdeSample{"bde-ndbfreaderex/BDE_TEST_4_512.dbf", 3, "cp852"},
                                         BdeSample{"bde-ndbfreaderex/BDE_TEST_7_2048.dbf", 7, "cp852"}));

TEST(DbfFile, ReadsDbaseSampleWithoutEndMarker)
{
    QTemporaryDir dir;
    const DbfFile file =
        DbfFile::open(dbasetest::copySample(dir, "dbase-jdbfdriver/TEST.DBF"), DbfFile::Access::ReadOnly);
    EXPECT_TRUE(file.hasProductionIndex());
    EXPECT_STREQ(file.layout().codePage.name(), "cp437");
    // All three records are read even though the file has no end marker.
    ASSERT_EQ(file.recordCount(), 3u);
    EXPECT_EQ(recordOf(file, 1).text("TEST1"), "test1");
    EXPECT_EQ(recordOf(file, 3).integer("test2"), 15);
}

TEST(DbfFile, CreatedTableIsReadByAnIndependentReader)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("NUEVA.DBF").toStdString();
    {
        // Five columns: text, integer, two-decimal number, date and logical.
        DbfFile file = DbfFile::create(path,
                                       {{"NOMBRE", 'C', 20, 0, 0},
                                        {"CODIGO", 'N', 10, 0, 0},
                                        {"IMPORTE", 'N', 12, 2, 0},
                                        {"FECHA", 'D', 8, 0, 0},
                                        {"ACTIVO", 'L', 1, 0, 0}},
                                       false, CodePage::windows1252());
        Record r(std::make_shared<RecordLayout>(file.layout()));
        r.setText("NOMBRE", "Muñoz Peña");
        r.setInteger("CODIGO", 42);
        r.setNumber("IMPORTE", -1234.5);
        r.setDate("FECHA", {1999, 12, 31});
        r.setLogical("ACTIVO", true);
        // The same record object is written as record 1 and then, with a changed name and a null
        // amount, as record 2; so row 2 keeps 42, the date and true.
        file.writeAppendedRecords(1, r.bytes());
        r.setText("NOMBRE", "Ángel");
        r.setNull("IMPORTE");
        file.writeAppendedRecords(2, r.bytes());
        // The header count is written after both records, with today's date.
        file.writeRecordCount(2, DbfFile::today());
    }
    QProcess python;
    // The dbf module for Python prints each row's fields joined by "|"; a failure to run it fails
    // the exit-code check.
    python.start("/usr/bin/python3",
                 {"-c",
                  "import dbf,sys\n"
                  "t=dbf.Table(sys.argv[1]); t.open()\n"
                  "for r in t: print('|'.join(str(r[n]).strip() for n in t.field_names))\n",
                  QString::fromStdString(path)});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // The null amount reads back as None, and the accented names survive the windows-1252 code
    // page.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).toStdString(),
              "Muñoz Peña|42|-1234.5|1999-12-31|True\nÁngel|42|None|1999-12-31|True\n");
    QFile written(QString::fromStdString(path));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The last byte of the file must be 0x1A.
    EXPECT_EQ(written.readAll().back(), '\x1A');
}

TEST(DbfFile, CreateRefusesBadColumnsAndExistingFiles)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("T.DBF").toStdString();
    // The cases are no columns, a name that is too long, zero width, type M, four decimals in a
    // width of five, and two names differing only in case.
    const std::vector<std::vector<Field>> bad = {
        {},
        {{"NOMBRE_DEMASIADO_LARGO", 'C', 10, 0, 0}},
        {{"A", 'C', 0, 0, 0}},
        {{"A", 'M', 10, 0, 0}},
        {{"A", 'N', 5, 4, 0}},
        {{"A", 'C', 5, 0, 0}, {"a", 'N', 5, 0, 0}},
    };
    for (const auto& fields : bad)
        EXPECT_THROW(DbfFile::create(path, fields, false, CodePage::windows1252()), DbaseError) << fields.size();
    DbfFile::create(path, {{"A", 'C', 5, 0, 0}}, false, CodePage::windows1252());
    // A second create on a path that already exists is refused.
    EXPECT_THROW(DbfFile::create(path, {{"A", 'C', 5, 0, 0}}, false, CodePage::windows1252()), DbaseError);
}

struct Damage {
    const char* name;
    void (*apply)(const std::string& path);
    const char* reason;
};

TEST(DbfFile, DamagedFilesGiveClearErrors)
{
    // Each case damages the sample in one way and names the text its error must contain.
    const Damage damages[] = {
        {"truncated", [](const std::string& p) { dbasetest::truncateBy(p, 30); }, "truncated"},
        {"record length", [](const std::string& p) { dbasetest::patchBytes(p, 10, QByteArray("\x3e\x00", 2)); },
         "record length 62"},
        {"version", [](const std::string& p) { dbasetest::patchBytes(p, 0, QByteArray("\x30", 1)); },
         "not a dBase table"},
        {"header length", [](const std::string& p) { dbasetest::patchBytes(p, 8, QByteArray("\xff\x7f", 2)); },
         "header length"},
        {"no column end", [](const std::string& p) { dbasetest::patchBytes(p, 96, "A"); }, "no end marker"},
        {"too short", [](const std::string& p) { dbasetest::truncateBy(p, 270); }, "too short"},
        {"language driver", [](const std::string& p) { dbasetest::patchBytes(p, 29, QByteArray("\x7e", 1)); },
         "language driver id 0x7E"},
    };
    for (const Damage& damage : damages) {
        // A fresh copy for each case, so that damage never accumulates.
        QTemporaryDir dir;
        const std::string path = dbasetest::copySample(dir, "dbase-jdbfdriver/TEST.DBF");
        damage.apply(path);
        try {
            DbfFile::open(path, DbfFile::Access::ReadOnly);
            ADD_FAILURE() << damage.name << ": opened";
        } catch (const DbaseError& e) {
            // The error must carry the path of the file it refers to.
            EXPECT_EQ(e.file(), path) << damage.name;
            EXPECT_NE(std::string(e.what()).find(damage.reason), std::string::npos) << damage.name << ": " << e.what();
        }
    }
}

TEST(DbfFile, ReadOnlyTableRefusesWrites)
{
    QTemporaryDir dir;
    DbfFile file = DbfFile::open(dbasetest::copySample(dir, "dbase-jdbfdriver/TEST.DBF"), DbfFile::Access::ReadOnly);
    // A write on a table opened read-only throws instead of changing the file.
    EXPECT_THROW(file.writeDeletionFlag(1, DbfFile::kDeleted), DbaseError);
}

} // namespace
