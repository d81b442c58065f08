// The table facade: writes keep every tag in step, seeks and scans by tag, counters, check and reindex.
#include "DbfTestFiles.h"
#include "TestSupport.h"

#include "dbase/DbaseError.h"
#include "dbase/Table.h"

#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace dbase;

namespace {

// Each test gets its own temporary folder holding a freshly made CLIENTES.DBF of 50 records, so
// writes in one test never reach another.
class ClientesTable : public testing::Test {
protected:
    void SetUp() override
    {
        path_ = dir_.filePath("CLIENTES.DBF").toStdString();
        dbasetest::createClientes(path_, 50);
    }
    // Builds an unsaved record from the table's layout and fills the three columns the tests seek
    // by. Other columns keep what newRecord gives them, which the reopen check later reads back as
    // null for the birth date.
    Record client(const Table& t, const std::string& apellidos, const std::string& nombre, const std::string& dni)
    {
        Record r = t.newRecord();
        r.setText("APELLIDOS", apellidos);
        r.setText("NOMBRE", nombre);
        r.setText("DNI_NETO", dni);
        return r;
    }

    QTemporaryDir dir_;
    std::string path_;
};

TEST_F(ClientesTable, AppendsWithCounterAndFindsThroughEveryTag)
{
    Table t = Table::open(path_);
    Record r = client(t, "MUÑOZ PEÑA", "ÁNGEL", "12345678Z");
    r.setText("DNI_NETO2", "X1234567L");
    // The counter column CODCLIENTE takes one more than the highest CODIGO key, here 50 + 1 = 51,
    // and the call writes that number into r. The return value is the new record number, which
    // equals the code here but not in the sample-table test.
    const std::uint32_t number = t.appendWithCounter(r, "CODCLIENTE", "CODIGO");
    EXPECT_EQ(number, 51u);
    EXPECT_EQ(r.integer("CODCLIENTE"), 51);
    EXPECT_EQ(t.recordCount(), 51u);

    EXPECT_EQ(t.seek("CODIGO", {std::int64_t(51)})->recordNumber(), 51u);
    // Tag names are matched regardless of case, so "dni_neto" finds the DNI_NETO tag.
    EXPECT_EQ(t.seek("dni_neto", {std::string("12345678Z")})->text("NOMBRE"), "ÁNGEL");
    EXPECT_EQ(t.seek("DNI_NETO2", {std::string("X1234567L")})->recordNumber(), 51u);
    // The APELLIDOS tag is sought with two values, surname first and then name.
    EXPECT_EQ(t.seek("APELLIDOS", {std::string("MUÑOZ PEÑA"), std::string("ÁNGEL")})->recordNumber(), 51u);
    // Exact needs the whole key, so "12345678" misses "12345678Z". Soft stops at the first key not
    // below the search value, which is the appended record's.
    EXPECT_FALSE(t.seek("DNI_NETO", {std::string("12345678")}, SeekMode::Exact));
    EXPECT_EQ(t.seek("DNI_NETO", {std::string("12345678")}, SeekMode::Soft)->recordNumber(), 51u);
    // check returns a list of problems; an empty list means every tag agrees with the rows.
    EXPECT_TRUE(t.check().empty());

    // Reopened by another handle: the record is there, typed.
    const Table again = Table::open(path_, Table::Access::ReadOnly);
    // A second, read-only handle opened after the append sees the new row, so the append reached
    // the file itself.
    const Record back = again.read(51);
    EXPECT_EQ(back.text("APELLIDOS"), "MUÑOZ PEÑA");
    EXPECT_EQ(back.integer("CODCLIENTE"), 51);
    EXPECT_TRUE(back.isNull("FECHA_NACI"));
}

TEST_F(ClientesTable, ScansATagBothWaysInKeyOrder)
{
    const Table t = Table::open(path_, Table::Access::ReadOnly);
    TagCursor c = t.cursor("APELLIDOS");
    std::vector<std::string> forward;
    for (bool ok = c.first(); ok; ok = c.next())
        forward.push_back(c.record().bytes().substr(t.file().layout().field("APELLIDOS").offset, 100));
    EXPECT_EQ(forward.size(), 50u);
    EXPECT_TRUE(std::is_sorted(forward.begin(), forward.end()));
    std::vector<std::string> backward;
    for (bool ok = c.last(); ok; ok = c.previous())
        backward.push_back(c.record().bytes().substr(t.file().layout().field("APELLIDOS").offset, 100));
    // Walking the same cursor from last through previous must give exactly the forward list
    // reversed.
    EXPECT_TRUE(std::equal(forward.rbegin(), forward.rend(), backward.begin()));

    // A Soft seek on a one-letter prefix lands on the first surname at or after "M".
    ASSERT_TRUE(c.seek({std::string("M")}, SeekMode::Soft));
    EXPECT_GE(c.record().text("APELLIDOS"), "M");
    std::uint32_t natural = 0;
    // The callback returns false on the first row out of natural order. The count of 50 shows that
    // all rows were visited.
    t.forEach([&](const Record& r) { return ++natural == r.recordNumber(); });
    EXPECT_EQ(natural, 50u);
}

TEST_F(ClientesTable, UpdateDeleteAndRecallKeepTheTagsInStep)
{
    Table t = Table::open(path_);
    Record r = t.read(7);
    const std::string oldDni = r.text("DNI_NETO");
    r.setText("DNI_NETO", "99999999R");
    r.setText("APELLIDOS", "ZAPATA");
    // update rewrites the row and moves its keys in each tag: the old DNI key must vanish and the
    // new one must point at row 7.
    t.update(r);
    EXPECT_FALSE(t.seek("DNI_NETO", {oldDni}));
    EXPECT_EQ(t.seek("DNI_NETO", {std::string("99999999R")})->recordNumber(), 7u);
    TagCursor c = t.cursor("APELLIDOS");
    // The new surname sorts after the generated ones, so after the update row 7 must be the last
    // entry of the APELLIDOS tag.
    ASSERT_TRUE(c.last());
    EXPECT_EQ(c.recordNumber(), 7u);

    // Deleting only marks the row and recall clears the mark; the tags still pass check
    // afterwards.
    t.markDeleted(7);
    EXPECT_TRUE(t.read(7).deleted());
    t.recall(7);
    EXPECT_FALSE(t.read(7).deleted());
    EXPECT_TRUE(t.check().empty());
    // The table has 50 rows, so reading row 51 throws instead of returning an empty record.
    EXPECT_THROW(t.read(51), DbaseError);
}

TEST_F(ClientesTable, CheckFindsAStaleIndexAndReindexRepairsIt)
{
    {
        // A program that knows nothing of the index changes a key column behind its back.
        DbfFile raw = DbfFile::open(path_, DbfFile::Access::ReadWrite);
        // Wraps row 3's bytes in a Record over the raw file's own layout. setText then edits the
        // stored image, which writeRecords puts back without touching the index.
        Record r(std::make_shared<RecordLayout>(raw.layout()), raw.readRecord(3), 3);
        r.setText("DNI_NETO", "00000001R");
        raw.writeRecords(3, r.bytes());
    }
    Table t = Table::open(path_);
    // This handle is opened before the rebuild and must not keep using the old index file.
    Table other = Table::open(path_);
    // check reports row 3, whose key in the DNI_NETO tag no longer matches its changed DNI.
    EXPECT_FALSE(t.check().empty());
    t.reindex();
    EXPECT_TRUE(t.check().empty());
    // A handle opened before the rebuild follows the new index file, for reads and writes.
    EXPECT_EQ(other.seek("DNI_NETO", {std::string("00000001R")})->recordNumber(), 3u);
    Record r = other.newRecord();
    other.appendWithCounter(r, "CODCLIENTE", "CODIGO");
    // The row appended through the older handle is found by the handle that did the rebuild, so
    // both use the same new index.
    EXPECT_EQ(t.seek("CODIGO", {std::int64_t(51)})->recordNumber(), 51u);
    EXPECT_TRUE(t.check().empty());
}

TEST(Table, CreatesWithoutIndexAndRefusesUnknownTagsAndColumns)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("notas.dbf").toStdString();
    // An empty tag list creates the table with no index at all, and the header carries no
    // production-index flag.
    Table t = Table::create(path, {{"TEXTO", 'C', 20, 0, 0}}, {});
    EXPECT_FALSE(t.hasIndex());
    EXPECT_FALSE(t.file().hasProductionIndex());
    Record r = t.newRecord();
    // Column names are matched regardless of case.
    r.setText("texto", "hola");
    EXPECT_EQ(t.append(r), 1u);
    // With no index there is no tag to seek, so seeking throws. Setting an unknown column throws
    // too, rather than being ignored.
    EXPECT_THROW(t.seek("TEXTO", {std::string("hola")}), DbaseError);
    EXPECT_THROW(r.setText("OTRA", "x"), DbaseError);
    EXPECT_TRUE(t.check().empty());
}

