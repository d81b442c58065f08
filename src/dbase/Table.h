#pragma once
// A dBase table with its production index, as the rest of the program uses it: open or create,
// read records as typed values, append, update, delete and recall under the shared locks with every
// tag kept in step, seek and scan through a tag, rebuild and check the index.
//
// Writes go in the order that keeps the table whole for a reader in another process and leaves a
// table that opens after a crash: an append writes the record bytes, then the index, the header's
// record count last; a change of a record writes its intent to the change journal, adds the new keys,
// writes the record, then takes the old keys out (docs/dbase-format.md says why this is safe).
// Readers take no lock: every entry found is checked against its record, and a lookup that meets a
// node torn by a writer, or a tag that changed under it, looks again.
// Nothing read from the files is kept across an operation, since other stations change them.
#include "dbase/ChangeJournal.h"
#include "dbase/DbfFile.h"
#include "dbase/Locking.h"
#include "dbase/MdxIndex.h"
#include "dbase/Record.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dbase {

class Table;

// A position in one tag of an open table. Valid until the table is changed, reindexed or closed, or
// another seek or cursor is taken on it (each starts from fresh index pages); then seek again.
// A cursor stands only on entries whose record gives the entry's key: entries a writer left for a
// record that changed, or past the end of the table, are passed over.
class TagCursor {
public:
    bool first();
    bool last();
    bool next();
    bool previous();
    // Values for the columns of the tag's key in order (APELLIDOS then NOMBRE); fewer values than
    // columns search by the first ones. Soft stands on the first entry at or after the values.
    bool seek(const std::vector<Value>& values, SeekMode mode);

    bool valid() const { return record_.has_value(); }
    std::uint32_t recordNumber() const { return record_ ? record_->recordNumber() : 0; }
    Record record() const;

private:
    friend class Table;
    TagCursor(const Table& table, std::size_t tag, MdxCursor cursor)
            : table_(&table), tag_(tag), cursor_(std::move(cursor))
    {
    }
    // Runs a move from fresh index pages until it ends on a checked entry or the tag stood still.
    bool lookUp(const std::function<bool()>& move, bool forward, std::string_view exactKey = {});
    bool step(bool forward);
    // From the entry stood on, the nearest one in that direction whose record gives its key.
    bool settle(bool forward, std::string_view exactKey);
    // Whether the entry stood on names a counted record that gives the entry's key; it is then read.
    bool checkEntry();
    // The first seek of a cursor just made: through the tag's interior nodes kept from earlier
    // lookups, trusted only when it lands inside a leaf on a checked entry.
    bool seekThroughKeptLevels(std::string_view key, SeekMode mode);

    const Table* table_;
    std::size_t tag_;
    MdxCursor cursor_;
    std::optional<Record> record_;
    bool fileJustSeen_ = true; // Table::cursor() has just looked at the index file
    bool passedOver_ = false;  // an entry was passed over: its record did not give its key
};

class Table {
public:
    using Access = DbfFile::Access;

    struct Options {
        // How long a write waits for a record, the append slot or the index held by another station.
        std::chrono::milliseconds lockTimeout{10000};
    };

    // Opens the table and, when its header says it has one, its production index (<name>.MDX).
    static Table open(const std::string& path, Access access = Access::ReadWrite);
    static Table open(const std::string& path, Access access, Options options);
    // A new empty table, with a production index when tags are given. Refuses an existing file.
    static Table create(const std::string& path, std::vector<Field> fields, const std::vector<TagSpec>& tags,
                        const CodePage& codePage = CodePage::windows1252());

    Table(Table&&) noexcept;
    Table& operator=(Table&&) noexcept;
    ~Table();
    void close();

    const std::string& path() const { return dbf_.path(); }
    const DbfFile& file() const { return dbf_; }
    const std::vector<Field>& fields() const { return layout_->fields; }
    const CodePage& codePage() const { return layout_->codePage; }
    bool hasIndex() const { return mdx_ != nullptr; }
    std::string indexPath() const;
    std::vector<TagInfo> tags() const;
    std::uint32_t recordCount() const { return dbf_.recordCount(); }

    Record newRecord() const { return Record(layout_); }
    Record read(std::uint32_t recordNumber) const;
    // Every record in file order, deleted ones included; the visitor returns false to stop.
    void forEach(const std::function<bool(const Record&)>& visit) const;

