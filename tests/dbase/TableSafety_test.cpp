// Changes of records that stop half-way (a failed write at any point), unique tags after their key
// holder goes, exact separators after removals, and lookups that check what the index tells them,
// read again what another writer had half written, and see what another handle changed, split or
// rebuilt.
#include "DbfTestFiles.h"
#include "FaultyEnvironment.h"

#include "dbase/DbaseError.h"
#include "dbase/Table.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

using namespace dbase;

namespace {

const std::vector<Field> kFields = {
    {"CODIGO", 'N', 10, 0, 0},
    {"NOMBRE", 'C', 20, 0, 0},
    {"DNI", 'C', 12, 0, 0},
};
const std::vector<TagSpec> kTags = {
    {"CODIGO", "CODIGO", "", false, false},
    {"DNI_VIVO", "DNI", ".NOT. DELETED()", false, false},
    {"DNI_UNICO", "DNI", "", true, false},
    {"NOMBRE", "UPPER(NOMBRE)", "", false, false},
};
constexpr int kRows = 600; // two levels in every tag

std::string dniOf(int n)
{
    return std::to_string(10000000 + n * 7919 % 100000) + "D";
}

class SafetyTable : public testing::Test {
protected:
    void SetUp() override
    {
        path_ = dir_.filePath("T.DBF").toStdString();
        Table t = Table::create(path_, kFields, kTags);
        for (int n = 1; n <= kRows; ++n)
            t.append(row(t, n, "N" + std::to_string(n % 97), dniOf(n)));
    }
    static Record row(const Table& t, int code, const std::string& name, const std::string& dni)
    {
        Record r = t.newRecord();
        r.setInteger("CODIGO", code);
        r.setText("NOMBRE", name);
        r.setText("DNI", dni);
        return r;
    }
    // Every live row is found by its own key in each tag, and the strict check passes.
    static void expectSound(const Table& t) { EXPECT_EQ(t.check(), std::vector<std::string>{}); }

