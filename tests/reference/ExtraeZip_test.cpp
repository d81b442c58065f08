// Unpacking update archives: folder names kept, files replaced, and no entry ever written outside
// the destination folder.
#include "reference/ExtraeZip.h"

#include "TestSupport.h"
#include "ZipPrueba.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary root holding an empty datos folder, which is the destination,
// with A.ZIP beside it. Anything written outside datos lands in the root, where the tests can look
// for it.
class ExtraeZipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(raiz_.isValid());
        QDir(raiz_.path()).mkpath(QStringLiteral("datos"));
    }
    QString datos() const { return raiz_.filePath(QStringLiteral("datos")); }
    QString archivo() const { return raiz_.filePath(QStringLiteral("A.ZIP")); }

    QTemporaryDir raiz_;
};

TEST_F(ExtraeZipTest, KeepsFolderNamesAndReplacesFiles)
{
    // The existing POSTAL18.DBF must be replaced, a folder entry with no data is accepted, and a
    // backslash in an entry name acts as a folder separator. motivo starts as "x" to show that a
    // success clears it.
    testsupport::writeText(QDir(datos()).filePath(QStringLiteral("Postales/POSTAL18.DBF")), "viejo");
    creaZip(archivo(),
            {{QStringLiteral("Postales/"), {}},
             {QStringLiteral("Postales/POSTAL18.DBF"), "nuevo"},
             {QStringLiteral("Postales\\POSTAL28.DBF"), "otro"}});
    QString motivo = QStringLiteral("x");
    ASSERT_TRUE(ExtraeZip(archivo(), datos(), &motivo)) << motivo.toStdString();
    EXPECT_TRUE(motivo.isEmpty());
    EXPECT_EQ(testsupport::readAll(QDir(datos()).filePath(QStringLiteral("Postales/POSTAL18.DBF"))), "nuevo");
    EXPECT_EQ(testsupport::readAll(QDir(datos()).filePath(QStringLiteral("Postales/POSTAL28.DBF"))), "otro");
}

// Each archive pairs one good entry with one that leads out of datos. The outward entries use
// parent steps, parent steps after a folder, a backslash parent, the root file's absolute path, a
// drive letter, or the extra flag set with the root's path as data. Refusal covers the whole
// archive: even POSTAL.DBF is not written, and datos stays empty, including hidden and system
// entries.
TEST_F(ExtraeZipTest, HostileEntriesRefuseTheWholeArchive)
{
    const QString fuera = raiz_.filePath(QStringLiteral("fuera.txt"));
    const std::vector<EntradaZip> hostiles{
        {QStringLiteral("../fuera.txt"), "x"},  {QStringLiteral("Postales/../../fuera.txt"), "x"},
        {QStringLiteral("..\\fuera.txt"), "x"}, {fuera, "x"},
        {QStringLiteral("C:\\fuera.txt"), "x"}, {QStringLiteral("enlace"), raiz_.path().toUtf8(), true},
    };
    for (const EntradaZip& hostil : hostiles) {
        SCOPED_TRACE(hostil.nombre.toStdString());
        creaZip(archivo(), {{QStringLiteral("POSTAL.DBF"), "bueno"}, hostil});
        QString motivo;
        EXPECT_FALSE(ExtraeZip(archivo(), datos(), &motivo));
        EXPECT_FALSE(motivo.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(fuera));
        EXPECT_TRUE(QDir(datos()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System));
    }
}

// Three 3000-byte entries unpack to 9000 bytes. Limits are given as entry count, then bytes. A
// limit of 2 entries, or of 8999 bytes, refuses the archive with the matching reason. Limits of
// exactly 3 and 9000 extract it, so reaching a limit is allowed. A null motivo is accepted.
TEST_F(ExtraeZipTest, MoreEntriesOrBytesThanTheLimitsRefuseTheWholeArchive)
{
    const std::vector<EntradaZip> tres{{QStringLiteral("A.DBF"), QByteArray(3000, 'a')},
                                       {QStringLiteral("B.DBF"), QByteArray(3000, 'b')},
                                       {QStringLiteral("C.DBF"), QByteArray(3000, 'c')}};
    creaZip(archivo(), tres);
    // Highly compressible: the archive is small, what it unpacks to is not.
    ASSERT_LT(QFileInfo(archivo()).size(), 1000);
    const struct {
        LimitesZip limites;
        const char* motivo;
    } casos[] = {{{2, 1 << 20}, "tiene 3 entradas"}, {{10, 8999}, "ocupa más de 8999 bytes"}};
    for (const auto& caso : casos) {
        QString motivo;
        EXPECT_FALSE(ExtraeZip(archivo(), datos(), &motivo, caso.limites));
        EXPECT_TRUE(motivo.contains(QString::fromUtf8(caso.motivo))) << motivo.toStdString();
        EXPECT_TRUE(QDir(datos()).isEmpty());
    }
    EXPECT_TRUE(ExtraeZip(archivo(), datos(), nullptr, {3, 9000}));
}

