/*
 * Manages a table's production index: it creates and rebuilds the file, keeps every tag in step
 * with record changes, and checks tags against the records. MdxIndex owns a State that holds the
 * open MdxFile, one BTree per tag and a TagInfo copy of each. Cursors borrow a BTree pointer from
 * that State. Every record change loops over all tags, asks each for the record's key and inserts
 * or removes it; removals from unique tags get a finder that scans the records. create and reindex
 * both write a complete new file through buildInPlaceOf and rename it over the path, then load the
 * tags again.
 */
#include "dbase/MdxIndex.h"

#include "dbase/BTree.h"
#include "dbase/DbaseError.h"
#include "dbase/EntrySorter.h"
#include "dbase/Environment.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace dbase {
namespace {

// Block size of files made here. The header stores it in bytes at offset 22 and in units of
// kPageBytes at offset 20.
constexpr std::uint32_t kNewBlockBytes = 1024;
// checkTag lists at most this many problems per tag, then adds one line saying more were left out.
constexpr std::size_t kMaxProblemsPerTag = 50;
// create checks both the key and the FOR text against this limit, and its error message repeats
// the number, so the two must change together.
constexpr std::size_t kMaxExpressionText = 219;

// Only the bytes a to z are changed; every other byte, including bytes above 127, passes through
// unchanged.
char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

std::string upperAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = upperAscii(c);
    return out;
}

// Called on the upper-cased name: 1 to 10 characters, a letter first, then letters, digits or '_'.
// The cast to unsigned char keeps the ctype calls defined for high bytes.
bool isTagName(const std::string& name)
{
    return !name.empty() && name.size() <= 10 && std::isalpha(static_cast<unsigned char>(name[0]))
        && std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// The tag table keeps the tags as a binary search tree by name (1-based numbers, 0 = none),
// linked in the order the tags were made.
void linkTagTree(Block& header, const std::vector<std::string>& names)
{
    // Within a slot, bytes 16 and 17 hold the left and right child numbers and byte 18 holds the
    // slot it was hung under. All three are 1-based and one byte wide.
    const auto entry = [&](std::size_t i) { return &header[kTagTableOffset + kTagEntryBytes * i]; };
    // Slot 0 is the root. For names A, C, B: C > A sets entry(0)[17]=2 and entry(1)[18]=1. B > A
    // leads to slot 1 (C), and B < C sets entry(1)[16]=3 and entry(2)[18]=2.
    for (std::size_t i = 1; i < names.size(); ++i) {
        std::size_t at = 0;
        while (true) {
            const std::size_t side = names[i] < names[at] ? 16 : 17;
            if (entry(at)[side] == 0) {
                entry(at)[side] = std::uint8_t(i + 1);
                entry(i)[18] = std::uint8_t(at + 1);
                break;
            }
            at = entry(at)[side] - 1u;
        }
    }
}

// The block starts zero-filled, so every byte not set here stays zero, including the tail after
// each copied name.
Block newFileHeader(const std::string& path, const std::vector<TagSpec>& specs, const std::vector<char>& types)
{
    Block h(kHeaderBytes, 0);
    h[0] = 2;
    // The table name is the file stem, upper-cased and cut to 16 bytes.
    const std::string table = upperAscii(std::filesystem::path(path).stem().string()).substr(0, 16);
    std::memcpy(&h[4], table.data(), table.size());
    writeU16(&h[20], kNewBlockBytes / kPageBytes);
    writeU16(&h[22], kNewBlockBytes);
    h[24] = 1;
    h[25] = 48;
    h[26] = kTagEntryBytes;
    writeU16(&h[28], std::uint16_t(specs.size()));
    std::vector<std::string> names;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        // Each slot gets its name at +4 and the key type at +20. A name of at most 10 bytes leaves
        // a zero byte before offset 15. The tag's header page is filled in later through
        // setTagHeaderPage.
        std::uint8_t* entry = &h[kTagTableOffset + kTagEntryBytes * i];
        names.push_back(upperAscii(specs[i].name));
        std::memcpy(entry + 4, names.back().data(), names.back().size());
        entry[15] = 0x10;
        entry[19] = 0x02;
        entry[20] = std::uint8_t(types[i]);
    }
    // Linked only after every name is in place, because the tree compares later names against
    // earlier slots.
    linkTagTree(h, names);
    return h;
}