TEST(Table, OpensTheDbaseSampleWithItsIndex)
{
    QTemporaryDir dir;
    // copySample copies the sample table into the temporary folder together with its TEST.MDX, as
    // the later test that removes that file shows.
    Table t = Table::open(dbasetest::copySample(dir, "dbase-jdbfdriver/TEST.DBF"));
    ASSERT_TRUE(t.hasIndex());
    EXPECT_EQ(t.tags().size(), 2u);
    EXPECT_EQ(t.seek("TEST2", {std::int64_t(20)})->text("TEST1"), "test2");
    EXPECT_TRUE(t.check().empty());
    Record r = t.newRecord();
    r.setText("TEST1", "test4");
    // Returns the new record number, 4, while the counter column gets 21, one past the key 20
    // sought above.
    EXPECT_EQ(t.appendWithCounter(r, "TEST2", "TEST2"), 4u);
    EXPECT_EQ(r.integer("TEST2"), 21);
    EXPECT_TRUE(t.check().empty());
}

// A row another program appended without touching the index: no code may be handed out, since the
// highest key would repeat one.
TEST_F(ClientesTable, AStaleIndexStopsNewCodesWithAMessage)
{
    {
        // Copies row 50's bytes as row 51 with code 51 and raises the header's record count, so no
        // tag has a key for the new row. Without the count write the table would still report 50
        // rows.
        DbfFile raw = DbfFile::open(path_, DbfFile::Access::ReadWrite);
        Record r(std::make_shared<RecordLayout>(raw.layout()), raw.readRecord(50), 51);
        r.setInteger("CODCLIENTE", 51);
        raw.writeAppendedRecords(51, r.bytes());
        raw.writeRecordCount(51, DbfFile::today());
    }
    Table t = Table::open(path_);
    // Opening does not fail on a stale index; staleIndex returns the reason as text, which is
    // printed if the check fails.
    EXPECT_NE(t.staleIndex().find("record 51 has no key in tag CODIGO"), std::string::npos) << t.staleIndex();
    Record r = t.newRecord();
    try {
        t.appendWithCounter(r, "CODCLIENTE", "CODIGO");
        ADD_FAILURE() << "a code was handed out from a stale index";
    } catch (const DbaseError& e) {
        EXPECT_NE(std::string(e.what()).find("no new code is given until the index is rebuilt"), std::string::npos)
            << e.what();
    }
    // The refused call added no row.
    EXPECT_EQ(t.recordCount(), 51u);
    t.reindex();
    // After reindex, row 51's key is in CODIGO, so the next code is 52 and the append lands as row
    // 52.
    EXPECT_EQ(t.appendWithCounter(r, "CODCLIENTE", "CODIGO"), 52u);
    EXPECT_EQ(r.integer("CODCLIENTE"), 52);
}

