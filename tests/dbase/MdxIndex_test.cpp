// The production index against a real dBASE-made file and against indexes we build and change.
#include "FaultyEnvironment.h"
#include "TestSupport.h"
#include "dbase/DbaseError.h"
#include "dbase/MdxIndex.h"
#include "dbase/NumericKey.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

using namespace dbase;

namespace {

// Reads the whole file as a byte string.
std::string readFile(const QString& path)
{
    return testsupport::readAll(path).toStdString();
}

// Opening WriteOnly truncates, so the file ends up holding exactly these bytes; a failed open ends
// the helper through ASSERT.
void writeFile(const std::string& path, const std::string& bytes)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qint64(bytes.size()));
}

// Records of a dBase III table held in memory.
struct Table {
    // Record number n is kept at index n-1, which every 1-based record number in these tests
    // relies on.
    std::vector<std::string> records; // record n at n-1

    // The visitor captures this and not a copy, so it must not outlive the Table, and it sees
    // changes made after it was created.
    RecordSource source() const
    {
        return [this](const RecordVisitor& visit) {
            for (std::size_t i = 0; i < records.size(); ++i)
                visit(std::uint32_t(i + 1), records[i]);
        };
    }
};

// A record changed the way the table changes it: new keys in, the record, old keys out.
void changeRecord(MdxIndex& index, Table& table, std::uint32_t recordNumber, const std::string& after)
{
    // dropKeys gets the source only after the table holds `after`, so any look it takes at the
    // table sees the new record, not the old one.
    const std::string before = table.records[recordNumber - 1];
    index.addKeys(recordNumber, before, after);
    table.records[recordNumber - 1] = after;
    index.dropKeys(recordNumber, before, after, table.source());
}

Table recordsOf(const std::string& dbf)
{
    // Reads a little-endian 16-bit value; the count comes from bytes 4–5, the header length from 8
    // and the record length from 10, and records follow the header back to back.
    const auto u16 = [&](std::size_t at) {
        return std::size_t(std::uint8_t(dbf[at]) | std::uint8_t(dbf[at + 1]) << 8);
    };
    const std::size_t count = std::uint8_t(dbf[4]) | std::uint8_t(dbf[5]) << 8;
    Table table;
    for (std::size_t i = 0; i < count; ++i)
        table.records.push_back(dbf.substr(u16(8) + i * u16(10), u16(10)));
    return table;
}

// Matches the sample table: TEST1 C(50) at offset 1 and TEST2 N(10) at 51.
const std::vector<Field> kSampleFields = {{"TEST1", 'C', 50, 0, 1}, {"TEST2", 'N', 10, 0, 51}};

// Every (key, record) of a tag, in scan order, checked to be in key order.
std::vector<std::pair<std::string, std::uint32_t>> scan(const MdxIndex& index, std::size_t tag)
{
    // Walks the tag forward and then backward; both walks must give the same list, and the forward
    // one is returned.
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    auto cursor = index.cursor(tag);
    for (bool more = cursor.first(); more; more = cursor.next())
        entries.emplace_back(cursor.key(), cursor.recordNumber());
    std::vector<std::pair<std::string, std::uint32_t>> backwards;
    for (bool more = cursor.last(); more; more = cursor.previous())
        backwards.emplace_back(cursor.key(), cursor.recordNumber());
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(backwards, entries) << "tag " << index.tag(tag).name << " scans differently backwards";
    return entries;
}

class SampleIndex : public ::testing::Test {
protected:
    // Each test gets its own copy of the sample index in a temporary folder, so changes never
    // reach the shared fixture.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("TEST.MDX").toStdString();
        original = readFile(testsupport::sharedFixture("dbase/dbase-jdbfdriver/TEST.MDX"));
        table = recordsOf(readFile(testsupport::sharedFixture("dbase/dbase-jdbfdriver/TEST.DBF")));
        writeFile(path, original);
    }
    QTemporaryDir dir;
    std::string path;
    std::string original;
    Table table;
};

} // namespace

