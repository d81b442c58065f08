/*
 * Checks that TClaseCodPostales, given a folder with a postal table, reads its streets
 * asynchronously (the test waits on CallesListas), then lists matching streets in a grid as the
 * operator types into the address box. Picking a row fills the address, selects the street-type
 * item by its leading code and sets the postal code.
 */
#include "reference/CodPostales.h"

#include "dbase/Table.h"
#include "reference/TablasReferencia.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Streets come from a postal table that names them; they are read aside and then suggested.
TEST(CodPostales, SugiereCallesDeLaTablaPostal)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    {
        // The table lives in an inner block, so its object goes out of scope before
        // TClaseCodPostales reads the folder.
        dbase::Table tabla = dbase::Table::create(
            QDir(carpeta.path()).filePath(kTablaPostal).toStdString(),
            {{"CODPOSTAL", 'C', 5}, {"MUNICIPIO", 'C', 50}, {"TIPO_VIA", 'C', 2}, {"VIA", 'C', 50}}, {});
        dbase::Record r = tabla.newRecord();
        // One record object is reused, and each append writes its current field values.
        for (const auto& [cp, tipo, via] : {std::tuple{"18600", "CL", "MAYOR"}, std::tuple{"18600", "AV", "MARINA"},
                                            std::tuple{"18001", "PZ", "NUEVA"}}) {
            r.setText("CODPOSTAL", cp);
            r.setText("MUNICIPIO", "MOTRIL");
            r.setText("TIPO_VIA", tipo);
            r.setText("VIA", via);
            tabla.append(r);
        }
    }
    TClaseCodPostales postales(carpeta.path());
    QLineEdit domicilio;
    QTableWidget rejilla;
    QComboBox tipoVia;
    tipoVia.addItems({"CL - CALLE", "AV - AVENIDA", "PZ - PLAZA"});
    QLineEdit codPostal;
    postales.EnlazaDomicilio(&domicilio, &rejilla, &tipoVia, &codPostal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return postales.CallesListas(); }, 10000));

    // The lower-case "ma" matches MARINA and MAYOR but not NUEVA, and the two are listed
    // alphabetically. The Down and Return keys that follow end on the second row, so the picked
    // street is MAYOR, with type CL and postal code 18600.
    QTest::keyClicks(&domicilio, "ma");
    ASSERT_EQ(rejilla.rowCount(), 2);
    EXPECT_EQ(rejilla.item(0, 0)->text(), "MARINA");
    EXPECT_EQ(rejilla.item(1, 0)->text(), "MAYOR");
    QTest::keyClick(&domicilio, Qt::Key_Down);
    QTest::keyClick(&rejilla, Qt::Key_Down);
    QTest::keyClick(&rejilla, Qt::Key_Return);
    EXPECT_EQ(domicilio.text(), "MAYOR");
    EXPECT_EQ(tipoVia.currentText(), "CL - CALLE");
    EXPECT_EQ(codPostal.text(), "18600");
}

} // namespace
