/*
 * Tests the table routines over dBase files. These cover searching and swapping indexes, filtering
 * through a small expression grammar, numbering appended records from an index, upgrading an older
 * table to its registered structure (also after an interrupted upgrade), removing tables,
 * resolving aliases, and four processes numbering one table at once. RuttbTest builds on the
 * ClientesTest fixture; most tests open its table under dir through abre on a named index. The
 * upgrade tests build their own SCNCLI table with the dbase library and check the result through
 * the same library.
 */
#include "outside/tables/Ruttb.h"

#include "TablaPrueba.h"
#include "TestSupport.h"
#include "outside/tables/TablaError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace tablaprueba;

namespace {

class RuttbTest : public ClientesTest {
protected:
    // The CODCLIENTE of the current record, read as a 64-bit integer.
    qint64 codigo(TTabla& tabla) const { return tabla.FieldByName(QStringLiteral("CODCLIENTE"))->AsLargeInt(); }
};

TEST_F(RuttbTest, TBBuscaStandsOnTheMatchingOrTheNearestRecord)
{
    struct Caso {
        const char* indice;
        QVariantList pares;
        bool exacta;
        bool hallado;
        qint64 queda; // the code current afterwards; each search starts on the last record
    };
    // Going to the last record puts the table on 50 by code and on 10 by name. A failed search
    // stays there. An inexact search stands on the first key at or after the value: 25 lands on
    // 30, and 99 runs off the end and stays. An exact search on APELLIDOS alone finds the first
    // GARCIA LOPEZ, code 30. "BEA" fails as an exact search, but "B" as an inexact one reaches
    // BEATRIZ, code 20.
    const Caso casos[] = {
        {"CODIGO", {"CODCLIENTE", 20}, true, true, 20},
        {"CODIGO", {"CODCLIENTE", 25}, true, false, 50}, // not found: stays where it was
        {"CODIGO", {"CODCLIENTE", 25}, false, true, 30},
        {"CODIGO", {"CODCLIENTE", 40}, true, false, 50}, // deleted
        {"CODIGO", {"CODCLIENTE", 99}, false, false, 50},
        {"APELLIDOS", {"APELLIDOS", "GARCIA LOPEZ", "NOMBRE", "BEATRIZ"}, true, true, 20},
        {"APELLIDOS", {"APELLIDOS", "GARCIA LOPEZ"}, true, true, 30},
        {"APELLIDOS", {"APELLIDOS", "GARCIA LOPEZ", "NOMBRE", "BEA"}, true, false, 10},
        {"APELLIDOS", {"APELLIDOS", "GARCIA LOPEZ", "NOMBRE", "B"}, false, true, 20},
        {"APELLIDOS", {"APELLIDOS", "GARCIA"}, true, false, 10},
        {"APELLIDOS", {"APELLIDOS", "ALONSO"}, false, true, 30}, // the deleted ALONSO is skipped
        {"APELLIDOS", {"APELLIDOS", "GARCIA LOPEZ BEATRIZ Y MAS"}, true, false, 10},
        {"DNI_NETO", {"DNI_NETO", "55555555K"}, true, true, 50},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.indice) + " " + caso.pares.value(1).toString().toStdString());
        // Each case opens the table fresh, so none depends on where the previous one left the
        // cursor.
        auto tabla = abre(dir.path(), QString::fromLatin1(caso.indice));
        tabla->Last();
        EXPECT_EQ(TBBusca(*tabla, caso.pares, caso.exacta), caso.hallado);
        EXPECT_EQ(codigo(*tabla), caso.queda);
    }
}