    QTemporaryDir dir_;
    std::string path_;
};

struct FailedChange {
    const char* name;
    bool diskStaysFull;
    std::function<void(Table&)> change;
    // What record 7 may be afterwards: as it was, or as it became.
    std::function<bool(const Record&)> before, after;
};

TEST_F(SafetyTable, AChangeStoppedAtAnyWriteLeavesTheRowAsItWasOrBecame)
{
    const auto renamed = [](Table& t) {
        Record r = t.read(7);
        r.setText("DNI", "99999999R");
        r.setText("NOMBRE", "zapata");
        t.update(r);
    };
    const auto hasDni = [](const char* dni) { return [dni](const Record& r) { return r.text("DNI") == dni; }; };
    const std::string dni7 = dniOf(7);
    const std::vector<FailedChange> cases = {
        {"update, one write fails", false, renamed, hasDni(dni7.c_str()), hasDni("99999999R")},
        {"update, disk full", true, renamed, hasDni(dni7.c_str()), hasDni("99999999R")},
        {"delete, disk full", true, [](Table& t) { t.markDeleted(7); }, [](const Record& r) { return !r.deleted(); },
         [](const Record& r) { return r.deleted(); }},
        {"recall, one write fails", false, [](Table& t) { t.recall(7); }, [](const Record& r) { return r.deleted(); },
         [](const Record& r) { return !r.deleted(); }},
    };
    for (const FailedChange& c : cases) {
        bool completed = false;
        for (int failing = 1; !completed; ++failing) {
            SCOPED_TRACE(std::string(c.name) + ", write " + std::to_string(failing));
            // A fresh copy of the table for every failing write.
            QTemporaryDir work;
            for (const char* name : {"T.DBF", "T.MDX"})
                ASSERT_TRUE(QFile::copy(dir_.filePath(name), work.filePath(name)));
            const std::string path = work.filePath("T.DBF").toStdString();
            if (std::string(c.name).starts_with("recall")) {
                Table t = Table::open(path);
                t.markDeleted(7);
            }
            dbasetest::FaultyEnvironment faulty;
            faulty.failWrite = failing;
            faulty.failLaterWrites = c.diskStaysFull;
            {
                Table t = Table::open(path);
                const Environment::Override use(faulty);
                try {
                    c.change(t);
                    completed = faulty.writes < failing;
                } catch (const DbaseError& e) {
                    EXPECT_NE(std::string(e.what()).find("No space left"), std::string::npos) << e.what();
                }
            }
            const Table t = Table::open(path); // the next writer settles what was left
            const Record r = t.read(7);
            EXPECT_TRUE(c.before(r) || c.after(r));
            expectSound(t);
            if (completed) {
                EXPECT_TRUE(c.after(r));
            }
        }
    }
}

TEST_F(SafetyTable, AUniqueTagListsTheNextRecordWhenTheHolderOfAKeyGoes)
{
    Table t = Table::open(path_);
    const std::string dni = dniOf(5);
    Record copy = t.read(5);
    const std::uint32_t second = t.append(copy);
    Record third = t.read(5);
    const std::uint32_t last = t.append(third);
    EXPECT_EQ(t.seek("DNI_UNICO", {dni})->recordNumber(), 5u);

    t.markDeleted(5); // the unique tag has no FOR: a deleted record keeps its key
    EXPECT_EQ(t.seek("DNI_UNICO", {dni})->recordNumber(), 5u);
    Record moved = t.read(5);
    moved.setText("DNI", "00000000T");
    t.update(moved);
    EXPECT_EQ(t.seek("DNI_UNICO", {dni})->recordNumber(), second);
    expectSound(t);

    // An earlier record taking the key takes the tag's entry too.
    Record back = t.read(5);
    back.setText("DNI", dni);
    t.update(back);
    EXPECT_EQ(t.seek("DNI_UNICO", {dni})->recordNumber(), 5u);
    Record other = t.read(second);
    other.setText("DNI", "00000001R");
    t.update(other);
    Record gone = t.read(5);
    gone.setText("DNI", "00000002W");
    t.update(gone);
    EXPECT_EQ(t.seek("DNI_UNICO", {dni})->recordNumber(), last);
    expectSound(t);
}

TEST_F(SafetyTable, RemovalsKeepEveryParentKeyTheHighestOfItsChild)
{
    Table t = Table::open(path_);
    // Deleting takes keys out of DNI_VIVO, renaming moves them in the others: leaves lose their
    // highest keys and empty out.
    for (int n = 1; n <= kRows; n += 2) {
        t.markDeleted(std::uint32_t(n));
        if (n % 3 == 0) {
            Record r = t.read(std::uint32_t(n + 1));
            r.setText("DNI", "0" + r.text("DNI").substr(1));
            r.setText("NOMBRE", "A");
            t.update(r);
        }
    }
    expectSound(t);
    for (int n = 1; n <= kRows; n += 4)
        t.recall(std::uint32_t(n));
    expectSound(t);
}

TEST_F(SafetyTable, CheckIsAsStrictAsTheFormat)
{
    // A parent key above the highest key of its child: readers cope, but the format says equal.
    {
        Table t = Table::open(path_);
        ASSERT_EQ(t.check(), std::vector<std::string>{});
    }
    const std::string mdx = dir_.filePath("T.MDX").toStdString();
    QFile f(QString::fromStdString(mdx));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // The CODIGO tag's root (its header's first four bytes) is an interior node: raise its first key.
    const auto u32 = [&](qsizetype at) {
        return quint32(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8 | quint8(bytes[at + 2]) << 16
                       | quint32(quint8(bytes[at + 3])) << 24);
    };
    const qsizetype header = qsizetype(u32(544)) * 512;
    const qsizetype root = qsizetype(u32(header)) * 512;
    ASSERT_GT(u32(root), 0u);
    const QByteArray raised = QByteArray::fromHex("3609190000000000000000"); // just below the next key
    bytes.replace(root + 12 + 1, raised.size(), raised);
    f.seek(0);
    f.write(bytes);
    f.close();
    const Table t = Table::open(path_, Table::Access::ReadOnly);
    const auto problems = t.check();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("is not the highest key of its child"), std::string::npos) << problems[0];
}

TEST_F(SafetyTable, LookupsPassOverEntriesTheirRecordsDoNotGive)
{
    const std::string dni = dniOf(9);
    {
        // A writer died after adding the new key of record 9 and writing the record, before the
        // old key went: the tags list the record under both.
        Table t = Table::open(path_);
        Record r = t.read(9);
        r.setText("DNI", "11111111H");
        ChangeJournal journal(dir_.filePath("T.JNL").toStdString(), 0600);
        journal.begin({9, t.read(9).bytes(), r.bytes()});
    }
    {
        DbfFile raw = DbfFile::open(path_, DbfFile::Access::ReadWrite);
        std::string bytes = raw.readRecord(9);
        bytes.replace(31, 12, "11111111H   ");
        raw.writeRecords(9, bytes);
    }
    const Table reader = Table::open(path_, Table::Access::ReadOnly);
    EXPECT_FALSE(reader.seek("DNI_VIVO", {dni})) << "the old key names a record that no longer gives it";
    EXPECT_FALSE(reader.check().empty());
    const Table writer = Table::open(path_); // settles the change left in the journal
    EXPECT_EQ(writer.check(), std::vector<std::string>{});
    EXPECT_EQ(writer.seek("DNI_VIVO", {std::string("11111111H")})->recordNumber(), 9u);
}

