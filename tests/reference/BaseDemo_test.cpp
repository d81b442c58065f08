// The demo database built from data/: every table present, sound by the table tool, with the rows of
// its sources; an occupied folder and a bad source change nothing.
#include "ConBaseDemo.h"
#include "properties/DMEscanerFincas.h"

#include "dbase/Table.h"

#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using BaseDemo = ConBaseDemo;

// One expected table: its path inside the demo folder, its record count, and its index tag names
// in the order tags() lists them.
struct TablaEsperada {
    const char* ruta;
    std::uint32_t filas;
    std::vector<std::string> tags;
};

TEST_F(BaseDemo, EveryTableIsSoundWithItsRowsAndTags)
{
    // FINCAS is expected with no rows but three tags. The second-level path shows that the build
    // also fills the Postales subfolder.
    const std::vector<TablaEsperada> esperadas{
        {"PROVIN.DBF", 301, {"ALFABETICO", "CODIGO"}},
        {"MUNICIPI.DBF", 8131 + 4, {"NOMBRE", "COD_INE", "CPROVMUN", "CODPOSTAL"}},
        {"REGISTRO.DBF", 40, {"REGISTRO"}},
        {"POSTAL.DBF", 63, {"CODPOSTAL"}},
        {"Postales/POSTAL18.DBF", 5, {"CODPOSTAL"}},
        {"CLIENTES.DBF", 11, {"CODIGO", "DNI_NETO", "DNI_NETO2", "APELLIDOS"}},
        {"SCNCLI.DBF", 11, {"CODIGO", "DNI_NETO", "DNI_NETO2", "APELLIDOS"}},
        {"FINCAS.DBF", 0, {"CODFINCA", "REFERENCIA", "IDUFIR"}},
    };
    for (const TablaEsperada& esperada : esperadas) {
        SCOPED_TRACE(esperada.ruta);
        // Each table is first checked by the separately built velmora-tablas program with its
        // check command. A non-zero exit prints the program's output. A run that does not finish
        // within 60000 ms ends the whole test.
        const QString fichero = ruta(QString::fromLatin1(esperada.ruta));
        QProcess herramienta;
        herramienta.start(testsupport::builtProgram(QStringLiteral("velmora-tablas")),
                          {QStringLiteral("check"), fichero});
        ASSERT_TRUE(herramienta.waitForFinished(60000));
        EXPECT_EQ(herramienta.exitCode(), 0) << herramienta.readAll().toStdString();

        // The table is opened read-only, so reading it leaves the built files as they are.
        const dbase::Table tabla = dbase::Table::open(fichero.toStdString(), dbase::Table::Access::ReadOnly);
        EXPECT_EQ(tabla.recordCount(), esperada.filas);
        std::vector<std::string> tags;
        for (const dbase::TagInfo& tag : tabla.tags())
            tags.push_back(tag.name);
        EXPECT_EQ(tags, esperada.tags);
    }
}

// Rows are found by index tag with typed keys: text keys for COD_INE and NOMBRE, and an int64 key
// for the clients' CODIGO. The test then expects text, logical, integer and date fields to come
// back with the right types. ENT_MENOR is false for a municipality and true for a minor entity,
// and dateText gives eight digits, year first.
TEST_F(BaseDemo, SourceValuesArriveTypedInTheirColumns)
{
    const dbase::Table municipios =
        dbase::Table::open(ruta("MUNICIPI.DBF").toStdString(), dbase::Table::Access::ReadOnly);
    const auto motril = municipios.seek("COD_INE", {std::string("18140")});
    ASSERT_TRUE(motril);
    EXPECT_EQ(motril->text("NOMBRE"), "MOTRIL");
    EXPECT_EQ(motril->text("CODPOSTAL"), "18600");
    EXPECT_EQ(motril->logical("ENT_MENOR"), false);
    const auto entidad = municipios.seek("NOMBRE", {std::string("GUADALCACÍN")});
    ASSERT_TRUE(entidad);
    EXPECT_EQ(entidad->logical("ENT_MENOR"), true);

    const dbase::Table provincias =
        dbase::Table::open(ruta("PROVIN.DBF").toStdString(), dbase::Table::Access::ReadOnly);
    const auto barcelona = provincias.seek("ALFABETICO", {std::string("BARCELONA")});
    ASSERT_TRUE(barcelona);
    EXPECT_EQ(barcelona->integer("CODIGO"), 8);

    const dbase::Table clientes =
        dbase::Table::open(ruta("CLIENTES.DBF").toStdString(), dbase::Table::Access::ReadOnly);
    const auto primero = clientes.seek("CODIGO", {std::int64_t(1)});
    ASSERT_TRUE(primero);
    EXPECT_EQ(primero->text("DNI_NETO"), "99999901H");
    EXPECT_EQ(primero->dateText("FECHA_NACI"), "19750314");
    EXPECT_EQ(primero->logical("RESIDENTE"), true);
}

// Opening TBFincas is itself the check. Table and dataset both have 60 fields. The module's
// TIPOCONSTRUCCION maps to the table column TIPOCONSTR, which fits dBase's 10-character field
// names, and it is field 30 of CDSFinca.
TEST_F(BaseDemo, FincaTableOpensWithTheFieldsOfTheFincaRecord)
{
    TDMEscanerFincas modulo(alias());
    modulo.TBFincas.Open(); // checks that the table has every field the module holds
    EXPECT_EQ(modulo.TBFincas.FieldCount(), 60);
    EXPECT_EQ(modulo.CDSFinca.FieldCount(), 60);
    EXPECT_EQ(modulo.TBFincasCampo(QStringLiteral("TIPOCONSTRUCCION"))->FieldName(), QStringLiteral("TIPOCONSTR"));
    EXPECT_EQ(modulo.CDSFinca.Fields(30)->FieldName(), QStringLiteral("TIPOCONSTRUCCION"));
    EXPECT_TRUE(modulo.TBFincas.IsEmpty());
}

// The fixture has already built the demo into alias(). Building there again must throw an error
// that names an existing table. CLIENTES.DBF must stay byte-for-byte the same, and Postales must
// remain the only subfolder.
TEST_F(BaseDemo, AFolderWithTablesIsRefusedAndKept)
{
    const QByteArray antes = testsupport::readAll(ruta("CLIENTES.DBF"));
    try {
        ConstruyeBaseDemo(alias());
        FAIL() << "an occupied folder was written over";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("CLIENTES.DBF"), std::string::npos) << error.what();
    }
    EXPECT_EQ(testsupport::readAll(ruta("CLIENTES.DBF")), antes);
    EXPECT_EQ(QDir(alias()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Postales")});
}

TEST(BaseDemoFuentes, ABadSourceRowIsNamedAndNothingIsWritten)
{
    RegistraEstructuraClientes();
    QTemporaryDir fuentes;
    for (const QString& nombre : QDir(CarpetaDatosDemo()).entryList({QStringLiteral("*.csv")}))
        ASSERT_TRUE(QFile::copy(QDir(CarpetaDatosDemo()).filePath(nombre), QDir(fuentes.path()).filePath(nombre)));
    testsupport::writeText(QDir(fuentes.path()).filePath(QStringLiteral("registros.csv")),
                           "CLA_REGIST;REGISTRO;COD_PROV;ORIGEN\n1;MADRID 1;28;INVENTADO\nX;MADRID 2;28;INVENTADO\n");
    QTemporaryDir destino;
    try {
        ConstruyeBaseDemo(destino.path(), fuentes.path());
        FAIL() << "a bad source was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("registros.csv:3"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(QDir(destino.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
