/*
 * Tests TTabla, the dataset-style table, against the CLIENTES.DBF fixture that TablaPrueba.h
 * builds. Each TablaTest gets a fresh temporary folder and opens the table through abre(), with or
 * without a tag. The tests check walking, reading fields, editing, bookmarks and locking. Many of
 * them open a second dbase::Table on the same file to act as another station that writes between
 * two steps. The TablaReparacionTest cases register a structure for REPARA.DBF, break or outdate
 * its index, and script the yes/no answer with ServicioMensajesGuion so that both the repaired
 * path and the declined path run.
 */
#include "outside/tables/Tabla.h"

#include "TablaPrueba.h"
#include "dbase/DbaseError.h"
#include "outside/messages/ServicioMensajesGuion.h"
#include "outside/tables/EstructuraTabla.h"
#include "outside/tables/TablaError.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace tablaprueba;

namespace {

using TablaTest = ClientesTest;

// The mirror of codigos(): it starts at Last() and steps with Prior() until Bof(). A sound table
// therefore gives the visible order reversed. Bof has to turn true only after stepping before the
// first record, or the first code would be missing.
std::vector<qint64> alReves(TTabla& tabla)
{
    std::vector<qint64> vistos;
    for (tabla.Last(); !tabla.Bof(); tabla.Prior())
        vistos.push_back(tabla.FieldByName(QStringLiteral("CODCLIENTE"))->AsLargeInt());
    return vistos;
}

TEST_F(TablaTest, WalksEachOrderBothWaysSkippingDeletedRecords)
{
    struct Caso {
        QString indice;
        std::vector<qint64> esperados;
    };
    // An empty index name means file order. All three orders leave out 40, the deleted row. The
    // lowercase "apellidos" shows that tag names match in either case.
    for (const Caso& caso : {Caso{QString(), {30, 10, 20, 50}}, Caso{QStringLiteral("CODIGO"), {10, 20, 30, 50}},
                             Caso{QStringLiteral("apellidos"), {30, 20, 50, 10}}}) {
        SCOPED_TRACE(caso.indice.toStdString());
        auto tabla = abre(dir.path(), caso.indice);
        EXPECT_EQ(codigos(*tabla), caso.esperados);
        EXPECT_EQ(alReves(*tabla), std::vector<qint64>(caso.esperados.rbegin(), caso.esperados.rend()));
        // RecordCount counts the 4 visible rows, not the 5 rows in the file.
        EXPECT_EQ(tabla->RecordCount(), 4);
        // Next past the last record sets Eof but keeps the last record current, so the fields
        // still read the last expected code.
        tabla->Last();
        tabla->Next();
        EXPECT_TRUE(tabla->Eof());
        EXPECT_EQ(tabla->FieldByName(QStringLiteral("CODCLIENTE"))->AsLargeInt(), caso.esperados.back());
    }
}

// An empty file with the same columns and tags is open at both ends at once. Its fields read as
// null instead of throwing, and Next stays at Eof.
TEST_F(TablaTest, AnEmptyTableIsAtBothEnds)
{
    dbase::Table::create(dir.filePath(QStringLiteral("VACIA.DBF")).toStdString(), columnasClientes(), tagsClientes());
    auto tabla = abre(dir.path(), QStringLiteral("CODIGO"), QStringLiteral("VACIA.DBF"));
    EXPECT_TRUE(tabla->Eof() && tabla->Bof());
    EXPECT_TRUE(tabla->IsEmpty());
    EXPECT_TRUE(tabla->FieldByName(QStringLiteral("NOMBRE"))->IsNull());
    tabla->Next();
    EXPECT_TRUE(tabla->Eof());
}

// Each step reads the file again rather than a cached order. While the table stands on 20, the
// other station inserts 25 and deletes 30. The next two steps give 25 and then 50.
TEST_F(TablaTest, EachStepSeesWhatAnotherStationWroteMeanwhile)
{
    auto tabla = abre(dir.path(), QStringLiteral("CODIGO"));
    tabla->Next(); // on 20
    dbase::Table otra = dbase::Table::open(ruta.toStdString());
    dbase::Record nuevo = otra.newRecord();
    nuevo.setInteger("CODCLIENTE", 25);
    nuevo.setText("APELLIDOS", "RUIZ");
    otra.append(nuevo);
    // seek returns an optional value; it is dereferenced because code 30 is known to exist.
    dbase::Record treinta = *otra.seek("CODIGO", {std::int64_t(30)});
    otra.markDeleted(treinta.recordNumber());

    tabla->Next();
    EXPECT_EQ(tabla->FieldByName(QStringLiteral("CODCLIENTE"))->AsLargeInt(), 25);
    tabla->Next();
    EXPECT_EQ(tabla->FieldByName(QStringLiteral("CODCLIENTE"))->AsLargeInt(), 50);
}

TEST_F(TablaTest, FieldsReadEachKindAsTheDatasetFieldsDo)
{
    // With no index the first record is 30. It is the only row with a birth date and with TIPO_RET
    // 15.5.
    auto tabla = abre(dir.path()); // on client 30
    EXPECT_EQ(tabla->FieldCount(), 9);
    // Field names are looked up in either case.
    const TCampoTabla* fecha = tabla->FieldByName(QStringLiteral("fecha_naci"));
    EXPECT_EQ(fecha->DataType(), TFieldType::ftDate);
    EXPECT_EQ(fecha->AsDateTime(), QDateTime(QDate(1980, 5, 14), QTime(0, 0)));
    EXPECT_EQ(fecha->AsString(), QStringLiteral("14/05/1980"));
    // AsFloat of a date gives its day number, on the same scale that AFecha uses in Rnumcad_test.
    EXPECT_DOUBLE_EQ(fecha->AsFloat(), 29355);
    EXPECT_EQ(tabla->FieldByName(QStringLiteral("CODCLIENTE"))->Value(), QVariant(qint64(30)));
    EXPECT_EQ(tabla->FieldByName(QStringLiteral("APELLIDOS"))->AsString(), QStringLiteral("GARCIA LOPEZ"));
    EXPECT_DOUBLE_EQ(tabla->FieldByName(QStringLiteral("TIPO_RET"))->AsFloat(), 15.5);
    // A number reads as text with a comma as the decimal separator.
    EXPECT_EQ(tabla->FieldByName(QStringLiteral("TIPO_RET"))->AsString(), QStringLiteral("15,5"));
    EXPECT_TRUE(tabla->FieldByName(QStringLiteral("RESIDENTE"))->AsBoolean());
    // COD_PROV is a character column; its text "28" still reads as an integer.
    EXPECT_EQ(tabla->FieldByName(QStringLiteral("COD_PROV"))->AsInteger(), 28);
    // The next record in file order is 10, which has no birth date. Its date field is null and
    // gives an invalid QDateTime.
    tabla->Next();
    EXPECT_TRUE(tabla->FieldByName(QStringLiteral("FECHA_NACI"))->IsNull());
    EXPECT_FALSE(tabla->FieldByName(QStringLiteral("FECHA_NACI"))->AsDateTime().isValid());
}

TEST_F(TablaTest, DeclaredFieldsKeepTheirObjectAcrossCloseAndOpen)
{
    TTabla tabla(QStringLiteral("TBClientes"));
    tabla.SetDatabaseName(dir.path());
    tabla.SetTableName(QStringLiteral("clientes")); // either case, no extension
    tabla.SetIndexName(QStringLiteral("CODIGO"));
    // Fields declared before Open keep their objects. The columns that were not declared are still
    // created when the table opens.
    TCampoTabla* nombre = tabla.AddField(QStringLiteral("NOMBRE"));
    TCampoTabla* codigo = tabla.AddField(QStringLiteral("CODCLIENTE"));
    tabla.Open();
    EXPECT_EQ(tabla.FieldByName(QStringLiteral("CODCLIENTE")), codigo);
    // Fields(i) follows the column order in the file, not the order of AddField. CODCLIENTE was
    // added second but is Fields(0), and NOMBRE is Fields(2).
    EXPECT_EQ(tabla.Fields(0), codigo); // in the order of the columns, for copies by position
    EXPECT_EQ(tabla.Fields(2), nombre);
    EXPECT_EQ(tabla.Fields(8)->FieldName(), QStringLiteral("NOTA_SUITE"));
    EXPECT_EQ(codigo->AsLargeInt(), 10);
    // After Close and Open, the pointer taken before is still the live field and again reads the
    // first record in CODIGO order.
    tabla.Close();
    tabla.Open();
    EXPECT_EQ(codigo->AsLargeInt(), 10);
}

TEST_F(TablaTest, MisuseIsRefusedNamingTheTable)
{
    auto tabla = abre(dir.path());
    // Runs the action and requires a TablaError whose message names both the file and the given
    // word. If the action returns normally, the test fails with the reason.
    const auto nombra = [&](const std::function<void()>& accion, const char* motivo) {
        try {
            accion();
            ADD_FAILURE() << "no se rechazó: " << motivo;
        } catch (const TablaError& e) {
            EXPECT_NE(std::string(e.what()).find("CLIENTES.DBF"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(motivo), std::string::npos) << e.what();
        }
    };
    nombra([&] { tabla->FieldByName(QStringLiteral("NO_HAY")); }, "NO_HAY");
    // Post while browsing, with no Edit or Append.
    nombra([&] { tabla->Post(); }, "edición");
    // Setting a field without calling Edit first.
    nombra([&] { tabla->FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("X")); }, "editar");
    nombra([&] { tabla->SetIndexName(QStringLiteral("NO_HAY")); }, "índice NO_HAY");
    // Changing the table name while the table is open.
    nombra([&] { tabla->SetTableName(QStringLiteral("OTRA.DBF")); }, "abierta");
    // There is no record 99; the file holds 5.
    nombra([&] { tabla->GotoBookmark(99); }, "99");
    // Once in edit mode, text that is not a number put into a numeric column is refused, and the
    // message names the column.
    tabla->Edit();
    nombra([&] { tabla->FieldByName(QStringLiteral("CODCLIENTE"))->SetAsString(QStringLiteral("doce")); },
           "CODCLIENTE");

    // When the file is missing, Open throws and leaves the table inactive.
    TTabla falta;
    falta.SetDatabaseName(dir.path());
    falta.SetTableName(QStringLiteral("FALTA.DBF"));
    EXPECT_THROW(falta.Open(), TablaError);
    EXPECT_FALSE(falta.Active());

    TTabla sinColumna;
    sinColumna.SetDatabaseName(dir.path());
    sinColumna.SetTableName(QStringLiteral("CLIENTES.DBF"));
    // A declared field that the file lacks makes Open fail as a whole.
    sinColumna.AddField(QStringLiteral("CONYUGE"));
    EXPECT_THROW(sinColumna.Open(), TablaError);
    EXPECT_FALSE(sinColumna.Active());
}

TEST_F(TablaTest, PostWritesOnlyTheChangedColumnsOverWhatTheFileHoldsNow)
{
    auto tabla = abre(dir.path(), QStringLiteral("CODIGO"));
    ASSERT_EQ(tabla->FieldByName(QStringLiteral("CODCLIENTE"))->AsLargeInt(), 10);
    tabla->Edit();
    tabla->FieldByName(QStringLiteral("APELLIDOS"))->SetAsString(QStringLiteral("ABAD"));
    // The text is longer than NOMBRE's 15 characters.
    tabla->FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("UN NOMBRE DEMASIADO LARGO"));

