// Qt's own buttons speak Spanish once the system's translations are installed.
#include "outside/messagesqt/TraduccionesQt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(TraduccionesQt, LosBotonesDeQtDicenSuTextoEnEspanol)
{
    // Installs the system's Qt translations into the running application before any box is built.
    ASSERT_TRUE(InstalaTraduccionesQt(*QCoreApplication::instance()));
    QMessageBox caja(QMessageBox::Question, "Velmora", "¿Seguir?",
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Qt's own button texts carry the & mnemonic, which is removed before comparing.
    EXPECT_EQ(caja.button(QMessageBox::Yes)->text().remove('&'), "Sí");
    EXPECT_EQ(caja.button(QMessageBox::No)->text().remove('&'), "No");
    EXPECT_EQ(caja.button(QMessageBox::Cancel)->text().remove('&'), "Cancelar");
}

} // namespace