TEST_F(SampleIndex, ReadsEveryTagOfTheDbaseFile)
{
    const auto index = MdxIndex::open(path, kSampleFields, MdxIndex::Access::ReadOnly);
    ASSERT_EQ(index.tags().size(), 2u);
    const TagInfo& text = index.tag(0);
    EXPECT_EQ(text.name, "TEST1");
    EXPECT_EQ(text.expression, "TEST1");
    EXPECT_EQ(text.keyType, 'C');
    EXPECT_EQ(text.keyLength, 50);
    // Looking up the tag by a lowercase name still finds it.
    const TagInfo& number = index.tag(*index.findTag("test2"));
    EXPECT_EQ(number.expression, "test2");
    EXPECT_EQ(number.keyType, 'N');

    const auto names = scan(index, 0);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].second, 3u); // "0test3" sorts first
    EXPECT_EQ(names[1].second, 1u);
    EXPECT_EQ(names[2].second, 2u);
    const auto numbers = scan(index, 1);
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ((std::vector<std::uint32_t>{numbers[0].second, numbers[1].second, numbers[2].second}),
              (std::vector<std::uint32_t>{1, 3, 2})); // 10, 15, 20

    // Each record's own key must lead back to that record in both tags.
    for (std::uint32_t n = 1; n <= 3; ++n)
        for (std::size_t t = 0; t < 2; ++t)
            EXPECT_EQ(index.seek(t, *index.keyOf(t, table.records[n - 1]), SeekMode::Exact), n);
    // Exact on 16 finds nothing and gives 0; Soft gives the next key up, 20, held by record 2.
    EXPECT_EQ(index.seek(1, index.searchKey(1, "15"), SeekMode::Exact), 3u);
    EXPECT_EQ(index.seek(1, index.searchKey(1, "16"), SeekMode::Exact), 0u);
    EXPECT_EQ(index.seek(1, index.searchKey(1, "16"), SeekMode::Soft), 2u);
    // An exact text search matches a prefix, and record 1 is the first key starting with "test".
    EXPECT_EQ(index.seek(0, index.searchKey(0, "test"), SeekMode::Exact), 1u); // prefix search
    EXPECT_TRUE(index.check(table.source()).empty());
}

TEST_F(SampleIndex, KeepsTheDbaseFileInStepWithChanges)
{
    auto index = MdxIndex::open(path, kSampleFields);
    // The new record is a blank flag, "aaa" padded to 50 and 12 right-aligned in 10, 61 bytes like
    // the sample's.
    std::string added = " " + std::string("aaa") + std::string(47, ' ') + "        12";
    table.records.push_back(added);
    index.insertRecord(4, added);
    std::string changed = table.records[0];
    // Changes record 1's TEST2 from 10 to 99, which moves it to the end of the numeric tag.
    changed.replace(51, 10, "        99");
    changeRecord(index, table, 1, changed);
    EXPECT_TRUE(index.check(table.source()).empty());
    EXPECT_EQ(index.seek(1, index.searchKey(1, "12"), SeekMode::Exact), 4u);
    EXPECT_EQ(scan(index, 1).back().second, 1u);

    table.records.pop_back();
    index.removeRecord(4, added, table.source()); // and a second time: a missing entry is no error
    index.removeRecord(4, added, table.source());
    EXPECT_TRUE(index.check(table.source()).empty());
    // Reopening from the file shows that the changes were written and not only held in memory.
    const auto reopened = MdxIndex::open(path, kSampleFields);
    EXPECT_EQ(scan(reopened, 0).size(), 3u);
}

TEST_F(SampleIndex, CheckReportsWhatDoesNotMatchTheTable)
{
    auto index = MdxIndex::open(path, kSampleFields);
    // The table changes but the index does not, so check must report both the missing new key 77
    // and the stale entry under 20.
    table.records[1].replace(51, 10, "        77");
    const auto problems = index.check(table.source());
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("record 2 (key 77) is missing"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("record 2 is listed under key 20"), std::string::npos) << problems[1];
    index.reindex(table.source());
    EXPECT_TRUE(index.check(table.source()).empty());
}