    // Another station changes another column of the same record before the Post.
    dbase::Table otra = dbase::Table::open(ruta.toStdString());
    // Another station changes DNI_NETO of the same record after the Edit. Post must write only
    // APELLIDOS and NOMBRE over what the file holds now, so this change survives.
    dbase::Record suyo = *otra.seek("CODIGO", {std::int64_t(10)});
    suyo.setText("DNI_NETO", "99999999R");
    otra.update(suyo);

    tabla->Post();
    EXPECT_EQ(tabla->State(), TDataSetState::dsBrowse);
    const dbase::Record escrito = *otra.seek("CODIGO", {std::int64_t(10)});
    EXPECT_EQ(escrito.text("APELLIDOS"), "ABAD");
    EXPECT_EQ(escrito.text("NOMBRE"), "UN NOMBRE DEMAS"); // cut to the column
    EXPECT_EQ(escrito.text("DNI_NETO"), "99999999R");
    EXPECT_EQ(escrito.text("NOTA_SUITE"), "XYZ10");
    // The APELLIDOS tag now holds the new key ABAD.
    EXPECT_TRUE(otra.seek("APELLIDOS", {std::string("ABAD")}).has_value());
    EXPECT_TRUE(problemas(ruta).empty());
}

TEST_F(TablaTest, AppendedRecordsAreFoundThroughEveryTag)
{
    auto tabla = abre(dir.path(), QStringLiteral("APELLIDOS"));
    // The record is appended while the table is in APELLIDOS order.
    tabla->Append();
    tabla->FieldByName(QStringLiteral("CODCLIENTE"))->SetAsInteger(60);
    tabla->FieldByName(QStringLiteral("APELLIDOS"))->SetAsString(QStringLiteral("NUÑEZ"));
    tabla->FieldByName(QStringLiteral("DNI_NETO"))->SetAsString(QStringLiteral("66666666Q"));
    tabla->FieldByName(QStringLiteral("FECHA_NACI"))->SetAsDateTime(QDateTime(QDate(2001, 2, 3), QTime(10, 0)));
    // NUÑEZ sorts between MARTIN and PEREZ, so 60 comes in before 10.
    tabla->Next(); // moving posts the new record
    EXPECT_EQ(codigos(*tabla), (std::vector<qint64>{30, 20, 50, 60, 10}));

    const dbase::Table motor = dbase::Table::open(ruta.toStdString(), dbase::Table::Access::ReadOnly);
    EXPECT_TRUE(motor.seek("CODIGO", {std::int64_t(60)}).has_value());
    EXPECT_TRUE(motor.seek("DNI_NETO", {std::string("66666666Q")}).has_value());
    // The time of day is dropped; the date is stored as year, month and day digits.
    EXPECT_EQ(motor.seek("APELLIDOS", {std::string("NUÑEZ")})->dateText("FECHA_NACI"), "20010203");
    EXPECT_TRUE(motor.check().empty());
}