TEST_F(SafetyTable, AKeyPastTheRecordCountIsNotFound)
{
    const std::string dni = "22222222J";
    {
        Table t = Table::open(path_);
        t.append(row(t, 9999, "LAST", dni));
    }
    // An append killed before it counted its record: the count goes back by one.
    dbasetest::patchBytes(path_, 4, QByteArray::fromHex("58020000")); // 600
    {
        const Table reader = Table::open(path_, Table::Access::ReadOnly);
        ASSERT_EQ(reader.recordCount(), 600u);
        EXPECT_FALSE(reader.seek("DNI_VIVO", {dni}));
        EXPECT_FALSE(reader.seek("CODIGO", {std::int64_t(9999)}));
    }
    const Table writer = Table::open(path_); // takes the dead append's keys out
    EXPECT_EQ(writer.check(), std::vector<std::string>{});
}

// Reads as a write of another program in progress shows them: the next `torn` reads of the chosen
// part of a file come back partly changed.
class TornReads : public Environment {
public:
    using Which = std::function<bool(std::uint64_t offset, std::size_t size)>;
    TornReads(std::string fileEnding, Which which, std::function<void(char*)> tear, int torn)
            : torn(torn), fileEnding_(std::move(fileEnding)), which_(std::move(which)), tear_(std::move(tear))
    {
    }
    int torn; // reads still to tear

    ssize_t readAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) override
    {
        const ssize_t got = Environment::readAt(fd, buffer, size, offset);
        if (torn > 0 && got == ssize_t(size) && which_(offset, size)
            && std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)).string().ends_with(fileEnding_)) {
            --torn;
            tear_(static_cast<char*>(buffer));
        }
        return got;
    }

private:
    std::string fileEnding_;
    Which which_;
    std::function<void(char*)> tear_;
};

TEST_F(SafetyTable, AReadTornByAnotherWriterIsReadAgain)
{
    const Table reader = Table::open(path_, Table::Access::ReadOnly);
    const std::uint32_t target = 7;
    const std::string stored = reader.read(target).bytes();
    const std::uint64_t recordAt = reader.file().headerLength() + std::uint64_t(target - 1) * stored.size();
    const std::size_t dniAt = reader.file().layout().field("DNI").offset;
    struct Case {
        const char* what;
        const char* file;
        TornReads::Which which;
        std::function<void(char*)> tear;
    };
    const std::vector<Case> cases = {
        {"a node or tag header", ".MDX",
         [](std::uint64_t offset, std::size_t size) { return offset >= 2048 && size == 1024; },
         [](char* block) { std::memset(block, 0xFF, 4); }},
        {"the record", ".DBF",
         [&](std::uint64_t offset, std::size_t size) { return offset == recordAt && size == stored.size(); },
         [&](char* record) { std::memcpy(record + dniAt, "99999999R   ", 12); }},
    };
    for (const Case& c : cases) {
        for (int torn = 1; torn <= 3; ++torn) {
            TornReads torning(c.file, c.which, c.tear, torn);
            const Environment::Override use(torning);
            const auto found = reader.seek("DNI_VIVO", {dniOf(int(target))});
            ASSERT_TRUE(found) << c.what << " torn " << torn << " times";
            EXPECT_EQ(found->bytes(), stored) << c.what;
            EXPECT_EQ(torning.torn, 0) << c.what << ": every torn read was met";
        }
    }
}

TEST_F(SafetyTable, LookupsSeeWhatAnotherHandleChanged)
{
    const Table reader = Table::open(path_, Table::Access::ReadOnly);
    for (int n = 1; n <= kRows; ++n)
        ASSERT_TRUE(reader.seek("DNI_VIVO", {dniOf(n)})) << n;
    const auto changedDni = [](int n) { return (n - 1) % 7 == 0 && n <= kRows ? "9" + dniOf(n).substr(1) : dniOf(n); };
    {
        // Enough new rows to split leaves and the root, and changed keys of old rows.
        Table writer = Table::open(path_);
        for (int n = kRows + 1; n <= 3 * kRows; ++n)
            writer.append(row(writer, n, "M", dniOf(n)));
        for (int n = 1; n <= kRows; n += 7) {
            Record r = writer.read(std::uint32_t(n));
            r.setText("DNI", changedDni(n));
            writer.update(r);
        }
    }
    for (int n = 1; n <= 3 * kRows; ++n) {
        const auto found = reader.seek("DNI_VIVO", {changedDni(n)});
        ASSERT_TRUE(found) << n;
        EXPECT_EQ(found->integer("CODIGO"), n);
        if (changedDni(n) != dniOf(n)) {
            EXPECT_FALSE(reader.seek("DNI_VIVO", {dniOf(n)})) << n;
        }
    }
}

