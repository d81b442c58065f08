/*
 * Keeps the B-tree of one index tag in an MDX file and runs lookups, cursor moves, inserts,
 * removals, checks and rebuilds on it. The tag header block describes the keys and holds the root
 * page; it is re-read and parsed once, and a tag that cannot be parsed keeps its reason in
 * problem_, which every node read then throws. A path is a stack of frames, each holding a node
 * and the index taken in it, and the cursor methods move it from leaf to leaf through the parents.
 * Changes rewrite the header first with an odd change counter and finish by making it even again,
 * and a split writes new blocks rather than reusing the old one, so a concurrent reader can still
 * walk a whole tree. Lookups may keep interior nodes between calls, but only while the file
 * status, own changes, root and an even counter stay the same.
 */
#include "dbase/BTree.h"

#include "dbase/DbaseError.h"
#include "dbase/NumericKey.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unordered_set>

namespace dbase {
namespace {

constexpr std::size_t kMaxDepth = 32;  // far beyond any real index; deeper means a loop
constexpr std::size_t kUsualDepth = 8; // room for the path of any real index in one allocation
// The key count of a block a split left: more than any node holds, so it never reads as a node.
constexpr std::uint32_t kAbandonedKeyCount = 0xFFFFFFFF;
constexpr std::size_t kMaxKeptNodes =
    1024; // interior nodes kept for lookups (4M rows of short keys): 3 MB per tag at most
// Upper bound on any key length accepted by parseHeader, for every key type.
constexpr std::size_t kMaxCharKey = 100;
// Byte offsets in the tag header block; the expression and FOR texts each span kExpressionBytes
// and are read up to their first zero.
constexpr std::size_t kExpressionOffset = 24;
constexpr std::size_t kForFlagOffset = 245;
constexpr std::size_t kHasKeysOffset = 246;
constexpr std::size_t kForOffset = 762;
// The change counter is odd while a change is under way: beginChange makes it odd and saveHeader
// makes it even again.
constexpr std::size_t kChangeCounterOffset = 20;
constexpr std::size_t kExpressionBytes = 220;
// Flags in header byte 8; the unique flag is also read from, and written to, byte 23.
constexpr std::uint8_t kFormatBase = 0x10, kFormatUnique = 0x40, kFormatDescending = 0x08;

// Stops at the first zero within `max` bytes, or takes all `max` bytes when there is none.
std::string cString(const std::uint8_t* p, std::size_t max)
{
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(p, 0, max));
    return std::string(reinterpret_cast<const char*>(p), end ? std::size_t(end - p) : max);
}

constexpr std::size_t kWriteChunkBytes = 1 << 20; // a rebuilt tree goes out in large sequential writes

// One level of a tree being built: its items in the fewest nodes of at most `capacity`, of
// nearly equal sizes.
struct LevelShape {
    std::size_t items = 0;
    std::size_t capacity = 0;
    // The ceiling of items / capacity, but at least one, so an empty level still gets a node.
    std::size_t nodes() const { return std::max<std::size_t>(1, (items + capacity - 1) / capacity); }
    // Spreads the remainder over the first nodes: 10 items at capacity 4 give 3 nodes, and node 0
    // gets 4 while nodes 1 and 2 get 3.
    std::size_t nodeSize(std::size_t node) const { return items / nodes() + (node < items % nodes() ? 1 : 0); }
};

// Fills the nodes of one level in order, into reserved consecutive blocks.
class LevelWriter {
public:
    // `firstPage` is the first page of the run reserved for this level; `leaf` decides whether a
    // node's key count includes its last item.
    LevelWriter(MdxFile& out, LevelShape shape, std::uint32_t firstPage, std::uint32_t itemBytes, std::size_t keyLength,
                bool leaf)
            : out_(out), shape_(shape), firstPage_(firstPage), itemBytes_(itemBytes), keyLength_(keyLength), leaf_(leaf)
    {
    }

    // Adds a record number (leaf) or a child page with the child's highest key (interior);
    // true when this completed a node, whose page and highest key are then given below.
    bool add(std::uint32_t pointer, std::string_view key)
    {
        const std::uint32_t blockBytes = out_.blockBytes();
        // A new node opens a zeroed block at the end of the buffer, first writing out the buffer
        // when this block would push it past the chunk size.
        if (filled_ == 0) {
            if (buffer_.size() + blockBytes > kWriteChunkBytes)
                flush();
            buffer_.resize(buffer_.size() + blockBytes, 0);
            size_ = shape_.nodeSize(node_);
        }
        // Nodes are filled strictly one after another, so the node being filled is always the last
        // block in the buffer.
        std::uint8_t* block = buffer_.data() + buffer_.size() - blockBytes;
        // Items start after the key count and the reserved word, each one a pointer followed by
        // its key.
        std::uint8_t* item = block + 8 + filled_ * itemBytes_;
        writeU32(item, pointer);
        if (leaf_ || filled_ + 1 < size_) // an interior node's last child has no key
            std::memcpy(item + 4, key.data(), std::min(key.size(), keyLength_));
        if (++filled_ < size_)
            return false;
        // A leaf counts all its items as keys, while an interior node counts one fewer: 4 children
        // give a count of 3.
        writeU32(block, std::uint32_t(leaf_ ? size_ : size_ - 1));
        // The node's highest key goes up to become its separator in the parent level.
        highest_.assign(key);
        ++node_;
        filled_ = 0;
        return true;
    }
    // node_ has already moved on, so node_ - 1 is the node just completed: with first page 10 and
    // 2 pages per block, the third node is at page 14.
    std::uint32_t completedPage() const { return firstPage_ + std::uint32_t(node_ - 1) * pagesPerBlock(); }
    const std::string& highest() const { return highest_; }

