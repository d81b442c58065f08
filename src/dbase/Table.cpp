/*
 * Ties a data file to its production index and change journal and keeps them consistent among
 * processes sharing the files. Reads go straight to the data file; index lookups go through
 * TagCursor, which checks each entry against the record's bytes and retries while a writer is
 * changing the tag. Writes take byte-range locks in a fixed order, table or append first, then
 * record, then index. The index is changed around the data, so a crash leaves an extra key but
 * never a missing one. The journal holds a rewrite in progress until a later index lock or open
 * settles it.
 */
#include "dbase/Table.h"

#include "dbase/DbaseError.h"
#include "dbase/Environment.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <thread>

namespace dbase {

namespace {

using Kind = ByteRangeLock::Kind;

// Records read per call when walking the whole table.
constexpr std::size_t kChunkBytes = 256 * 1024;

// Lookups without locks look again this many times when they meet a tag being changed.
constexpr int kLookupAttempts = 4;
// The pause grows with each attempt: 200, 400 and 600 microseconds after the first three, and the
// answer of the fourth attempt stands.
constexpr auto kLookupPause = std::chrono::microseconds(200);

// <name><extension> beside <name>.DBF, in the case of the table's extension.
std::string besideTable(const std::string& tablePath, const std::string& upperExtension)
{
    const auto dot = tablePath.find_last_of('.');
    const auto slash = tablePath.find_last_of('/');
    // A dot counts as an extension only after the last slash: "data.v1/CLIENTES" has none and
    // becomes "data.v1/CLIENTES.MDX".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string base = hasExtension ? tablePath.substr(0, dot) : tablePath;
    // The case follows only the first letter of the extension: "clientes.dbf" gives
    // "clientes.mdx", and "clientes.Dbf" gives "clientes.MDX".
    const bool lower =
        hasExtension && dot + 1 < tablePath.size() && std::islower(static_cast<unsigned char>(tablePath[dot + 1]));
    std::string extension = upperExtension;
    if (lower)
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
    return base + extension;
}

std::string indexPathFor(const std::string& tablePath)
{
    return besideTable(tablePath, ".MDX");
}

bool exists(const std::string& path)
{
    FileStatus status;
    // A successful status call returns 0.
    return Environment::current().status(path, status) == 0;
}

unsigned permissionsOf(int fd, const std::string& path)
{
    FileStatus status;
    if (Environment::current().status(fd, status) != 0)
        throw DbaseError(path, "cannot read the table's permissions: " + systemReason());
    // Only the permission bits, so the index and journal are given the same permissions as the
    // table file.
    return status.mode & 0777;
}

// The production index of an existing table, found in either case of its extension.
std::string existingIndexPath(const std::string& tablePath)
{
    const std::string usual = indexPathFor(tablePath);
    const std::string otherCase = usual.substr(0, usual.size() - 3) + (usual.ends_with(".MDX") ? "mdx" : "MDX");
    // The usual name wins unless only the other-case file exists; when neither exists, the usual
    // name is returned and openIndex reports it missing.
    if (exists(usual) || !exists(otherCase))
        return usual;
    return otherCase;
}

std::unique_ptr<MdxIndex> openIndex(const std::string& path, const RecordLayout& layout, DbfFile::Access access)
{
    if (!exists(path))
        throw DbaseError(path, "the table's production index is missing");
    return std::make_unique<MdxIndex>(
        MdxIndex::open(path, layout.fields,
                       access == DbfFile::Access::ReadWrite ? MdxIndex::Access::ReadWrite : MdxIndex::Access::ReadOnly,
                       layout.codePage));
}

// Only spaces are trimmed, as around the parts of "APELLIDOS + NOMBRE".
std::string trim(std::string_view s)
{
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(s.substr(first, last - first + 1));
}

// A value as the index's search key text for N and D tags: a decimal number or "yyyymmdd".
std::string plainSearchText(const Value& value)
{
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) {
        char buffer[64];
        // Fifteen significant digits, so 0.1 prints as "0.1" and not with its binary tail.
        std::snprintf(buffer, sizeof buffer, "%.15g", *d);
        return buffer;
    }
    if (const auto* date = std::get_if<Date>(&value)) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", date->year, date->month, date->day);
        return buffer;
    }
    if (const auto* s = std::get_if<std::string>(&value))
        return *s;
    // Null and logical values search as empty text.
    return std::string();
}

} // namespace