TEST_F(RuttbTest, TBBuscaRefusesColumnsThatAreNotTheIndexKey)
{
    auto tabla = abre(dir.path(), QStringLiteral("APELLIDOS"));
    // Pairs must follow the index key's columns in order, never exceed them and always include a
    // value; otherwise TablaError is thrown.
    EXPECT_THROW(TBBusca(*tabla, {"NOMBRE", "ANA"}, true), TablaError);
    EXPECT_THROW(TBBusca(*tabla, {"APELLIDOS"}, true), TablaError);
    EXPECT_THROW(TBBusca(*tabla, {"APELLIDOS", "A", "NOMBRE", "B", "DNI_NETO", "C"}, true), TablaError);
    // An empty name leaves the table with no index, so no search is possible.
    TBIndexa(QString(), *tabla);
    EXPECT_THROW(TBBusca(*tabla, {"CODCLIENTE", 10}, true), TablaError);
    TBIndexa(QStringLiteral("CODIGO"), *tabla);
    // A value of the wrong type for the key column is refused, not converted.
    EXPECT_THROW(TBBusca(*tabla, {"CODCLIENTE", "diez"}, true), TablaError);
}

TEST_F(RuttbTest, TBIndexaHandsBackThePreviousIndex)
{
    auto tabla = abre(dir.path(), QStringLiteral("APELLIDOS"));
    QString indice = QStringLiteral("CODIGO");
    // This overload swaps: the table takes the named index, and the variable gets back the one it
    // had.
    TBIndexa(*tabla, indice);
    EXPECT_EQ(indice, QStringLiteral("APELLIDOS"));
    EXPECT_EQ(codigos(*tabla), (std::vector<qint64>{10, 20, 30, 50}));
    TBIndexa(*tabla, indice);
    EXPECT_EQ(indice, QStringLiteral("CODIGO"));
    EXPECT_EQ(tabla->IndexName(), QStringLiteral("APELLIDOS"));
}

TEST_F(RuttbTest, TBFiltraKeepsTheRecordsTheExpressionAccepts)
{
    struct Caso {
        const char* expresion;
        std::vector<qint64> quedan;
    };
    // Column names and True/False ignore case, and strings take either kind of quote. COD_PROV,
    // stored as text such as "028", compares as a number. A blank date matches no comparison. A
    // whitespace-only expression keeps every record that is not deleted.
    const Caso casos[] = {
        {"RESIDENTE=False", {50}},
        {"residente = true AND CODCLIENTE > 15", {20, 30}},
        {"COD_PROV = 28", {20, 30}}, // a code kept as text compares as its number ("028")
        {"COD_PROV = 8 AND RESIDENTE=True", {10}},
        {"APELLIDOS = 'GARCIA LOPEZ' AND NOMBRE <> \"ANA\"", {20}},
        {"FECHA_NACI < '01/01/1990'", {30}}, // a blank date is no date: it matches no comparison
        {"TIPO_RET >= 15.5", {30}},
        {"  ", {10, 20, 30, 50}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.expresion);
        auto tabla = abre(dir.path(), QStringLiteral("CODIGO"));
        TBFiltra(*tabla, QString::fromUtf8(caso.expresion));
        EXPECT_EQ(codigos(*tabla), caso.quedan);
        EXPECT_EQ(tabla->RecordCount(), int(caso.quedan.size()));
    }
}

TEST_F(RuttbTest, TBFiltraRefusesAnythingOutsideItsGrammar)
{
    // Refused forms include OR, unquoted strings, trailing statements, ==, an unclosed quote, a
    // literal on the left, a dangling AND, an unknown column, text or ordering on a logical, a
    // logical against a number, and an unreadable date.
    for (const char* expresion :
         {"CODCLIENTE = 1 OR 1 = 1", "NOMBRE = ANA", "CODCLIENTE = 1; DELETE", "CODCLIENTE == 1", "NOMBRE = 'ANA",
          "1 = CODCLIENTE", "CODCLIENTE = 1 AND", "NO_HAY = 1", "RESIDENTE = 'SI'", "CODCLIENTE > True",
          "RESIDENTE < True", "FECHA_NACI = 'ayer'"}) {
        SCOPED_TRACE(expresion);
        auto tabla = abre(dir.path(), QStringLiteral("CODIGO"));
        // A valid filter is set first, so each refusal can be seen to leave the active filter in
        // place.
        TBFiltra(*tabla, QStringLiteral("RESIDENTE=False"));
        EXPECT_THROW(TBFiltra(*tabla, QString::fromUtf8(expresion)), TablaError);
        EXPECT_EQ(codigos(*tabla), std::vector<qint64>{50}); // the filter before stays
    }
}