    // Buffered blocks go to the pages right after the written_ blocks that are already out.
    void flush()
    {
        if (buffer_.empty())
            return;
        out_.writeNewBlocks(firstPage_ + std::uint32_t(written_) * pagesPerBlock(), buffer_);
        written_ += buffer_.size() / out_.blockBytes();
        buffer_.clear();
    }

private:
    // Blocks are addressed in pages, so one block spans this many pages.
    std::uint32_t pagesPerBlock() const { return out_.blockBytes() / kPageBytes; }

    MdxFile& out_;
    LevelShape shape_;
    std::uint32_t firstPage_;
    std::uint32_t itemBytes_;
    std::size_t keyLength_;
    bool leaf_;
    std::size_t node_ = 0;    // the node being filled
    std::size_t filled_ = 0;  // its items so far
    std::size_t size_ = 0;    // its items when complete
    std::size_t written_ = 0; // nodes already in the file
    // Whole zeroed blocks waiting for one large write.
    Block buffer_;
    std::string highest_;
};

} // namespace

// A path stands on an entry only when its deepest frame is a leaf and its index names one of that
// leaf's keys.
bool BTreePath::valid() const
{
    return !frames.empty() && frames.back().node->leaf && frames.back().index >= 0
        && frames.back().index < long(frames.back().node->keys.size());
}

// The lowest and highest key found under a subtree, which walkNode compares against the parent's
// separators.
struct BTree::Bounds {
    std::string lowest, highest;
};

// Shared by a whole walk: pages already met (to find loops), the depth of the first leaf (which
// every leaf must match), and the last key visited (to check order).
struct WalkState {
    std::unordered_set<std::uint32_t> seen;
    std::size_t leafDepth = 0;
    std::optional<std::string> previous;
};

BTree::BTree(MdxFile& file, std::uint32_t tagNumber, const std::vector<Field>& fields, const CodePage& codePage)
        : file_(file), codePage_(codePage), tagNumber_(tagNumber)
{
    reload(fields);
}

// The tag name goes in front of the reason before it is handed to the file.
void BTree::fail(const std::string& reason) const
{
    file_.fail("tag " + info_.name + ": " + reason);
}

void BTree::reload(const std::vector<Field>& fields)
{
    // A tag table entry holds the header page at its start and the name (up to 11 bytes) at offset
    // 4.
    const std::uint8_t* entry = &file_.header()[kTagTableOffset + kTagEntryBytes * tagNumber_];
    const std::string name = cString(entry + 4, 11);
    headerPage_ = readU32(entry);
    Block header = file_.readBlock(headerPage_);
    // The description of the keys (format to item length, expression, FOR) is all that is parsed.
    const auto sameRange = [&](std::size_t from, std::size_t to) {
        return std::equal(header.begin() + long(from), header.begin() + long(to), header_.begin() + long(from));
    };
    // Only the bytes that describe the keys are compared, so a header whose root or counter moved
    // is adopted without parsing again; a tag never parsed (neither key_ nor problem_ set) is
    // always parsed.
    const bool unchanged = (key_ || !problem_.empty()) && name == info_.name && header.size() == header_.size()
        && sameRange(8, 20) && sameRange(kExpressionOffset, kHasKeysOffset)
        && sameRange(kForOffset, kForOffset + kExpressionBytes);
    // The new header is kept even when unchanged, so root() and the counter are current.
    header_ = std::move(header);
    if (unchanged)
        return;
    // Everything is reset first, so a failing parse leaves no key from the previous description.
    info_ = TagInfo{};
    info_.name = name;
    key_.reset();
    problem_.clear();
    try {
        parseHeader(fields);
    } catch (const DbaseError& e) {
        const std::string& what = e.what();
        const std::string prefix = file_.path() + ": ";
        problem_ = "tag " + info_.name + " (expression \"" + info_.expression
            + "\") cannot be used here: " + (what.starts_with(prefix) ? what.substr(prefix.size()) : what);
        key_.reset();
    }
}