TEST_F(SampleIndex, RefusesCorruptFilesWithAClearReason)
{
    const auto corrupt = [&](std::size_t at, std::string bytes) {
        // Copies the untouched original and overwrites bytes at the given offset, so each case has
        // a single change.
        std::string copy = original;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    const std::string loopToHeader =
        corrupt(0x1400, std::string("\x01\x00\x00\x00\x00\x00\x00\x00\x08\x00\x00\x00", 12));
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"truncated", original.substr(0, 1000), "shorter than its header"},
        {"truncated node", original.substr(0, 0x1400 + 100), "outside the index"},
        {"bad version", corrupt(0, "\x07"), "version byte"},
        {"bad block size", corrupt(22, std::string("\x00\x09", 2)), "block size"},
        {"root outside", corrupt(0x1000, "\xFF\xFF\x00\x00"), "outside the index"},
        {"too many keys", corrupt(0x1400, "\xFF"), "claims 255 keys"},
        {"child loops to itself", corrupt(0x1400, std::string("\x00\x00\x00\x00\x00\x00\x00\x00\x0A\x00\x00\x00", 12)),
         "loops"},
        {"unknown key type", corrupt(0x1009, "X"), "unknown key type"},
        {"unknown function", corrupt(0x1018, "FOO(test2)"), "FOO"},
        {"leaf into tag header", loopToHeader, "null pointer"},
    };
    // A case passes if opening or scanning throws a DbaseError naming the file and the reason, or
    // if the index opens and the first problem check reports names that reason.
    for (const Case& c : cases) {
        writeFile(path, c.bytes);
        try {
            auto index = MdxIndex::open(path, kSampleFields);
            for (std::size_t t = 0; t < index.tags().size(); ++t)
                scan(index, t);
            const auto problems = index.check(table.source());
            ASSERT_FALSE(problems.empty()) << c.name;
            EXPECT_NE(problems[0].find(c.reason), std::string::npos) << c.name << ": " << problems[0];
        } catch (const DbaseError& e) {
            EXPECT_EQ(e.file(), path) << c.name;
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

namespace {

// A client-like table: CODIGO N(8), APELLIDOS C(20), NOMBRE C(10), DNI C(9).
const std::vector<Field> kClientFields = {
    {"CODIGO", 'N', 8, 0, 1}, {"APELLIDOS", 'C', 20, 0, 9}, {"NOMBRE", 'C', 10, 0, 29}, {"DNI", 'C', 9, 0, 39}};

// The flag byte is '*' or ' ', the code is right-aligned in 8 and the texts are padded or cut to
// 20, 10 and 9, giving 48-byte records.
std::string clientRecord(int code, const std::string& surname, const std::string& name, const std::string& dni,
                         bool deleted = false)
{
    const auto pad = [](std::string s, std::size_t n) {
        s.resize(n, ' ');
        return s;
    };
    std::string codeText = std::to_string(code);
    return std::string(deleted ? "*" : " ") + std::string(8 - codeText.size(), ' ') + codeText + pad(surname, 20)
        + pad(name, 10) + pad(dni, 9);
}

// The DNI_NETO condition keeps deleted records out, so keyOf gives those records no key for that
// tag.
const std::vector<TagSpec> kClientTags = {
    {"CODIGO", "CODIGO", "", true, false},
    {"APELLIDOS", "APELLIDOS+NOMBRE", "", false, false},
    {"DNI_NETO", "UPPER(DNI)", ".NOT. DELETED()", false, false},
    {"NOMBRE_D", "nombre", "", false, true},
};

// What each tag should hold, from the records alone.
void expectMatchesTable(const MdxIndex& index, const Table& table)
{
    for (std::size_t t = 0; t < index.tags().size(); ++t) {
        // A multiset, so a record listed twice under the same key shows up as a mismatch instead
        // of being folded away.
        std::multiset<std::pair<std::string, std::uint32_t>> expected;
        for (std::size_t i = 0; i < table.records.size(); ++i)
            if (auto key = index.keyOf(t, table.records[i]))
                expected.emplace(*key, std::uint32_t(i + 1));
        const auto entries = scan(index, t);
        for (std::size_t i = 1; i < entries.size(); ++i) {
            const auto a = entries[i - 1].first, b = entries[i].first;
            // Numeric keys are compared by value and others byte by byte; in a descending tag each
            // key must not exceed the one before it.
            const int order = index.tag(t).keyType == 'N' ? numeric_key::compare(a, b) : a.compare(b);
            EXPECT_TRUE(index.tag(t).descending ? order >= 0 : order <= 0)
                << "tag " << index.tag(t).name << " out of order at " << i;
        }
        const std::multiset<std::pair<std::string, std::uint32_t>> got(entries.begin(), entries.end());
        EXPECT_EQ(got, expected) << "tag " << index.tag(t).name;
    }
    EXPECT_EQ(index.check(table.source()), std::vector<std::string>{});
}

} // namespace

TEST(MdxIndexBuilt, ThousandsOfChangesKeepEveryTagRight)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("CLIENTES.MDX").toStdString();
    auto index = MdxIndex::create(path, kClientFields, kClientTags);
    // The combined key is 20 + 10 = 30 wide.
    EXPECT_EQ(index.tag(0).keyType, 'N');
    EXPECT_EQ(index.tag(1).keyLength, 30);

    // A fixed seed makes every run make the same changes.
    std::mt19937 random(7);
    const auto word = [&](int length) {
        std::string w;
        for (int i = 0; i < length; ++i)
            w += char('A' + random() % 6); // few letters: many equal keys
        return w;
    };
    Table table;
    int nextCode = 0; // codes stay unique, as the program keeps them
    // 100003 is prime and 7919 is not a multiple of it, so codes stay distinct for the 7000 drawn
    // here and fit in 8 digits; the first two are 7919 and 15838.
    const auto code = [&] { return ++nextCode * 7919 % 100003; };
    for (int n = 1; n <= 4000; ++n) {
        table.records.push_back(clientRecord(code(), word(3), word(2), word(2)));
        index.insertRecord(std::uint32_t(n), table.records.back());
    }
    // A change is one of three: a whole new client with a new code, a delete, or a recall, which
    // also moves the record in or out of the filtered tag.
    for (int step = 0; step < 3000; ++step) {
        const std::size_t i = random() % table.records.size();
        const std::string before = table.records[i];
        const int kind = int(random() % 3);
        std::string after = kind == 0 ? clientRecord(code(), word(3), word(2), word(2)) : before;
        if (kind > 0)
            after[0] = kind == 1 ? '*' : ' '; // delete or recall
        changeRecord(index, table, std::uint32_t(i + 1), after);
    }
    expectMatchesTable(index, table);

    // After the changes the rebuilt index must also pass check, both in memory and when reopened
    // from the file.
    index.reindex(table.source());
    EXPECT_EQ(index.check(table.source()), std::vector<std::string>{});
    const auto reopened = MdxIndex::open(path, kClientFields);
    EXPECT_EQ(reopened.check(table.source()), std::vector<std::string>{});
}

TEST(MdxIndexBuilt, NonUniqueTagsHoldEveryRecordThroughSplitsAndDeletes)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("T.MDX").toStdString();
    // Leaves out the CODIGO tag, so only the other three tags are built and scanned.
    auto index = MdxIndex::create(path, kClientFields, {kClientTags[1], kClientTags[2], kClientTags[3]});
    Table table;
    for (int n = 1; n <= 3000; ++n) {
        table.records.push_back(
            clientRecord(n, "S" + std::to_string(n * 7919 % 3001), n % 3 ? "ANA" : "LUIS", std::to_string(n % 50)));
        index.insertRecord(std::uint32_t(n), table.records.back());
    }
    expectMatchesTable(index, table);
    // empty most of the leaves again, from both ends
    for (int n = 1; n <= 3000; ++n) {
        // Every tenth record stays, 300 in all.
        if (n % 10 == 0)
            continue;
        // The record is removed with its old bytes before the model is blanked, because the index
        // finds the old keys from those bytes.
        index.removeRecord(std::uint32_t(n), table.records[std::size_t(n - 1)], table.source());
        table.records[std::size_t(n - 1)] = clientRecord(n, "", "", "", true);
    }
    // the blanked records stand for rows no longer in the index; drop them from the model
    Table kept;
    std::vector<std::uint32_t> numbers;
    // The surviving record numbers 10, 20, …, 3000, which every tag must hold and nothing else.
    for (int n = 10; n <= 3000; n += 10)
        numbers.push_back(std::uint32_t(n));
    for (std::size_t t = 0; t < 3; ++t) {
        const auto entries = scan(index, t);
        std::set<std::uint32_t> got;
        for (const auto& e : entries)
            got.insert(e.second);
        EXPECT_EQ(got, std::set<std::uint32_t>(numbers.begin(), numbers.end())) << "tag " << t;
    }
    const auto apellidos = index.searchKey(0, "S2");
    auto cursor = index.cursor(0);
    // A soft seek lands on the first key at or after the prefix, which must begin with "S2".
    ASSERT_TRUE(cursor.seek(apellidos, SeekMode::Soft));
    EXPECT_EQ(cursor.key().substr(0, 2), "S2");
}