// The layout is taken from the data file once and shared with every Record this table makes.
Table::Table(DbfFile dbf, std::unique_ptr<MdxIndex> mdx, Options options)
        : dbf_(std::move(dbf)), mdx_(std::move(mdx)), layout_(std::make_shared<RecordLayout>(dbf_.layout())),
          options_(options)
{
    // A journal exists only for a writable table with an index, so read-only tables never journal
    // or settle.
    if (mdx_ && dbf_.writable())
        journal_ =
            std::make_unique<ChangeJournal>(besideTable(path(), ".JNL"), permissionsOf(dbf_.fileDescriptor(), path()));
}

Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;

Table Table::open(const std::string& path, Access access)
{
    return open(path, access, Options{});
}

Table Table::open(const std::string& path, Access access, Options options)
{
    DbfFile dbf = DbfFile::open(path, access);
    std::unique_ptr<MdxIndex> mdx;
    // The index is opened only when the data file's header marks one.
    if (dbf.hasProductionIndex())
        mdx = openIndex(existingIndexPath(path), dbf.layout(), access);
    Table table(std::move(dbf), std::move(mdx), options);
    // A writer settles what a crashed writer left behind before the table is handed out.
    if (table.journal_)
        table.settleOnOpen();
    return table;
}

Table Table::create(const std::string& path, std::vector<Field> fields, const std::vector<TagSpec>& tags,
                    const CodePage& codePage)
{
    // The data file records whether it has a production index; without tags there is no index and
    // no journal.
    DbfFile dbf = DbfFile::create(path, std::move(fields), !tags.empty(), codePage);
    std::unique_ptr<MdxIndex> mdx;
    if (!tags.empty())
        mdx = std::make_unique<MdxIndex>(
            MdxIndex::create(indexPathFor(path), dbf.layout().fields, tags, permissionsOf(dbf.fileDescriptor(), path)));
    return Table(std::move(dbf), std::move(mdx), Options{});
}

void Table::close()
{
    // The journal and index go before the data file they describe.
    journal_.reset();
    mdx_.reset();
    dbf_.close();
}

std::string Table::indexPath() const
{
    return mdx_ ? mdx_->path() : std::string();
}

std::vector<TagInfo> Table::tags() const
{
    followReplacedIndex();
    return mdx_ ? mdx_->tags() : std::vector<TagInfo>{};
}

Record Table::read(std::uint32_t recordNumber) const
{
    // Record numbers run from 1 to the counted records; a record an unfinished append wrote past
    // the count is refused.
    if (recordNumber == 0 || recordNumber > dbf_.recordCount())
        throw DbaseError(path(),
                         "there is no record " + std::to_string(recordNumber) + " (the table has "
                             + std::to_string(dbf_.recordCount()) + ")");
    return Record(layout_, dbf_.readRecord(recordNumber), recordNumber);
}

void Table::forEach(const std::function<bool(const Record&)>& visit) const
{
    // Once visit returns false, later records are no longer made into Records, but the walk still
    // reads to the end.
    bool going = true;
    forEachRaw([&](std::uint32_t number, std::string_view bytes) {
        if (going)
            going = visit(Record(layout_, std::string(bytes), number));
    });
}

void Table::forEachRaw(const RecordVisitor& visit) const
{
    // The count is read once, so records appended during the walk are not visited.
    const std::uint32_t count = dbf_.recordCount();
    // Trace: 2000-byte records give 262144 / 2000 = 131 per read; a record longer than the chunk
    // is still read one at a time.
    const std::uint32_t perChunk = std::max<std::uint32_t>(1, kChunkBytes / layout_->recordLength);
    std::string chunk;
    for (std::uint32_t first = 1; first <= count; first += perChunk) {
        // The last read takes only what is left: with 300 records, the third read starts at 263
        // and takes 38.
        const std::uint32_t n = std::min(perChunk, count - first + 1);
        dbf_.readRecordsInto(first, n, chunk);
        for (std::uint32_t i = 0; i < n; ++i)
            visit(first + i,
                  std::string_view(chunk).substr(std::size_t(i) * layout_->recordLength, layout_->recordLength));
    }
}

