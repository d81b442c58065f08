/*
 * Tests TClientDataSet, a record set in memory with a current-record cursor and browse, edit and
 * insert states. The fill helper defines three fields, creates the set and appends one posted
 * record per document. The documentos helper reads the column back in order. The tests check that
 * misuse throws DataSetError carrying the dataset's name and a reason, and they follow the cursor
 * through Append, Insert, Edit, Cancel, Delete and posting on movement. They also check required
 * fields, navigation flags, Locate matching, and that bookmarks and TField pointers stay valid
 * across changes.
 */
#include "outside/dataset/ClientDataSet.h"
#include "outside/dataset/DataSetError.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// TipoDocumento, Documento and Orden with one record per given document, in order.
void fill(TClientDataSet& cds, const QStringList& documentos)
{
    // Fields are added only on the first call. A later call reuses them and CreateDataSet starts
    // over with no records, which the Navigation test relies on when it fills twice.
    if (cds.FieldCount() == 0) {
        cds.AddField("TipoDocumento", TFieldType::ftString, 50);
        cds.AddField("Documento", TFieldType::ftString, 50);
        cds.AddField("Orden", TFieldType::ftInteger);
    }
    cds.CreateDataSet();
    int orden = 0;
    for (const QString& documento : documentos) {
        cds.Append();
        cds.FieldByName("TipoDocumento")->SetAsString("DNI");
        cds.FieldByName("Documento")->SetAsString(documento);
        cds.FieldByName("Orden")->SetAsInteger(++orden);
        cds.Post();
    }
}

QStringList documentos(TClientDataSet& cds)
{
    QStringList all;
    // Eof becomes true only after Next tries to pass the last record, so this loop visits every
    // record.
    for (cds.First(); !cds.Eof(); cds.Next())
        all.append(cds.FieldByName("Documento")->AsString());
    return all;
}