// Some writers leave a descriptor of length 0 after the columns, counted by the header length only.
TEST(Table, ReadsATableWithAJunkDescriptor)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("JUNK.DBF").toStdString();
    // Builds the whole file by hand: a 32-byte header, two 32-byte descriptors, the terminator,
    // one record (a blank deletion byte plus "hola " filling C(5)) and the end-of-file mark.
    QByteArray header(32, '\0');
    header[0] = 0x03;
    header[4] = 1;        // one record
    header[8] = char(97); // 32 + 2 descriptors + terminator
    header[10] = 6;       // deletion byte + C(5)
    QByteArray text(32, '\0'), junk(32, '\0');
    text.replace(0, 5, "TEXTO");
    text[11] = 'C';
    text[16] = 5;
    junk.replace(0, 4, "JUNK");
    // This descriptor has length 0 and must be skipped, leaving one column.
    junk[11] = '`';
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(header + text + junk + "\x0D" + " hola " + "\x1A");
    f.close();
    const Table t = Table::open(path, Table::Access::ReadOnly);
    ASSERT_EQ(t.fields().size(), 1u);
    EXPECT_EQ(t.read(1).text("TEXTO"), "hola");
}

TEST(Table, MissingProductionIndexIsReported)
{
    QTemporaryDir dir;
    const std::string path = dbasetest::copySample(dir, "dbase-jdbfdriver/TEST.DBF");
    QFile::remove(dir.filePath("TEST.MDX"));
    try {
        Table::open(path);
        FAIL();
    } catch (const DbaseError& e) {
        EXPECT_NE(std::string(e.what()).find("production index is missing"), std::string::npos) << e.what();
    }
}