// ---- locks and the index file ----

void Table::followReplacedIndex() const
{
    // When another program has replaced the index file on disk, the index is reopened by path with
    // the table's access; otherwise nothing changes.
    if (!mdx_ || !mdx_->replacedOnDisk())
        return;
    const std::string mdxPath = mdx_->path();
    mdx_ = openIndex(mdxPath, *layout_, dbf_.writable() ? Access::ReadWrite : Access::ReadOnly);
}

ByteRangeLock Table::lockIndex() const
{
    // A table without an index needs no index lock, so an empty lock is returned.
    if (!mdx_)
        return {};
    for (;;) {
        ByteRangeLock lock = ByteRangeLock::acquire(mdx_->fileDescriptor(), LockScheme::index(), Kind::Exclusive,
                                                    timeout(), mdx_->path(), "the index");
        // The lock is on the file this handle has open; if the path now names another file, that
        // lock guards nothing, so it is released and taken again on the new file.
        if (!mdx_->replacedOnDisk()) {
            // Cached pages may be stale now that other writers are locked out, and a journaled
            // change someone left is settled before the caller changes anything.
            mdx_->dropCache();
            settlePendingChange();
            return lock;
        }
        lock.release();
        followReplacedIndex();
    }
}

// ---- writes ----

std::uint32_t Table::append(const Record& record)
{
    // The caller's record stays as it was; appendLocked renumbers the copy.
    Record copy = record;
    return appendLocked(copy, [](Record&) {});
}

std::uint32_t Table::appendWithCounter(Record& record, std::string_view counterField, std::string_view tag)
{
    layout_->field(counterField); // an unknown column fails before any lock is taken
    // tagIndex also fails before any lock when the table has no index or no such tag.
    const std::size_t t = tagIndex(tag);
    return appendLocked(record, [&](Record& r) {
        // A row another program added without its keys would make the highest key lie. Once found,
        // every tag is looked at again each time, so an index another station rebuilt clears it.
        const std::uint32_t last = dbf_.recordCount();
        // Trace: the first check looks at tag t alone for the last record; once stale_ is set,
        // every tag is checked on each append, and an empty table clears it.
        stale_ = last ? missingKeysOf(last, stale_.empty() ? std::vector<std::size_t>{t} : allTags()) : std::string();
        if (!stale_.empty())
            throw DbaseError(path(), stale_ + "; no new code is given until the index is rebuilt (reindex)");
        // The new code is one above that of the record under the highest key; an empty tag gives
        // 1.
        r.setInteger(counterField, highestCounter(t, counterField) + 1);
    });
}

void Table::requireChangeable() const
{
    if (!mdx_)
        return;
    // Any unusable tag blocks every change, since a write would leave that tag out of step.
    const auto problems = mdx_->unusableTags();
    if (!problems.empty())
        throw DbaseError(path(), "the table can be read but not changed: " + problems.front());
}

std::uint32_t Table::appendLocked(Record& record, const std::function<void(Record&)>& beforeWrite)
{
    requireChangeable();
    if (record.bytes().size() != layout_->recordLength)
        throw DbaseError(path(), "the record does not belong to this table");
    const int fd = dbf_.fileDescriptor();
    // The append lock serialises appenders so no two take the same number; it comes before the
    // record and index locks, the same order settleOnOpen uses.
    ByteRangeLock appendLock =
        ByteRangeLock::acquire(fd, LockScheme::append(), Kind::Exclusive, timeout(), path(), "adding records");
    const std::uint32_t number = dbf_.recordCount() + 1;
    ByteRangeLock recordLock = ByteRangeLock::acquireRecord(fd, number, timeout(), path());
    ByteRangeLock indexLock = lockIndex();
    // The callback runs with all three locks held, so no other appender can take a counter it
    // reads from the index.
    beforeWrite(record);
    // A writer that died after writing its record but before counting it may have left keys for
    // this record number: take them out before the slot is reused.
    if (mdx_ && dbf_.recordsInFile() >= number)
        mdx_->removeRecord(number, dbf_.readRecord(number), records());
    // Data first, keys next, count last: a crash before the count leaves the record uncounted,
    // which readers skip through counts() and the next open removes from the index.
    dbf_.writeAppendedRecords(number, record.bytes());
    if (mdx_)
        mdx_->insertRecord(number, record.bytes());
    dbf_.writeRecordCount(number, DbfFile::today());
    // The caller's record now carries its number, so it can be passed to update.
    record = Record(layout_, record.bytes(), number);
    return number;
}

