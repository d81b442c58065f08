#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace testsupport {

namespace {
QString fromEnv(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}
} // namespace

QString sourcePath(const QString& relative)
{
    return QDir(fromEnv("VELMORA_SOURCE_DIR")).filePath(relative);
}

QString sharedFixture(const QString& relative)
{
    return QDir(fromEnv("VELMORA_SOURCE_DIR")).filePath("../shared/fixtures/" + relative);
}

QString builtProgram(const QString& name)
{
    QDir bin(fromEnv("VELMORA_BINARY_DIR"));
    for (const QString& folder : {QString("tools"), QString("src/app"), QString("tests"), QString(".")}) {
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

} // namespace testsupport