// Builds a new index file beside `path` under a name of its own and puts it in place of `path`; a
// failed build leaves nothing behind.
void buildInPlaceOf(const std::string& path, Block header, unsigned mode, const std::function<void(MdxFile&)>& build)
{
    Environment& env = Environment::current();
    // The name actually created is read back from out->path(); it is used both for the rename and
    // for cleanup.
    auto out = MdxFile::createNew(path + ".tmp-XXXXXX", std::move(header), mode);
    const std::string temporary = out->path();
    try {
        build(*out);
        // The header goes last, after every tag block, and sync comes before the rename so the
        // file that appears at `path` is complete.
        out->writeHeader();
        out->sync();
        // The new file is closed before it is renamed into place.
        out.reset();
        if (env.rename(temporary, path) != 0)
            throw DbaseError(path, "cannot replace the index with its rebuilt copy: " + systemReason());
    } catch (...) {
        // This repeats the reset for the case where build or the header write threw while the file
        // was still open. The temporary file is removed, and the original error is rethrown.
        out.reset();
        env.remove(temporary);
        throw;
    }
}

} // namespace

// A cursor whose path has no frames stands on no entry; methods here clear the frames to leave it
// there.
struct MdxCursor::State {
    const BTree* tree = nullptr;
    BTreePath path;
};

struct MdxIndex::State {
    std::vector<Field> fields;
    CodePage codePage = CodePage::windows1252();
    MdxIndex::Access access = MdxIndex::Access::ReadWrite;
    std::unique_ptr<MdxFile> file;
    // Cursors hold raw pointers to these BTrees, so replacing the vector leaves earlier cursors
    // dangling.
    std::vector<std::unique_ptr<BTree>> tags;
    // Runs index for index with `tags` and is rebuilt after every load; tags() and findTag read
    // it.
    std::vector<TagInfo> infos;

    // Needs fields and codePage set first, because each BTree is built from them.
    void loadTags()
    {
        tags.clear();
        for (std::uint32_t i = 0; i < file->tagCount(); ++i)
            tags.push_back(std::make_unique<BTree>(*file, i, fields, codePage));
        refreshInfos();
    }
    // When the tag count is unchanged, each BTree reloads in place, so the objects cursors point
    // at stay the same. A different count means a full rebuild.
    void reloadTags()
    {
        if (tags.size() != file->tagCount())
            return loadTags();
        for (auto& tag : tags)
            tag->reload(fields);
        refreshInfos();
    }
    void refreshInfos()
    {
        infos.clear();
        for (const auto& tag : tags)
            infos.push_back(tag->info());
    }
    const BTree& tag(std::size_t i) const
    {
        // The index is 0-based, but the message counts from 1.
        if (i >= tags.size())
            file->fail("there is no tag number " + std::to_string(i + 1));
        return *tags[i];
    }
    void requireWritable() const
    {
        if (access != MdxIndex::Access::ReadWrite)
            file->fail("the index is open for reading only");
    }
};

// ---- cursor ----

MdxCursor::MdxCursor(std::unique_ptr<State> state) : state_(std::move(state)) {}
MdxCursor::MdxCursor(MdxCursor&&) noexcept = default;
MdxCursor& MdxCursor::operator=(MdxCursor&&) noexcept = default;
MdxCursor::~MdxCursor() = default;

bool MdxCursor::first()
{
    state_->tree->seekFirst(state_->path);
    return valid();
}

bool MdxCursor::last()
{
    state_->tree->seekLast(state_->path);
    return valid();
}

bool MdxCursor::next()
{
    state_->tree->next(state_->path);
    return valid();
}

bool MdxCursor::previous()
{
    state_->tree->previous(state_->path);
    return valid();
}

