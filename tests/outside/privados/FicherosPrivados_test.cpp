/*
 * Tests CreaCarpetaPrivada on a real temporary folder. Each new level of a nested path gets
 * owner-only permissions whatever the umask, and an existing folder keeps its mode. A path that is
 * a file, lies under a file or is a symbolic link is refused.
 */
#include "outside/privados/FicherosPrivados.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

mode_t modo(const QString& ruta)
{
    // lstat does not follow links; the mask keeps the permission, setuid, setgid and sticky bits,
    // and a failed lstat gives 0.
    struct stat st {};
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Only the levels it makes are private: a folder that was there keeps what the office gave it.
TEST(CreaCarpetaPrivada, LasCarpetasNuevasSonDelUsuarioYLasDemasQuedanComoEstaban)
{
    QTemporaryDir dir;
    const QDir base(dir.path());
    // Group write plus setgid, which must come through unchanged.
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 02775), 0);
    // With umask 0, the 0700 can only come from the function itself, not from the process mask.
    const mode_t umaskAntes = ::umask(0);
    EXPECT_TRUE(CreaCarpetaPrivada(base.filePath("a/b/c")));
    EXPECT_TRUE(CreaCarpetaPrivada(base.filePath("a/b/c"))) << "a folder already there is fine";
    ::umask(umaskAntes);
    EXPECT_EQ(modo(base.path()), 02775u);
    for (const char* nueva : {"a", "a/b", "a/b/c"})
        EXPECT_EQ(modo(base.filePath(nueva)) & 0777, 0700u) << nueva;

    testsupport::writeText(base.filePath("fichero"), "x");
    // A dangling link: the function must refuse it rather than create "nada" through it.
    ASSERT_TRUE(QFile::link(base.filePath("nada"), base.filePath("enlace")));
    for (const char* imposible : {"fichero", "fichero/debajo", "enlace"})
        EXPECT_FALSE(CreaCarpetaPrivada(base.filePath(imposible))) << imposible;
}

} // namespace