TEST(Table, ReadsWritesAndIndexesACharacterColumnOf256Bytes)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("NOTAS.DBF").toStdString();
    // Ending the value with 'Z' means a cut at 255 bytes would show up as a wrong last character.
    const std::string larga = std::string(255, 'A') + "Z";
    {
        // The 256 bytes made as two columns, then described as the other engine writes such a column:
        // length byte 0, decimals 1.
        Table t =
            Table::create(path, {{"CODIGO", 'N', 5, 0, 0}, {"NOTA", 'C', 200, 0, 0}, {"RESTO", 'C', 56, 0, 0}}, {});
        for (int n = 1; n <= 2; ++n) {
            Record r = t.newRecord();
            r.setInteger("CODIGO", n);
            r.setText("NOTA", larga.substr(0, 200));
            r.setText("RESTO", larga.substr(200));
            t.append(r);
        }
    }
    // Offset 80 holds the second descriptor's length and decimals bytes (32 header + 32 first
    // descriptor + 16). Writing 0 and 1 there, read together as 1 × 256 + 0 = 256, makes NOTA a
    // 256-byte column.
    dbasetest::patchBytes(path, 32 + 32 + 16, QByteArray("\x00\x01", 2));
    // Offset 96 starts the third descriptor. Putting the terminator there drops RESTO, whose 56
    // bytes now fall inside NOTA.
    dbasetest::patchBytes(path, 32 + 64, QByteArray("\x0D", 1));
    // Each tag names a key expression; NOTA keys on only its first 30 characters.
    Table::rebuildIndex(path, {{"NOTA", "LEFT(NOTA,30)", "", false, false}, {"CODIGO", "CODIGO", "", false, false}});

    Table t = Table::open(path);
    ASSERT_EQ(t.fields().size(), 2u);
    EXPECT_EQ(t.fields()[1].length, 256);
    EXPECT_EQ(t.read(2).text("NOTA"), larga);
    Record cambiada = t.read(1);
    cambiada.setText("NOTA", std::string(256, 'B'));
    t.update(cambiada);
    Record nueva = t.newRecord();
    nueva.setInteger("CODIGO", 3);
    nueva.setText("NOTA", std::string(250, 'C') + "FINAL!");
    t.append(nueva);
    // 257 bytes exceed the 256-byte column and throw, leaving nueva as it was appended.
    EXPECT_THROW(nueva.setText("NOTA", std::string(257, 'D')), DbaseError);

    EXPECT_EQ(t.read(1).text("NOTA"), std::string(256, 'B'));
    EXPECT_EQ(t.read(3).text("NOTA").substr(250), "FINAL!");
    // With LEFT(NOTA,30) as key, thirty B's match row 1's all-B note exactly.
    EXPECT_EQ(t.seek("NOTA", {std::string(30, 'B')})->recordNumber(), 1u);
    EXPECT_EQ(t.seek("CODIGO", {std::int64_t(3)})->text("NOTA"), std::string(250, 'C') + "FINAL!");
    EXPECT_EQ(t.check(), std::vector<std::string>{});
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reads bytes 80 and 81 back: the writes above must leave the descriptor in the form the other
    // engine used.
    EXPECT_EQ(file.read(64 + 18).mid(64 + 16), QByteArray("\x00\x01", 2)) << "the column is described as it was";
}