TEST_F(TablaTest, CancelAndUntouchedEditsWriteNothing)
{
    auto tabla = abre(dir.path(), QStringLiteral("CODIGO"));
    // Append followed by Cancel writes nothing. Edit followed by Next with no change writes
    // nothing. Edit, a change, then Cancel restores BEATRIZ on record 20.
    tabla->Append();
    tabla->Cancel();
    tabla->Edit();
    tabla->Next();
    tabla->Edit();
    tabla->FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("OTRO"));
    tabla->Cancel();
    EXPECT_EQ(tabla->FieldByName(QStringLiteral("NOMBRE"))->AsString(), QStringLiteral("BEATRIZ"));
    // The engine's recordCount counts every row in the file, deleted ones included, so 5 means
    // nothing was appended.
    EXPECT_EQ(dbase::Table::open(ruta.toStdString()).recordCount(), 5u);
    EXPECT_EQ(dbase::Table::open(ruta.toStdString()).seek("CODIGO", {std::int64_t(20)})->text("NOMBRE"), "BEATRIZ");
}

TEST_F(TablaTest, DeleteHidesTheRecordAndMovesOn)
{
    auto tabla = abre(dir.path(), QStringLiteral("CODIGO"));
    tabla->Next(); // 20
    // Deleting moves to the next visible record, 30.
    tabla->Delete();
    EXPECT_EQ(tabla->FieldByName(QStringLiteral("CODCLIENTE"))->AsLargeInt(), 30);
    tabla->Last();
    // Last is 50, and there is no record after it, so the table steps back to 30. The rows left
    // visible are 10 and 30.
    tabla->Delete(); // the last one: stands on the one before
    EXPECT_EQ(tabla->FieldByName(QStringLiteral("CODCLIENTE"))->AsLargeInt(), 30);
    EXPECT_EQ(codigos(*tabla), (std::vector<qint64>{10, 30}));
    EXPECT_TRUE(problemas(ruta).empty());
}