void BTree::parseHeader(const std::vector<Field>& fields)
{
    // Header layout: format at 8, key type at 9, key length at 12, keys per node at 14, item
    // length at 18.
    info_.keyType = char(header_[9]);
    info_.keyLength = readU16(&header_[12]);
    info_.unique = (header_[8] & kFormatUnique) || header_[23];
    info_.descending = header_[8] & kFormatDescending;
    info_.expression = cString(&header_[kExpressionOffset], kExpressionBytes);
    if (header_[kForFlagOffset])
        info_.forExpression = cString(&header_[kForOffset], kExpressionBytes);

    // N and D keys have a fixed length; C keys may be anything from 1 to kMaxCharKey.
    const std::size_t expected = info_.keyType == 'N' ? numeric_key::kLength
        : info_.keyType == 'D'                        ? date_key::kLength
                                                      : 0;
    if (std::string_view("CND").find(info_.keyType) == std::string_view::npos)
        fail("unknown key type " + std::to_string(header_[9]));
    if ((expected && info_.keyLength != expected) || info_.keyLength == 0 || info_.keyLength > kMaxCharKey)
        fail("bad key length " + std::to_string(info_.keyLength));
    // Each item needs a 4-byte pointer and the key, and a node takes 8 header bytes, its items and
    // the trailing pointer (12 + keys × item); splitting needs room for at least two keys.
    if (itemBytes() < info_.keyLength + 4u || maxKeys() < 2 || 12 + maxKeys() * itemBytes() > file_.blockBytes())
        fail("bad node layout in the tag header");

    // The expression must compile against the record's fields and produce the header's key type.
    KeyExpression key(info_.expression, fields, file_.path(), codePage_);
    if (key.type() != info_.keyType)
        fail("the expression \"" + info_.expression + "\" does not give " + std::string(1, info_.keyType) + " keys");
    filter_.reset();
    if (!info_.forExpression.empty()) {
        filter_.emplace(info_.forExpression, fields, file_.path(), codePage_);
        if (filter_->type() != 'L')
            fail("the FOR expression \"" + info_.forExpression + "\" is not a condition");
    }
    // key_ is set only after every check has passed.
    key_.emplace(std::move(key));
}

std::uint8_t BTree::refresh()
{
    // Reads straight into the spare block and swaps it in, so the old header's storage becomes the
    // next spare.
    file_.readBlockNow(headerPage_, freshBlock_);
    header_.swap(freshBlock_);
    return header_[kChangeCounterOffset];
}

std::uint8_t BTree::changeCounter() const
{
    // Reads just the counter byte; the page number times kPageBytes gives the header's byte
    // offset.
    return file_.readByteNow(std::uint64_t(headerPage_) * kPageBytes + kChangeCounterOffset);
}

Block BTree::newHeader(const TagSpec& spec, const KeyExpression& key, std::uint32_t blockBytes)
{
    Block h(blockBytes, 0);
    const std::uint16_t keyLength = std::uint16_t(std::min<std::size_t>(key.width(), 0xFFFF));
    // Pointer plus key, rounded up to a multiple of 4: a 10-byte key gives 14, so 16.
    const std::uint16_t item = std::uint16_t((keyLength + 4 + 3) / 4 * 4);
    writeU32(&h[4], blockBytes / kPageBytes);
    h[8] = kFormatBase | (spec.unique ? kFormatUnique : 0) | (spec.descending ? kFormatDescending : 0);
    h[9] = std::uint8_t(key.type());
    writeU16(&h[12], keyLength);
    // Keys that fit after 12 bytes: a 512-byte block with 16-byte items holds 31.
    writeU16(&h[14], std::uint16_t((blockBytes - 12) / item));
    writeU16(&h[18], item);
    h[23] = spec.unique ? kFormatUnique : 0;
    std::memcpy(&h[kExpressionOffset], spec.expression.data(), spec.expression.size());
    h[kForFlagOffset] = spec.forExpression.empty() ? 0 : 1;
    std::memcpy(&h[kForOffset], spec.forExpression.data(), spec.forExpression.size());
    return h;
}

std::uint32_t BTree::root() const
{
    return readU32(&header_[0]);
}
std::uint32_t BTree::itemBytes() const
{
    return readU16(&header_[18]);
}
std::uint32_t BTree::maxKeys() const
{
    return readU16(&header_[14]);
}

// Empty when the record fails the FOR condition.
std::optional<std::string> BTree::keyOf(std::string_view record) const
{
    std::string key;
    if (!keyInto(record, key))
        return std::nullopt;
    return key;
}

void BTree::requireUsable() const
{
    if (!problem_.empty())
        throw DbaseError(file_.path(), problem_);
}

// Fills the caller's string, so repeated calls can reuse its storage.
bool BTree::keyInto(std::string_view record, std::string& key) const
{
    requireUsable();
    if (filter_ && !filter_->test(record))
        return false;
    key_->keyInto(record, info_.keyLength, key);
    return true;
}

// Turns a user's value into the stored key form; C values are cut to the key length but not
// padded, so they can act as prefixes in compare.
std::string BTree::searchKey(std::string_view value) const
{
    switch (info_.keyType) {
    case 'N': {
        auto key = numeric_key::fromDecimal(value);
        if (!key)
            fail("the number " + std::string(value) + " is too large for a key");
        return *key;
    }
    case 'D':
        return date_key::fromDtos(value);
    default:
        return std::string(value.substr(0, info_.keyLength));
    }
}

int BTree::compare(std::string_view stored, std::string_view search) const
{
    int order = 0;
    switch (info_.keyType) {
    case 'N':
        order = numeric_key::compare(stored, search);
        break;
    case 'D':
        order = date_key::compare(stored, search);
        break;
    // A search equal to the start of the stored key compares equal: stored "SMITH     " and search
    // "SMI" give 0, while a search longer than the stored key sorts after it.
    default: {
        const std::size_t n = std::min(stored.size(), search.size());
        order = std::memcmp(stored.data(), search.data(), n);
        if (order == 0 && search.size() > stored.size())
            order = -1;
    }
    }
    order = order < 0 ? -1 : (order > 0 ? 1 : 0);
    // Descending tags flip every order, so all the searching code can treat keys as ascending.
    return info_.descending ? -order : order;
}

