#include "outside/files/Rshell.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(DivideLineaDeComandos, FollowsTheCommandLineRulesOfTheOtherPlatform)
{
    const struct {
        const char* linea;
        QStringList argumentos;
    } casos[] = {
        {"", {}},
        {"   \t ", {}},
        {"/SCND 12345678Z;X1234567L;", {"/SCND", "12345678Z;X1234567L;"}},
        {"/SCNU \"C:\\Mis documentos\\a.jpg;C:\\b.jpg;\"", {"/SCNU", "C:\\Mis documentos\\a.jpg;C:\\b.jpg;"}},
        {"/SCNPR \"C:\\WordQRV\\DU\\\"", {"/SCNPR", "C:\\WordQRV\\DU\""}},         // \" is a literal quote
        {"\"C:\\WordQRV\\DU\\\\\" siguiente", {"C:\\WordQRV\\DU\\", "siguiente"}}, // \\" closes the quotes
        {"a\\\\\\b \\\\\\\"c", {"a\\\\\\b", "\\\"c"}},                             // 3 before a quote: 1 + quote
        {"\"\" x", {"", "x"}},                                                     // an empty argument
        {"\"un \"\"dos\"\" tres\"", {"un \"dos\" tres"}},                          // doubled quote inside
        {"ab\"c d\"ef  g", {"abc def", "g"}},                                      // quotes mid-argument
        {"\"sin cerrar", {"sin cerrar"}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(DivideLineaDeComandos(caso.linea), caso.argumentos) << caso.linea;
}

TEST(EjecutaUnaAplication, TheProgramReceivesItsArgumentsAsTheyAre)
{
    QTemporaryDir dir;
    const QString registro = dir.filePath("argumentos.txt");
    qputenv("RECORD_ARGS_FILE", QFile::encodeName(registro));

    ASSERT_TRUE(EjecutaUnaAplication(RECORD_ARGS_PROGRAM,
                                     {"/SCNU", "/datos/un fichero.jpg;/datos/b.jpg;", "$(touch", "x)", ";rm"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return testsupport::readAll(registro).endsWith("\n\n"); }, 10000));
    EXPECT_EQ(testsupport::readAll(registro), "/SCNU\n/datos/un fichero.jpg;/datos/b.jpg;\n$(touch\nx)\n;rm\n\n");
    qunsetenv("RECORD_ARGS_FILE");
}

TEST(EjecutaUnaAplication, AProgramThatCannotStartIsFalse)
{
    QTemporaryDir dir;
    EXPECT_FALSE(EjecutaUnaAplication(dir.filePath("no-existe"), {"/SCND", "1;"}));
    EXPECT_FALSE(EjecutaUnaAplication("", {"/SCND", "1;"}));
    EXPECT_FALSE(EjecutaUnaAplication(dir.path(), QStringList()));
}

TEST(WindowsVersion, NamesTheSystem)
{
    EXPECT_FALSE(WindowsVersion().isEmpty());
}

} // namespace
