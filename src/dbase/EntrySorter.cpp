/*
 * Collects fixed-size entries, the key bytes followed by the record number in native byte order,
 * in one buffer. When the buffer reaches its entry capacity, it is sorted through an index vector
 * and appended as one run to an unlinked temporary file. Reading back either walks the sorted
 * buffer, when nothing was spilled, or merges every run through RunReader objects that each page
 * in one chunk of their run at a time. Every comparison goes through before(), which breaks key
 * ties by record number, so the order comes out the same whether or not the entries spilled. All
 * add() calls must come before the first visit().
 */
#include "dbase/EntrySorter.h"

#include "dbase/DbaseError.h"
#include "dbase/Environment.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>

namespace dbase {
namespace {

constexpr std::size_t kRecordBytes = sizeof(std::uint32_t);
// Floor on the capacity: a budget smaller than one entry's cost would otherwise give a capacity of
// zero, and add() would spill an empty run on every call.
constexpr std::size_t kMinRunEntries = 16;
constexpr std::size_t kIoChunkBytes = 1 << 20; // large sequential reads and writes of the sort file

} // namespace

// Reads one sorted run back from the sort file, a chunk at a time.
class EntrySorter::RunReader {
public:
    // Loads the first chunk at once, so valid(), key() and record() are usable right after
    // construction; a run with no entries leaves the chunk empty and valid() false.
    RunReader(const EntrySorter& sorter, Run run, std::size_t chunkEntries)
            : sorter_(sorter), offset_(run.offset), left_(run.entries), chunkEntries_(chunkEntries)
    {
        refill();
    }
    bool valid() const { return at_ < chunk_.size(); }
    std::string_view key() const { return std::string_view(chunk_).substr(at_, sorter_.keyLength_); }
    std::uint32_t record() const
    {
        std::uint32_t n = 0;
        std::memcpy(&n, chunk_.data() + at_ + sorter_.keyLength_, kRecordBytes);
        return n;
    }
    void next()
    {
        at_ += sorter_.entryBytes_;
        // Once the chunk is used up, the next one is loaded; after the run's last entry, refill()
        // resizes to zero, readFully reads nothing, and valid() turns false.
        if (at_ == chunk_.size())
            refill();
    }

private:
    void refill()
    {
        const std::size_t entries = std::min(left_, chunkEntries_);
        chunk_.resize(entries * sorter_.entryBytes_);
        readFully(sorter_.fd_, chunk_.data(), chunk_.size(), offset_, sorter_.spillPath_, "the sort file");
        offset_ += chunk_.size();
        left_ -= entries;
        at_ = 0;
    }

    const EntrySorter& sorter_;
    std::uint64_t offset_;
    std::size_t left_;
    std::size_t chunkEntries_;
    std::string chunk_;
    std::size_t at_ = 0;
};

std::size_t EntrySorter::memoryPerEntry(std::size_t keyLength)
{
    // Key bytes and record number in buffer_, plus one 4-byte index in sorted_. For example,
    // keyLength 10 gives 18 bytes, so a 1 MiB budget holds 58254 entries before a spill.
    return keyLength + kRecordBytes + sizeof(std::uint32_t);
}

EntrySorter::EntrySorter(std::string spillPath, std::size_t keyLength, std::size_t budgetBytes, KeyOrder order)
        : spillPath_(std::move(spillPath)), keyLength_(keyLength), entryBytes_(keyLength + kRecordBytes),
          capacity_(std::max(kMinRunEntries, budgetBytes / memoryPerEntry(keyLength))), budgetBytes_(budgetBytes),
          order_(std::move(order))
{
}

EntrySorter::~EntrySorter()
{
    if (fd_ < 0)
        return;
    Environment::current().closeFile(fd_);
}

void EntrySorter::fail(const std::string& reason) const
{
    throw DbaseError(spillPath_, reason);
}

std::string_view EntrySorter::entryKey(std::uint32_t index) const
{
    return std::string_view(buffer_).substr(std::size_t(index) * entryBytes_, keyLength_);
}

std::uint32_t EntrySorter::entryRecord(std::uint32_t index) const
{
    std::uint32_t n = 0;
    std::memcpy(&n, buffer_.data() + std::size_t(index) * entryBytes_ + keyLength_, kRecordBytes);
    return n;
}

bool EntrySorter::before(std::string_view keyA, std::uint32_t recordA, std::string_view keyB,
                         std::uint32_t recordB) const
{
    const int order = order_(keyA, keyB);
    // Equal keys fall back to the record number, which makes the order total: std::sort and the
    // merge agree, and firstOfEachKey keeps the lowest record number.
    return order < 0 || (order == 0 && recordA < recordB);
}

void EntrySorter::add(std::string_view key, std::uint32_t recordNumber)
{
    if (finished_)
        throw std::logic_error("entries added to a sorter already read");
    // Spills only when the next entry arrives, so a buffer that ends exactly full is still sorted
    // in memory by visit() rather than written out.
    if (buffer_.size() == capacity_ * entryBytes_)
        spillBuffer();
    // Reserved whole: growing by doubling would overshoot the budget while copying.
    if (buffer_.capacity() < capacity_ * entryBytes_)
        buffer_.reserve(capacity_ * entryBytes_);
    buffer_.append(key.data(), keyLength_);
    // Copied in native byte order; entryRecord and RunReader::record read it back with memcpy in
    // the same process.
    buffer_.append(reinterpret_cast<const char*>(&recordNumber), kRecordBytes);
    ++count_;
}

void EntrySorter::sortBuffer()
{
    sorted_.resize(buffer_.size() / entryBytes_);
    // Sorts positions rather than entries, so each move is a 4-byte swap; sorted_ then lists
    // buffer positions in key order.
    std::iota(sorted_.begin(), sorted_.end(), 0u);
    std::sort(sorted_.begin(), sorted_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return before(entryKey(a), entryRecord(a), entryKey(b), entryRecord(b));
    });
}