// In a shared folder every station's files belong to the folder's group: the table, its index and
// an index rebuilt by either way keep it, whatever the group of the user who made them.
TEST(Table, FilesMadeInASharedFolderTakeItsGroup)
{
    QTemporaryDir dir;
    // Picks a group that differs from the process's own. chown with uid -1 changes only the
    // folder's group, which an ordinary user may be refused.
    const gid_t shared = ::getgid() == 65534 ? 100 : 65534;
    if (::chown(QFile::encodeName(dir.path()).constData(), uid_t(-1), shared) != 0)
        GTEST_SKIP() << "this user cannot give the folder another group";
    const std::string path = dir.filePath("T.DBF").toStdString();
    const std::vector<TagSpec> tags = {{"NOMBRE", "NOMBRE", "", false, false}};
    const auto groupOf = [&](const char* name) { return QFileInfo(dir.filePath(name)).groupId(); };
    {
        Table t = Table::create(path, {{"NOMBRE", 'C', 10, 0, 0}}, tags);
        Record r = t.newRecord();
        r.setText("NOMBRE", "ANA");
        t.append(r);
        EXPECT_EQ(groupOf("T.DBF"), shared);
        EXPECT_EQ(groupOf("T.MDX"), shared);
        // Hands the index back to the user's own group, so the reindex below has to set the
        // folder's group again rather than keep the file's.
        ASSERT_EQ(::chown(QFile::encodeName(dir.filePath("T.MDX")).constData(), uid_t(-1), ::getgid()), 0);
        t.reindex();
        EXPECT_EQ(groupOf("T.MDX"), shared);
    }
    ASSERT_EQ(::chown(QFile::encodeName(dir.filePath("T.MDX")).constData(), uid_t(-1), ::getgid()), 0);
    // The static rebuild, with no Table open, must restore the folder's group in the same way.
    Table::rebuildIndex(path, tags);
    EXPECT_EQ(groupOf("T.MDX"), shared);
}

// A table is client data: others get nothing, whatever the folder lets them do; the folder's group
// gets what the folder gives it, so the stations sharing a folder share its tables.
TEST(Table, NewTablesGiveTheirFolderGroupWhatTheFolderGivesItAndOthersNothing)
{
    const struct {
        mode_t folder;
        mode_t table;
    } cases[] = {{0700, 0600}, {0755, 0640}, {02770, 0660}, {0777, 0660}, {0707, 0600}};
    // A zero umask means the expected modes come from the library alone; the old mask is put back
    // after the loop.
    const mode_t umaskBefore = ::umask(0);
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        ASSERT_EQ(::chmod(folder.constData(), c.folder), 0);
        const std::string path = dir.filePath("T.DBF").toStdString();
        Table::create(path, {{"NOMBRE", 'C', 10, 0, 0}}, {{"NOMBRE", "NOMBRE", "", false, false}});
        for (const char* name : {"T.DBF", "T.MDX"}) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(name)).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.table) << name << " in a folder " << std::oct << c.folder;
        }
        // The read by another user is tried only when the folder lets others pass through it. Both
        // false and an empty answer pass.
        if (c.folder & 01) {
            EXPECT_NE(testsupport::otherUserCanRead(QString::fromStdString(path)), std::optional<bool>(true))
                << "another user read a table in a folder " << std::oct << c.folder;
        }
    }
    ::umask(umaskBefore);
}

} // namespace