std::int64_t Table::highestCounter(std::size_t tag, std::string_view counterField) const
{
    MdxCursor c = mdx_->cursor(tag);
    // The highest key is the last entry of an ascending tag and the first of a descending one.
    const bool found = mdx_->tag(tag).descending ? c.first() : c.last();
    if (!found)
        return 0;
    // The entry may name a record a crashed writer left past the count; its bytes are still there.
    const std::uint32_t number = c.recordNumber();
    // This uses recordsInFile rather than recordCount, so an entry for an uncounted record can
    // still be read.
    if (number == 0 || number > dbf_.recordsInFile())
        throw DbaseError(mdx_->path(), "the index points past the end of the table; rebuild it (reindex)");
    // A null counter counts as 0.
    return Record(layout_, dbf_.readRecord(number), number).integer(counterField).value_or(0);
}

void Table::update(const Record& record)
{
    if (record.bytes().size() != layout_->recordLength || record.recordNumber() == 0)
        throw DbaseError(path(), "only a record read from this table can be written back");
    // The caller's bytes replace the record whole; the bytes read under the lock are ignored.
    rewrite(record.recordNumber(), [&](const std::string&) { return record.bytes(); });
}

void Table::markDeleted(std::uint32_t recordNumber)
{
    // Only the deletion mark changes; rewrite's sameKeys decides whether any key moves.
    rewrite(recordNumber, [](std::string old) {
        old[0] = DbfFile::kDeleted;
        return old;
    });
}

void Table::recall(std::uint32_t recordNumber)
{
    rewrite(recordNumber, [](std::string old) {
        old[0] = DbfFile::kLive;
        return old;
    });
}

void Table::rewrite(std::uint32_t recordNumber, const std::function<std::string(const std::string&)>& change)
{
    requireChangeable();
    // The check comes before any lock, so a bad number fails without waiting.
    read(recordNumber); // refuses a number outside the table
    ByteRangeLock recordLock = ByteRangeLock::acquireRecord(dbf_.fileDescriptor(), recordNumber, timeout(), path());
    ByteRangeLock indexLock = lockIndex();
    // Read again under the locks, so markDeleted and recall change the current bytes and not an
    // earlier copy.
    const std::string old = dbf_.readRecord(recordNumber);
    const std::string changed = change(old);
    // When no tag's key changes, only the data is written and no journal entry is needed.
    if (!mdx_ || mdx_->sameKeys(old, changed)) {
        dbf_.writeRecords(recordNumber, changed);
    } else {
        // Until the journal is cleared the tags may hold both keys of the record, never neither.
        journal_->begin({recordNumber, old, changed});
        // The order is journal, add new keys, write data, drop old keys, clear journal. A crash at
        // any step leaves the entry, and the next index lock finishes it from the before and after
        // images and the bytes actually in the file.
        mdx_->addKeys(recordNumber, old, changed);
        dbf_.writeRecords(recordNumber, changed);
        mdx_->dropKeys(recordNumber, old, changed, records());
        journal_->clear();
    }
    // Written on every change, even when no key moved.
    dbf_.writeLastUpdate(DbfFile::today());
}

RecordSource Table::records() const
{
    // The source captures this, so it is valid only while this Table object lives where it is;
    // after a move or destruction it dangles.
    return [this](const RecordVisitor& visit) { forEachRaw(visit); };
}

void Table::settlePendingChange() const
{
    if (!journal_)
        return;
    const auto change = journal_->pending();
    if (!change)
        return;
    const std::uint32_t number = change->recordNumber;
    // A number outside the file or a before image of the wrong length means the file's bytes
    // cannot be used, and empty current bytes are passed instead.
    const bool inFile = number >= 1 && number <= dbf_.recordsInFile() && change->before.size() == layout_->recordLength;
    mdx_->settleRecord(number, change->before, change->after, inFile ? dbf_.readRecord(number) : std::string(),
                       records());
    // Cleared only after the index is settled, so a crash here means the settling is repeated next
    // time.
    journal_->clear();
}