TEST_F(RuttbTest, AFilterNamingAMissingColumnIsRefusedAtOpen)
{
    TTabla tabla;
    tabla.SetDatabaseName(dir.path());
    tabla.SetTableName(QStringLiteral("CLIENTES.DBF"));
    // On a closed table the filter is kept; its column is only checked on Open, which throws and
    // leaves the table closed.
    TBFiltra(tabla, QStringLiteral("CONYUGE = 0"));
    EXPECT_THROW(tabla.Open(), TablaError);
    EXPECT_FALSE(tabla.Active());
}

TEST_F(RuttbTest, TBIncrementaCamposConPostNumbersAfterTheHighestCode)
{
    auto tabla = abre(dir.path(), QStringLiteral("APELLIDOS"));
    tabla->Append();
    tabla->FieldByName(QStringLiteral("APELLIDOS"))->SetAsString(QStringLiteral("NUEVO"));
    // The highest code is 50, so posting gives 51 and keeps the other fields already set.
    TBIncrementaCamposConPost(*tabla, QStringLiteral("CODCLIENTE"), QStringLiteral("CODIGO"), true);
    EXPECT_EQ(tabla->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(codigo(*tabla), 51);
    EXPECT_EQ(tabla->FieldByName(QStringLiteral("APELLIDOS"))->AsString(), QStringLiteral("NUEVO"));

    // Without posting the field shows the next code; the Post takes the next free one again.
    tabla->Append();
    // With false, the next code is shown in the field but not posted.
    TBIncrementaCamposConPost(*tabla, QStringLiteral("CODCLIENTE"), QStringLiteral("CODIGO"), false);
    EXPECT_EQ(codigo(*tabla), 52);
    dbase::Table otra = dbase::Table::open(ruta.toStdString());
    dbase::Record ajeno = otra.newRecord();
    // A second handle to the same file takes 52 through the same counter. TBPost must then give
    // this record 53 rather than write a duplicate.
    otra.appendWithCounter(ajeno, "CODCLIENTE", "CODIGO"); // another station takes 52
    TBPost(*tabla);
    EXPECT_EQ(codigo(*tabla), 53);
    EXPECT_TRUE(problemas(ruta).empty());

    // The table is now browsing, not appending, so numbering throws.
    EXPECT_THROW(TBIncrementaCamposConPost(*tabla, QStringLiteral("CODCLIENTE"), QStringLiteral("CODIGO"), true),
                 TablaError); // not appending
}

TEST_F(RuttbTest, TBIncrementaCamposConPostStartsAtOneInAnEmptyTable)
{
    // A table with no rows: the first code handed out is 1.
    dbase::Table::create(dir.filePath(QStringLiteral("FINCAS.DBF")).toStdString(), {columna("CODFINCA", 'N', 8)},
                         {tag("CODFINCA", "CODFINCA")});
    auto fincas = CreaTabla(dir.path(), QStringLiteral("FINCAS.DBF"), QString(), false, true);
    fincas->Append();
    TBIncrementaCamposConPost(*fincas, QStringLiteral("CODFINCA"), QStringLiteral("CODFINCA"), true);
    EXPECT_EQ(fincas->FieldByName(QStringLiteral("CODFINCA"))->AsLargeInt(), 1);
}

// ---- structure upgrade ----

// An older SCNCLI.DBF: fewer and narrower columns, a column of the suite's own, a deleted row.
QString creaTablaAntigua(const QString& carpeta)
{
    const QString ruta = QDir(carpeta).filePath(QStringLiteral("SCNCLI.DBF"));
    dbase::Table vieja = dbase::Table::create(ruta.toStdString(),
                                              {columna("CODCLIENTE", 'N', 6), columna("APELLIDOS", 'C', 12),
                                               columna("SUYA", 'C', 4), columna("NOMBRE", 'C', 8)},
                                              {tag("APELLIDOS", "APELLIDOS+NOMBRE"), tag("SUYA", "SUYA")});
    // Row 2 (ABAD) is deleted, and ÑECO tests non-ASCII text through the index.
    const struct {
        std::int64_t codigo;
        const char* apellidos;
        const char* nombre;
        bool borrado;
    } filas[] = {{7, "SOLER", "EVA", false}, {3, "ABAD", "LUIS", true}, {5, "ÑECO", "ANA", false}};
    for (const auto& f : filas) {
        dbase::Record r = vieja.newRecord();
        r.setInteger("CODCLIENTE", f.codigo);
        r.setText("APELLIDOS", f.apellidos);
        r.setText("NOMBRE", f.nombre);
        r.setText("SUYA", "S" + std::to_string(f.codigo));
        // append returns the record number, counted from 1, as read(2) below relies on.
        const std::uint32_t n = vieja.append(r);
        if (f.borrado)
            vieja.markDeleted(n);
    }
    return ruta;
}

void registraScnCli()
{
    // Registered under a lowercase name, yet CreaTabla with SCNCLI.DBF finds it, so the lookup
    // ignores case. Columns are widened, DNI_NETO and RESIDENTE are added, and a DNI_NETO tag is
    // added.
    RegistraEstructuraTabla(QStringLiteral("scncli.dbf"),
                            {columna("CODCLIENTE", 'N', 10), columna("APELLIDOS", 'C', 60), columna("NOMBRE", 'C', 40),
                             columna("DNI_NETO", 'C', 12), columna("RESIDENTE", 'L', 1)},
                            {tag("DNI_NETO", "DNI_NETO"), tag("APELLIDOS", "APELLIDOS+NOMBRE")});
}

void esperaTablaActualizada(const QString& ruta)
{
    const dbase::Table tabla = dbase::Table::open(ruta.toStdString(), dbase::Table::Access::ReadOnly);
    std::vector<std::string> columnas;
    for (const dbase::Field& f : tabla.fields())
        columnas.push_back(f.name + ":" + std::to_string(f.length));
    // The registered columns come first, in their order and widths; the table's own SUYA follows
    // at its old width.
    EXPECT_EQ(columnas,
              (std::vector<std::string>{"CODCLIENTE:10", "APELLIDOS:60", "NOMBRE:40", "DNI_NETO:12", "RESIDENTE:1",
                                        "SUYA:4"}));
    std::vector<std::string> tags;
    for (const dbase::TagInfo& t : tabla.tags())
        tags.push_back(t.name);
    std::sort(tags.begin(), tags.end());
    // The table's own SUYA tag survives next to the registered ones.
    EXPECT_EQ(tags, (std::vector<std::string>{"APELLIDOS", "DNI_NETO", "SUYA"}));
    ASSERT_EQ(tabla.recordCount(), 3u);
    // The deleted row is carried over and is still deleted.
    EXPECT_TRUE(tabla.read(2).deleted());
    const auto eva = tabla.seek("APELLIDOS", {std::string("SOLER"), std::string("EVA")});
    ASSERT_TRUE(eva.has_value());
    EXPECT_EQ(eva->integer("CODCLIENTE"), 7);
    EXPECT_EQ(eva->text("SUYA"), "S7");
    // A newly added column starts null in existing rows.
    EXPECT_TRUE(eva->isNull("DNI_NETO"));
    EXPECT_EQ(tabla.seek("SUYA", {std::string("S5")})->text("APELLIDOS"), "ÑECO");
    EXPECT_TRUE(tabla.check().empty());
    const QDir carpeta = QFileInfo(ruta).dir();
    // No work or backup folders are left beside the table.
    EXPECT_EQ(carpeta.entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("SCNCLI.DBF"), QStringLiteral("SCNCLI.MDX")}));
}

