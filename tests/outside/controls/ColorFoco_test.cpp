/*
 * Tests the focus-colour helpers, which swap a control's Base palette colour for ColorFoco.
 * TomaFocoControl and DejaFocoControl colour a single control and restore the colour it had before
 * the first take. TomaFocoForm colours the control already holding a form's focus and then follows
 * focus changes. Buttons keep their own background.
 */
#include "outside/controls/ColorFoco.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QColor fondo(const QWidget* control)
{
    // Base is the background role of text entry widgets, the one the helpers recolour.
    return control->palette().color(QPalette::Base);
}

TEST(ColorFoco, TakeAndLeaveRestoreTheOwnBackground)
{
    QLineEdit box;
    QPalette gris = box.palette();
    gris.setColor(QPalette::Base, Qt::lightGray);
    box.setPalette(gris);

    TomaFocoControl(&box);
    TomaFocoControl(&box); // taken twice: the colour before the first is the one to come back
    EXPECT_EQ(fondo(&box), ColorFoco());
    DejaFocoControl(&box);
    EXPECT_EQ(fondo(&box), QColor(Qt::lightGray));
    DejaFocoControl(&box); // left without being taken: nothing changes
    EXPECT_EQ(fondo(&box), QColor(Qt::lightGray));
}

TEST(ColorFoco, FormColoursTheControlWithTheFocus)
{
    QWidget form;
    auto* nombre = new QLineEdit(&form);
    auto* provincia = new QComboBox(&form);
    provincia->setEditable(true);
    auto* fecha = new QDateEdit(&form);
    auto* boton = new QPushButton("Aceptar", &form);
    auto* capa = new QVBoxLayout(&form);
    for (QWidget* w : std::initializer_list<QWidget*>{nombre, provincia, fecha, boton})
        capa->addWidget(w);
    form.show();
    // Focus changes only reach widgets of an active window, so the test waits for activation
    // before moving focus.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QColor normal = fondo(nombre);
    const QColor normalBoton = fondo(boton);

    nombre->setFocus();
    TomaFocoForm(&form); // the control already holding the focus is coloured at once
    EXPECT_EQ(fondo(nombre), ColorFoco());

    for (QWidget* siguiente : std::initializer_list<QWidget*>{provincia, fecha}) {
        siguiente->setFocus();
        EXPECT_EQ(fondo(siguiente), ColorFoco());
    }
    // Each control loses the colour when focus leaves it.
    EXPECT_EQ(fondo(nombre), normal);
    EXPECT_EQ(fondo(provincia), normal);

    boton->setFocus();
    EXPECT_EQ(fondo(fecha), normal);
    // Focus moving to the button restores the date edit, but the button itself is not coloured.
    EXPECT_EQ(fondo(boton), normalBoton);
}

} // namespace