void Table::settleOnOpen()
{
    if (!mdx_->unusableTags().empty())
        return; // nothing can be settled or written until its index is rebuilt
    const std::uint32_t count = dbf_.recordCount();
    // The first look is taken without locks; the locks are taken only when records lie past the
    // count or a change is pending.
    if (dbf_.recordsInFile() > count || journal_->pending()) {
        // Keys a killed append left for records past the count go too; the append lock keeps a
        // live appender's half-written record out of this.
        const int fd = dbf_.fileDescriptor();
        // Same lock order as appendLocked; lockIndex settles the pending change itself.
        ByteRangeLock appendLock =
            ByteRangeLock::acquire(fd, LockScheme::append(), Kind::Exclusive, timeout(), path(), "adding records");
        ByteRangeLock indexLock = lockIndex();
        // Read again under the lock, since an appender may have counted more records after the
        // first read.
        const std::uint32_t counted = dbf_.recordCount();
        for (std::uint32_t n = counted + 1; n <= dbf_.recordsInFile(); ++n)
            mdx_->removeRecord(n, dbf_.readRecord(n), records());
    }
    // An empty table has no last record to check.
    if (count == 0)
        return;
    mdx_->dropCache();
    try {
        // Checking the last counted record shows whether appends went in without their keys; done
        // without a lock, it may meet a writer mid-change.
        stale_ = missingKeysOf(count, allTags());
        if (stale_.empty())
            return;
    } catch (const DbaseError&) {
        // A writer's change in progress: the walk met a node being rewritten or a leaf a split left.
    }
    // Either way it is settled with no writer at work: only what holds then counts.
    ByteRangeLock indexLock = lockIndex();
    // Under the index lock no writer is at work, so this answer replaces whatever the first check
    // gave.
    stale_ = missingKeysOf(count, allTags());
}

std::vector<std::size_t> Table::allTags() const
{
    // Tag positions 0 to n - 1.
    std::vector<std::size_t> all(mdx_->tags().size());
    for (std::size_t t = 0; t < all.size(); ++t)
        all[t] = t;
    return all;
}

// Empty when the record is found under its key in each of the tags, else which one lacks it.
std::string Table::missingKeysOf(std::uint32_t recordNumber, const std::vector<std::size_t>& tags) const
{
    const std::string bytes = dbf_.readRecord(recordNumber);
    for (const std::size_t t : tags) {
        const auto key = mdx_->keyOf(t, bytes);
        // A tag that makes no key for this record, such as one whose filter leaves it out, is not
        // checked.
        if (!key)
            continue;
        MdxCursor c = mdx_->cursor(t);
        bool found = false;
        // Entries with an equal key are walked until this record is met; in a unique tag any entry
        // with the key counts, since such a tag keeps one record per key.
        for (bool ok = c.seek(*key, SeekMode::Exact); ok && !found && c.matches(*key); ok = c.next())
            found = c.recordNumber() == recordNumber || mdx_->tag(t).unique;
        if (!found)
            return "the index is behind the table: record " + std::to_string(recordNumber) + " has no key in tag "
                + mdx_->tag(t).name;
    }
    return {};
}

// ---- index reads ----

bool Table::counts(std::uint32_t number) const
{
    if (number == 0)
        return false;
    // The cached count is reread only when a number lies beyond it. Trace: with 100 cached, an
    // entry for 101 rereads the header, and if the count is still 100 the entry does not count.
    if (number > knownCount_)
        knownCount_ = dbf_.recordCount();
    return number <= knownCount_;
}

void Table::requireIndex() const
{
    if (!mdx_)
        throw DbaseError(path(), "the table has no index");
}

std::size_t Table::tagIndex(std::string_view tag) const
{
    // requireIndex runs first, so a table without an index gets that message instead.
    requireIndex();
    const auto found = mdx_->findTag(tag);
    if (!found)
        throw DbaseError(mdx_->path(), "the index has no tag \"" + std::string(tag) + "\"");
    return *found;
}

// The columns a character key is made of, when its expression is just column names joined by '+'.
std::optional<std::vector<const Field*>> Table::keyFields(std::size_t tag) const
{
    const std::string& expression = mdx_->tag(tag).expression;
    // Results are kept per expression, failed parses too, so each expression is split at most once
    // per Table.
    auto known = keyFields_.find(expression);
    if (known == keyFields_.end())
        known = keyFields_.emplace(expression, columnsOf(expression)).first;
    return known->second;
}