TEST_F(TablaTest, BookmarksReturnToTheRecordInAnyOrder)
{
    auto tabla = abre(dir.path(), QStringLiteral("APELLIDOS"));
    tabla->Next(); // 20
    // The bookmark is taken on 20, the second record in APELLIDOS order.
    const TBookmark marca = tabla->GetBookmark();
    // Changing the index keeps the current record.
    tabla->SetIndexName(QStringLiteral("CODIGO"));
    EXPECT_EQ(tabla->FieldByName(QStringLiteral("CODCLIENTE"))->AsLargeInt(), 20); // still current
    tabla->Last();
    tabla->GotoBookmark(marca);
    EXPECT_EQ(tabla->FieldByName(QStringLiteral("CODCLIENTE"))->AsLargeInt(), 20);
    // In CODIGO order the record after 20 is 30.
    tabla->Next();
    EXPECT_EQ(tabla->FieldByName(QStringLiteral("CODCLIENTE"))->AsLargeInt(), 30);

    tabla->GotoBookmark(marca);
    // Once its record is deleted, the bookmark is refused.
    tabla->Delete();
    EXPECT_THROW(tabla->GotoBookmark(marca), TablaError);
}

TEST_F(TablaTest, AnExclusiveTableKeepsOtherWritersOut)
{
    auto exclusiva = std::make_unique<TTabla>();
    exclusiva->SetDatabaseName(dir.path());
    exclusiva->SetTableName(QStringLiteral("CLIENTES.DBF"));
    exclusiva->SetExclusive(true);
    exclusiva->Open();
    exclusiva->Edit();
    exclusiva->FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("SOLA"));
    // An exclusive table can still edit and post.
    exclusiva->Post();

    TTabla otra;
    otra.SetDatabaseName(dir.path());
    otra.SetTableName(QStringLiteral("CLIENTES.DBF"));
    // Limits how long the second table waits for the lock, so the refused Post throws quickly.
    otra.SetLockTimeout(std::chrono::milliseconds(200));
    // Another table can still open and read, and it already sees SOLA on the first record in file
    // order.
    otra.Open(); // reading is allowed
    EXPECT_EQ(otra.FieldByName(QStringLiteral("NOMBRE"))->AsString(), QStringLiteral("SOLA"));
    otra.Append();
    otra.FieldByName(QStringLiteral("CODCLIENTE"))->SetAsInteger(70);
    // The lock failure reaches the caller as the engine's DbaseError, not as a TablaError.
    EXPECT_THROW(otra.Post(), dbase::DbaseError);

    exclusiva->Close();
    // The append is still pending after the failed Post. Once the exclusive table closes, the same
    // Post goes through.
    otra.Post();
    EXPECT_EQ(otra.FieldByName(QStringLiteral("CODCLIENTE"))->AsLargeInt(), 70);
}

