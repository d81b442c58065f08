/*
 * Checks the suggestion index: entries are added with a name and a list of data, sorted once, then
 * searched by a prefix that ignores accents, case and extra spaces. Each search has a cap on the
 * rows returned and can take an optional filter on each entry.
 */
#include "reference/IndiceSugerencias.h"

#include <gtest/gtest.h>

namespace {

// Turns the row numbers Busca returns into names in the same order, so each expectation checks
// order as well as membership.
QStringList nombres(const TIndiceSugerencias& indice, const QVector<int>& filas)
{
    QStringList resultado;
    for (int i : filas)
        resultado << indice[i].nombre;
    return resultado;
}

TEST(IndiceSugerencias, BuscaPorElPrincipioSinAcentosNiMayusculas)
{
    TIndiceSugerencias indice;
    for (const char* n : {"MOTRIL", "ÁVILA", "MÓSTOLES", "AVILÉS", "MADRID", "MOTILLA DEL PALANCAR", "A CORUÑA"})
        indice.Anade(QString::fromUtf8(n), {QString::fromUtf8(n).left(1)});
    indice.Ordena();

    struct Caso {
        const char* texto;
        int maximo;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"mo", 10, {"MÓSTOLES", "MOTILLA DEL PALANCAR", "MOTRIL"}},
        {"avil", 10, {"ÁVILA", "AVILÉS"}},
        {"  a   coruña", 10, {"A CORUÑA"}},
        {"mo", 2, {"MÓSTOLES", "MOTILLA DEL PALANCAR"}},
        {"", 10, {}},
        {"X", 10, {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(nombres(indice, indice.Busca(QString::fromUtf8(c.texto), c.maximo)), c.esperado) << c.texto;

    // Keeps entries whose first datum, the first letter passed to Anade, is M; with the prefix m
    // all four M names come back in accent-free order.
    const auto soloM = [](const TIndiceSugerencias::Entrada& e) { return e.datos.at(0) == u"M"; };
    EXPECT_EQ(nombres(indice, indice.Busca("m", 10, soloM)),
              (QStringList{"MADRID", "MÓSTOLES", "MOTILLA DEL PALANCAR", "MOTRIL"}));
}

} // namespace
