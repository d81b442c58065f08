#pragma once
// Helpers shared by the test programs.
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace testsupport {

// Absolute path of a file or folder inside the source tree (e.g. "data/...").
QString sourcePath(const QString& relative);

// Absolute path of a file of tests/fixtures/ (copies of the shared sample files, kept with the
// sources so a clean clone tests on its own).
QString sharedFixture(const QString& relative);

// Absolute path of a program built in this build tree (tools, helper programs).
QString builtProgram(const QString& name);

// The seeds of a fuzz target's corpus (fuzz/corpus/<target>/), each also cut to two thirds and
// to one third of its length and with every 7th byte flipped, so the corpus tests reach the
// damaged inputs fuzzing starts from. Fails the test when the corpus is empty.
QList<QByteArray> fuzzInputs(const QString& target);

// Writes text (UTF-8) to a file, creating its folder; fails the test when it cannot.
void writeText(const QString& path, const QByteArray& contents);

// Reads a whole file; empty when missing.
QByteArray readAll(const QString& path);

// Runs `trabajo` on a thread of its own while this thread keeps serving its events (a local server
// the work talks to, for instance), and returns once it is done.
void runOnWorker(const std::function<void()>& trabajo);

// Polls `condicion` until it holds or `plazoMs` pass (this thread only sleeps meanwhile: for waiting
// on other processes); its last answer.
bool waitUntil(const std::function<bool()>& condicion, int plazoMs);

// Whether another user (uid 65534, none of our groups) may open the file for reading; nullopt when
// this process cannot act as another user (it is not root).
std::optional<bool> otherUserCanRead(const QString& path);

} // namespace testsupport