std::optional<std::vector<const Field*>> Table::columnsOf(const std::string& expression) const
{
    std::vector<const Field*> fields;
    for (std::size_t start = 0; start <= expression.size();) {
        const auto plus = std::min(expression.find('+', start), expression.size());
        // Trace: "APELLIDOS+NOMBRE" yields both fields, while any part that is not a column name,
        // such as a function call, empties the whole result.
        const auto index = layout_->fieldIndex(trim(std::string_view(expression).substr(start, plus - start)));
        if (!index)
            return std::nullopt;
        fields.push_back(&layout_->fields[*index]);
        start = plus + 1;
    }
    return fields;
}

std::string Table::searchKey(std::size_t tag, const std::vector<Value>& values, SeekMode mode) const
{
    const TagInfo& info = mdx_->tag(tag);
    if (values.empty())
        throw DbaseError(mdx_->path(), "a search on tag " + info.name + " needs a value");
    // Numeric and date tags take one value, passed as decimal or "yyyymmdd" text for the index to
    // encode.
    if (info.keyType != 'C') {
        if (values.size() != 1)
            throw DbaseError(mdx_->path(), "tag " + info.name + " takes one search value");
        return mdx_->searchKey(tag, plainSearchText(values[0]));
    }
    const auto fields = keyFields(tag);
    // An expression that is not a plain column list allows one value.
    if (values.size() > (fields ? fields->size() : 1))
        throw DbaseError(mdx_->path(), "too many search values for tag " + info.name);
    // Each searched column is matched whole, padded as the record holds it, except a text in the
    // last one of a soft search, which is a prefix.
    if (!scratch_)
        scratch_.emplace(layout_);
    // A blank record made once and reused; encode reads only its layout.
    const Record& scratch = *scratch_;
    std::string key;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto* text = std::get_if<std::string>(&values[i]);
        // Trace on tag APELLIDOS with {"GARCIA LOPEZ", "ANA"}: an exact search encodes 60 + 40
        // blank-padded bytes; a soft search with {"GARCIA"} adds just six bytes, matching every
        // surname that starts with it.
        const bool prefix = mode == SeekMode::Soft && i + 1 == values.size() && text;
        if (fields && !prefix)
            key += scratch.encode(*(*fields)[i], values[i]);
        else
            key += layout_->codePage.fromUtf8(text ? *text : plainSearchText(values[i]), path());
    }
    // An exact search on an expression that is not a column list is blank-padded to the full key
    // length.
    if (!fields && mode == SeekMode::Exact && key.size() < info.keyLength)
        key.append(info.keyLength - key.size(), ' ');
    return mdx_->searchKey(tag, key);
}

std::optional<Record> Table::seek(std::string_view tag, const std::vector<Value>& values, SeekMode mode) const
{
    TagCursor c = cursor(tag);
    if (!c.seek(values, mode))
        return std::nullopt;
    // The cursor is about to be discarded, so its record is moved out instead of copied.
    return std::move(c.record_);
}

TagCursor Table::cursor(std::string_view tag) const
{
    // The replaced index is followed before the tag name is resolved, so the position refers to
    // the current file.
    followReplacedIndex();
    const std::size_t t = tagIndex(tag);
    return TagCursor(*this, t, mdx_->cursor(t));
}

bool TagCursor::lookUp(const std::function<bool()>& move, bool forward, std::string_view exactKey)
{
    MdxIndex& mdx = *table_->mdx_;
    // Any full lookup clears fileJustSeen_, so seekThroughKeptLevels is tried only before one.
    fileJustSeen_ = false;
    // Each attempt starts again from the tag header. A thrown DbaseError or a doubtful miss leads
    // to a retry; on the fourth attempt a miss stands and an error is rethrown.
    for (int attempt = 1;; ++attempt) {
        // Cleared on each attempt, so a record or pass-over from an earlier attempt does not carry
        // over.
        record_.reset();
        passedOver_ = false;
        try {
            // The counter is read before the move, so a change made during it shows when the
            // counter is compared afterwards.
            const std::uint8_t counter = mdx.refreshTag(tag_);
            if (move() && settle(forward, exactKey))
                return true;
            // Nothing found: believe it when no writer was changing the tag meanwhile and no record
            // was met half-written (a writer of another program may not move the counter).
            if (attempt >= kLookupAttempts || (!passedOver_ && counter % 2 == 0 && mdx.changeCounter(tag_) == counter))
                return false;
        } catch (const DbaseError&) {
            // A node read while a writer rewrote it; the next attempt reads it whole.
            if (attempt >= kLookupAttempts)
                throw;
        }
        std::this_thread::sleep_for(kLookupPause * attempt);
    }
}