std::string BTree::describeKey(std::string_view key) const
{
    switch (info_.keyType) {
    case 'N':
        return numeric_key::toDecimal(key);
    // Date keys are shown as their raw day number.
    case 'D': {
        double day = 0;
        std::memcpy(&day, key.data(), std::min(key.size(), sizeof day));
        char text[64];
        std::snprintf(text, sizeof text, "day %.0f", day);
        return text;
    }
    default: {
        // Trailing spaces are cut (an all-space key gives ""), and control characters become '?'
        // so messages stay printable.
        std::string text(key.substr(0, key.find_last_not_of(' ') + 1));
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 0x20)
                c = '?';
        return "\"" + text + "\"";
    }
    }
}

BTreeNode BTree::readNode(std::uint32_t page) const
{
    BTreeNode node;
    decodeNode(file_.readBlock(page), page, node);
    return node;
}

void BTree::decodeNode(const Block& b, std::uint32_t page, BTreeNode& node) const
{
    requireUsable();
    // Node layout: key count at 0, a reserved word at 4, then items from 8, then one more pointer,
    // which is the rightmost child in an interior node and zero in a leaf.
    const std::uint32_t n = readU32(&b[0]);
    // An abandoned block's count is above any maxKeys, so it fails here.
    if (n > maxKeys())
        fail("node at page " + std::to_string(page) + " claims " + std::to_string(n) + " keys, at most "
             + std::to_string(maxKeys()) + " fit");
    const std::size_t item = itemBytes();
    // The layout comes from the tag header as last read: a header torn by a writer must not lead
    // past the block.
    if (8 + n * item + 4 > b.size() || (n > 0 && 12 + (n - 1) * item + info_.keyLength > b.size()))
        fail("node at page " + std::to_string(page) + " does not fit its block");
    node.page = page;
    node.reserved = readU32(&b[4]);
    node.keys.resize(n);
    node.pointers.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        node.pointers[i] = readU32(&b[8 + i * item]);
        std::string& key = node.keys[i];
        if (key.size() != info_.keyLength) // a reused node's keys have this length already
            key.resize(info_.keyLength);
        std::memcpy(key.data(), &b[12 + i * item], info_.keyLength);
    }
    const std::uint32_t last = readU32(&b[8 + n * item]);
    node.leaf = last == 0;
    if (!node.leaf)
        node.pointers.push_back(last);
    // A leaf's trailing zero is not pushed, so any zero left is a bad record number or child.
    if (std::find(node.pointers.begin(), node.pointers.end(), 0u) != node.pointers.end())
        fail("node at page " + std::to_string(page) + " holds a null pointer");
}

Block BTree::encode(const BTreeNode& node, std::uint32_t blockBytes) const
{
    Block b(blockBytes, 0);
    const std::uint32_t item = itemBytes();
    writeU32(&b[0], std::uint32_t(node.keys.size()));
    writeU32(&b[4], node.reserved);
    // An interior node writes one pointer more than its keys, which lands where a leaf keeps its
    // zero; a leaf leaves that slot zero, so it decodes as a leaf again.
    for (std::size_t i = 0; i < node.pointers.size(); ++i)
        writeU32(&b[8 + i * item], node.pointers[i]);
    for (std::size_t i = 0; i < node.keys.size(); ++i)
        std::memcpy(&b[12 + i * item], node.keys[i].data(),
                    std::min<std::size_t>(node.keys[i].size(), info_.keyLength));
    return b;
}

template <typename Choose>
void BTree::walkDown(BTreePath& path, std::uint32_t page, Choose choose) const
{
    while (true) {
        if (path.frames.size() >= kMaxDepth)
            fail("the tree is deeper than " + std::to_string(kMaxDepth) + " levels (it loops)");
        BTreeNode node = readNode(page);
        const long index = choose(node);
        const bool leaf = node.leaf;
        if (!leaf)
            page = node.pointers[std::size_t(index)];
        path.frames.push_back({std::make_shared<BTreeNode>(std::move(node)), index});
        if (leaf)
            return;
    }
}

void BTree::push(BTreePath& path, std::uint32_t page, bool fromLeft) const
{
    walkDown(path, page, [fromLeft](const BTreeNode& node) {
        const long n = long(node.keys.size());
        // From the left, the first entry or child; from the right, a leaf's last key (n - 1) or an
        // interior node's last child (n).
        return fromLeft ? 0 : (node.leaf ? n - 1 : n);
    });
}

// Moves from a position just past (or before) a leaf's entries to the nearest entry in that
// direction, skipping empty leaves; an empty path means the end was reached.
void BTree::settle(BTreePath& path, bool forward) const
{
    // Going forward from the index past a leaf's end: the leaf is dropped, and the parent steps
    // from child 1 to child 2. If it has 2 keys, index 2 is still a child, so the walk goes down
    // that child's left edge. The loop repeats because the leaf reached may be empty.
    while (!path.frames.empty() && !path.valid()) {
        path.frames.pop_back();
        while (!path.frames.empty()) {
            auto& parent = path.frames.back();
            parent.index += forward ? 1 : -1;
            // An interior index ranges over the children, 0 to the key count.
            if (parent.index >= 0 && parent.index <= long(parent.node->keys.size()))
                break;
            path.frames.pop_back();
        }
        if (path.frames.empty())
            return;
        const auto& parent = path.frames.back();
        push(path, parent.node->pointers[std::size_t(parent.index)], forward);
    }
}

