/*
 * Resolves paths against the source and build folders that are fixed when the program is compiled.
 * Reads and writes files, reporting failures through gtest. Waits in two ways: runOnWorker keeps
 * this thread's events flowing, while waitUntil only sleeps. otherUserCanRead tests read access
 * from a forked child that switches to another uid.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {
const QString kSourceDir = QStringLiteral(VELMORA_SOURCE_DIR);
const QString kBinaryDir = QStringLiteral(VELMORA_BINARY_DIR);
} // namespace

QString sourcePath(const QString& relative)
{
    return QDir(kSourceDir).filePath(relative);
}

QString sharedFixture(const QString& relative)
{
    return QDir(kSourceDir).filePath("tests/fixtures/" + relative);
}

QString builtProgram(const QString& name)
{
    QDir bin(kBinaryDir);
    // The first match wins, in this folder order; a folder that does not exist yields nothing.
    for (const QString& folder :
         {QString("bin"), QString("tools"), QString("src/app"), QString("tests"), QString(".")}) {
        QDirIterator it(bin.filePath(folder), {name}, QDir::Files | QDir::Executable, QDirIterator::Subdirectories);
        if (it.hasNext())
            return it.next();
    }
    // The fallback path may name a file that does not exist, so the caller's run fails visibly.
    return bin.filePath(name);
}

QList<QByteArray> fuzzInputs(const QString& target)
{
    const QDir corpus(sourcePath("fuzz/corpus/" + target));
    const QStringList seeds = corpus.entryList(QDir::Files, QDir::Name);
    EXPECT_FALSE(seeds.isEmpty()) << corpus.path().toStdString();
    QList<QByteArray> inputs;
    for (const QString& seed : seeds) {
        const QByteArray bytes = readAll(corpus.filePath(seed));
        QByteArray flipped = bytes;
        // For a 20-byte seed the bytes at 0, 7 and 14 are inverted.
        for (qsizetype i = 0; i < flipped.size(); i += 7)
            flipped[i] = char(~flipped[i]);
        // Gives four inputs per seed; a 10-byte seed yields lengths 10, 6, 3 and 10 (flipped).
        inputs << bytes << bytes.left(bytes.size() * 2 / 3) << bytes.left(bytes.size() / 3) << flipped;
    }
    return inputs;
}

void writeText(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // On failure ASSERT_TRUE returns from this function, so nothing is written.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(contents);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A missing file and an empty file give the same result.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void runOnWorker(const std::function<void()>& trabajo)
{
    const std::unique_ptr<QThread> hilo(QThread::create(trabajo));
    hilo->start();
    while (!hilo->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Waits for the thread to finish fully before unique_ptr deletes it.
    hilo->wait();
}

bool waitUntil(const std::function<bool()>& condicion, int plazoMs)
{
    const QDeadlineTimer plazo(plazoMs);
    // The condition is tested before the deadline, so it runs at least once even with a zero
    // plazoMs. Tests are 100 ms apart, so the wait can run up to 100 ms past the deadline.
    while (!condicion()) {
        if (plazo.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

std::optional<bool> otherUserCanRead(const QString& path)
{
    constexpr uid_t kOtherUser = 65534;
    if (::geteuid() != 0)
        return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups and gid are changed first, because after setresuid the child no longer has the
        // right to change them. Exit code 2 marks a failed switch, apart from 1, which means the
        // open was refused.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kOtherUser, kOtherUser, kOtherUser) != 0
            || ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0)
            ::_exit(2);
        ::_exit(::open(name.constData(), O_RDONLY) >= 0 ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 2) {
        ADD_FAILURE() << "could not try " << path.toStdString() << " as another user";
        return std::nullopt;
    }
    return WEXITSTATUS(status) == 0;
}

} // namespace testsupport