TEST(MdxIndexBuilt, RefusesTagsItCannotBuild)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("T.MDX").toStdString();
    // An unknown field, text joined to a number, a name the index refuses, and a condition that is
    // not logical.
    const std::vector<std::pair<TagSpec, const char*>> cases = {
        {{"BAD", "NOSUCH", "", false, false}, "no field NOSUCH"},
        {{"BAD", "APELLIDOS+CODIGO", "", false, false}, "needs a text"},
        {{"TOO_LONG_NAME", "DNI", "", false, false}, "not a tag name"},
        {{"BAD", "DNI", "DNI", false, false}, "not a condition"},
    };
    for (const auto& [spec, reason] : cases) {
        try {
            MdxIndex::create(path, kClientFields, {spec});
            ADD_FAILURE() << reason;
        } catch (const DbaseError& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
}

namespace {

// What a rebuilt tag must hold, worked out from the records alone: keys in the tag's order,
// equal keys by record number, only the first record of each key in a unique tag.
std::vector<std::pair<std::string, std::uint32_t>> expectedEntries(const MdxIndex& index, std::size_t tag,
                                                                   const Table& table)
{
    // Builds the expected tag by sorting keyOf results from the records alone.
    const TagInfo& info = index.tag(tag);
    const auto order = [&](const std::string& a, const std::string& b) {
        const int o = info.keyType == 'N' ? numeric_key::compare(a, b) : a.compare(b);
        return info.descending ? -o : o;
    };
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    for (std::size_t i = 0; i < table.records.size(); ++i)
        if (auto key = index.keyOf(tag, table.records[i]))
            entries.emplace_back(*key, std::uint32_t(i + 1));
    // Entries are added in record order and stable_sort keeps that order among equal keys, so ties
    // run by record number.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const auto& a, const auto& b) { return order(a.first, b.first) < 0; });
    // std::unique keeps the first of each run, the lowest record number; if records 3 and 9 both
    // held code 42, only record 3 would remain.
    if (info.unique)
        entries.erase(std::unique(entries.begin(), entries.end(),
                                  [&](const auto& a, const auto& b) { return order(a.first, b.first) == 0; }),
                      entries.end());
    return entries;
}

// Lists every file and folder in the directory, used to catch files a rebuild leaves behind.
std::vector<std::string> filesIn(const QTemporaryDir& dir)
{
    std::vector<std::string> names;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        names.push_back(name.toStdString());
    return names;
}

// Codes and surnames follow the row number, so every key of these tables is distinct.
Table filledWithClients(MdxIndex& index, int rows)
{
    Table table;
    for (int n = 1; n <= rows; ++n) {
        table.records.push_back(clientRecord(n, "S" + std::to_string(n), "N", "D"));
        index.insertRecord(std::uint32_t(n), table.records.back());
    }
    return table;
}

} // namespace

TEST(MdxIndexBuilt, ReindexGivesTheSameTagsInMemoryAndThroughSortFiles)
{
    std::mt19937 random(11);
    const auto word = [&](int length) {
        std::string w;
        for (int i = 0; i < length; ++i)
            w += char('A' + random() % 4);
        return w;
    };
    // Codes drawn from 700 values over 3000 rows must repeat.
    Table mixed; // repeated codes for the unique tag, many equal keys, every fifth record deleted
    for (int n = 1; n <= 3000; ++n)
        mixed.records.push_back(clientRecord(int(random() % 700), word(2), word(2), word(2), n % 5 == 0));
    Table deleted; // leaves the filtered tag empty
    for (int n = 1; n <= 5; ++n)
        deleted.records.push_back(clientRecord(n, "S", "N", "D", true));

    for (const Table* table : {&mixed, &deleted}) {
        // The default budget sorts in memory; 4096 bytes forces the rebuild through sort files,
        // and both must produce the same tags.
        for (const std::size_t budget : {MdxIndex::kReindexMemoryBudget, std::size_t(4096)}) {
            QTemporaryDir dir;
            const std::string path = dir.filePath("CLIENTES.MDX").toStdString();
            auto index = MdxIndex::create(path, kClientFields, kClientTags);
            index.reindex(table->source(), budget);
            for (std::size_t t = 0; t < kClientTags.size(); ++t)
                EXPECT_EQ(scan(index, t), expectedEntries(index, t, *table))
                    << "tag " << kClientTags[t].name << ", budget " << budget;
            EXPECT_EQ(index.check(table->source()), std::vector<std::string>{});
            EXPECT_EQ(filesIn(dir), std::vector<std::string>{"CLIENTES.MDX"}) << "sort files left behind";
        }
    }
}

TEST(MdxIndexBuilt, ReindexThatCannotWriteItsSortFileLeavesTheIndexAsItWas)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("CLIENTES.MDX").toStdString();
    auto index = MdxIndex::create(path, kClientFields, kClientTags);
    const Table table = filledWithClients(index, 200);
    const std::string before = readFile(QString::fromStdString(path));
    dbasetest::FaultyEnvironment faulty;
    // Any file whose name contains ".sort" cannot be created while the override is in place.
    faulty.failCreating = ".sort";
    {
        // The inner block bounds the lifetime of `use`, and the checks after the block run outside
        // it.
        const dbase::Environment::Override use(faulty);
        try {
            // A 1024-byte budget makes the rebuild need a sort file.
            index.reindex(table.source(), 1024);
            ADD_FAILURE() << "the rebuild went ahead without its sort file";
        } catch (const DbaseError& e) {
            // The error names the sort file it could not create, not the index.
            EXPECT_EQ(e.file(), path + ".sort");
            EXPECT_NE(std::string(e.what()).find("cannot create a sort file"), std::string::npos) << e.what();
        }
    }
    // The failed rebuild must leave the index byte for byte as before, with no leftover file, and
    // still matching the table.
    EXPECT_EQ(readFile(QString::fromStdString(path)), before);
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"CLIENTES.MDX"});
    EXPECT_EQ(index.check(table.source()), std::vector<std::string>{});
}

