#pragma once
// The production index (.MDX) of a table: its tags, seeks and scans in key order, and keeping
// every tag in step with the records. Locks are the table's business: it takes the index lock
// before any change and calls dropCache() whenever it (re)takes a lock, because another
// process may have changed the file in between.
//
// Writes go straight to the file in an order that keeps a concurrent reader on a whole tree
// and leaves a crash recoverable: new blocks first, then the parent that points at them, the
// file header last. Freed blocks are never reused; reindex() compacts.
#include "dbase/CodePage.h"
#include "dbase/Field.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dbase {

// What a new tag should be.
struct TagSpec {
    std::string name;          // up to 10 characters, stored upper case
    std::string expression;    // key expression, e.g. "APELLIDOS+NOMBRE"
    std::string forExpression; // empty = every record, e.g. ".NOT. DELETED()"
    bool unique = false;       // only the first record of each key value is kept
    bool descending = false;
};

// A tag as the index describes it.
struct TagInfo {
    std::string name;
    std::string expression;
    std::string forExpression; // empty when the tag has none
    char keyType = 'C';        // 'C', 'N' (12-byte packed decimal) or 'D' (double Julian day)
    std::uint16_t keyLength = 0;
    bool unique = false;
    bool descending = false;
};

// One record of the table, bytes exactly as in the .DBF (byte 0 = deletion flag).
using RecordVisitor = std::function<void(std::uint32_t recordNumber, std::string_view record)>;
// Calls the visitor for every record of the table, in record-number order.
using RecordSource = std::function<void(const RecordVisitor&)>;

enum class SeekMode {
    Exact, // the first entry whose key equals the search key
    Soft,  // the first entry whose key is at or after the search key (in the tag's order)
};

// A position in one tag. Keys are compared with the tag's own comparison; a character search
// key shorter than the key length matches as a prefix. A cursor stays valid until the index
// changes or its pages are dropped; after that, seek again.
class MdxCursor {
public:
    bool first();
    bool last();
    bool next();     // false (and not valid) past the end
    bool previous(); // false (and not valid) before the start
    bool seek(std::string_view key, SeekMode mode);
    // A seek through the tag's interior nodes kept from earlier lookups (see
    // BTree::lowerBoundInsideLeaf); false when its answer cannot be trusted, and then seek().
    // Call MdxIndex::replacedOnDisk() and refreshTag() just before.
    bool seekInsideLeaf(std::string_view key, SeekMode mode);
    // The same reading the leaf alone, when the whole way down is kept and the file unchanged
    // (BTree::lowerBoundThroughKeptRoute); call MdxIndex::replacedOnDisk() just before. Nothing
    // when the way is not kept: then refreshTag() and seekInsideLeaf().
    std::optional<bool> seekThroughKeptRoute(std::string_view key, SeekMode mode);
    // Whether the entry stood on has this key (a shorter text key as a prefix).
    bool matches(std::string_view key) const;
    // Positions on the entry with this key and record number, if the tag has it.
    bool find(std::string_view key, std::uint32_t recordNumber);

    bool valid() const;
    std::uint32_t recordNumber() const; // 0 when not valid
    std::string key() const;            // key bytes as stored; empty when not valid

    MdxCursor(MdxCursor&&) noexcept;
    MdxCursor& operator=(MdxCursor&&) noexcept;
    ~MdxCursor();

private:
    friend class MdxIndex;
    struct State;
    explicit MdxCursor(std::unique_ptr<State> state);
    // An answer from kept levels: an exact seek that found another key stands nowhere; true only
    // when `inside` and the cursor stands on an entry.
    bool keepIfTrusted(bool inside, std::string_view key, SeekMode mode);
    std::unique_ptr<State> state_;
};

class MdxIndex {
public:
    enum class Access { ReadOnly, ReadWrite };

    // Opens an existing production index. `fields` are the table's columns: key and FOR
    // expressions are checked against them now, so a tag the engine cannot evaluate is
    // reported at open with the file name and the expression.
    // `codePage` is the table's: UPPER() follows its letters. A tag the engine cannot use (an
    // expression it cannot evaluate, a damaged tag header) does not stop the others: it is
    // listed by unusableTags() and every use of it fails naming it.
    static MdxIndex open(const std::string& path, std::vector<Field> fields, Access access = Access::ReadWrite,
                         const CodePage& codePage = CodePage::windows1252());
    // Creates (or replaces) the index with the given tags, all empty, with the permission bits
    // `mode`; fill it with reindex().
    static MdxIndex create(const std::string& path, std::vector<Field> fields, const std::vector<TagSpec>& tags,
                           unsigned mode = 0644, const CodePage& codePage = CodePage::windows1252());