TEST(CreaTablaTest, BringsAnOlderTableToItsRegisteredStructure)
{
    QTemporaryDir dir;
    const QString ruta = creaTablaAntigua(dir.path());
    registraScnCli();
    // This call upgrades the file and returns the table closed.
    auto tabla = CreaTabla(dir.path(), QStringLiteral("SCNCLI.DBF"), QString(), false, false);
    EXPECT_FALSE(tabla->Active());
    esperaTablaActualizada(ruta);
    // Returns false when the structure already matches, so nothing is rewritten.
    EXPECT_FALSE(ActualizaEstructuraTabla(ruta)); // already current

    // The other forms open the table as it is and change nothing.
    auto abierta = CreaTabla(dir.path(), QStringLiteral("SCNCLI.DBF"), QStringLiteral("SUYA"), false, true);
    EXPECT_EQ(abierta->FieldByName(QStringLiteral("SUYA"))->AsString(), QStringLiteral("S5"));
}

TEST(CreaTablaTest, AnInterruptedUpgradeLeavesATableThatTheNextOneCompletes)
{
    registraScnCli();
    // Each point recreates the leftovers of a crash. .actualizando holds the half-built new files
    // and .anterior the copy of the old ones. At the later points the index, and then the table,
    // have already been moved into place.
    enum class Punto { construyendo, copiado, indiceCambiado, tablaCambiada };
    for (Punto punto : {Punto::construyendo, Punto::copiado, Punto::indiceCambiado, Punto::tablaCambiada}) {
        SCOPED_TRACE(int(punto));
        QTemporaryDir dir;
        const QString ruta = creaTablaAntigua(dir.path());
        const QString indice = dir.filePath(QStringLiteral("SCNCLI.MDX"));
        const QString trabajo = ruta + QStringLiteral(".actualizando");
        const QString apartado = ruta + QStringLiteral(".anterior");
        // What a crash at each point of the upgrade leaves behind.
        QDir().mkpath(trabajo);
        testsupport::writeText(trabajo + QStringLiteral("/SCNCLI.DBF"), "a half-written table");
        if (punto != Punto::construyendo) {
            testsupport::writeText(trabajo + QStringLiteral("/SCNCLI.MDX"), "a half-written index");
            QDir().mkpath(apartado);
            QFile::copy(ruta, apartado + QStringLiteral("/SCNCLI.DBF"));
            QFile::copy(indice, apartado + QStringLiteral("/SCNCLI.MDX"));
        }
        if (punto == Punto::indiceCambiado || punto == Punto::tablaCambiada) {
            QFile::remove(indice);
            QFile::rename(trabajo + QStringLiteral("/SCNCLI.MDX"), indice);
        }
        if (punto == Punto::tablaCambiada) {
            // The new table was in place: simulate it with a finished upgrade of a copy.
            QFile::remove(trabajo + QStringLiteral("/SCNCLI.DBF"));
            QTemporaryDir otra;
            const QString nueva = creaTablaAntigua(otra.path());
            ASSERT_TRUE(ActualizaEstructuraTabla(nueva));
            QFile::remove(ruta);
            QFile::remove(indice);
            QFile::copy(nueva, ruta);
            QFile::copy(otra.filePath(QStringLiteral("SCNCLI.MDX")), indice);
        }
        // Whatever was left behind, this call must reach the same finished table with no
        // leftovers.
        CreaTabla(dir.path(), QStringLiteral("SCNCLI.DBF"), QString(), false, false);
        esperaTablaActualizada(ruta);
    }
}

