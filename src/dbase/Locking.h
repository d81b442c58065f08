#pragma once
// Byte-range locks shared with the other programs that use the tables. The ranges lie beyond the end
// of any real file, where dBase engines place them; they are kept in one table (LockScheme) so they
// can follow what the suite's own engine is measured to do. Locks are Linux open-file-description
// locks: they belong to the open file, so two handles in one process exclude each other too, and
// closing some other descriptor of the file does not drop them.
#include <chrono>
#include <cstdint>
#include <string>

namespace dbase {

struct LockRange {
    std::uint64_t start;
    std::uint64_t length;
};

namespace LockScheme {
// Record r of the .DBF: one byte counting down from kGate, taken while holding kGate itself.
inline constexpr std::uint64_t kGate = 0xEFFFFFFE;
inline constexpr LockRange recordGate()
{
    return {kGate, 1};
}
inline constexpr LockRange record(std::uint32_t recordNumber)
{
    return {kGate - recordNumber, 1};
}
inline constexpr LockRange append()
{
    return {0xEFFFFFFF, 1};
}
// Whole table: covers every record byte, the gate and the append byte.
inline constexpr LockRange table()
{
    return {0x40000000, 0xB0000000};
}
// In the .MDX, held while any tag of the file changes.
inline constexpr LockRange index()
{
    return {kGate, 1};
}
} // namespace LockScheme

class ByteRangeLock {
public:
    enum class Kind { Shared, Exclusive };

    ByteRangeLock() = default;
    // Retries until `timeout`; then throws DbaseError(file, "<what> is in use by another user ...").
    static ByteRangeLock acquire(int fd, LockRange range, Kind kind, std::chrono::milliseconds timeout,
                                 const std::string& file, const std::string& what);
    // A record lock: the gate byte is held only while the record byte is taken.
    static ByteRangeLock acquireRecord(int fd, std::uint32_t recordNumber, std::chrono::milliseconds timeout,
                                       const std::string& file);

    ByteRangeLock(ByteRangeLock&& other) noexcept;
    ByteRangeLock& operator=(ByteRangeLock&& other) noexcept;
    ByteRangeLock(const ByteRangeLock&) = delete;
    ByteRangeLock& operator=(const ByteRangeLock&) = delete;
    ~ByteRangeLock();

    bool held() const { return fd_ >= 0; }
    void release();

private:
    ByteRangeLock(int fd, LockRange range) : fd_(fd), range_(range) {}
    // An empty lock when another holder has the range; throws on any other failure.
    static ByteRangeLock tryAcquire(int fd, LockRange range, Kind kind, const std::string& file);

    int fd_ = -1;
    LockRange range_{0, 0};
};

} // namespace dbase