    MdxIndex(MdxIndex&&) noexcept;
    MdxIndex& operator=(MdxIndex&&) noexcept;
    ~MdxIndex();

    const std::string& path() const;
    // The open file, for the table's byte-range locks on the index. reindex() replaces the
    // file, so ask again after it.
    int fileDescriptor() const;
    // Whether another file now has the index's name (a reindex replaced it); one look at the file,
    // which also tells lookups whether it changed (seekInsideLeaf).
    bool replacedOnDisk() const;

    std::vector<TagInfo> tags() const;
    // Why each tag that cannot be used cannot, naming the tag and its expression.
    std::vector<std::string> unusableTags() const;
    std::optional<std::size_t> findTag(std::string_view name) const; // case-insensitive
    const TagInfo& tag(std::size_t tagIndex) const;

    // The tag's key for a raw record, or nothing when its FOR expression leaves it out.
    std::optional<std::string> keyOf(std::size_t tagIndex, std::string_view record) const;
    // A search key from a value as the user gives it: text in the table's code page for
    // C tags (shorter text = prefix search), a decimal number ("-12.5") for N tags,
    // "YYYYMMDD" for D tags.
    std::string searchKey(std::size_t tagIndex, std::string_view value) const;

    MdxCursor cursor(std::size_t tagIndex) const;
    // Record number of the first entry found, 0 when none.
    std::uint32_t seek(std::size_t tagIndex, std::string_view key, SeekMode mode) const;

    // Whether the two records give the same key in every tag.
    bool sameKeys(std::string_view a, std::string_view b) const;
    // Whether the entry's key is the key the record gives in that tag (FOR expression included).
    bool keyMatches(std::size_t tagIndex, std::string_view record, std::string_view key) const;
    // Forgets the cached nodes and reads the tag's header again, for a lookup without locks;
    // answers the change counter it holds.
    std::uint8_t refreshTag(std::size_t tagIndex);
    // The tag's change counter as the file holds it now (see BTree::changeCounter).
    std::uint8_t changeCounter(std::size_t tagIndex) const;
    // Drops the interior nodes kept for the tag's lookups.
    void forgetKeptLevels(std::size_t tagIndex) const;

    // Keep every tag in step with one record. A unique tag whose holder of a key goes lists the
    // next record with that key instead, found through `records`.
    void insertRecord(std::uint32_t recordNumber, std::string_view record);
    void removeRecord(std::uint32_t recordNumber, std::string_view record, const RecordSource& records);
    // A change of a record in two halves around the write of the record itself: first the keys the
    // changed record gives, then the old keys out. In between the tags hold both, never neither.
    void addKeys(std::uint32_t recordNumber, std::string_view before, std::string_view after);
    void dropKeys(std::uint32_t recordNumber, std::string_view before, std::string_view after,
                  const RecordSource& records);
    // After a change that stopped half-way: the keys of `before` and `after` that `current` (the
    // record as it is now; empty when it is not in the file) does not give go, its own keys are
    // there once, and the separators on their way are exact.
    void settleRecord(std::uint32_t recordNumber, std::string_view before, std::string_view after,
                      std::string_view current, const RecordSource& records);

    // Rebuilds every tag from one pass over the records, written to a new file that replaces
    // this one. The keys held in memory stay within `memoryBudget` bytes; beyond it they are
    // sorted through temporary files beside the index.
    static constexpr std::size_t kReindexMemoryBudget = std::size_t(48) << 20;
    void reindex(const RecordSource& records, std::size_t memoryBudget = kReindexMemoryBudget);
    // Walks every tag and compares it with the records; each problem as one readable line,
    // empty when the index is sound.
    std::vector<std::string> check(const RecordSource& records) const;

    // Forgets every cached page (call after taking a lock).
    void dropCache();

private:
    struct State;
    explicit MdxIndex(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace dbase
