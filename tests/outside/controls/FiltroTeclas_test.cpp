#include "outside/controls/FiltroTeclas.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The area boxes of the property window: 11 integer digits, no sign, 2 decimals, a 12-wide column.
const ReglaNumerica superficie{11, 0, 2, 12};

QString tecleado(const QString& teclas, const ReglaNumerica& regla = superficie, const QString& inicial = {})
{
    QLineEdit box(inicial);
    InstalaFiltroNumerico(&box, regla);
    box.setCursorPosition(static_cast<int>(inicial.size()));
    QTest::keyClicks(&box, teclas);
    return box.text();
}

TEST(FiltroTeclas, TypingKeepsANumber)
{
    const struct {
        const char* teclas;
        const char* texto;
    } casos[] = {
        {"85,50", "85,50"},              // decimal comma
        {"85.5", "85,5"},                // the keypad's point becomes the comma
        {"1,2,3", "1,23"},               // one comma only
        {"3,14159", "3,14"},             // two decimals at most
        {"12a3 m2", "1232"},             // letters and blanks refused
        {"-5", "5"},                     // no sign on an area
        {"123456789012", "12345678901"}, // 11 integer digits
    };
    for (const auto& c : casos)
        EXPECT_EQ(tecleado(c.teclas), c.texto) << c.teclas;
    EXPECT_EQ(tecleado("-1-2", {4, 1, 0, 6}), "-12");
    EXPECT_EQ(tecleado("1,5", {4, 0, 0, 6}), "15");
}

TEST(FiltroTeclas, JudgesTheTextTheKeyWouldMake)
{
    QLineEdit box("12,34");
    InstalaFiltroNumerico(&box, superficie);
    // A third decimal is refused, but a digit before the comma still fits.
    box.setCursorPosition(5);
    QTest::keyClicks(&box, "5");
    box.setCursorPosition(0);
    QTest::keyClicks(&box, "9");
    EXPECT_EQ(box.text(), "912,34");
    // Typing over the selected decimals replaces them.
    box.setSelection(4, 2);
    QTest::keyClicks(&box, "7");
    EXPECT_EQ(box.text(), "912,7");
    // Editing keys still work.
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "912,");
}

TEST(FiltroTeclas, KeyUpRepairsPastedText)
{
    const struct {
        const char* pegado;
        int signo;
        const char* texto;
    } casos[] = {
        {"1.234,56 m2", 0, "1234,562"},
        {"12.5", 0, "12,5"},
        {"1.234.567", 0, "1234567"},
        {"-3,5", 1, "-3,5"},
        {"-3,5", 0, "3,5"},
        {"1,2,3", 0, "1,23"},
        {"12345678901234", 0, "123456789012"},
    };
    for (const auto& c : casos) {
        QLineEdit box;
        box.setText(QString::fromUtf8(c.pegado));
        OnUp(&box, 12, c.signo);
        EXPECT_EQ(box.text(), QString::fromUtf8(c.texto)) << c.pegado;
    }
    // A paste with Ctrl+V goes through, and the release of the key cleans it.
    QLineEdit box;
    InstalaFiltroNumerico(&box, superficie);
    box.insert("1.234,56 m2");
    QTest::keyRelease(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), "1234,562");
}

} // namespace