void BTree::seekFirst(BTreePath& path) const
{
    path.frames.clear();
    push(path, root(), true);
    settle(path, true);
}

void BTree::seekLast(BTreePath& path) const
{
    path.frames.clear();
    push(path, root(), false);
    settle(path, false);
}

// The first key above `search` (strictlyAfter) or at or above it; the node's count when none.
long BTree::position(const BTreeNode& node, std::string_view search, bool strictlyAfter) const
{
    // Needs the keys sorted under compare: for keys A, B, B, C and search B, the result is 1, or 3
    // when strictlyAfter.
    const auto it = std::partition_point(node.keys.begin(), node.keys.end(), [&](const std::string& k) {
        const int order = compare(k, search);
        return strictlyAfter ? order <= 0 : order < 0;
    });
    return long(it - node.keys.begin());
}

void BTree::descend(BTreePath& path, std::string_view search, bool strictlyAfter) const
{
    path.frames.clear();
    // Each separator is the highest key of its child, so the first separator not below the search
    // leads to the child that holds the first such key.
    walkDown(path, root(), [&](const BTreeNode& node) { return position(node, search, strictlyAfter); });
}

void BTree::lowerBound(BTreePath& path, std::string_view search) const
{
    descend(path, search, false);
    // The leaf reached may have no key at or above the search, so settle moves on to the next
    // leaf.
    settle(path, true);
}

bool BTree::lowerBoundInsideLeaf(BTreePath& path, std::string_view search) const
{
    const FileStatus& seen = file_.lastSeen();
    // Kept nodes stay valid only while the file's size and modification time, the own changes, the
    // root and the counter all match the last call.
    const KeptLevels now{seen.size, seen.modifiedNs, file_.ownChanges(), root(), header_[kChangeCounterOffset]};
    if (!(now == keptUnder_))
        forgetKeptLevels();
    keptUnder_ = now;
    const bool keep = now.counter % 2 == 0; // never what a writer is changing
    path.frames.clear();
    path.frames.reserve(kUsualDepth);
    std::uint32_t page = now.root;
    // Same descent as walkDown, but nodes come from the cache or fresh reads, and the path is not
    // settled afterwards.
    while (true) {
        if (path.frames.size() >= kMaxDepth)
            fail("the tree is deeper than " + std::to_string(kMaxDepth) + " levels (it loops)");
        std::shared_ptr<BTreeNode> node;
        if (const auto it = kept_.find(page); it != kept_.end()) {
            node = it->second;
        } else {
            node = readFresh(page);
            if (!node->leaf && keep && kept_.size() < kMaxKeptNodes) {
                kept_.emplace(page, node);
                // The spare node now belongs to the cache; dropping it makes spareNode allocate a
                // new one for the next read.
                spare_.reset();
            }
        }
        const long index = position(*node, search, false);
        const bool leaf = node->leaf;
        if (!leaf)
            page = node->pointers[std::size_t(index)];
        path.frames.push_back({std::move(node), index});
        if (!leaf)
            continue;
        if (keep)
            keptLeafDepth_ = path.frames.size();
        return insideLeaf(path);
    }
}

std::optional<bool> BTree::lowerBoundThroughKeptRoute(BTreePath& path, std::string_view search) const
{
    const FileStatus& seen = file_.lastSeen();
    // Empty when the cache cannot be used; this checks only the file status and own changes, and
    // reuses the root kept with the cache.
    if (keptLeafDepth_ == 0 || seen.size != keptUnder_.fileSize || seen.modifiedNs != keptUnder_.fileModifiedNs
        || file_.ownChanges() != keptUnder_.ownChanges)
        return std::nullopt;
    file_.dropBlocks(); // the cursor goes on from fresh pages
    path.frames.clear();
    path.frames.reserve(kUsualDepth);
    std::uint32_t page = keptUnder_.root;
    // Takes the cached levels above the leaf, then reads the leaf itself fresh.
    while (path.frames.size() + 1 < keptLeafDepth_) {
        const auto it = kept_.find(page);
        if (it == kept_.end())
            return std::nullopt;
        const long index = position(*it->second, search, false);
        page = it->second->pointers[std::size_t(index)];
        path.frames.push_back({it->second, index});
    }
    std::shared_ptr<BTreeNode> leaf = readFresh(page);
    // The route no longer ends in a leaf: false with an empty path.
    if (!leaf->leaf) {
        path.frames.clear();
        return false;
    }
    const long index = position(*leaf, search, false);
    path.frames.push_back({std::move(leaf), index});
    return insideLeaf(path);
}

// True only when the position has a key before it in the same leaf and is not past the leaf's end.
bool BTree::insideLeaf(const BTreePath& path)
{
    const auto& leaf = path.frames.back();
    return leaf.index > 0 && leaf.index < long(leaf.node->keys.size());
}

void BTree::forgetKeptLevels() const
{
    kept_.clear();
    keptLeafDepth_ = 0;
    keptUnder_ = KeptLevels{};
}