// The index file's size and time as a network share may give them from its cache of attributes:
// as they were when first asked, whatever happened to the file since.
class CachedIndexStatus : public Environment {
public:
    int status(const std::string& path, FileStatus& status) override
    {
        if (!path.ends_with(".MDX"))
            return Environment::status(path, status);
        if (!cached_ && Environment::status(path, first_) != 0)
            return -1;
        cached_ = true;
        status = first_;
        return 0;
    }
    using Environment::status;

private:
    bool cached_ = false;
    FileStatus first_;
};

TEST_F(SafetyTable, LookupsOnAnOpenTableSeeLeavesSplitAndAnIndexRebuiltByAnotherHandle)
{
    struct Case {
        const char* what;
        bool cachedStatus;
        std::function<void(Table&)> change;
    };
    const auto appendUpTo = [](int last) {
        return [last](Table& writer) {
            for (int n = int(writer.recordCount()) + 1; n <= last; ++n)
                writer.append(row(writer, n, "M", dniOf(n)));
        };
    };
    const std::vector<Case> cases = {
        // Nothing but the leaves read shows the splits.
        {"leaves split while the file looks unchanged", true, appendUpTo(3 * kRows)},
        {"the index rebuilt, then rows added", false,
         [&](Table& writer) {
             writer.reindex();
             appendUpTo(4 * kRows)(writer);
         }},
    };
    for (const Case& c : cases) {
        CachedIndexStatus cached;
        std::optional<Environment::Override> use;
        if (c.cachedStatus)
            use.emplace(cached);
        const Table reader = Table::open(path_, Table::Access::ReadOnly);
        const int before = int(reader.recordCount());
        for (int n = 1; n <= before; ++n)
            ASSERT_TRUE(reader.seek("DNI_VIVO", {dniOf(n)})) << c.what << ": " << n;
        {
            Table writer = Table::open(path_);
            c.change(writer);
        }
        // A soft seek on a key another handle added answers its row, not the next one held before.
        for (int n = 1; n <= int(reader.recordCount()); ++n) {
            const auto found = reader.seek("DNI_VIVO", {dniOf(n)}, SeekMode::Soft);
            ASSERT_TRUE(found) << c.what << ": " << n;
            ASSERT_EQ(found->integer("CODIGO"), n) << c.what;
        }
        EXPECT_GT(int(reader.recordCount()), before) << c.what;
    }
}

// Another station splitting leaves of every tag while this one opens the table: once a row has been
// read, each index node read reads as a leaf its split left, until this process locks the index.
class SplitsUnderway : public Environment {
public:
    int openFile(const std::string& path, Access access) override
    {
        const int fd = Environment::openFile(path, access);
        if (path.ends_with(".MDX"))
            mdx_ = fd;
        else if (path.ends_with(".DBF"))
            dbf_ = fd;
        return fd;
    }
    ssize_t readAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) override
    {
        const ssize_t n = Environment::readAt(fd, buffer, size, offset);
        if (fd == dbf_ && offset >= kRowsStart)
            splitting_ = !locked_;
        if (fd == mdx_ && splitting_ && n >= 4)
            std::memset(buffer, 0xFF, 4); // the key count of an abandoned leaf
        return n;
    }
    int lockRange(int fd, std::uint64_t start, std::uint64_t length, LockType type) override
    {
        const int result = Environment::lockRange(fd, start, length, type);
        if (fd == mdx_ && type == LockType::Exclusive && result == 0)
            locked_ = true, splitting_ = false;
        return result;
    }
    bool locked() const { return locked_; }

private:
    static constexpr std::uint64_t kRowsStart = 32 + 32 * 3 + 1; // the header of a table of three columns
    int mdx_ = -1, dbf_ = -1;
    bool splitting_ = false, locked_ = false;
};

TEST_F(SafetyTable, OpeningWhileAnotherStationSplitsLeavesLooksAgainUnderTheIndexLock)
{
    SplitsUnderway splits;
    {
        Environment::Override use(splits);
        const Table t = Table::open(path_);
        EXPECT_TRUE(splits.locked());
        EXPECT_EQ(t.staleIndex(), "");
    }
    expectSound(Table::open(path_));
}

} // namespace
