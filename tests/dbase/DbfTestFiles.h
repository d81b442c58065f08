#pragma once
// Helpers for the dBase engine tests: working copies of the shared sample tables, byte patches.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "SampleClientes.h"
#include "TestSupport.h"
#include "clients/EstructuraClientes.h"

#include <string>

namespace dbasetest {

inline QString sampleTable(const QString& relative)
{
    return testsupport::sharedFixture("dbase/" + relative);
}

inline QString builtTool(const QString& name)
{
    return testsupport::builtProgram(name);
}

// Copies a sample table (and any file of the same base name: .MDX, .DBT) into `dir`; returns the copy's path.
inline std::string copySample(const QTemporaryDir& dir, const QString& relative)
{
    const QString source = sampleTable(relative);
    const QFileInfo info(source);
    EXPECT_TRUE(info.exists()) << source.toStdString();
    for (const QFileInfo& sibling : info.dir().entryInfoList({info.completeBaseName() + ".*"}, QDir::Files)) {
        const QString target = dir.filePath(sibling.fileName());
        EXPECT_TRUE(QFile::copy(sibling.filePath(), target)) << target.toStdString();
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    return dir.filePath(info.fileName()).toStdString();
}

// A client table of `rows` sample clients, in the client routines' layout.
inline void createClientes(const std::string& path, std::uint32_t rows)
{
    dbase::sample::createClientes(path, rows, CamposTablaClientes(), IndicesTablaClientes());
}

inline void patchBytes(const std::string& path, qint64 offset, const QByteArray& bytes)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(offset);
    f.write(bytes);
}

inline void truncateBy(const std::string& path, qint64 bytes)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.resize(f.size() - bytes));
}

} // namespace dbasetest