std::shared_ptr<BTreeNode> BTree::readFresh(std::uint32_t page) const
{
    std::shared_ptr<BTreeNode> node = spareNode();
    file_.readBlockNow(page, freshBlock_);
    decodeNode(freshBlock_, page, *node);
    return node;
}

std::shared_ptr<BTreeNode> BTree::spareNode() const
{
    // Reuses the spare only when nothing else holds it, so decodeNode can refill its key strings
    // without reallocating them.
    if (!spare_ || spare_.use_count() > 1)
        spare_ = std::make_shared<BTreeNode>();
    return spare_;
}

// Does nothing on a path that stands on no entry; settle carries the step across leaves.
void BTree::next(BTreePath& path) const
{
    if (!path.valid())
        return;
    ++path.frames.back().index;
    settle(path, true);
}

void BTree::previous(BTreePath& path) const
{
    if (!path.valid())
        return;
    --path.frames.back().index;
    settle(path, false);
}

bool BTree::find(BTreePath& path, std::string_view key, std::uint32_t recordNumber) const
{
    // Scans the entries equal to the key, from the first one, until a different key turns up.
    for (lowerBound(path, key); path.valid(); next(path)) {
        const auto& leaf = path.frames.back();
        if (compare(leaf.node->keys[std::size_t(leaf.index)], key) != 0)
            return false;
        if (leaf.node->pointers[std::size_t(leaf.index)] == recordNumber)
            return true;
    }
    return false;
}

void BTree::insert(std::string_view key, std::uint32_t recordNumber)
{
    BTreePath path;
    beginChange();
    // A unique tag keeps the lowest record number: if the key is held by record 7, inserting
    // record 5 removes 7 and adds 5, while inserting record 9 changes nothing but the header.
    if (info_.unique) {
        lowerBound(path, key);
        if (path.valid() && compare(path.frames.back().node->keys[std::size_t(path.frames.back().index)], key) == 0) {
            if (path.frames.back().node->pointers[std::size_t(path.frames.back().index)] <= recordNumber) {
                saveHeader();
                return;
            }
            removeEntry(path);
        }
    }
    // The strictly-after descent puts the new entry after any equal keys.
    descend(path, key, true);
    auto& leaf = path.frames.back();
    leaf.node->keys.insert(leaf.node->keys.begin() + leaf.index, std::string(key));
    leaf.node->pointers.insert(leaf.node->pointers.begin() + leaf.index, recordNumber);
    // A leaf that still fits is rewritten in place.
    if (leaf.node->keys.size() <= maxKeys()) {
        writeNode(*leaf.node);
        saveHeader();
        return;
    }
    // The old leaf is marked only after the header is saved, so nothing written still points to it
    // when its keys disappear.
    const std::uint32_t splitLeaf = leaf.node->page;
    splitUpwards(path, path.frames.size() - 1);
    saveHeader();
    markAbandoned(splitLeaf);
}

// Once nothing in the tree leads to it any more, a leaf left by a split is made unreadable as a
// node, so a reader still walking old interior nodes that reaches it looks again from the tag
// header instead of taking its stale keys.
void BTree::markAbandoned(std::uint32_t page)
{
    // A key count above every maxKeys makes decodeNode reject the block.
    Block block(file_.blockBytes(), 0);
    writeU32(&block[0], kAbandonedKeyCount);
    file_.writeBlock(page, block);
}

// Splits the overfull node at `level` into two new blocks and hooks them into the parent
// (splitting it in turn when full). The old block is left unused, so a reader that holds
// the old parent still sees a whole tree.
void BTree::splitUpwards(BTreePath& path, std::size_t level)
{
    BTreeNode current = *path.frames[level].node;
    while (true) {
        BTreeNode left, right;
        left.leaf = right.leaf = current.leaf;
        const std::size_t n = current.keys.size();
        // A leaf of 5 keys splits into 2 and 3, and the left half's last key becomes the
        // separator, which keeps the rule that a separator is its child's highest key.
        const std::size_t half = n / 2;
        std::string separator;
        if (current.leaf) {
            left.keys.assign(current.keys.begin(), current.keys.begin() + long(half));
            left.pointers.assign(current.pointers.begin(), current.pointers.begin() + long(half));
            right.keys.assign(current.keys.begin() + long(half), current.keys.end());
            right.pointers.assign(current.pointers.begin() + long(half), current.pointers.end());
            separator = left.keys.back();
        } else {
            left.keys.assign(current.keys.begin(), current.keys.begin() + long(half));
            left.pointers.assign(current.pointers.begin(), current.pointers.begin() + long(half) + 1);
            separator = current.keys[half];
            right.keys.assign(current.keys.begin() + long(half) + 1, current.keys.end());
            right.pointers.assign(current.pointers.begin() + long(half) + 1, current.pointers.end());
        }
        const std::uint32_t leftPage = file_.appendBlock(encode(left, file_.blockBytes()));
        const std::uint32_t rightPage = file_.appendBlock(encode(right, file_.blockBytes()));
        // The split node was the root: a new root is appended, and the header's root is changed in
        // memory only; the caller saves it.
        if (level == 0) {
            BTreeNode root;
            root.leaf = false;
            root.keys = {separator};
            root.pointers = {leftPage, rightPage};
            writeU32(&header_[0], file_.appendBlock(encode(root, file_.blockBytes())));
            return;
        }
        --level;
        auto& parent = path.frames[level];
        const auto i = std::size_t(parent.index);
        // The slot that led to the old node now leads to the left half, and the right half follows
        // it. The separator inserted at i is the left's highest key, and the old key i moves to i
        // + 1, where it now bounds the right half.
        parent.node->pointers[i] = leftPage;
        parent.node->pointers.insert(parent.node->pointers.begin() + long(i) + 1, rightPage);
        parent.node->keys.insert(parent.node->keys.begin() + long(i), separator);
        if (parent.node->keys.size() <= maxKeys()) {
            writeNode(*parent.node);
            return;
        }
        // The full parent is split from a copy, and its old page is never rewritten.
        current = *parent.node;
    }
}