// Two cases replace a file or a folder in datos with a link to the ajeno folder or its file.
// Extraction through either link is refused with a reason that mentions the symbolic link, and the
// file in ajeno keeps its text. Each link is removed after its case, so the next case starts from
// an empty datos.
TEST_F(ExtraeZipTest, NothingIsWrittenThroughALink)
{
    const QString ajeno = raiz_.filePath(QStringLiteral("ajeno"));
    testsupport::writeText(QDir(ajeno).filePath(QStringLiteral("POSTAL18.DBF")), "ajeno");
    const QDir datosDir(datos());
    const struct {
        const char* enlace; // in the data folder, to the other folder or to its file
        const char* destino;
        const char* entrada;
    } casos[] = {{"POSTAL.DBF", "ajeno/POSTAL18.DBF", "POSTAL.DBF"}, {"Postales", "ajeno", "Postales/POSTAL18.DBF"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.enlace);
        const QString enlace = datosDir.filePath(QString::fromUtf8(caso.enlace));
        ASSERT_TRUE(QFile::link(raiz_.filePath(QString::fromUtf8(caso.destino)), enlace));
        creaZip(archivo(), {{QString::fromUtf8(caso.entrada), "nuevo"}});
        QString motivo;
        EXPECT_FALSE(ExtraeZip(archivo(), datos(), &motivo));
        EXPECT_TRUE(motivo.contains(QStringLiteral("enlace simbólico"))) << motivo.toStdString();
        EXPECT_EQ(testsupport::readAll(QDir(ajeno).filePath(QStringLiteral("POSTAL18.DBF"))), "ajeno");
        QFile::remove(enlace);
    }
    // Nor into a data folder that is one.
    const QString carpetaEnlace = raiz_.filePath(QStringLiteral("datos-enlace"));
    ASSERT_TRUE(QFile::link(ajeno, carpetaEnlace));
    creaZip(archivo(), {{QStringLiteral("POSTAL18.DBF"), "nuevo"}});
    EXPECT_FALSE(ExtraeZip(archivo(), carpetaEnlace));
    EXPECT_EQ(testsupport::readAll(QDir(ajeno).filePath(QStringLiteral("POSTAL18.DBF"))), "ajeno");
}

TEST_F(ExtraeZipTest, DamagedArchivesAreRefusedWithTheirReason)
{
    // zipEnMemoria returns the archive's bytes, so damaged copies can be written over A.ZIP: the
    // first half, text that is not ZIP, and an empty file. Each reason must contain the archive's
    // name and end with one of the four listed reasons; any of the four is accepted. A nonexistent
    // archive is refused too, with no reason requested.
    const QByteArray entero = zipEnMemoria(archivo(), {{QStringLiteral("POSTAL.DBF"), QByteArray(5000, 'a')}});
    // The reason is told in Spanish, after the file's name.
    const QStringList razones{QStringLiteral("no es un archivo ZIP"), QStringLiteral("el archivo está cortado"),
                              QStringLiteral("el archivo ZIP está dañado"),
                              QStringLiteral("el contenido comprimido está dañado")};
    for (const QByteArray& danado : {entero.left(entero.size() / 2), QByteArray("no es un zip"), QByteArray()}) {
        testsupport::writeText(archivo(), danado);
        QString motivo;
        EXPECT_FALSE(ExtraeZip(archivo(), datos(), &motivo));
        EXPECT_TRUE(motivo.contains(QStringLiteral("A.ZIP"))) << motivo.toStdString();
        EXPECT_TRUE(std::any_of(razones.begin(), razones.end(), [&](const QString& r) { return motivo.endsWith(r); }))
            << motivo.toStdString();
    }
    EXPECT_FALSE(ExtraeZip(raiz_.filePath(QStringLiteral("NO_EXISTE.ZIP")), datos()));
}

} // namespace