void EntrySorter::spillBuffer()
{
    // The sort file is opened lazily on the first spill; spilled() reports true from then on.
    if (fd_ < 0) {
        // A name of its own, made exclusively (a link planted in a shared folder is never followed),
        // and gone from the folder at once: the open descriptor is all the sort needs.
        std::string path = spillPath_ + "-XXXXXX";
        fd_ = Environment::current().createTemporary(path, 0600);
        if (fd_ < 0)
            fail("cannot create a sort file for the rebuild: " + systemReason());
        Environment::current().remove(path);
    }
    sortBuffer();
    // Runs are appended back to back, so each one starts at the file size before it is written.
    const Run run{spillSize_, sorted_.size()};
    std::string out;
    out.reserve(std::min(kIoChunkBytes, buffer_.size()));
    for (const std::uint32_t index : sorted_) {
        out.append(buffer_, std::size_t(index) * entryBytes_, entryBytes_);
        // Flushes before the next entry would carry the batch past 1 MiB; the write after the loop
        // takes the remainder, which writeFully skips when it is empty.
        if (out.size() + entryBytes_ > kIoChunkBytes) {
            writeSpill(out.data(), out.size());
            out.clear();
        }
    }
    writeSpill(out.data(), out.size());
    runs_.push_back(run);
    buffer_.clear();
    sorted_.clear();
}

void EntrySorter::writeSpill(const char* data, std::size_t size)
{
    writeFully(fd_, data, size, spillSize_, spillPath_, "the sort file");
    spillSize_ += size;
}

void EntrySorter::visit(bool firstOfEachKey, const Visitor& visitor)
{
    if (!finished_) {
        finished_ = true;
        // Unspilled entries are sorted once in memory; otherwise any leftover entries become the
        // last run, so the merge sees every entry.
        if (!spilled()) {
            sortBuffer();
        } else {
            if (!buffer_.empty())
                spillBuffer();
            std::string().swap(buffer_); // the merge's read buffers take its place in the budget
            std::vector<std::uint32_t>().swap(sorted_);
        }
    }
    const auto walk = [&](const Visitor& v) { spilled() ? mergeRuns(v) : visitBuffer(v); };
    if (!firstOfEachKey)
        return walk(visitor);
    std::string previous;
    bool any = false;
    walk([&](std::string_view key, std::uint32_t recordNumber) {
        // Compares with order_, not with bytes, so keys the tag treats as equal collapse to their
        // first entry.
        if (any && order_(previous, key) == 0)
            return;
        previous.assign(key);
        any = true;
        visitor(key, recordNumber);
    });
}

void EntrySorter::visitBuffer(const Visitor& visitor) const
{
    for (const std::uint32_t index : sorted_)
        visitor(entryKey(index), entryRecord(index));
}

void EntrySorter::mergeRuns(const Visitor& visitor) const
{
    // The budget is shared among the runs, and each reader's chunk is capped at 1 MiB with a floor
    // of one entry. For example, 64 MiB over 8 runs with 14-byte entries gives 74898 entries per
    // chunk.
    const std::size_t share = budgetBytes_ / runs_.size();
    const std::size_t chunkEntries = std::max<std::size_t>(1, std::min(share, kIoChunkBytes) / entryBytes_);
    std::vector<RunReader> readers;
    readers.reserve(runs_.size());
    for (const Run& run : runs_)
        readers.emplace_back(*this, run, chunkEntries);
    // A heap of the readers by their current entry, smallest on top.
    const auto later = [&](std::size_t a, std::size_t b) {
        return before(readers[b].key(), readers[b].record(), readers[a].key(), readers[a].record());
    };
    std::vector<std::size_t> heap;
    for (std::size_t i = 0; i < readers.size(); ++i)
        if (readers[i].valid())
            heap.push_back(i);
    // std heaps keep the greatest element under the comparator on top. later(a, b) is true when
    // a's entry comes after b's, so the top is the reader whose entry comes first.
    std::make_heap(heap.begin(), heap.end(), later);
    while (!heap.empty()) {
        // pop_heap moves the top index to the back. After next(), that reader is pushed back in
        // with its new entry, or dropped once its run is exhausted.
        std::pop_heap(heap.begin(), heap.end(), later);
        RunReader& reader = readers[heap.back()];
        visitor(reader.key(), reader.record());
        reader.next();
        if (reader.valid())
            std::push_heap(heap.begin(), heap.end(), later);
        else
            heap.pop_back();
    }
}

} // namespace dbase
