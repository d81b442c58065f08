#pragma once
// One tag of a production index: its header block and its B-tree of keys. Leaves hold record
// numbers; interior key i is the highest key of child i, the last child has no key.
#include "dbase/KeyExpression.h"
#include "dbase/MdxFile.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace dbase {

struct BTreeNode {
    std::uint32_t page = 0;
    bool leaf = true;
    std::vector<std::string> keys;
    std::vector<std::uint32_t> pointers; // leaf: record numbers; interior: one more child than keys
    std::uint32_t reserved = 0;          // bytes 4-7, kept as found
};

// A position: the nodes from the root down, with the entry taken in each. A path from
// lowerBoundInsideLeaf() shares its interior nodes with the tag's kept levels: only read it.
struct BTreePath {
    struct Frame {
        std::shared_ptr<BTreeNode> node;
        long index = 0;
    };
    std::vector<Frame> frames;
    bool valid() const;
};

class BTree {
public:
    // Reads the tag's entry in the tag table and its header block.
    // A tag whose header or expression the engine cannot use still loads: every use of it then
    // fails with problem().
    BTree(MdxFile& file, std::uint32_t tagNumber, const std::vector<Field>& fields, const CodePage& codePage);
    // Reads them again (another process may have changed the file); the expressions are parsed
    // again only when their text changed.
    void reload(const std::vector<Field>& fields);
    // Reads the header block again for a lookup (the root may have moved); answers the change
    // counter read with it.
    std::uint8_t refresh();
    // The change counter, read from the file now. Our writers make it odd while they change the
    // tag and even when they are done, so a reader that sees it move knows to look again.
    std::uint8_t changeCounter() const;
    // The header block of a new, empty tag; the root page is set by the caller.
    static Block newHeader(const TagSpec& spec, const KeyExpression& key, std::uint32_t blockBytes);

    const TagInfo& info() const { return info_; }
    // Empty, or why the tag cannot be used (naming the tag and its expression).
    const std::string& problem() const { return problem_; }
    std::optional<std::string> keyOf(std::string_view record) const;
    // The same into a reused buffer; false when the FOR expression leaves the record out.
    bool keyInto(std::string_view record, std::string& key) const;
    std::string searchKey(std::string_view value) const;

    // The one ordering of this tag's keys (tag direction included). A text `search` key
    // shorter than the key length is compared with the same number of leading bytes.
    int compare(std::string_view stored, std::string_view search) const;

    void seekFirst(BTreePath& path) const;
    void seekLast(BTreePath& path) const;
    void lowerBound(BTreePath& path, std::string_view search) const;
    // The same through the interior nodes kept from earlier lookups, for as long as nothing shows
    // a change (the index file's size and time as last seen, this process's writes, the root and
    // the change counter of the tag header as last refreshed); only the leaf is read afresh. True
    // only when the entry found has a lower key before it in that leaf: then it is the answer
    // whatever the levels above hold now, provided the leaf is still in use. Otherwise look again
    // with lowerBound().
    bool lowerBoundInsideLeaf(BTreePath& path, std::string_view search) const;
    // The same without reading the tag header, when the whole way down to the leaf is kept and the
    // index file shows no change since: a leaf our writers split is marked abandoned once nothing
    // leads to it (markAbandoned), so the leaf read is one in use or fails to read. Nothing when
    // the way is not kept (refresh() and lowerBoundInsideLeaf() then); false to look again with
    // lowerBound().
    std::optional<bool> lowerBoundThroughKeptRoute(BTreePath& path, std::string_view search) const;
    // Drops the kept interior nodes (after a node that did not read).
    void forgetKeptLevels() const;
    void next(BTreePath& path) const;
    void previous(BTreePath& path) const;
    bool find(BTreePath& path, std::string_view key, std::uint32_t recordNumber) const;

    // The first record (by number) giving a key, for a unique tag whose holder of the key goes.
    using FirstRecordWithKey = std::function<std::uint32_t(std::string_view key)>;