bool TagCursor::settle(bool forward, std::string_view exactKey)
{
    // Walks in the search direction from wherever the move left the cursor until an entry checks
    // out.
    for (; cursor_.valid(); forward ? cursor_.next() : cursor_.previous()) {
        // An exact search stops at the first entry with another key.
        if (!exactKey.empty() && !cursor_.matches(exactKey))
            return false;
        if (checkEntry())
            return true;
    }
    return false;
}

bool TagCursor::checkEntry()
{
    const Table& table = *table_;
    const std::uint32_t number = cursor_.recordNumber();
    // An entry for a number beyond the count belongs to an unfinished append and is skipped
    // without reading it.
    if (!table.counts(number))
        return false;
    std::string bytes = table.dbf_.readRecord(number);
    // The record no longer gives this key: a rewrite has added it before writing the record, or
    // has yet to drop it. passedOver_ keeps lookUp from trusting a miss.
    if (!table.mdx_->keyMatches(tag_, bytes, cursor_.key())) {
        passedOver_ = true;
        return false;
    }
    // The bytes kept are the ones checked, so the returned record always gives the key it was
    // found under.
    record_.emplace(table.layout_, std::move(bytes), number);
    return true;
}

bool TagCursor::first()
{
    return lookUp([this] { return cursor_.first(); }, true);
}

bool TagCursor::last()
{
    return lookUp([this] { return cursor_.last(); }, false);
}

bool TagCursor::next()
{
    return step(true);
}

bool TagCursor::previous()
{
    return step(false);
}

bool TagCursor::step(bool forward)
{
    // Without a current record there is no place to step from.
    if (!valid())
        return false;
    // The key and number are saved before moving, so the place can be found again.
    const std::string key = cursor_.key();
    const std::uint32_t at = cursor_.recordNumber();
    record_.reset();
    try {
        // Fast path on the pages already read.
        if ((forward ? cursor_.next() : cursor_.previous()) && settle(forward, {}))
            return true;
    } catch (const DbaseError&) {
        // A torn node: find the place again from fresh pages and step from there.
    }
    return lookUp(
        [&] {
            // The same entry is found again by key and record number; if it is gone, a soft seek
            // to its key becomes the new start.
            if (!cursor_.find(key, at))
                return cursor_.seek(key, SeekMode::Soft);
            return forward ? cursor_.next() : cursor_.previous();
        },
        forward);
}

bool TagCursor::seek(const std::vector<Value>& values, SeekMode mode)
{
    const std::string key = table_->searchKey(tag_, values, mode);
    // When fileJustSeen_ is set, a seek first tries the levels kept from the last lookup, and any
    // failure falls back to the full lookUp.
    if (fileJustSeen_ && seekThroughKeptLevels(key, mode))
        return true;
    // Only an exact seek bounds the walk to its key; a soft seek takes the first entry from the
    // key on that checks out.
    return lookUp([&] { return cursor_.seek(key, mode); }, true,
                  mode == SeekMode::Exact ? std::string_view(key) : std::string_view());
}

bool TagCursor::seekThroughKeptLevels(std::string_view key, SeekMode mode)
{
    // The shortcut is used at most once.
    fileJustSeen_ = false;
    record_.reset();
    MdxIndex& mdx = *table_->mdx_;
    try {
        std::optional<bool> inside = cursor_.seekThroughKeptRoute(key, mode);
        // When the kept route gives no answer, the tag is refreshed and only the leaf is searched.
        if (!inside) {
            mdx.refreshTag(tag_);
            inside = cursor_.seekInsideLeaf(key, mode);
        }
        // The entry must still match its record, as in a full lookup.
        return *inside && checkEntry();
    } catch (const DbaseError&) {
        // A torn node, or a leaf a split left: the full lookup reads from the tag header again,
        // and the levels that led there are not used again.
        mdx.forgetKeptLevels(tag_);
        return false;
    }
}

