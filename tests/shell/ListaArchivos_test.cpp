// The hand-off text of file lists and the analysis of the command line.
#include "shell/ArgumentosArranque.h"
#include "shell/ListaArchivos.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ListaArchivos, SeDivideComoLaLeenLosManejadores)
{
    const struct {
        QString texto;
        QStringList nombres;
    } casos[] = {
        {"C:\\a.jpg;C:\\b.jpg;", {"C:\\a.jpg", "C:\\b.jpg"}},
        {"C:\\a.jpg;C:\\b.jpg", {"C:\\a.jpg"}}, // a last piece without ";" is not taken
        {"", {}},
        {"   ", {}},
        {"/a.jpg", {}},
        {"/a.jpg;;", {"/a.jpg"}}, // a rest of exactly ";" counts as nothing
        {"/a.jpg;;/b.jpg;", {"/a.jpg", "", "/b.jpg"}},
        {";", {""}},
        {" /con espacios.jpg ;", {" /con espacios.jpg "}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(DivideListaArchivos(caso.texto), caso.nombres) << caso.texto.toStdString();
}

TEST(ListaArchivos, UnirYDividirDevuelveLaLista)
{
    const QStringList lista = {"/escaner/IMAGEN000001.jpg", "/escaner/año 2024/cara B.jpg"};
    EXPECT_EQ(UneListaArchivos(lista), "/escaner/IMAGEN000001.jpg;/escaner/año 2024/cara B.jpg;");
    EXPECT_EQ(DivideListaArchivos(UneListaArchivos(lista)), lista);
    EXPECT_EQ(UneListaArchivos({}), "");
}

TEST(ArgumentosArranque, SeAnalizanLasPalabrasClave)
{
    const struct {
        QStringList argumentos;
        QList<int> perfiles;
        QStringList archivos;
        bool escanerAvisa;
        QString carpetaEscaner;
    } casos[] = {
        {{}, {}, {}, false, ""},
        {{"/a.jpg", "/b.jpg"}, {}, {"/a.jpg", "/b.jpg"}, false, ""},
        {{"CAMBIAR", "3", "/x/a.jpg"}, {3}, {"/x/a.jpg"}, false, ""},
        {{"cambiar", "7", "Cambiar", "2"}, {7, 2}, {}, false, ""},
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