    // A unique tag keeps only the first record of each key: an entry of a later record gives way.
    void insert(std::string_view key, std::uint32_t recordNumber);
    // False when the tag has no such entry. A unique tag then lists the next record with the key.
    bool remove(std::string_view key, std::uint32_t recordNumber, const FirstRecordWithKey& firstRecordWithKey);
    // Makes the separators on the way to `key` equal to the highest key of their child again
    // (a writer may have died between a leaf and its parent).
    void repairSeparators(std::string_view key);

    // Visits every entry in order, checking the tree's shape on the way (every page once,
    // leaves at one depth, keys in order, separators right); a broken tree throws.
    using EntryVisitor = std::function<void(std::string_view key, std::uint32_t recordNumber)>;
    void walk(const EntryVisitor& visit) const;

    // Writes the tag into `out` (a file being built) from `count` entries that `entries` gives
    // in tag order: its header block, the leaves in order, then each level above them.
    using EntrySource = std::function<void(const EntryVisitor&)>;
    void writeInto(MdxFile& out, std::uint32_t tagNumber, std::size_t count, const EntrySource& entries) const;

    std::string describeKey(std::string_view key) const;

private:
    std::uint32_t root() const;
    std::uint32_t itemBytes() const;
    std::uint32_t maxKeys() const;
    BTreeNode readNode(std::uint32_t page) const;
    // A node from its block, into `node` (whose memory is reused).
    void decodeNode(const Block& block, std::uint32_t page, BTreeNode& node) const;
    // A node to read a block into: the one of the previous lookup when nothing holds it any more.
    std::shared_ptr<BTreeNode> spareNode() const;
    // A node read past the block cache, into the spare node.
    std::shared_ptr<BTreeNode> readFresh(std::uint32_t page) const;
    // Whether the leaf the path ends in has an entry below the one taken.
    static bool insideLeaf(const BTreePath& path);
    void markAbandoned(std::uint32_t page);
    Block encode(const BTreeNode& node, std::uint32_t blockBytes) const;
    void descend(BTreePath& path, std::string_view search, bool strictlyAfter) const;
    long position(const BTreeNode& node, std::string_view search, bool strictlyAfter) const;
    void push(BTreePath& path, std::uint32_t page, bool fromLeft) const;
    // From page down to a leaf, taking at each node the entry `choose` names.
    template <typename Choose>
    void walkDown(BTreePath& path, std::uint32_t page, Choose choose) const;
    struct Bounds;
    std::optional<Bounds> walkNode(std::uint32_t page, std::size_t depth, struct WalkState& state,
                                   const EntryVisitor& visit) const;
    void settle(BTreePath& path, bool forward) const;
    void splitUpwards(BTreePath& path, std::size_t level);
    void removeEntry(BTreePath& path);
    std::optional<std::string> highestKey(const BTreeNode& node) const;
    void fixSeparatorsAbove(BTreePath& path, std::size_t level);
    void writeNode(const BTreeNode& node);
    void beginChange();
    void saveHeader();
    [[noreturn]] void fail(const std::string& reason) const;
    void parseHeader(const std::vector<Field>& fields);
    void requireUsable() const;

    MdxFile& file_;
    CodePage codePage_;
    std::string problem_;
    std::uint32_t tagNumber_ = 0;
    std::uint32_t headerPage_ = 0;
    Block header_;
    TagInfo info_;
    std::optional<KeyExpression> key_;
    std::optional<KeyExpression> filter_;

    // Interior nodes kept for lookups, and what they were read under.
    struct KeptLevels {
        std::uint64_t fileSize = 0;
        std::int64_t fileModifiedNs = 0;
        std::uint64_t ownChanges = 0;
        std::uint32_t root = 0;
        std::uint8_t counter = 0;
        bool operator==(const KeptLevels&) const = default;
    };
    mutable KeptLevels keptUnder_;
    mutable std::size_t keptLeafDepth_ = 0; // levels down to the leaves, once a walk kept them
    mutable std::unordered_map<std::uint32_t, std::shared_ptr<BTreeNode>> kept_;
    // Memory reused from one lookup to the next: blocks read past the cache, the last node read.
    mutable Block freshBlock_;
    mutable std::shared_ptr<BTreeNode> spare_;
};

} // namespace dbase