bool BTree::remove(std::string_view key, std::uint32_t recordNumber, const FirstRecordWithKey& firstRecordWithKey)
{
    BTreePath path;
    if (!find(path, key, recordNumber))
        return false;
    beginChange();
    removeEntry(path);
    // The callback gives another record with the same key, or 0 for none, so a unique key stays
    // indexed after its entry goes. The nested insert finds the counter already odd.
    if (info_.unique && firstRecordWithKey) {
        if (const std::uint32_t next = firstRecordWithKey(key))
            insert(key, next);
    }
    saveHeader();
    return true;
}

// Takes out the entry the path stands on. A node left empty leaves its parent (the root stays, an
// empty leaf at worst); then the separators above are made exact again. The changed node is
// written before its parent, so a reader meanwhile meets at worst a separator above its child.
void BTree::removeEntry(BTreePath& path)
{
    auto& leaf = path.frames.back();
    leaf.node->keys.erase(leaf.node->keys.begin() + leaf.index);
    leaf.node->pointers.erase(leaf.node->pointers.begin() + leaf.index);
    std::size_t level = path.frames.size() - 1;
    while (level > 0 && path.frames[level].node->pointers.empty()) {
        --level;
        BTreeNode& parent = *path.frames[level].node;
        const auto i = std::size_t(path.frames[level].index);
        // Parent with keys K0, K1 and an emptied last child (i = 2): pointer 2 goes, and key
        // min(2, 1) = 1 goes, which leaves K0 between two children.
        parent.pointers.erase(parent.pointers.begin() + long(i));
        if (!parent.keys.empty())
            parent.keys.erase(parent.keys.begin() + long(std::min(i, parent.keys.size() - 1)));
    }
    BTreeNode& changed = *path.frames[level].node;
    // A root left without children becomes an empty leaf.
    if (level == 0 && changed.pointers.empty())
        changed.leaf = true;
    writeNode(changed);
    fixSeparatorsAbove(path, level);
}

std::optional<std::string> BTree::highestKey(const BTreeNode& node) const
{
    if (node.leaf)
        return node.keys.empty() ? std::nullopt : std::optional<std::string>(node.keys.back());
    if (node.pointers.empty())
        return std::nullopt;
    // Follows rightmost children down to a leaf; the depth limit stops a loop.
    BTreeNode child = readNode(node.pointers.back());
    for (std::size_t depth = 0; !child.leaf; ++depth) {
        if (depth >= kMaxDepth || child.pointers.empty())
            fail("the right edge below page " + std::to_string(node.page) + " is broken");
        child = readNode(child.pointers.back());
    }
    return child.keys.empty() ? std::nullopt : std::optional<std::string>(child.keys.back());
}

// The separator of the node at `level` in its parent, or of the nearest ancestor that is not a
// last child (a last child has no separator of its own), becomes its highest key again.
void BTree::fixSeparatorsAbove(BTreePath& path, std::size_t level)
{
    const std::optional<std::string> highest = highestKey(*path.frames[level].node);
    // An empty node has no highest key, so nothing above it is changed.
    while (level > 0 && highest) {
        --level;
        BTreeNode& parent = *path.frames[level].node;
        const auto i = std::size_t(path.frames[level].index);
        // A last child has no separator of its own, so the next level up is tried.
        if (i >= parent.keys.size())
            continue;
        if (parent.keys[i] != *highest) {
            parent.keys[i] = *highest;
            writeNode(parent);
        }
        return;
    }
}

void BTree::repairSeparators(std::string_view key)
{
    BTreePath path;
    // Descends to the key and makes the separators on that route exact again.
    descend(path, key, false);
    beginChange();
    fixSeparatorsAbove(path, path.frames.size() - 1);
    saveHeader();
}

void BTree::writeNode(const BTreeNode& node)
{
    file_.writeBlock(node.page, encode(node, file_.blockBytes()));
}

void BTree::beginChange()
{
    // An odd counter means a change is already under way (an insert called from remove), so the
    // header is not written again.
    if (header_[kChangeCounterOffset] % 2 == 1)
        return;
    ++header_[kChangeCounterOffset];
    file_.writeBlock(headerPage_, header_);
}

void BTree::saveHeader()
{
    // Steps to the next even value: 5 becomes 6, and 4 becomes 6 too; 255 wraps to 0.
    header_[kChangeCounterOffset] = std::uint8_t((header_[kChangeCounterOffset] | 1) + 1);
    const BTreeNode top = readNode(root());
    // The has-keys byte is 0 only when the root is an empty leaf.
    header_[kHasKeysOffset] = top.leaf && top.keys.empty() ? 0 : 1;
    file_.writeBlock(headerPage_, header_);
    file_.writeHeader();
}