TEST(ClientDataSet, MisuseIsRefusedNamingDatasetAndField)
{
    const struct {
        const char* what;
        std::function<void(TClientDataSet&)> action;
        const char* reason;
    } cases[] = {
        {"Post without Edit", [](TClientDataSet& c) { c.Post(); }, "Post sin Edit"},
        {"write in browse state", [](TClientDataSet& c) { c.Fields(1)->SetAsString("X"); },
         "«Documento» solo se puede cambiar"},
        {"unknown field", [](TClientDataSet& c) { c.FieldByName("DNI_NETO"); }, "«DNI_NETO»"},
        {"field number", [](TClientDataSet& c) { c.Fields(3); }, "campo número 3"},
        {"field while open", [](TClientDataSet& c) { c.AddField("Otro", TFieldType::ftString, 5); }, "abierto"},
        {"record number", [](TClientDataSet& c) { c.SetRecNo(4); }, "registro 4"},
        {"closed",
         [](TClientDataSet& c) {
             c.Close();
             c.Append();
         },
         "cerrado"},
        {"closed save",
         [](TClientDataSet& c) {
             c.Close();
             c.SaveToBytes();
         },
         "cerrado"},
        {"delete on empty",
         [](TClientDataSet& c) {
             c.EmptyDataSet();
             c.Delete();
         },
         "ningún registro"},
        {"gone bookmark",
         [](TClientDataSet& c) {
             const TBookmark b = c.GetBookmark();
             c.Delete();
             // The bookmark points at a record Delete has removed, so going back to it must throw.
             c.GotoBookmark(b);
         },
         "ya no existe"},
        {"locate values", [](TClientDataSet& c) { c.Locate("Documento;Orden", "X"); }, "2 campos y 1 valores"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh three-record set, so one case's damage cannot affect the next.
        // The name passed here is the origin every error must report.
        TClientDataSet cds("CDSHistorico");
        fill(cds, {"A", "B", "C"});
        try {
            c.action(cds);
            // Reached only if the action did not throw.
            ADD_FAILURE() << "accepted";
        } catch (const DataSetError& error) {
            EXPECT_EQ(error.origin(), "CDSHistorico");
            EXPECT_TRUE(error.reason().contains(QString::fromUtf8(c.reason))) << error.what();
        }
    }

    TClientDataSet sinCampos("CDSFinca");
    // A set with no fields cannot be created, and an empty field name is refused.
    EXPECT_THROW(sinCampos.CreateDataSet(), DataSetError);
    EXPECT_THROW(sinCampos.AddField("", TFieldType::ftInteger), DataSetError);
    sinCampos.AddField("CODFINCA", TFieldType::ftInteger);
    // Field names clash regardless of case, so codfinca duplicates CODFINCA.
    EXPECT_THROW(sinCampos.AddField("codfinca", TFieldType::ftFloat), DataSetError);
}

TEST(ClientDataSet, AppendInsertEditCancelDelete)
{
    TClientDataSet cds("CDSHistorico");
    fill(cds, {"A", "B"});
    // After fill the cursor rests on the last posted record, number 2.
    EXPECT_EQ(cds.RecNo(), 2) << "a posted record becomes the current one";

    cds.First();
    cds.Next();
    cds.Insert();
    EXPECT_EQ(cds.State(), TDataSetState::dsInsert);
    EXPECT_TRUE(cds.FieldByName("Documento")->IsNull());
    cds.FieldByName("Documento")->SetAsString("A2");
    cds.Post();
    // Insert places the new record before the current one, B, so it takes position 2 and B moves
    // to 3.
    EXPECT_EQ(cds.RecNo(), 2);
    EXPECT_EQ(documentos(cds), QStringList({"A", "A2", "B"}));

    cds.First();
    cds.Edit();
    cds.FieldByName("Documento")->SetAsString("cambiado");
    EXPECT_EQ(cds.FieldByName("Documento")->AsString(), "cambiado");
    cds.Cancel();
    EXPECT_EQ(cds.FieldByName("Documento")->AsString(), "A");

    cds.Append();
    cds.FieldByName("Documento")->SetAsString("sin guardar");
    cds.Delete(); // in insert state, drops the new record only
    EXPECT_EQ(cds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(cds.RecordCount(), 3);

    cds.Last();
    cds.Delete();
    // Deleting the last record moves the cursor back to the new last one. The order is A, A2, B,
    // so that record is A2 after B goes.
    EXPECT_EQ(cds.FieldByName("Documento")->AsString(), "A2") << "deleting the last record moves back";
    cds.First();
    cds.Delete();
    EXPECT_EQ(documentos(cds), QStringList({"A2"}));

    cds.EmptyDataSet();
    EXPECT_TRUE(cds.IsEmpty());
    cds.Edit(); // nothing to edit: a new record
    EXPECT_EQ(cds.State(), TDataSetState::dsInsert);
    cds.Cancel();
    EXPECT_TRUE(cds.IsEmpty());
}

TEST(ClientDataSet, PendingEditIsPostedWhenMovingAndDroppedWhenUntouched)
{
    TClientDataSet cds("CDSHistorico");
    fill(cds, {"A", "B"});
    cds.First();
    cds.Edit();
    cds.FieldByName("Documento")->SetAsString("A*");
    cds.Next();
    EXPECT_EQ(cds.State(), TDataSetState::dsBrowse);
    cds.Append(); // untouched: goes away when the next one starts
    cds.Append();
    cds.FieldByName("Documento")->SetAsString("C");
    // The edited A* is posted by Next, and the untouched first Append leaves no record behind. The
    // pending C ends up stored, so three documents remain.
    cds.SaveToBytes();
    EXPECT_EQ(documentos(cds), QStringList({"A*", "B", "C"}));
}

TEST(ClientDataSet, RequiredFieldNeedsAValue)
{
    TClientDataSet cds("CDSCliente");
    cds.AddField("CODCLIENTE", TFieldType::ftInteger, 0, true);
    cds.CreateDataSet();
    cds.Append();
    // Post refuses an insert whose required CODCLIENTE is still null.
    EXPECT_THROW(cds.Post(), DataSetError);
    EXPECT_EQ(cds.State(), TDataSetState::dsInsert) << "the record stays open for the missing value";
    cds.Fields(0)->SetAsInteger(7);
    cds.Post();
    EXPECT_EQ(cds.RecordCount(), 1);
}

TEST(ClientDataSet, Navigation)
{
    TClientDataSet cds;
    fill(cds, {});
    EXPECT_TRUE(cds.Eof() && cds.Bof() && cds.IsEmpty());
    // An empty set reports -1 as its record number and is at both Bof and Eof.
    EXPECT_EQ(cds.RecNo(), -1);
    EXPECT_TRUE(cds.Fields(1)->IsNull()) << "no record reads as null";

    fill(cds, {"A", "B", "C"});
    cds.First();
    EXPECT_TRUE(cds.Bof());
    EXPECT_FALSE(cds.Eof());
    cds.Next();
    cds.Next();
    EXPECT_EQ(cds.RecNo(), 3);
    EXPECT_FALSE(cds.Eof()) << "on the last record, Eof only after trying to pass it";
    cds.Next();
    EXPECT_TRUE(cds.Eof());
    // Trying to pass the end sets Eof but keeps the cursor on record 3.
    EXPECT_EQ(cds.RecNo(), 3);

    QStringList backwards;
    // Prior past the first record sets Bof, which ends this backward loop after A.
    for (cds.Last(); !cds.Bof(); cds.Prior())
        backwards.append(cds.Fields(1)->AsString());
    EXPECT_EQ(backwards, QStringList({"C", "B", "A"}));

    cds.SetRecNo(2);
    EXPECT_EQ(cds.Fields(1)->AsString(), "B");
    EXPECT_EQ(cds.RecordCount(), 3);

    cds.Close();
    EXPECT_FALSE(cds.Active());
    EXPECT_TRUE(cds.Fields(1)->IsNull());
    cds.Open();
    EXPECT_TRUE(cds.Active() && cds.IsEmpty());
}

TEST(ClientDataSet, Locate)
{
    TClientDataSet cds("CDSHistorico");
    fill(cds, {"12345678Z", "x1234567l", "X1234567L", ""});
    // fill leaves the cursor on record 4, so this turns its empty Documento into a null. The
    // QVariant() case below then finds it there.
    cds.Edit();
    cds.FieldByName("Documento")->Clear();
    cds.Post();

    const struct {
        const char* fields;
        QVariant values;
        TLocateOptions options;
        // In the table, loPartialKey matches a prefix, so 1234 finds 12345678Z but not x1234567l.
        // Case-insensitive search takes the first match, record 2. Orden accepts the text 3 and
        // the float 2.0.
        int recNo; // 0: not found
    } cases[] = {
        {"Documento", "X1234567L", {}, 3},
        {"documento", "X1234567L", TLocateOption::loCaseInsensitive, 2},
        {"Documento", "1234", TLocateOption::loPartialKey, 1},
        {"Documento", "x12", TLocateOption::loPartialKey | TLocateOption::loCaseInsensitive, 2},
        {"Documento", "1234", {}, 0},
        {"Orden", "3", {}, 3},
        {"Orden", 2.0, {}, 2},
        {"Documento", QVariant(), {}, 4},
        {"TipoDocumento;Orden", QVariantList{"DNI", 1}, {}, 1},
        {"TipoDocumento;Orden", QVariantList{"DNI", 9}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " " + c.values.toString().toStdString());
        // Every case starts on record 4, so a failed search is visible as the cursor staying
        // there.
        cds.SetRecNo(4);
        EXPECT_EQ(cds.Locate(c.fields, c.values, c.options), c.recNo != 0);
        EXPECT_EQ(cds.RecNo(), c.recNo != 0 ? c.recNo : 4) << "a failed search stays where it was";
    }
    // Text that cannot become an integer for Orden throws instead of simply not matching.
    EXPECT_THROW(cds.Locate("Orden", "tres"), DataSetError);
}

TEST(ClientDataSet, BookmarksAndFieldObjectsOutliveChanges)
{
    TClientDataSet cds("CDSHistorico");
    fill(cds, {"A", "B", "C"});
    // The pointer is kept and used through later inserts and deletes.
    TField* documento = cds.FieldByName("Documento");
    cds.SetRecNo(2);
    const TBookmark b = cds.GetBookmark();
    cds.First();
    cds.Insert();
    documento->SetAsString("antes");
    cds.Post();
    cds.Last();
    cds.Delete();
    ASSERT_TRUE(cds.BookmarkValid(b));
    cds.GotoBookmark(b);
    EXPECT_EQ(documento->AsString(), "B");
    // The insert before B shifted it from 2 to 3. Deleting C, the last record, did not invalidate
    // the bookmark.
    EXPECT_EQ(cds.RecNo(), 3);

    cds.Close();
    cds.CreateDataSet();
    // Recreating keeps the same TField object, and lookup ignores case. Bookmarks from before the
    // recreation are invalid.
    EXPECT_EQ(cds.FieldByName("documento"), documento);
    EXPECT_FALSE(cds.BookmarkValid(b));
}

} // namespace
