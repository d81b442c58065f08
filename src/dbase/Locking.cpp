/*
 * Takes and releases byte-range locks through the current Environment, either once or by retrying
 * until a timeout. setLock turns the environment's result into a flag plus errno. tryAcquire maps
 * a busy range (EAGAIN or EACCES) to an empty lock and throws on any other error. retry loops over
 * such attempts with a growing sleep. A record lock takes the gate byte exclusively and then the
 * record byte, and the gate is unlocked again when its local object is destroyed. A ByteRangeLock
 * owns its range through its descriptor and unlocks it on release, on destruction or when it is
 * move-assigned over.
 */
#include "dbase/Locking.h"

#include "dbase/DbaseError.h"
#include "dbase/Environment.h"

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace dbase {

namespace {

bool setLock(int fd, LockRange range, Environment::LockType type, int& error)
{
    // A zero result means success; errno is copied straight away, and error is reset to 0 on
    // success.
    const bool ok = Environment::current().lockRange(fd, range.start, range.length, type) == 0;
    error = ok ? 0 : errno;
    return ok;
}

// Calls attempt() until it gives a held lock or the time is up; short sleeps that grow a little, so
// a queue of writers moves quickly without spinning.
template <typename Attempt>
ByteRangeLock retry(std::chrono::milliseconds timeout, const std::string& file, const std::string& what,
                    Attempt attempt)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::microseconds(50);
    // The deadline is checked only after an attempt, so a zero timeout still tries once.
    for (;;) {
        ByteRangeLock lock = attempt();
        if (lock.held())
            return lock;
        if (std::chrono::steady_clock::now() >= deadline)
            throw DbaseError(file,
                             what + " is in use by another user (waited " + std::to_string(timeout.count()) + " ms)");
        std::this_thread::sleep_for(pause);
        // Pauses run 50, 100, 200, 400, 800 and 1600 µs, then stay at 2000 µs.
        pause = std::min(pause * 2, std::chrono::microseconds(2000));
    }
}

} // namespace

ByteRangeLock ByteRangeLock::tryAcquire(int fd, LockRange range, Kind kind, const std::string& file)
{
    int error = 0;
    if (setLock(fd, range, kind == Kind::Exclusive ? Environment::LockType::Exclusive : Environment::LockType::Shared,
                error))
        return ByteRangeLock(fd, range);
    if (error == EAGAIN || error == EACCES)
        return ByteRangeLock();
    throw DbaseError(file, std::string("cannot lock: ") + std::strerror(error));
}

ByteRangeLock ByteRangeLock::acquire(int fd, LockRange range, Kind kind, std::chrono::milliseconds timeout,
                                     const std::string& file, const std::string& what)
{
    return retry(timeout, file, what, [&] { return tryAcquire(fd, range, kind, file); });
}

ByteRangeLock ByteRangeLock::acquireRecord(int fd, std::uint32_t recordNumber, std::chrono::milliseconds timeout,
                                           const std::string& file)
{
    return retry(timeout, file, "record " + std::to_string(recordNumber), [&] {
        // gate is a local lock, so it is unlocked when the lambda returns, while the record lock,
        // if taken, is returned and kept. Without the gate the record is not tried, and the empty
        // lock makes retry wait.
        ByteRangeLock gate = tryAcquire(fd, LockScheme::recordGate(), Kind::Exclusive, file);
        return gate.held() ? tryAcquire(fd, LockScheme::record(recordNumber), Kind::Exclusive, file) : ByteRangeLock();
    });
}

// The source is left with fd -1, so only one object ever unlocks the range.
ByteRangeLock::ByteRangeLock(ByteRangeLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)), range_(other.range_)
{
}

ByteRangeLock& ByteRangeLock::operator=(ByteRangeLock&& other) noexcept
{
    if (this != &other) {
        // Any range this object held is unlocked before it takes over the other's.
        release();
        fd_ = std::exchange(other.fd_, -1);
        range_ = other.range_;
    }
    return *this;
}

ByteRangeLock::~ByteRangeLock()
{
    release();
}

void ByteRangeLock::release()
{
    if (fd_ < 0)
        return;
    int ignored = 0;
    // Unlock failures are ignored; setting fd_ to -1 turns later calls and the destructor into
    // no-ops.
    setLock(fd_, range_, Environment::LockType::Unlock, ignored);
    fd_ = -1;
}

} // namespace dbase