// lowerBound lands at or after the key. An Exact seek that lands on a different key is cleared,
// while a Soft seek keeps that position.
bool MdxCursor::seek(std::string_view key, SeekMode mode)
{
    state_->tree->lowerBound(state_->path, key);
    if (mode == SeekMode::Exact && valid() && state_->tree->compare(this->key(), key) != 0)
        state_->path.frames.clear();
    return valid();
}

bool MdxCursor::seekInsideLeaf(std::string_view key, SeekMode mode)
{
    // The exact-key rule in keepIfTrusted applies even when the leaf answer cannot be trusted.
    return keepIfTrusted(state_->tree->lowerBoundInsideLeaf(state_->path, key), key, mode);
}

std::optional<bool> MdxCursor::seekThroughKeptRoute(std::string_view key, SeekMode mode)
{
    // Returns nothing when no route is kept; otherwise the same rule as seekInsideLeaf.
    const auto inside = state_->tree->lowerBoundThroughKeptRoute(state_->path, key);
    if (!inside)
        return std::nullopt;
    return keepIfTrusted(*inside, key, mode);
}

bool MdxCursor::keepIfTrusted(bool inside, std::string_view key, SeekMode mode)
{
    if (mode == SeekMode::Exact && valid() && state_->tree->compare(this->key(), key) != 0)
        state_->path.frames.clear();
    return inside && valid();
}

bool MdxCursor::matches(std::string_view key) const
{
    return valid() && state_->tree->compare(this->key(), key) == 0;
}

bool MdxCursor::find(std::string_view key, std::uint32_t recordNumber)
{
    // A failed find clears the path, so the cursor never stays on a neighbouring entry.
    if (!state_->tree->find(state_->path, key, recordNumber))
        state_->path.frames.clear();
    return valid();
}

bool MdxCursor::valid() const
{
    return state_->path.valid();
}

std::uint32_t MdxCursor::recordNumber() const
{
    if (!valid())
        return 0;
    // The last frame is the leaf; its index selects both the record pointer and the key.
    const auto& leaf = state_->path.frames.back();
    return leaf.node->pointers[std::size_t(leaf.index)];
}

std::string MdxCursor::key() const
{
    if (!valid())
        return {};
    const auto& leaf = state_->path.frames.back();
    return leaf.node->keys[std::size_t(leaf.index)];
}

// ---- index ----

MdxIndex::MdxIndex(std::unique_ptr<State> state) : state_(std::move(state)) {}
MdxIndex::MdxIndex(MdxIndex&&) noexcept = default;
MdxIndex& MdxIndex::operator=(MdxIndex&&) noexcept = default;
MdxIndex::~MdxIndex() = default;

MdxIndex MdxIndex::open(const std::string& path, std::vector<Field> fields, Access access, const CodePage& codePage)
{
    auto state = std::make_unique<State>();
    state->fields = std::move(fields);
    state->codePage = codePage;
    state->access = access;
    // The file is opened before the tags are loaded, which read their headers from it.
    state->file = std::make_unique<MdxFile>(path, access);
    state->loadTags();
    return MdxIndex(std::move(state));
}

