// The analysis of the command line a start is given.
#include "shell/ArgumentosArranque.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ArgumentosArranque, SeAnalizanLasPalabrasClave)
{
    const struct {
        QStringList argumentos;
        QList<NumeroPerfil> perfiles;
        QStringList archivos;
        bool escanerAvisa;
        QString carpetaEscaner;
    } casos[] = {
        {{}, {}, {}, false, ""},
        {{"/a.jpg", "/b.jpg"}, {}, {"/a.jpg", "/b.jpg"}, false, ""},
        {{"CAMBIAR", "3", "/x/a.jpg"}, {NumeroPerfil::DNINuevo}, {"/x/a.jpg"}, false, ""},
        {{"cambiar", "7", "Cambiar", "2"}, {NumeroPerfil::Fincas, NumeroPerfil::DNI}, {}, false, ""},
        {{"CAMBIAR", "", "/a.jpg"}, {}, {"/a.jpg"}, false, ""},     // empty value: skipped with it
        {{"CAMBIAR", "tres", "/a.jpg"}, {}, {"/a.jpg"}, false, ""}, // not a number: no change
        {{"/a.jpg", "CAMBIAR"}, {}, {"/a.jpg"}, false, ""},
        {{"/a.jpg", "AV", "C:\\Escaner\\Lote\\IMG1.jpg", "/b.jpg"}, {}, {"/a.jpg"}, true, "C:\\Escaner\\Lote\\"},
        {{"av", "/srv/escaner/IMG1.jpg"}, {}, {}, true, "/srv/escaner/"},
        {{"AV"}, {}, {}, true, ""},
        {{"AV", "IMG1.jpg"}, {}, {}, true, ""},
    };
    for (const auto& caso : casos) {
        const OrdenArranque orden = AnalizaArgumentos(caso.argumentos);
        const std::string donde = caso.argumentos.join(' ').toStdString();
        EXPECT_EQ(orden.perfiles, caso.perfiles) << donde;
        EXPECT_EQ(orden.archivos, caso.archivos) << donde;
        EXPECT_EQ(orden.escanerAvisa, caso.escanerAvisa) << donde;
        EXPECT_EQ(orden.carpetaEscaner, caso.carpetaEscaner) << donde;
    }
}

TEST(ArgumentosArranque, LosNombresRelativosSeResuelvenEnLaCarpetaDeEsteArranque)
{
    // The station that receives the names runs in a folder of its own.
    QTemporaryDir dir;
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const OrdenArranque orden = AnalizaArgumentos({"x.jpg", "sub/y.pdf", "/abs/z.jpg", "AV", "lote/IMG1.jpg"});
    const OrdenArranque windows = AnalizaArgumentos({"C:\\a.jpg", "AV", "D:/Lote/IMG1.jpg"});
    QDir::setCurrent(antes);

    const QString aqui = QDir(dir.path()).canonicalPath() + "/";
    EXPECT_EQ(orden.archivos, (QStringList{aqui + "x.jpg", aqui + "sub/y.pdf", "/abs/z.jpg"}));
    EXPECT_EQ(orden.carpetaEscaner, aqui + "lote/");
    EXPECT_EQ(windows.archivos, QStringList{"C:\\a.jpg"});
    EXPECT_EQ(windows.carpetaEscaner, "D:/Lote/");
}

TEST(ArgumentosArranque, LaCarpetaDelEscanerSeRecopilaSinRepetir)
{
    QTemporaryDir dir;
    const QString carpeta = dir.path() + "/";
    testsupport::writeText(carpeta + "IMG2.jpg", "x");
    testsupport::writeText(carpeta + "IMG1.jpg.bak", "x");
    testsupport::writeText(carpeta + "IMG1.jpg", "x");
    testsupport::writeText(carpeta + ".oculto.jpg", "x");
    testsupport::writeText(carpeta + "sub/IMG9.jpg", "x");
    QFile(carpeta + "IMG2.jpg").setPermissions(QFile::ReadOwner);

    // What preceded "AV" stays first; a file already listed is not added twice, and a listed
    // "IMG1.jpg.bak" does not hide "IMG1.jpg".
    QStringList archivos = {"/otro/a.jpg", carpeta + "IMG1.jpg.bak"};
    EXPECT_EQ(RecopilaArchivosEscaneados(carpeta, archivos), 3);
    EXPECT_EQ(archivos,
              (QStringList{"/otro/a.jpg", carpeta + "IMG1.jpg.bak", carpeta + "IMG1.jpg", carpeta + "IMG2.jpg"}));

    // A second look at an unchanged folder counts the same and adds nothing.
    EXPECT_EQ(RecopilaArchivosEscaneados(carpeta, archivos), 3);
    EXPECT_EQ(archivos.size(), 4);

    QStringList nada;
    EXPECT_EQ(RecopilaArchivosEscaneados("", nada), 0);
    EXPECT_EQ(RecopilaArchivosEscaneados(carpeta + "no-existe/", nada), 0);
    EXPECT_TRUE(nada.isEmpty());
}

} // namespace