// A table of the program's (its structure registered) whose index is missing, damaged or holds a tag
// the engine cannot evaluate: opening it offers the repair.
TEST(TablaReparacionTest, OpeningOffersToRepairAnIndexThatStopsTheWork)
{
    // Registering the structure makes REPARA.DBF one of the program's tables, and opening such a
    // table is what offers the repair.
    RegistraEstructuraTabla(QStringLiteral("REPARA.DBF"), columnasClientes(), tagsClientes());
    // Reads a two-byte little-endian page number from a fixed place in the index. It then
    // overwrites text inside that page with 14 bytes: the 13 characters and a terminating zero.
    // For example, bytes 03 00 give page 3, and writing starts at 3 × 512 + 24.
    const auto expresionDni = [](const QString& indice) {
        // The third tag's expression becomes one the engine cannot evaluate.
        QFile f(indice);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(544 + 2 * 32);
        const QByteArray entrada = f.read(4);
        const qint64 pagina = qint64(quint8(entrada[0])) | qint64(quint8(entrada[1])) << 8;
        f.seek(pagina * 512 + 24);
        f.write(QByteArray("FOO(DNI_NETO)", 14));
    };
    struct Caso {
        const char* nombre;
        std::function<void(const QString& indice)> estropea;
        bool abreSinReparar; // declined, the table still opens for reading
    };
    const std::vector<Caso> casos = {
        {"missing", [](const QString& indice) { QFile::remove(indice); }, false},
        {"damaged",
         [](const QString& indice) {
             QFile f(indice);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write("\x07", 1); // not the version of a production index
         },
         false},
        {"tag that cannot be evaluated", expresionDni, true},
    };
    // Each kind of damage runs twice, once with the repair accepted and once declined, each time
    // in a fresh folder.
    for (const Caso& caso : casos) {
        for (const bool repara : {true, false}) {
            SCOPED_TRACE(std::string(caso.nombre) + (repara ? ", repaired" : ", declined"));
            QTemporaryDir dir;
            const QString ruta = creaClientes(dir.path(), QStringLiteral("REPARA.DBF"));
            const QString indice = dir.filePath(QStringLiteral("REPARA.MDX"));
            caso.estropea(indice);
            ServicioMensajesGuion guion;
            guion.responde(repara);
            std::unique_ptr<TTabla> tabla;
            // When repaired, the table opens on the DNI_NETO tag to show that the rebuilt tag
            // works. A declined bad tag still opens in file order. A missing or damaged index that
            // is declined makes the open throw.
            if (repara || caso.abreSinReparar)
                tabla = abre(dir.path(), repara ? QStringLiteral("DNI_NETO") : QString(), QStringLiteral("REPARA.DBF"));
            else
                EXPECT_THROW(abre(dir.path(), {}, QStringLiteral("REPARA.DBF")), dbase::DbaseError);
            // Accepting shows the question and then a wait notice; declining shows only the
            // question.
            ASSERT_EQ(guion.mensajes().size(), repara ? 2 : 1); // the question, then the wait notice
            EXPECT_EQ(guion.mensajes()[0].tipo, TipoMensaje::SiNo);
            EXPECT_EQ(guion.mensajes()[0].titulo, QStringLiteral("Reparar el índice"));
            // Every wait notice that was opened has also been closed.
            EXPECT_EQ(guion.esperasAbiertas(), 0);
            if (repara) {
                EXPECT_EQ(problemas(ruta), std::vector<std::string>{});
                // The DNI order is 11111111H, 22222222J, 33333333P, 55555555K, which gives 30 10
                // 20 50. The deleted 40 is left out.
                EXPECT_EQ(codigos(*tabla), (std::vector<qint64>{30, 10, 20, 50})); // in DNI_NETO order
                tabla->Edit();
                tabla->FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("OTRO"));
                tabla->Post();
            } else if (tabla) {
                tabla->Edit();
                tabla->FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("OTRO"));
                // When the bad tag is declined, reading works but Post throws, because the index
                // cannot take the change.
                EXPECT_THROW(tabla->Post(), dbase::DbaseError);
            }
        }
    }
}

