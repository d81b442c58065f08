#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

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
    for (const QString& folder :
         {QString("bin"), QString("tools"), QString("src/app"), QString("tests"), QString(".")}) {
        QDirIterator it(bin.filePath(folder), {name}, QDir::Files | QDir::Executable, QDirIterator::Subdirectories);
        if (it.hasNext())
            return it.next();
    }
    return bin.filePath(name);
}

void writeText(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(contents);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void runOnWorker(const std::function<void()>& trabajo)
{
    const std::unique_ptr<QThread> hilo(QThread::create(trabajo));
    hilo->start();
    while (!hilo->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    hilo->wait();
}

} // namespace testsupport
