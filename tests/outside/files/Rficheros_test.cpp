/*
 * Checks the file helpers in Rficheros against a temporary folder: path joining, temporary and
 * numbered names, copying, moving (with renaming on a clash, and across file systems), moving
 * lists, transferring images, finding by mask, deleting folders, extensions and opening. The
 * Ficheros fixture gives each test a fresh QTemporaryDir, with ruta and crea for building paths
 * and files. Its ServicioMensajesGuion keeps the messages the helpers raise, and tests read them
 * back with mensajes(). LimiteEscritura makes a write fail partway, to show that a failed copy or
 * move leaves neither half a file nor a temporary.
 */
#include "outside/files/Rficheros.h"
#include "outside/messages/ServicioMensajesGuion.h"

#include "LimiteEscritura.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testsupport::readAll;
using testsupport::writeText;

namespace {

class Ficheros : public ::testing::Test {
protected:
    QString ruta(const QString& relativa) const { return dir.filePath(relativa); }
    QString crea(const QString& relativa, const QByteArray& contenido = "datos")
    {
        writeText(ruta(relativa), contenido);
        return ruta(relativa);
    }
    QStringList nombresEn(const QString& carpeta) const
    {
        // Sorted by name and including hidden files, so comparisons are stable and a stray
        // dot-named temporary shows up.
        return QDir(ruta(carpeta)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
    ServicioMensajesGuion mensajes;
};

// A folder on another file system, for moves that cannot be a rename; null when there is none.
std::unique_ptr<QTemporaryDir> carpetaEnOtroSistema(const QString& aqui)
{
    struct stat local {
    }, otro{};
    // Compares the device ids of /dev/shm and the test folder. If /dev/shm is missing or on the
    // same device, there is no second file system and null is returned.
    if (::stat("/dev/shm", &otro) != 0 || ::stat(QFile::encodeName(aqui).constData(), &local) != 0
        || local.st_dev == otro.st_dev)
        return nullptr;
    // QTemporaryDir replaces the XXXXXX with a unique part. An invalid folder also gives null.
    auto carpeta = std::make_unique<QTemporaryDir>("/dev/shm/velmora-XXXXXX");
    return carpeta->isValid() ? std::move(carpeta) : nullptr;
}

// Repeated separators at the joint collapse to one, and backslashes become slashes. An empty
// second part leaves a trailing slash, an empty first part returns the second unchanged, and the
// root is not doubled.
TEST(SlashSep, JoinsWithExactlyOneSeparator)
{
    const struct {
        const char* a;
        const char* b;
        const char* unidos;
    } casos[] = {
        {"/datos", "SCNCLI.DBF", "/datos/SCNCLI.DBF"},
        {"/datos/", "SCNCLI.DBF", "/datos/SCNCLI.DBF"},
        {"/datos//", "//x", "/datos/x"},
        {"C:\\Norvel\\", "\\FINCAS\\FD12.rtf", "C:/Norvel/FINCAS/FD12.rtf"},
        {"/datos", "", "/datos/"},
        {"", "x.jpg", "x.jpg"},
        {"/", "x", "/x"},
        {"relativa", "x", "relativa/x"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(SlashSep(caso.a, caso.b), caso.unidos) << caso.a << " + " << caso.b;
}

TEST_F(Ficheros, TemporaryNamesAreCreatedAndNeverRepeat)
{
    QSet<QString> vistos;
    for (int i = 0; i < 200; ++i) {
        // Each call must create the file itself (isFile is checked), which is what keeps 200 names
        // distinct.
        const QString nombre = FicheroTemporal_(dir.path(), "DNIA", "jpg");
        ASSERT_TRUE(QFileInfo(nombre).isFile()) << nombre.toStdString();
        EXPECT_EQ(QFileInfo(nombre).absolutePath(), dir.path());
        EXPECT_TRUE(QFileInfo(nombre).fileName().startsWith("DNIA"));
        EXPECT_TRUE(nombre.endsWith(".jpg"));
        vistos.insert(nombre);
    }
    EXPECT_EQ(vistos.size(), 200);

    // An empty folder means the system temporary folder, and an extension given with a dot is not
    // doubled.
    const QString enTemporal = FicheroTemporal_("", "CLI", ".XML");
    EXPECT_EQ(QFileInfo(enTemporal).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(enTemporal.endsWith(".XML"));
    QFile::remove(enTemporal);

    // A folder that does not exist gives an empty name instead of a path.
    EXPECT_TRUE(FicheroTemporal_(ruta("no-existe"), "ARE", "pdf").isEmpty());
}

TEST_F(Ficheros, NextNameGoesAboveTheHighestCounterOfThatPrefixAndExtension)
{
    // A missing folder starts at 1, padded to the width asked for.
    EXPECT_EQ(SiguienteNombreSinRepetir(ruta("Original"), "IMAGEN", "jpg", 6), ruta("Original/IMAGEN000001.jpg"));
    crea("Original/IMAGEN000012.JPG");
    crea("Original/imagen7.jpg");
    crea("Original/IMAGEN000099.pdf");
    crea("Original/IMAGENX.jpg");
    crea("Original/OTRA000500.jpg");
    // IMAGEN000012.JPG counts for jpg despite its case, so 12 is the highest and the next name is
    // 13. IMAGENX, OTRA and the pdf do not count.
    EXPECT_EQ(SiguienteNombreSinRepetir(ruta("Original"), "IMAGEN", ".jpg", 6), ruta("Original/IMAGEN000013.jpg"));
    // For pdf only IMAGEN000099.pdf counts, so the result is 100 padded to four digits: 0100.
    EXPECT_EQ(SiguienteNombreSinRepetir(ruta("Original"), "IMAGEN", "pdf", 4), ruta("Original/IMAGEN0100.pdf"));
}

TEST_F(Ficheros, CopyHonoursOverwriteAndNeverLeavesHalfAFile)
{
    const QString origen = crea("a.bin", QByteArray(5000, 'a'));
    const QString destino = crea("b.bin", "anterior");

    // Without overwrite, an existing destination refuses the copy and keeps its content.
    EXPECT_FALSE(CopiaFichero(origen, destino, false));
    EXPECT_EQ(readAll(destino), "anterior");
    EXPECT_TRUE(CopiaFichero(origen, destino, true));
    EXPECT_EQ(readAll(destino), QByteArray(5000, 'a'));
    EXPECT_TRUE(CopiaFichero(origen, ruta("nuevo.bin"), false));

    // A missing source creates nothing at the destination, and a destination folder that does not
    // exist fails.
    EXPECT_FALSE(CopiaFichero(ruta("falta.bin"), ruta("c.bin"), true));
    EXPECT_FALSE(QFile::exists(ruta("c.bin")));
    EXPECT_FALSE(CopiaFichero(origen, ruta("sin/carpeta.bin"), true));

    // Restores b.bin, which the overwriting copy above filled with 'a'.
    crea("b.bin", "anterior");
    {
        LimiteEscritura limite(1000);
        // The 5000-byte copy hits the 1000-byte cap. The old b.bin must stay intact and no
        // temporary may remain (see the listing below).
        EXPECT_FALSE(CopiaFichero(origen, destino, true));
    }
    EXPECT_EQ(readAll(destino), "anterior");
    EXPECT_EQ(nombresEn("."), QStringList({"a.bin", "b.bin", "nuevo.bin"})); // no temporary left behind
}

TEST_F(Ficheros, MoveOnAClashTakesTheNextCopyName)
{
    QDir().mkpath(ruta("compartida"));
    crea("compartida/fotografía.jpg", "primera");
    crea("compartida/fotografía_Copia_1.jpg", "segunda");

    QString final;
    ASSERT_TRUE(
        MueveUnArchivo(nullptr, crea("fotografía.jpg", "tercera"), ruta("compartida"), false, "_Copia_", &final));
    // _Copia_1 is already taken, so the moved file takes _Copia_2, and the source is gone.
    EXPECT_EQ(final, ruta("compartida/fotografía_Copia_2.jpg"));
    EXPECT_EQ(readAll(final), "tercera");
    EXPECT_FALSE(QFile::exists(ruta("fotografía.jpg")));

    // With overwrite on and a file path as target, the existing file is replaced instead of
    // renamed.
    ASSERT_TRUE(MueveUnArchivo(nullptr, crea("x.jpg", "cuarta"), ruta("compartida/fotografía.jpg"), true, "_Copia_"));
    EXPECT_EQ(readAll(ruta("compartida/fotografía.jpg")), "cuarta");

    // Successful moves raise no message.
    EXPECT_TRUE(mensajes.mensajes().isEmpty());
}

TEST_F(Ficheros, AFailedMoveKeepsTheSourceAndSaysWhy)
{
    const QString origen = crea("POSTAL.DBF", "tabla");
    crea("copia/POSTAL.DBF", "otra");

    // With an empty copy suffix a clash cannot be renamed, so the move fails.
    EXPECT_FALSE(MueveUnArchivo(nullptr, origen, ruta("copia/POSTAL.DBF"), false, ""));
    EXPECT_FALSE(MueveUnArchivo(nullptr, origen, ruta("falta/"), false, "_Copia_"));
    EXPECT_FALSE(MueveUnArchivo(nullptr, ruta("no-esta.DBF"), ruta("copia"), false, "_Copia_"));

    EXPECT_EQ(readAll(origen), "tabla");
    EXPECT_EQ(readAll(ruta("copia/POSTAL.DBF")), "otra");
    const QList<Mensaje>& m = mensajes.mensajes();
    // Each of the three failures adds one error message naming the path that caused it.
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0].icono, IconoError);
    EXPECT_TRUE(m[0].texto.contains(ruta("copia/POSTAL.DBF")));
    EXPECT_TRUE(m[1].texto.contains(ruta("falta")));
    EXPECT_TRUE(m[2].texto.contains("no-esta.DBF"));
}

TEST_F(Ficheros, MoveAcrossFileSystemsCopiesChecksAndThenDeletes)
{
    const auto otro = carpetaEnOtroSistema(dir.path());
    if (!otro)
        GTEST_SKIP() << "no second file system here";
    const QByteArray contenido(300000, 'z');
    const QString origen = crea("grande.pdf", contenido);

    QString final;
    // Across devices the move copies and then deletes. The 300000-byte content must arrive whole
    // and the source must go.
    ASSERT_TRUE(MueveUnArchivo(nullptr, origen, otro->path(), false, "_Copia_", &final));
    EXPECT_EQ(final, otro->filePath("grande.pdf"));
    EXPECT_EQ(readAll(final), contenido);
    EXPECT_FALSE(QFile::exists(origen));

    const QString segundo = crea("grande.pdf", contenido);
    {
        LimiteEscritura limite(1000);
        // When the copy is cut off by the cap, the source stays and the destination holds only the
        // earlier grande.pdf, with no partial copy.
        EXPECT_FALSE(MueveUnArchivo(nullptr, segundo, otro->path(), false, "_Copia_"));
    }
    EXPECT_EQ(readAll(segundo), contenido);
    EXPECT_EQ(QDir(otro->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"grande.pdf"}));
}

TEST_F(Ficheros, MovingAListRenamesTheMovedEntries)
{
    crea("origen/a.pdf", "a");
    crea("origen/b.pdf", "b");
    crea("destino/b.pdf", "ya estaba");
    QStringList lista{"a.pdf", ruta("origen/b.pdf"), "falta.pdf"};

    // Entries may be relative to the source folder or absolute. Moved entries are replaced in the
    // list by their final paths, the clash gets _Copia_1, and the missing entry stays as it was
    // while making the whole call return false.
    EXPECT_FALSE(MueveArchivosA(nullptr, lista, ruta("origen"), ruta("destino"), "_Copia_"));
    EXPECT_EQ(lista, QStringList({ruta("destino/a.pdf"), ruta("destino/b_Copia_1.pdf"), "falta.pdf"}));
    EXPECT_EQ(readAll(ruta("destino/b.pdf")), "ya estaba");
    ASSERT_EQ(mensajes.mensajes().size(), 1); // one message for the whole list
    EXPECT_TRUE(mensajes.mensajes()[0].texto.contains("falta.pdf"));

    QStringList otra{ruta("destino/a.pdf")};
    // A destination that does not exist leaves the list untouched.
    EXPECT_FALSE(MueveArchivosA(nullptr, otra, "", ruta("no-existe"), "_Copia_"));
    EXPECT_EQ(otra, QStringList({ruta("destino/a.pdf")}));
}

TEST_F(Ficheros, ImagesOfTheChosenKindsAreTransferred)
{
    crea("origen/a.jpg", "a");
    crea("origen/b.JPEG", "b");
    crea("origen/c.png", "c");
    crea("destino/a.jpg", "anterior");

    // Here the third argument false keeps the originals, and the fourth true renames on a clash.
    // ImagenesJPG also takes .JPEG but not .png.
    EXPECT_TRUE(CopiaImagenesA(ruta("origen"), ruta("destino"), false, true, ImagenesJPG));
    EXPECT_EQ(nombresEn("origen"), QStringList({"a.jpg", "b.JPEG", "c.png"}));
    EXPECT_EQ(nombresEn("destino"), QStringList({"a.jpg", "a_Copia_1.jpg", "b.JPEG"}));

    // With the flags reversed the images are moved and the clash is overwritten, so destino/a.jpg
    // now holds "a".
    EXPECT_TRUE(CopiaImagenesA(ruta("origen"), ruta("destino"), true, false, ImagenesJPG | ImagenesPNG));
    EXPECT_TRUE(nombresEn("origen").isEmpty());
    EXPECT_EQ(readAll(ruta("destino/a.jpg")), "a");
    EXPECT_EQ(readAll(ruta("destino/c.png")), "c");

    crea("origen/d.jpg");
    // A missing destination fails, and the source image is not removed.
    EXPECT_FALSE(CopiaImagenesA(ruta("origen"), ruta("no-existe"), true, true, ImagenesJPG));
    EXPECT_EQ(nombresEn("origen"), QStringList({"d.jpg"}));
}

TEST_F(Ficheros, MasksMatchOneLevelIgnoringCase)
{
    crea("lote/a.jpg");
    crea("lote/B.JPEG");
    crea("lote/c.Jpg");
    crea("lote/d.png");
    crea("lote/LEEME");
    crea("lote/sub.jpg/dentro.jpg");
    QDir().mkpath(ruta("lote/211231"));

    QStringList lista{"ya"};
    // Matching ignores case and stays on one level: the folder sub.jpg and the file inside it do
    // not count. Matches are appended after the existing entry, and false gives bare names.
    EXPECT_EQ(FindFileNoRecursivo(ruta("lote/*.jp*g"), lista, false), 3);
    EXPECT_EQ(lista, QStringList({"ya", "a.jpg", "B.JPEG", "c.Jpg"}));

    QStringList todos;
    // A backslash works as separator, and *.* also matches LEEME, which has no dot. The five files
    // are a, B, c, d and LEEME, and true gives full paths.
    EXPECT_EQ(FindFileNoRecursivo(ruta("lote\\*.*"), todos, true), 5); // also the name without a dot
    EXPECT_TRUE(todos.contains(ruta("lote/LEEME")));

    QStringList carpetas;
    // Only folders count here: 211231 and sub.jpg.
    EXPECT_EQ(FindCarpetaNoRecursivo(ruta("lote/*"), carpetas, false), 2);
    EXPECT_EQ(carpetas, QStringList({"211231", "sub.jpg"}));

    EXPECT_EQ(ImagenesJPGEn(ruta("lote")), QStringList({ruta("lote/a.jpg"), ruta("lote/B.JPEG"), ruta("lote/c.Jpg")}));

    QStringList nada;
    EXPECT_EQ(FindFileNoRecursivo(ruta("falta/*.pdf"), nada, true), 0);
    EXPECT_TRUE(nada.isEmpty());
}

TEST_F(Ficheros, DeletingFoldersRefusesEmptyPathsTheRootAndLinks)
{
    crea("zovar/211231/DNI_1_A.jpg");
    crea("origen/a.jpg");
    crea("origen/sub/b.jpg");

    // BorrarCarpeta removes the folder with its content, while BorrarFicherosCarpeta removes only
    // the files directly inside and keeps subfolders.
    EXPECT_TRUE(BorrarCarpeta(ruta("zovar/211231")));
    EXPECT_FALSE(QFileInfo::exists(ruta("zovar/211231")));
    EXPECT_TRUE(BorrarFicherosCarpeta(ruta("origen")));
    EXPECT_FALSE(QFile::exists(ruta("origen/a.jpg")));
    EXPECT_TRUE(QFile::exists(ruta("origen/sub/b.jpg")));

    EXPECT_FALSE(BorrarCarpeta(""));
    EXPECT_FALSE(BorrarCarpeta("/"));
    // A link is not a folder of its own: what it points to is never emptied through it.
    ASSERT_TRUE(QFile::link(ruta("origen"), ruta("enlace")));
    // The trailing slash would otherwise lead through the link to origen. The refusal leaves
    // origen's files in place.
    EXPECT_FALSE(BorrarCarpeta(ruta("enlace") + "/"));
    EXPECT_TRUE(QFile::exists(ruta("origen/sub/b.jpg")));
    EXPECT_FALSE(BorrarFicherosCarpeta("  "));
}

TEST(Rficheros, ExtensionWithoutDot)
{
    // Only the last dot of the file name counts: a dot in a folder name is ignored, and a trailing
    // dot gives an empty extension.
    EXPECT_EQ(ExtraeExtensionSinPunto("C:\\datos.v2\\foto.JPG"), "JPG");
    EXPECT_EQ(ExtraeExtensionSinPunto("/datos.v2/LEEME"), "");
    EXPECT_EQ(ExtraeExtensionSinPunto("copia.tar.gz"), "gz");
    EXPECT_EQ(ExtraeExtensionSinPunto("final."), "");
}

TEST_F(Ficheros, OpeningAMissingFileFails)
{
    EXPECT_FALSE(AbrirFichero(ruta("no-existe.txt")));
    // A folder is refused as well as a missing file.
    EXPECT_FALSE(AbrirFichero(dir.path()));
}

} // namespace