MdxIndex MdxIndex::create(const std::string& path, std::vector<Field> fields, const std::vector<TagSpec>& tags,
                          unsigned mode, const CodePage& codePage)
{
    // The message spells out the bounds of kMaxTags; keep it in step.
    if (tags.empty() || tags.size() > kMaxTags)
        throw DbaseError(path, "an index holds 1 to 47 tags");
    std::vector<KeyExpression> keys;
    std::vector<char> types;
    std::vector<std::string> names;
    for (const TagSpec& spec : tags) {
        // Names are compared upper-cased, so "name" and "NAME" count as the same tag.
        const std::string name = upperAscii(spec.name);
        if (!isTagName(name))
            throw DbaseError(path, "\"" + spec.name + "\" is not a tag name (letters, digits, _; at most 10)");
        if (std::find(names.begin(), names.end(), name) != names.end())
            throw DbaseError(path, "tag " + name + " is given twice");
        if (spec.expression.size() > kMaxExpressionText || spec.forExpression.size() > kMaxExpressionText)
            throw DbaseError(path, "tag " + name + ": expression longer than 219 characters");
        // Every check in this loop runs before buildInPlaceOf, so a rejected spec leaves no file
        // behind.
        KeyExpression key(spec.expression, fields, path, codePage);
        if (key.type() == 'L')
            throw DbaseError(path, "tag " + name + ": a condition cannot be a key");
        if (key.type() == 'C' && (key.width() == 0 || key.width() > 100))
            throw DbaseError(path, "tag " + name + ": keys must be 1 to 100 characters long");
        // An empty FOR text skips the check; otherwise the FOR expression must evaluate to a
        // logical value.
        if (!spec.forExpression.empty() && KeyExpression(spec.forExpression, fields, path, codePage).type() != 'L')
            throw DbaseError(path, "tag " + name + ": the FOR expression is not a condition");
        names.push_back(name);
        types.push_back(key.type());
        keys.push_back(std::move(key));
    }
    // Per tag, the header block is appended first to learn its page, then an empty leaf. The
    // header is then rewritten with the leaf's page in its first four bytes.
    buildInPlaceOf(path, newFileHeader(path, tags, types), mode, [&](MdxFile& file) {
        const Block emptyLeaf(kNewBlockBytes, 0);
        for (std::size_t i = 0; i < tags.size(); ++i) {
            Block header = BTree::newHeader(tags[i], keys[i], kNewBlockBytes);
            const std::uint32_t headerPage = file.appendBlock(header);
            writeU32(&header[0], file.appendBlock(emptyLeaf));
            file.writeBlock(headerPage, header);
            file.setTagHeaderPage(std::uint32_t(i), headerPage);
        }
    });
    // Reopened from disk, so a new index loads exactly like an existing one.
    return open(path, std::move(fields), Access::ReadWrite, codePage);
}

const std::string& MdxIndex::path() const
{
    return state_->file->path();
}
int MdxIndex::fileDescriptor() const
{
    return state_->file->fd();
}
bool MdxIndex::replacedOnDisk() const
{
    return state_->file->replacedAtPath();
}
std::vector<TagInfo> MdxIndex::tags() const
{
    return state_->infos;
}

std::vector<std::string> MdxIndex::unusableTags() const
{
    std::vector<std::string> problems;
    for (const auto& tag : state_->tags)
        if (!tag->problem().empty())
            problems.push_back(tag->problem());
    return problems;
}

// The four-iterator std::equal also requires equal lengths. The first matching tag wins.
std::optional<std::size_t> MdxIndex::findTag(std::string_view name) const
{
    const auto sameName = [&](std::string_view tag) {
        return std::equal(tag.begin(), tag.end(), name.begin(), name.end(),
                          [](char a, char b) { return upperAscii(a) == upperAscii(b); });
    };
    for (std::size_t i = 0; i < state_->infos.size(); ++i)
        if (sameName(state_->infos[i].name))
            return i;
    return std::nullopt;
}

const TagInfo& MdxIndex::tag(std::size_t tagIndex) const
{
    return state_->tag(tagIndex).info();
}

std::optional<std::string> MdxIndex::keyOf(std::size_t tagIndex, std::string_view record) const
{
    return state_->tag(tagIndex).keyOf(record);
}

std::string MdxIndex::searchKey(std::size_t tagIndex, std::string_view value) const
{
    return state_->tag(tagIndex).searchKey(value);
}

MdxCursor MdxIndex::cursor(std::size_t tagIndex) const
{
    // An unusable tag fails here. The new cursor has an empty path until first(), last(), a seek
    // or find is called.
    if (const std::string& problem = state_->tag(tagIndex).problem(); !problem.empty())
        state_->file->fail(problem);
    auto state = std::make_unique<MdxCursor::State>();
    state->tree = &state_->tag(tagIndex);
    return MdxCursor(std::move(state));
}