std::optional<BTree::Bounds> BTree::walkNode(std::uint32_t page, std::size_t depth, WalkState& state,
                                             const EntryVisitor& visit) const
{
    const std::string where = " at page " + std::to_string(page);
    if (depth >= kMaxDepth)
        fail("the tree is deeper than " + std::to_string(kMaxDepth) + " levels (it loops)");
    if (!state.seen.insert(page).second)
        fail("page " + std::to_string(page) + " is reached twice (the tree loops)");
    const BTreeNode node = readNode(page);
    if (node.leaf) {
        if (state.leafDepth == 0)
            state.leafDepth = depth;
        if (state.leafDepth != depth)
            fail("leaves at different depths" + where);
        // Only a root leaf (depth 1) may be empty.
        if (node.keys.empty() && depth > 1)
            fail("empty node" + where);
        for (std::size_t i = 0; i < node.keys.size(); ++i) {
            if (state.previous) {
                const int order = compare(*state.previous, node.keys[i]);
                if (order > 0)
                    fail("keys out of order" + where);
                if (order == 0 && info_.unique)
                    fail("key " + describeKey(node.keys[i]) + " repeated in a unique tag" + where);
            }
            visit(node.keys[i], node.pointers[i]);
            state.previous = node.keys[i];
        }
        if (node.keys.empty())
            return std::nullopt;
        return Bounds{node.keys.front(), node.keys.back()};
    }
    std::optional<Bounds> bounds;
    for (std::size_t c = 0; c < node.pointers.size(); ++c) {
        // Every child must have keys and match its separator, and the previous separator must not
        // lie above the child's lowest key.
        const auto child = walkNode(node.pointers[c], depth + 1, state, visit);
        if (!child)
            fail("empty node at page " + std::to_string(node.pointers[c]));
        // Every parent key is exactly the highest key of its child, as every foreign file has it.
        if (c < node.keys.size() && compare(child->highest, node.keys[c]) != 0)
            fail("separator " + describeKey(node.keys[c]) + " is not the highest key of its child ("
                 + describeKey(child->highest) + ")" + where);
        if (c > 0 && compare(node.keys[c - 1], child->lowest) > 0)
            fail("separator " + describeKey(node.keys[c - 1]) + " is above a key of the next child" + where);
        if (!bounds)
            bounds = Bounds{child->lowest, {}};
        bounds->highest = child->highest;
    }
    return bounds;
}

void BTree::walk(const EntryVisitor& visit) const
{
    WalkState state;
    // The root counts as depth 1.
    walkNode(root(), 1, state, visit);
}

void BTree::writeInto(MdxFile& out, std::uint32_t tagNumber, std::size_t count, const EntrySource& entries) const
{
    // Leaves hold up to maxKeys entries, and upper levels up to maxKeys + 1 children each. With
    // 100 entries and 31 keys per node, there are 4 leaves and 1 root, so 6 blocks including the
    // header.
    std::vector<LevelShape> shapes{{count, maxKeys()}};
    while (shapes.back().nodes() > 1)
        shapes.push_back({shapes.back().nodes(), maxKeys() + 1});
    std::size_t blocks = 1;
    for (const LevelShape& shape : shapes)
        blocks += shape.nodes();
    const std::uint32_t headerPage = out.reserveBlocks(std::uint32_t(blocks));
    const std::uint32_t pagesPerBlock = out.blockBytes() / kPageBytes;

    std::vector<LevelWriter> levels;
    levels.reserve(shapes.size());
    // The levels lie one after another right behind the header, leaves first and the root last.
    std::uint32_t page = headerPage + pagesPerBlock;
    for (const LevelShape& shape : shapes) {
        levels.emplace_back(out, shape, page, itemBytes(), info_.keyLength, levels.empty());
        page += std::uint32_t(shape.nodes()) * pagesPerBlock;
    }
    std::size_t given = 0;
    // Entries go into the leaf level in the order given; each node that completes passes its page
    // and highest key up to the next level.
    entries([&](std::string_view key, std::uint32_t recordNumber) {
        // Entries beyond `count` are skipped, but still counted, so the mismatch is reported.
        if (++given > count)
            return;
        std::uint32_t pointer = recordNumber;
        for (std::size_t l = 0; l < levels.size() && levels[l].add(pointer, key); ++l) {
            pointer = levels[l].completedPage();
            key = levels[l].highest();
        }
    });
    if (given != count)
        throw std::logic_error("a tag was rebuilt from " + std::to_string(given) + " entries, not "
                               + std::to_string(count));
    for (LevelWriter& level : levels)
        level.flush();
    // With no entries, no node was ever added, so the root leaf's block is written as an all-zero
    // empty leaf.
    if (count == 0)
        out.writeNewBlocks(headerPage + pagesPerBlock, Block(out.blockBytes(), 0));

    // The copied header keeps this tag's key description; only the root and has-keys bytes change.
    Block header = header_;
    writeU32(&header[0], page - pagesPerBlock); // the root is the single node of the top level, written last
    header[kHasKeysOffset] = count > 0 ? 1 : 0;
    out.writeBlock(headerPage, header);
    out.setTagHeaderPage(tagNumber, headerPage);
}

} // namespace dbase