// In a shared folder another user may plant links where a rebuild used to put its files.
TEST(MdxIndexBuilt, ReindexFollowsNoLinkPlantedBesideTheIndex)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("CLIENTES.MDX").toStdString();
    auto index = MdxIndex::create(path, kClientFields, kClientTags);
    const Table table = filledWithClients(index, 300);
    // A plain file whose content shows whether anything was written through a link.
    const QString victim = dir.filePath("victim");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    // Each name is made a symbolic link to the victim before the rebuild runs.
    for (const char* name : {"CLIENTES.MDX.tmp", "CLIENTES.MDX.sort", "CLIENTES.MDX.sort1", "CLIENTES.MDX.sort2",
                             "CLIENTES.MDX.tmp-XXXXXX"})
        ASSERT_TRUE(QFile::link(victim, dir.filePath(name)));
    index.reindex(table.source(), 1024); // small enough to sort through files
    // The victim is unchanged, so no write went through any link.
    EXPECT_EQ(readFile(victim), "precious");
    // The index is still a regular file and has not been replaced by one of the links.
    EXPECT_FALSE(QFileInfo(QString::fromStdString(path)).isSymLink());
    EXPECT_EQ(index.check(table.source()), std::vector<std::string>{});
    // Seven entries means the links are neither followed nor removed, and the rebuild leaves no
    // extra file.
    EXPECT_EQ(filesIn(dir).size(), 7u) << "the index, the victim, the five links and nothing else";
}