std::uint32_t MdxIndex::seek(std::size_t tagIndex, std::string_view key, SeekMode mode) const
{
    MdxCursor c = cursor(tagIndex);
    // 0 doubles as "none found", as with recordNumber() on an invalid cursor.
    return c.seek(key, mode) ? c.recordNumber() : 0;
}

bool MdxIndex::sameKeys(std::string_view a, std::string_view b) const
{
    // Keys are compared as optionals, so two records that a tag's FOR expression both leave out
    // count as the same.
    return std::all_of(state_->tags.begin(), state_->tags.end(),
                       [&](const auto& tag) { return tag->keyOf(a) == tag->keyOf(b); });
}

bool MdxIndex::keyMatches(std::size_t tagIndex, std::string_view record, std::string_view key) const
{
    const BTree& tag = state_->tag(tagIndex);
    const auto own = tag.keyOf(record);
    // Uses the tag's compare, so the same rules apply as for seeks.
    return own && tag.compare(*own, key) == 0;
}

std::uint8_t MdxIndex::refreshTag(std::size_t tagIndex)
{
    // Cached blocks are dropped first so refresh reads the tag's header from the file. at() throws
    // std::out_of_range for a bad index instead of failing through the file.
    state_->file->dropBlocks();
    return state_->tags.at(tagIndex)->refresh();
}

std::uint8_t MdxIndex::changeCounter(std::size_t tagIndex) const
{
    return state_->tag(tagIndex).changeCounter();
}

void MdxIndex::forgetKeptLevels(std::size_t tagIndex) const
{
    state_->tag(tagIndex).forgetKeptLevels();
}

namespace {

// The first record whose key in `tag` is `key`, 0 when none: a walk over the whole table, needed
// only when a unique tag loses the holder of a key.
BTree::FirstRecordWithKey firstRecordFinder(const BTree& tag, const RecordSource& records)
{
    // Captures by reference, so the finder must not outlive `tag` or `records`; each caller hands
    // it straight to remove.
    return [&tag, &records](std::string_view key) {
        std::uint32_t first = 0;
        std::string own;
        records([&](std::uint32_t number, std::string_view record) {
            // Records arrive in number order, so the first match is kept; the pass still visits
            // every record. `own` is reused as a buffer for each key.
            if (first == 0 && tag.keyInto(record, own) && tag.compare(own, key) == 0)
                first = number;
        });
        return first;
    };
}

} // namespace

void MdxIndex::insertRecord(std::uint32_t recordNumber, std::string_view record)
{
    state_->requireWritable();
    // A tag whose FOR expression leaves the record out gets no entry.
    for (auto& tag : state_->tags)
        if (auto key = tag->keyOf(record))
            tag->insert(*key, recordNumber);
}

void MdxIndex::removeRecord(std::uint32_t recordNumber, std::string_view record, const RecordSource& records)
{
    state_->requireWritable();
    for (auto& tag : state_->tags)
        if (auto key = tag->keyOf(record))
            tag->remove(*key, recordNumber, firstRecordFinder(*tag, records));
}

void MdxIndex::addKeys(std::uint32_t recordNumber, std::string_view before, std::string_view after)
{
    state_->requireWritable();
    for (auto& tag : state_->tags) {
        const auto added = tag->keyOf(after);
        // Inserts only a key that differs from the old one, including when the old record gave
        // none. Before "A" and after "A" adds nothing; after "B" adds B while A stays until
        // dropKeys.
        if (added && added != tag->keyOf(before))
            tag->insert(*added, recordNumber);
    }
}

void MdxIndex::dropKeys(std::uint32_t recordNumber, std::string_view before, std::string_view after,
                        const RecordSource& records)
{
    state_->requireWritable();
    for (auto& tag : state_->tags) {
        const auto dropped = tag->keyOf(before);
        // The mirror of addKeys: only an old key that the new record no longer gives is removed.
        if (dropped && dropped != tag->keyOf(after))
            tag->remove(*dropped, recordNumber, firstRecordFinder(*tag, records));
    }
}

