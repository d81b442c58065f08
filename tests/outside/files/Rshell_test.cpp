/*
 * Starts an outside program and checks three things: each argument reaches it unchanged, including
 * spaces, semicolons and shell characters; a program that cannot start gives false; and the system
 * name is never empty.
 */
#include "outside/files/Rshell.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(EjecutaUnaAplication, TheProgramReceivesItsArgumentsAsTheyAre)
{
    QTemporaryDir dir;
    const QString registro = dir.filePath("argumentos.txt");
    qputenv("RECORD_ARGS_FILE", QFile::encodeName(registro));

    ASSERT_TRUE(EjecutaUnaAplication(RECORD_ARGS_PROGRAM,
                                     {"/SCNU", "/datos/un fichero.jpg;/datos/b.jpg;", "$(touch", "x)", ";rm"}));
    // Starting does not wait for the program to finish, so the file is polled until it ends with
    // the empty line that follows the last argument, for up to ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return testsupport::readAll(registro).endsWith("\n\n"); }, 10000));
    EXPECT_EQ(testsupport::readAll(registro), "/SCNU\n/datos/un fichero.jpg;/datos/b.jpg;\n$(touch\nx)\n;rm\n\n");
    qunsetenv("RECORD_ARGS_FILE");
}

TEST(EjecutaUnaAplication, AProgramThatCannotStartIsFalse)
{
    QTemporaryDir dir;
    EXPECT_FALSE(EjecutaUnaAplication(dir.filePath("no-existe"), {"/SCND", "1;"}));
    EXPECT_FALSE(EjecutaUnaAplication("", {"/SCND", "1;"}));
    // The directory exists but cannot be run.
    EXPECT_FALSE(EjecutaUnaAplication(dir.path(), QStringList()));
}

TEST(WindowsVersion, NamesTheSystem)
{
    EXPECT_FALSE(WindowsVersion().isEmpty());
}

} // namespace