TEST(CreaTablaTest, ARowThatDoesNotFitLeavesTheOldTableAsItWas)
{
    QTemporaryDir dir;
    const QString ruta = creaTablaAntigua(dir.path());
    const QByteArray antes = testsupport::readAll(ruta);
    // SUYA becomes a three-wide numeric column, which cannot take the rows' "S7"-style text, so
    // the upgrade fails.
    RegistraEstructuraTabla(QStringLiteral("SCNCLI.DBF"), {columna("CODCLIENTE", 'N', 10), columna("SUYA", 'N', 3)},
                            {});
    EXPECT_THROW(CreaTabla(dir.path(), QStringLiteral("SCNCLI.DBF"), QString(), false, false), TablaError);
    // The original bytes are unchanged and no work files remain.
    EXPECT_EQ(testsupport::readAll(ruta), antes);
    EXPECT_TRUE(problemas(ruta).empty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("SCNCLI.DBF"), QStringLiteral("SCNCLI.MDX")}));
}

// ---- files, aliases and the engine ----

TEST_F(RuttbTest, EliminaTablaRemovesTheTableAndItsIndex)
{
    // A lowercase name still removes CLIENTES.DBF and its index; removing a table that does not
    // exist is not an error.
    EliminaTabla(dir.path(), QStringLiteral("clientes.dbf"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_NO_THROW(EliminaTabla(dir.path(), QStringLiteral("RESTTEMP.DBF")));
}

TEST(RutaDelAliasTest, AFolderPassesAndAnUnknownAliasIsRefused)
{
    QTemporaryDir dir;
    // A path to a folder is accepted as its own alias and returned cleaned.
    EXPECT_EQ(RutaDelAlias(dir.path()), QDir::cleanPath(dir.path()));
    EXPECT_THROW(RutaDelAlias(QStringLiteral("ALIAS_QUE_NO_EXISTE")), TablaError);
    EXPECT_THROW(CreaTabla(QStringLiteral("ALIAS_QUE_NO_EXISTE"), QStringLiteral("X.DBF"), QString(), false, true),
                 TablaError);
}

TEST(BDEInstaladoTest, TheEngineWorksHere)
{
    EXPECT_TRUE(BDEInstalado());
}

TEST(ContadorTest, FourStationsNumberingAtOnceNeverShareACode)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("CLIENTES.DBF"));
    dbase::Table::create(ruta.toStdString(), columnasClientes(), tagsClientes());
    // Each helper process appends kPorProceso records through the counter. Afterwards the 2000
    // codes must all differ and run from 1 to 2000, and every record must be reachable through
    // both indexes.
    constexpr int kProcesos = 4;
    constexpr int kPorProceso = 500;
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (int i = 0; i < kProcesos; ++i) {
        procesos.push_back(std::make_unique<QProcess>());
        procesos.back()->start(testsupport::builtProgram(QStringLiteral("tabla-contador")),
                               {dir.path(), QStringLiteral("CLIENTES.DBF"), QStringLiteral("CODCLIENTE"),
                                QStringLiteral("CODIGO"), QString::number(kPorProceso)});
    }
    for (auto& p : procesos) {
        // Each process gets up to 300 seconds.
        ASSERT_TRUE(p->waitForFinished(300000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }

    const dbase::Table tabla = dbase::Table::open(ruta.toStdString(), dbase::Table::Access::ReadOnly);
    ASSERT_EQ(tabla.recordCount(), std::uint32_t(kProcesos * kPorProceso));
    std::set<std::int64_t> codigosVistos;
    std::set<std::string> marcas;
    tabla.forEach([&](const dbase::Record& r) {
        // value_or(0) turns a null code into 0, which would break the lowest-code check below.
        codigosVistos.insert(r.integer("CODCLIENTE").value_or(0));
        marcas.insert(r.text("APELLIDOS"));
        // Seeking each key must lead back to this very record, so no index entry is missing or
        // stale.
        EXPECT_EQ(tabla.seek("CODIGO", {r.value("CODCLIENTE")})->recordNumber(), r.recordNumber());
        EXPECT_EQ(tabla.seek("APELLIDOS", {r.value("APELLIDOS")})->recordNumber(), r.recordNumber());
        return true;
    });
    EXPECT_EQ(codigosVistos.size(), std::size_t(kProcesos * kPorProceso));
    EXPECT_EQ(*codigosVistos.begin(), 1);
    EXPECT_EQ(*codigosVistos.rbegin(), kProcesos * kPorProceso);
    EXPECT_EQ(marcas.size(), std::size_t(kProcesos * kPorProceso));
    EXPECT_TRUE(tabla.check().empty());
}

} // namespace