void MdxIndex::settleRecord(std::uint32_t recordNumber, std::string_view before, std::string_view after,
                            std::string_view current, const RecordSource& records)
{
    state_->requireWritable();
    for (auto& tag : state_->tags) {
        // An empty `current` means the record is gone, so every key of `before` and `after` is
        // removed.
        const auto own = current.empty() ? std::nullopt : tag->keyOf(current);
        for (const auto& key : {tag->keyOf(before), tag->keyOf(after)}) {
            if (!key || key == own)
                continue;
            tag->remove(*key, recordNumber, firstRecordFinder(*tag, records));
            // After each removal, the separators along that key's way are made exact again.
            tag->repairSeparators(*key);
        }
        BTreePath path;
        // The record's own key is inserted only if it is missing, so it ends up listed once.
        if (own && !tag->find(path, *own, recordNumber))
            tag->insert(*own, recordNumber);
    }
}

namespace {

// Every tag's entries from one pass over the records, the budget shared by the size of their
// entries.
std::vector<std::unique_ptr<EntrySorter>> sortEntries(const std::vector<std::unique_ptr<BTree>>& tags,
                                                      const std::string& indexPath, const RecordSource& records,
                                                      std::size_t memoryBudget)
{
    // Each tag's share is proportional to its entry size. With entry sizes 40 and 120 and a 48 MiB
    // budget, 50331648/160 = 314572 entries each, so the shares are 12582880 and 37748640 bytes.
    // Dividing first keeps the sum within the budget. With no tags the division is never reached.
    std::size_t entryBytes = 0;
    for (const auto& tag : tags)
        entryBytes += EntrySorter::memoryPerEntry(tag->info().keyLength);
    std::vector<std::unique_ptr<EntrySorter>> sorters;
    for (std::size_t t = 0; t < tags.size(); ++t) {
        const BTree& tag = *tags[t];
        const std::size_t share = memoryBudget / entryBytes * EntrySorter::memoryPerEntry(tag.info().keyLength);
        sorters.push_back(std::make_unique<EntrySorter>(
            indexPath + ".sort", tag.info().keyLength, share,
            [&tag](std::string_view a, std::string_view b) { return tag.compare(a, b); }));
    }
    // One buffer is reused for every tag and record; keyInto returns false when the FOR expression
    // leaves a record out.
    std::string key;
    records([&](std::uint32_t recordNumber, std::string_view record) {
        for (std::size_t t = 0; t < tags.size(); ++t)
            if (tags[t]->keyInto(record, key))
                sorters[t]->add(key, recordNumber);
    });
    return sorters;
}

} // namespace

void MdxIndex::reindex(const RecordSource& records, std::size_t memoryBudget)
{
    state_->requireWritable();
    MdxFile& file = *state_->file;
    // The new file starts from the current header, carrying over the tag table and its settings.
    Block header = file.header();
    std::memset(&header[36], 0, 8); // the rebuilt file has no free blocks
    FileStatus status;
    // The new file keeps the current file's permission bits.
    if (Environment::current().status(file.fd(), status) != 0)
        file.fail("cannot read the index's permissions: " + systemReason());
    // All sorting happens before the new file is created, in a single pass over the records.
    auto sorters = sortEntries(state_->tags, file.path(), records, memoryBudget);
    buildInPlaceOf(file.path(), header, status.mode, [&](MdxFile& out) {
        for (std::uint32_t t = 0; t < state_->tags.size(); ++t) {
            const BTree& tag = *state_->tags[t];
            EntrySorter& sorter = *sorters[t];
            const bool unique = tag.info().unique; // the first record of each key value stays
            std::size_t count = sorter.count();
            // writeInto needs the count before the entries arrive, so for a unique tag an extra
            // visit counts the entries that will be kept.
            if (unique) {
                count = 0;
                sorter.visit(true, [&count](std::string_view, std::uint32_t) { ++count; });
            }
            tag.writeInto(out, t, count, [&](const BTree::EntryVisitor& visit) { sorter.visit(unique, visit); });
            // The sorter is freed as soon as its tag is written, releasing its memory and spill
            // files.
            sorters[t].reset();
        }
    });
    // Picks up the renamed file, so the descriptor changes; reloadTags then rereads every tag.
    file.reopen();
    state_->reloadTags();
}