Record TagCursor::record() const
{
    if (!record_)
        throw DbaseError(table_->path(), "the cursor stands on no record");
    return *record_;
}

// ---- upkeep ----

void Table::reindex()
{
    requireIndex();
    requireChangeable();
    // The whole table is locked exclusively before the index, so no writer adds or changes records
    // while every key is rebuilt.
    ByteRangeLock tableLock = ByteRangeLock::acquire(dbf_.fileDescriptor(), LockScheme::table(), Kind::Exclusive,
                                                     timeout(), path(), "the table");
    ByteRangeLock indexLock = lockIndex();
    mdx_->reindex(records());
    // The rebuilt index holds the key of every record, so appendWithCounter hands out codes again.
    stale_.clear();
}

std::vector<TagSpec> Table::tagSpecs() const
{
    std::vector<TagSpec> specs;
    for (const TagInfo& tag : tags())
        specs.push_back({tag.name, tag.expression, tag.forExpression, tag.unique, tag.descending});
    return specs;
}

void Table::rebuildIndex(const std::string& path, const std::vector<TagSpec>& tags)
{
    // Opened without its index, so a rebuild works even when the old index cannot be read.
    DbfFile dbf = DbfFile::open(path, Access::ReadWrite);
    const Options options;
    ByteRangeLock tableLock = ByteRangeLock::acquire(dbf.fileDescriptor(), LockScheme::table(), Kind::Exclusive,
                                                     options.lockTimeout, path, "the table");
    const std::string mdxPath = existingIndexPath(path);
    const unsigned mode = permissionsOf(dbf.fileDescriptor(), path);
    // Whatever the old file holds, the index lock on it keeps our other writers out meanwhile.
    struct OldIndex {
        // The old index file is opened by path only to hold its index lock; a negative descriptor
        // means there is none, and no lock is taken.
        int fd;
        ~OldIndex()
        {
            if (fd >= 0)
                Environment::current().closeFile(fd);
        }
    } old{Environment::current().openFile(mdxPath, Environment::Access::ReadWrite)};
    // Declared after old, so the lock is released before the descriptor closes; the new index and
    // table below go out of scope before both.
    ByteRangeLock indexLock;
    if (old.fd >= 0)
        indexLock = ByteRangeLock::acquire(old.fd, LockScheme::index(), Kind::Exclusive, options.lockTimeout, mdxPath,
                                           "the index");
    const RecordLayout& layout = dbf.layout();
    // Created at the same path, so open tables see replacedOnDisk and reopen it through
    // followReplacedIndex.
    MdxIndex mdx = MdxIndex::create(mdxPath, layout.fields, tags, mode, layout.codePage);
    // A Table without an index, used only to walk the records.
    Table table(std::move(dbf), nullptr, options);
    mdx.reindex(table.records());
    ChangeJournal(besideTable(path, ".JNL"), mode).clear(); // its change is in the new index
    // The header is flagged last, after the index holds every key.
    table.dbf_.markProductionIndex();
}

std::vector<std::string> Table::check() const
{
    // A shared hold on the whole table keeps writers out while we compare, and lets other checks run.
    ByteRangeLock tableLock = ByteRangeLock::acquire(dbf_.fileDescriptor(), LockScheme::table(), Kind::Shared,
                                                     timeout(), path(), "the table");
    // Followed under the shared lock, so the check reads the current index file.
    followReplacedIndex();
    std::vector<std::string> problems;
    forEachRaw([&](std::uint32_t number, std::string_view bytes) {
        // Each record's first byte must be either the live or the deleted mark.
        if (bytes[0] != DbfFile::kLive && bytes[0] != DbfFile::kDeleted)
            problems.push_back("record " + std::to_string(number) + " has a bad deletion mark");
    });
    if (mdx_) {
        // Dropped so the check reads pages as other processes last wrote them.
        mdx_->dropCache();
        const auto indexProblems = mdx_->check(records());
        problems.insert(problems.end(), indexProblems.begin(), indexProblems.end());
    }
    return problems;
}

} // namespace dbase
