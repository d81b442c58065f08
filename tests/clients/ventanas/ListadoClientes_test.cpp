/*
 * Drives the client list dialog with simulated keys and mouse clicks over 40 clients, finding its
 * widgets by object name. It checks that typing in a search box moves the current row without
 * filtering, and that F1 and F3 change the search field and the third column. It checks that the
 * contact line appears only for a client with contact data, that a double click accepts with the
 * code while Escape rejects with zero, and how Return and Down move the focus. The dialog is
 * created and shown only after the clients are stored, so it opens over the full table.
 */
#include "clients/ventanas/ListadoClientes.h"

#include "../TablaClientesPrueba.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

namespace {

// Forty clients whose surnames run "CLIENTE 10" … "CLIENTE 49"; client 12 has a phone.
class ListadoClientesTest : public TablaClientesPrueba {
protected:
    void SetUp() override
    {
        TablaClientesPrueba::SetUp();
        for (int n = 10; n < 50; ++n) {
            // Client n gets the net document "n000Z" and the second document "Y" followed by 100 −
            // n, so client 40 has "Y60".
            anade(norvel("CLIENTES.DBF"), n, QString::number(n) + QStringLiteral("000Z"), [n](dbase::Record& r) {
                r.setText("APELLIDOS", "CLIENTE " + std::to_string(n));
                r.setText("DNI_NETO2", "Y" + std::to_string(100 - n));
                if (n == 12)
                    r.setText("TELEFONO", "911222333");
            });
        }
        ventana = std::make_unique<TFListadoClientes>(nullptr);
        ventana->show();
        // The test waits for the window to be exposed so that focus and key events reach its
        // widgets.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
    }

    template <typename T>
    T* control(const char* nombre) const
    {
        T* w = ventana->findChild<T*>(QString::fromLatin1(nombre));
        // A missing name is reported, but null is still returned to the caller.
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    QTableView* rejilla() const { return control<QTableView>("DBGListadoClientes"); }
    QString celdaActual(int columna) const
    {
        return rejilla()->model()->index(rejilla()->currentIndex().row(), columna).data().toString();
    }

    std::unique_ptr<TFListadoClientes> ventana;
};

TEST_F(ListadoClientesTest, AlEscribirSeColocaSinFiltrarYLaTerceraColumnaSigueAlDocumento)
{
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>("advEDocumento1"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("25"));
    // "25" places the grid on "25000Z".
    EXPECT_EQ(celdaActual(2), QStringLiteral("25000Z"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>("advENombre"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cliente 3"));
    // Lower-case input is shown in upper case.
    EXPECT_EQ(control<QLineEdit>("advENombre")->text(), QStringLiteral("CLIENTE 3"));
    EXPECT_EQ(celdaActual(0), QStringLiteral("CLIENTE 30"));
    // "CLIENTE 3" lands on "CLIENTE 30", the first at or after it, and all 40 rows stay.
    EXPECT_EQ(rejilla()->model()->rowCount(), 40);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    const QString titulo = rejilla()->model()->headerData(2, Qt::Horizontal).toString();
    EXPECT_EQ(titulo, QStringLiteral("DNI2"));
    EXPECT_EQ(control<QStatusBar>("SBListado")->currentMessage(),
              QStringLiteral("Búsqueda por el segundo documento de identificación del cliente"));
    // "y6" becomes "Y6"; the first second document at or after it is "Y60", which belongs to
    // client 40.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("y6"));
    EXPECT_EQ(celdaActual(2), QStringLiteral("Y60"));
    EXPECT_EQ(celdaActual(0), QStringLiteral("CLIENTE 40"));
}

TEST_F(ListadoClientesTest, LaLineaDeContactoSoloSeVeCuandoHayDatos)
{
    QTest::keyClicks(control<QLineEdit>("advEDocumento1"), QStringLiteral("12"));
    EXPECT_TRUE(control<QLabel>("LContacto__")->isVisible());
    EXPECT_EQ(control<QLabel>("LContacto__")->text(), QStringLiteral("Tlf. 1: 911222333"));
    // "123" sorts after "12000Z", so the grid moves to client 13, which has no contact data, and
    // both contact labels hide.
    QTest::keyClick(control<QLineEdit>("advEDocumento1"), Qt::Key_3);
    EXPECT_FALSE(control<QLabel>("LContacto_")->isVisible());
    EXPECT_FALSE(control<QLabel>("LContacto__")->isVisible());
}

TEST_F(ListadoClientesTest, SeleccionarDevuelveElCodigoYCancelarDevuelveCero)
{
    QTest::keyClicks(control<QLineEdit>("advEDocumento1"), QStringLiteral("31"));
    const QRect fila = rejilla()->visualRect(rejilla()->currentIndex());
    QTest::mouseClick(rejilla()->viewport(), Qt::LeftButton, {}, fila.center());
    // The first click selects the current row; the double click on it accepts.
    QTest::mouseDClick(rejilla()->viewport(), Qt::LeftButton, {}, fila.center());
    EXPECT_EQ(ventana->result(), QDialog::Accepted);
    EXPECT_EQ(ventana->nCodCliente, 31);

    ventana->show();
    // Showing the dialog again clears the code left by the last acceptance.
    EXPECT_EQ(ventana->nCodCliente, 0);
    QTest::keyClicks(control<QLineEdit>("advEDocumento1"), QStringLiteral("44"));
    QTest::keyClick(control<QLineEdit>("advEDocumento1"), Qt::Key_Escape);
    EXPECT_EQ(ventana->result(), QDialog::Rejected);
    EXPECT_EQ(ventana->nCodCliente, 0);
}

TEST_F(ListadoClientesTest, IntroPasaAlSiguienteYLasFlechasALaRejilla)
{
    QTest::keyClick(control<QLineEdit>("advEDocumento1"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>("advEDocumento2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), rejilla());
    // The first column takes the viewport width left after the other widths subtracted here.
    const int ancho = rejilla()->viewport()->width() - 120 - 91 - 289 - 8;
    EXPECT_EQ(rejilla()->columnWidth(0), ancho);
}

} // namespace
