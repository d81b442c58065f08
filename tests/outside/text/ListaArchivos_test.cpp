// The hand-off text of file lists.
#include "outside/text/ListaArchivos.h"

#include <gtest/gtest.h>

namespace {

// Each piece that ends in ";" becomes a name, and a last piece without ";" is dropped. Empty
// pieces between separators and spaces inside names are kept.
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
    // Every name gets its own trailing ";", so dividing the joined text gives the same list back.
    EXPECT_EQ(UneListaArchivos(lista), "/escaner/IMAGEN000001.jpg;/escaner/año 2024/cara B.jpg;");
    EXPECT_EQ(DivideListaArchivos(UneListaArchivos(lista)), lista);
    EXPECT_EQ(UneListaArchivos({}), "");
}

TEST(ListaArchivos, SoloViajanLosNombresSinSeparadoresComillasNiSaltos)
{
    // Apostrophes, spaces, brackets and the empty name pass. A name holding ";", a double quote, a
    // line feed or a carriage return is refused.
    const QStringList buenos{"/escaner/año 2024/cara B (1).jpg", "C:\\datos\\a'b.pdf", ""};
    const QStringList malos{"/x/a;secreto.pdf;z.jpg", "/x/x\" INYECTADO \"y.jpg", "/x/a\nb.jpg", "/x/a\r.jpg"};
    for (const QString& nombre : buenos)
        EXPECT_TRUE(NombreTransmisible(nombre)) << nombre.toStdString();
    for (const QString& nombre : malos)
        EXPECT_FALSE(NombreTransmisible(nombre)) << nombre.toStdString();
    // Only the refused names are returned, in their order. The warning ends with them joined by
    // carriage returns.
    EXPECT_EQ(NombresNoTransmisibles(buenos + malos), malos);
    EXPECT_TRUE(AvisoNombresNoTransmisibles(malos).endsWith("\r" + malos.join(u'\r')));
}

} // namespace