// A row another program added without its keys: no code is given until the index is rebuilt.
TEST(TablaReparacionTest, AStaleIndexIsRepairedBeforeACodeIsGiven)
{
    for (const bool repara : {true, false}) {
        SCOPED_TRACE(repara ? "repaired" : "declined");
        QTemporaryDir dir;
        const QString ruta = creaClientes(dir.path());
        {
            // A read-only table is used only to build the bytes of a blank row whose CODCLIENTE is
            // 60.
            dbase::Record fila = dbase::Table::open(ruta.toStdString(), dbase::Table::Access::ReadOnly).newRecord();
            fila.setInteger("CODCLIENTE", 60);
            dbase::DbfFile fichero = dbase::DbfFile::open(ruta.toStdString(), dbase::DbfFile::Access::ReadWrite);
            // The row is written straight into the file as record 6, so no index key is added for
            // it.
            const std::uint32_t numero = fichero.recordCount() + 1;
            fichero.writeAppendedRecords(numero, fila.bytes());
            fichero.writeRecordCount(numero, dbase::DbfFile::today());
        }
        auto tabla = abre(dir.path());
        ServicioMensajesGuion guion;
        guion.responde(repara);
        tabla->Append();
        tabla->FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("NUEVO"));
        if (repara) {
            // With the repair accepted, the index learns about 60 first, so the new code is 60 + 1
            // = 61.
            tabla->AssignCounter(QStringLiteral("CODCLIENTE"), QStringLiteral("CODIGO"), true);
            EXPECT_EQ(tabla->FieldByName(QStringLiteral("CODCLIENTE"))->AsLargeInt(), 61);
            EXPECT_EQ(problemas(ruta), std::vector<std::string>{});
        } else {
            EXPECT_THROW(tabla->AssignCounter(QStringLiteral("CODCLIENTE"), QStringLiteral("CODIGO"), true),
                         dbase::DbaseError);
            // When the repair is declined, no code is given and the pending Append writes nothing.
            // The file keeps the 5 original rows plus the raw one.
            EXPECT_EQ(dbase::Table::open(ruta.toStdString(), dbase::Table::Access::ReadOnly).recordCount(), 6u);
        }
        // At least the repair question was asked, whichever answer was given.
        ASSERT_GE(guion.mensajes().size(), 1);
        EXPECT_EQ(guion.mensajes()[0].titulo, QStringLiteral("Reparar el índice"));
        EXPECT_EQ(guion.esperasAbiertas(), 0);
    }
}

} // namespace