namespace {

// Compares one tag's entries with the keys its records give.
std::vector<std::string> checkTag(const BTree& tag, const RecordSource& records)
{
    std::vector<std::string> problems;
    const std::string prefix = "tag " + tag.info().name + ": ";
    // At most kMaxProblemsPerTag lines, then one "more" line; after that, problems are silently
    // dropped.
    const auto report = [&](const std::string& problem) {
        if (problems.size() < kMaxProblemsPerTag)
            problems.push_back(prefix + problem);
        else if (problems.size() == kMaxProblemsPerTag)
            problems.push_back(prefix + "more problems not listed");
    };
    struct Entry {
        std::uint32_t recordNumber;
        std::string key;
        bool matched = false;
    };
    std::vector<Entry> entries;
    try {
        tag.walk([&](std::string_view key, std::uint32_t recordNumber) {
            entries.push_back({recordNumber, std::string(key)});
        });
    } catch (const DbaseError& e) {
        // A tag that cannot be walked yields just this one line.
        return {prefix + e.what()};
    }
    // A unique tag holds each key value once, for the first record giving it.
    std::vector<std::pair<std::string, std::uint32_t>> holders;
    // Filled in walk order; the lower_bound below relies on this being the tag's key order. For a
    // non-unique tag it stays empty, so every missing key is reported.
    if (tag.info().unique)
        for (const Entry& e : entries)
            holders.emplace_back(e.key, e.recordNumber);
    // Sorted by record number so each record finds its entries with one lower_bound.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.recordNumber < b.recordNumber; });
    const auto described = [&](std::uint32_t recordNumber, const std::string& key) {
        return "record " + std::to_string(recordNumber) + (key.empty() ? "" : " (key " + tag.describeKey(key) + ")");
    };
    records([&](std::uint32_t recordNumber, std::string_view record) {
        const auto key = tag.keyOf(record);
        auto it = std::lower_bound(entries.begin(), entries.end(), recordNumber,
                                   [](const Entry& e, std::uint32_t n) { return e.recordNumber < n; });
        bool found = false;
        // A second matching entry for the same record is reported as listed twice.
        for (; it != entries.end() && it->recordNumber == recordNumber; ++it) {
            if (!key || tag.compare(it->key, *key) != 0)
                continue;
            if (found)
                report(described(recordNumber, it->key) + " is listed twice");
            found = it->matched = true;
        }
        if (!key || found)
            return;
        const auto holder = std::lower_bound(holders.begin(), holders.end(), *key,
                                             [&](const std::pair<std::string, std::uint32_t>& h, const std::string& k) {
                                                 return tag.compare(h.first, k) < 0;
                                             });
        // In a unique tag, a missing entry is correct only if an earlier record holds the key. If
        // records 3 and 7 both give X and only 7 is listed, record 3 is reported as coming before
        // record 7.
        if (holder == holders.end() || tag.compare(holder->first, *key) != 0)
            report(described(recordNumber, *key) + " is missing");
        else if (holder->second > recordNumber)
            report(described(recordNumber, *key) + " comes before record " + std::to_string(holder->second)
                   + ", which holds the key");
    });
    // Entries no record claimed point at a key their record does not give.
    for (const Entry& e : entries)
        if (!e.matched)
            report("record " + std::to_string(e.recordNumber) + " is listed under key " + tag.describeKey(e.key)
                   + ", which its record does not give");
    return problems;
}

} // namespace

std::vector<std::string> MdxIndex::check(const RecordSource& records) const
{
    std::vector<std::string> problems;
    // Each tag has its own cap, so the total can exceed kMaxProblemsPerTag.
    for (const auto& tag : state_->tags) {
        auto found = checkTag(*tag, records);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    return problems;
}

void MdxIndex::dropCache()
{
    state_->file->dropCache();
    // Tags are reread as well, so header changes made by another process are seen.
    state_->reloadTags();
}

} // namespace dbase
