/*
 * Checks the OCR text cleanups with table-driven cases: joining single letters the scanner spaced
 * apart, dropping accents, and swapping zeros and the letter O.
 */
#include "outside/text/TextoOCR.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char16_t* entrada;
    const char16_t* esperado;
};

TEST(TextoOCR, QuitaEspaciosIntermedios)
{
    // Outer spaces go and runs of spaces shrink. Letters are joined only when three or more stand
    // apart, so "A B" stays. Á and É lose their accent while Ñ keeps its tilde, and a leading tab
    // is kept.
    const Caso casos[] = {
        {u"  ANA   MARIA ", u"ANA MARIA"},
        {u"J O S E  L U I S", u"JOSE LUIS"},
        {u"J O S E", u"JOSE"},
        {u"A B", u"A B"},
        {u"J OSE", u"J OSE"},
        {u"ÁNGEL", u"ANGEL"},
        {u"MUÑOZ PÉREZ", u"MUÑOZ PEREZ"},
        {u"\tANA", u"\tANA"},
        {u"", u""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(QuitaEspaciosIntermedios(QString::fromUtf16(c.entrada)), QString::fromUtf16(c.esperado))
            << QString::fromUtf16(c.entrada).toStdString();
}

TEST(TextoOCR, ValidaEspaciosInsertadosNeedsTwoSpacedLetters)
{
    EXPECT_TRUE(ValidaEspaciosInsertados("J O S E"));
    EXPECT_TRUE(ValidaEspaciosInsertados("J  O S"));
    EXPECT_FALSE(ValidaEspaciosInsertados("JOSE"));
    EXPECT_FALSE(ValidaEspaciosInsertados("J OSE"));
    EXPECT_FALSE(ValidaEspaciosInsertados("A B"));
    EXPECT_FALSE(ValidaEspaciosInsertados(""));
}

TEST(TextoOCR, CerosYOes)
{
    EXPECT_EQ(CambiaCerosPorO("1O0"), "1OO");
    EXPECT_EQ(CambiaOporCeros("OO12O"), "0012O");
    EXPECT_EQ(ConvertirDoblesEspaciosEnUno("A   B  C"), "A B C");
    for (auto f : {CambiaCerosPorO, CambiaOporCeros, ConvertirDoblesEspaciosEnUno})
        EXPECT_EQ(f(""), "");
}

} // namespace