    // Returns the new record's number.
    std::uint32_t append(const Record& record);
    // Gives the record the next value of a numeric counter column (the highest key of `tag`, which
    // orders that column, plus one) and appends it, in one step under the append lock, so two
    // stations never get the same value. The record receives the value.
    std::uint32_t appendWithCounter(Record& record, std::string_view counterField, std::string_view tag);
    // Writes a record read from this table back in its place.
    void update(const Record& record);
    void markDeleted(std::uint32_t recordNumber);
    void recall(std::uint32_t recordNumber);

    // The first record whose key matches, or nothing.
    std::optional<Record> seek(std::string_view tag, const std::vector<Value>& values,
                               SeekMode mode = SeekMode::Exact) const;
    TagCursor cursor(std::string_view tag) const;

    // Rebuilds every tag from the records, holding the whole table.
    void reindex();
    // Writes a new production index with `tags` for the table at `path`, whatever the state of its
    // old one (missing, unreadable, a tag it cannot evaluate), holding the whole table. The tags
    // come from the caller: the structure registered for one of the program's tables, or the tag
    // list of the old index (tagSpecs()).
    static void rebuildIndex(const std::string& path, const std::vector<TagSpec>& tags);
    // Why each tag that cannot be used cannot (the table then refuses changes until rebuilt).
    std::vector<std::string> indexProblems() const { return mdx_ ? mdx_->unusableTags() : std::vector<std::string>{}; }
    // The tags as specifications for a rebuild.
    std::vector<TagSpec> tagSpecs() const;
    // Empty, or why the index is behind the table (a row added by a program that left the index
    // alone): then appendWithCounter() refuses to hand out a code until the index is rebuilt.
    const std::string& staleIndex() const { return stale_; }
    // The header against the file, every record's deletion mark and every tag against the records;
    // each problem as one readable line, empty when the table is sound.
    std::vector<std::string> check() const;

private:
    friend class TagCursor;
    Table(DbfFile dbf, std::unique_ptr<MdxIndex> mdx, Options options);

    std::size_t tagIndex(std::string_view tag) const;
    std::string searchKey(std::size_t tag, const std::vector<Value>& values, SeekMode mode) const;
    std::optional<std::vector<const Field*>> keyFields(std::size_t tag) const;
    std::optional<std::vector<const Field*>> columnsOf(const std::string& expression) const;
    void forEachRaw(const RecordVisitor& visit) const;
    void requireIndex() const;
    // Refuses a change when a tag cannot be kept in step (its expression cannot be evaluated).
    void requireChangeable() const;

    // Reopens the index when another station's reindex replaced its file.
    void followReplacedIndex() const;
    ByteRangeLock lockIndex() const;
    std::uint32_t appendLocked(Record& record, const std::function<void(Record&)>& beforeWrite);
    std::int64_t highestCounter(std::size_t tag, std::string_view counterField) const;
    void rewrite(std::uint32_t recordNumber, const std::function<std::string(const std::string&)>& change);
    RecordSource records() const;
    // Under the index lock: a change a writer left half-done is settled.
    void settlePendingChange() const;
    // On opening for writing: what crashed writers left is settled, a stale index noticed.
    void settleOnOpen();
    std::string missingKeysOf(std::uint32_t recordNumber, const std::vector<std::size_t>& tags) const;
    std::vector<std::size_t> allTags() const;
    // Whether the header counts record `number`, reading the count only when an earlier read did
    // not already count it: a count only grows while the table is shared (packing needs it alone).
    bool counts(std::uint32_t number) const;
    std::chrono::milliseconds timeout() const { return options_.lockTimeout; }

    DbfFile dbf_;
    mutable std::unique_ptr<MdxIndex> mdx_;
    std::shared_ptr<const RecordLayout> layout_;
    Options options_;
    std::unique_ptr<ChangeJournal> journal_; // tables with an index, open for writing
    std::string stale_;
    // For search keys: the columns of each key expression, a blank record to encode values with.
    mutable std::map<std::string, std::optional<std::vector<const Field*>>> keyFields_;
    mutable std::optional<Record> scratch_;
    mutable std::uint32_t knownCount_ = 0;
};

} // namespace dbase
