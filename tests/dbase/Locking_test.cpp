// Byte-range locks exclude each other across open files, even inside one process, and free on release.
#include "dbase/DbaseError.h"
#include "dbase/Locking.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace dbase;
using namespace std::chrono_literals;

namespace {

// Opens the same file twice: a_ creates it, so b_ must be opened afterwards, and locks taken
// through one descriptor are tested against the other.
class Locking : public testing::Test {
protected:
    void SetUp() override
    {
        path_ = dir_.filePath("T.DBF").toStdString();
        a_ = ::open(path_.c_str(), O_RDWR | O_CREAT, 0600);
        b_ = ::open(path_.c_str(), O_RDWR);
        ASSERT_GE(a_, 0);
        ASSERT_GE(b_, 0);
    }
    void TearDown() override
    {
        ::close(a_);
        ::close(b_);
    }
    // Waits only 30 ms, so a conflict fails fast; the path and "the range" are passed only for the
    // error messages.
    ByteRangeLock take(int fd, LockRange range, ByteRangeLock::Kind kind = ByteRangeLock::Kind::Exclusive)
    {
        return ByteRangeLock::acquire(fd, range, kind, 30ms, path_, "the range");
    }

    QTemporaryDir dir_;
    std::string path_;
    int a_ = -1;
    int b_ = -1;
};

TEST_F(Locking, ConflictsAcrossOpenFilesAndFreesOnRelease)
{
    using K = ByteRangeLock::Kind;
    struct Case {
        LockRange first;
        K firstKind;
        LockRange second;
        K secondKind;
        bool conflict;
    };
    // Append and record ranges do not overlap; an exclusive table lock covers the append range; a
    // shared table lock still blocks an exclusive lock on record 1,000,000; two shared table locks
    // coexist.
    const Case cases[] = {
        {LockScheme::record(5), K::Exclusive, LockScheme::record(5), K::Exclusive, true},
        {LockScheme::record(5), K::Exclusive, LockScheme::record(6), K::Exclusive, false},
        {LockScheme::append(), K::Exclusive, LockScheme::record(1), K::Exclusive, false},
        {LockScheme::table(), K::Exclusive, LockScheme::append(), K::Exclusive, true},
        {LockScheme::table(), K::Shared, LockScheme::record(1000000), K::Exclusive, true},
        {LockScheme::table(), K::Shared, LockScheme::table(), K::Shared, false},
    };
    for (const Case& c : cases) {
        // held lives until the end of the iteration, so the second take runs while the first range
        // is still locked.
        ByteRangeLock held = take(a_, c.first, c.firstKind);
        if (c.conflict)
            EXPECT_THROW(take(b_, c.second, c.secondKind), DbaseError);
        else
            EXPECT_TRUE(take(b_, c.second, c.secondKind).held());
        held.release();
        EXPECT_TRUE(take(b_, c.second, c.secondKind).held());
    }
}

TEST_F(Locking, RecordLockWaitsForTheGateAndNamesTheRecord)
{
    ByteRangeLock gate = take(a_, LockScheme::recordGate());
    try {
        // acquireRecord goes through the gate first, so while a_ holds the gate it times out, and
        // its message names record 7.
        ByteRangeLock::acquireRecord(b_, 7, 30ms, path_);
        FAIL();
    } catch (const DbaseError& e) {
        EXPECT_NE(std::string(e.what()).find("record 7 is in use"), std::string::npos) << e.what();
    }
    gate.release();
    ByteRangeLock record = ByteRangeLock::acquireRecord(b_, 7, 30ms, path_);
    EXPECT_TRUE(take(a_, LockScheme::recordGate()).held()); // the gate is not kept
    EXPECT_THROW(take(a_, LockScheme::record(7)), DbaseError);
}

} // namespace
