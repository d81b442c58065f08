/*
 * Tests reading and writing the XML data packet of TClientDataSet. LoadFromFile and LoadFromBytes
 * parse field definitions from METADATA, rows from ROWDATA, and each value format by field type.
 * They accept Windows-1252 or UTF-8 input with or without a declaration or byte order mark.
 * SaveToFile and SaveToBytes write one exact UTF-8 form that loads back to the same fields, sizes,
 * nulls and values, and re-saves to the same bytes. Failed loads must leave the dataset unchanged
 * and report the file or given name with the row and field. Failed saves must leave the old file
 * in place, and saved files get owner-only permissions.
 */
#include "outside/dataset/ClientDataSet.h"
#include "outside/dataset/DataSetError.h"
#include "outside/text/Rnumcad.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A packet as the older writer makes it: one line, merged rows, an unmerged insertion and a row
// left as original in the change log, with every value format we read.
QByteArray handWrittenPacket(const QByteArray& header, const QByteArray& ciudad)
{
    // The city text is spliced in as raw bytes, so the caller decides the file's encoding. The row
    // with RowState 1 must be dropped and the row with RowState 4 kept, leaving IDs 1 and 3. The
    // last field's fieldname, not its attrname, becomes the field's name.
    return header
        + "  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
          "<FIELD attrname=\"ID\" fieldtype=\"i4\" readonly=\"true\" SUBTYPE=\"Autoinc\"/>"
          "<FIELD attrname=\"NOMBRE\" fieldtype=\"string.uni\" WIDTH=\"200\"/>"
          "<FIELD attrname=\"CIUDAD\" fieldtype=\"string\" WIDTH=\"30\"/>"
          "<FIELD attrname=\"FOLIOS\" fieldtype=\"i2\"/>"
          "<FIELD attrname=\"FIRMADO\" fieldtype=\"boolean\"/>"
          "<FIELD attrname=\"IMPORTE\" fieldtype=\"r8\" SUBTYPE=\"Money\"/>"
          "<FIELD attrname=\"FECHA\" fieldtype=\"date\"/>"
          "<FIELD attrname=\"HORA\" fieldtype=\"time\"/>"
          "<FIELD attrname=\"ALTA\" fieldtype=\"datetime\"/>"
          "<FIELD attrname=\"NOTAS\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\" WIDTH=\"1\"/>"
          "<FIELD attrname=\"IMAGEN\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>"
          "<FIELD attrname=\"Nombre_x0020_real\" fieldname=\"Nombre real\" fieldtype=\"string\" WIDTH=\"9\"/>"
          "</FIELDS><PARAMS CHANGE_LOG=\"3 0 4\" AUTOINCVALUE=\"4\" LCID=\"3082\"/></METADATA><ROWDATA>"
          "<ROW ID=\"1\" NOMBRE=\"Jos&#233; N&#250;&#241;ez &amp; Hijos &#55357;&#56832;\" CIUDAD=\""
        + ciudad
        + "\" "
          "FOLIOS=\"12\" FIRMADO=\"TRUE\" IMPORTE=\"1250.5\" FECHA=\"19960615\" HORA=\"13:45:30250\" "
          "ALTA=\"19880503T12:00:00000\" NOTAS=\"Linea 1&#013;&#010;Linea 2\" IMAGEN=\"iVBORw0KGgo=\" "
          "Nombre_x0020_real=\"x\"/>"
          "<ROW RowState=\"1\" ID=\"2\" NOMBRE=\"antes\"/>"
          "<ROW RowState=\"4\" ID=\"3\" NOMBRE=\"O&apos;Brien\" FOLIOS=\"-3\" FIRMADO=\"false\" "
          "FECHA=\"2022-01-10\" HORA=\"10:00\" ALTA=\"20220110\"/>"
          "</ROWDATA></DATAPACKET>";
}

void expectHandWrittenValues(TClientDataSet& cds)
{
    // Three rows are written but only two load, because the RowState 1 row is not a record.
    ASSERT_EQ(cds.RecordCount(), 2);
    ASSERT_EQ(cds.FieldCount(), 12);
    EXPECT_EQ(cds.FieldByName("CIUDAD")->Size(), 30);
    // A bin.hex field with SUBTYPE Text loads as a memo.
    EXPECT_EQ(cds.FieldByName("NOTAS")->DataType(), TFieldType::ftMemo);
    // A lowercase datetime type loads as a date-time field.
    EXPECT_EQ(cds.FieldByName("ALTA")->DataType(), TFieldType::ftDateTime);

    cds.First();
    EXPECT_EQ(cds.FieldByName("ID")->AsInteger(), 1);
    // Named and numeric character references are resolved. The final two numeric references form a
    // UTF-16 surrogate pair that must join into one character.
    EXPECT_EQ(cds.FieldByName("NOMBRE")->AsString(), QString::fromUtf8("José Núñez & Hijos 😀"));
    // The &#092; reference in the packet becomes a backslash, whichever encoding carried the other
    // characters.
    EXPECT_EQ(cds.FieldByName("CIUDAD")->AsString(), QString::fromUtf8("Logroño € \\ fin"));
    EXPECT_EQ(cds.FieldByName("FOLIOS")->AsInteger(), 12);
    EXPECT_TRUE(cds.FieldByName("FIRMADO")->AsBoolean());
    EXPECT_EQ(cds.FieldByName("IMPORTE")->AsFloat(), 1250.5);
    // Dates read as text in day/month/year form.
    EXPECT_EQ(cds.FieldByName("FECHA")->AsString(), "15/06/1996");
    // In 13:45:30250, the three digits after the seconds are milliseconds.
    EXPECT_EQ(cds.FieldByName("HORA")->AsDateTime().time(), QTime(13, 45, 30, 250));
    EXPECT_EQ(cds.FieldByName("ALTA")->AsDateTime(), QDateTime(QDate(1988, 5, 3), QTime(12, 0)));
    EXPECT_EQ(cds.FieldByName("NOTAS")->AsString(), "Linea 1\r\nLinea 2");
    EXPECT_EQ(cds.FieldByName("IMAGEN")->AsBytes(), QByteArray("\x89PNG\r\n\x1a\n"));
    // The field is found by the name from fieldname, with its space, not by the escaped attrname.
    EXPECT_EQ(cds.FieldByName("Nombre real")->AsString(), "x");

    cds.Next();
    EXPECT_EQ(cds.FieldByName("ID")->AsInteger(), 3);
    EXPECT_EQ(cds.FieldByName("NOMBRE")->AsString(), "O'Brien");
    EXPECT_EQ(cds.FieldByName("FOLIOS")->AsInteger(), -3);
    EXPECT_FALSE(cds.FieldByName("FIRMADO")->AsBoolean());
    // A dashed date, a short time and a date-only datetime are accepted as well as the compact
    // forms.
    EXPECT_EQ(cds.FieldByName("FECHA")->AsDateTime().date(), QDate(2022, 1, 10));
    EXPECT_EQ(cds.FieldByName("HORA")->AsString(), "10:00:00");
    EXPECT_EQ(cds.FieldByName("ALTA")->AsString(), "10/01/2022");
    // Attributes missing from a row read as null.
    for (const char* name : {"CIUDAD", "IMPORTE", "NOTAS", "IMAGEN"})
        EXPECT_TRUE(cds.FieldByName(name)->IsNull()) << name;
}

TEST(DataPacket, LoadsBothFormsWrittenByHand)
{
    // The Windows-1252 bytes for the same text the UTF-8 line below spells. The first form has no
    // encoding in its declaration, so the reader must fall back to Windows-1252.
    const QByteArray ciudad1252 = "Logro\xF1o \x80 &#092; fin";
    const QByteArray ciudadUtf8 = QString::fromUtf8("Logroño € &#092; fin").toUtf8();
    const struct {
        const char* form;
        QByteArray bytes;
    } forms[] = {
        {"no declaration, Windows-1252", handWrittenPacket("<?xml version=\"1.0\" standalone=\"yes\"?>", ciudad1252)},
        {"UTF-8", handWrittenPacket("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", ciudadUtf8)},
        {"UTF-8 mark, no declaration", "\xEF\xBB\xBF" + handWrittenPacket("", ciudadUtf8)},
        {"line break after each tag",
         handWrittenPacket("<?xml version=\"1.0\" standalone=\"yes\"?>", ciudad1252).replace("><", ">\r\n<")},
    };
    QTemporaryDir dir;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.form);
        const QString path = dir.filePath("paquete.xml");
        // Each form overwrites the same file, and a fresh dataset loads it.
        testsupport::writeText(path, form.bytes);
        TClientDataSet cds("CDSPrueba");
        cds.LoadFromFile(path);
        expectHandWrittenValues(cds);
    }
}

TEST(DataPacket, ReadsEveryValueFormat)
{
    const struct {
        const char* fieldType;
        const char* subType;
        const char* text;
        QVariant expected;
    } cases[] = {
        {"date", "", "19960615", QDateTime(QDate(1996, 6, 15), QTime(0, 0))},
        {"date", "", "0099-01-02", QDateTime(QDate(99, 1, 2), QTime(0, 0))},
        {"time", "", "10:00:00000", QDateTime(QDate(1899, 12, 30), QTime(10, 0))},
        {"time", "", "13:45:30", QDateTime(QDate(1899, 12, 30), QTime(13, 45, 30))},
        {"dateTime", "", "19950202T01:05:03000", QDateTime(QDate(1995, 2, 2), QTime(1, 5, 3))},
        {"SQLdateTime", "", "19880418", QDateTime(QDate(1988, 4, 18), QTime(0, 0))},
        {"boolean", "", "t", true},
        {"boolean", "", "False", false},
        {"i1", "", "-12", qint64(-12)},
        {"ui4", "", "4000000000", qint64(4000000000)},
        {"i8", "", "-9000000000000000000", qint64(-9000000000000000000)},
        {"r8", "", "4.5e3", 4500.0},
        {"r4", "", "0", 0.0},
        {"fixed", "", "-12.50", -12.5},
        {"bin.hex", "", "AAEC/w==", QByteArray("\x00\x01\x02\xff", 4)},
        {"bin.hex", "Graphics", "AQAAAQ==", QByteArray("\x01\x00\x00\x01", 4)},
        {"bin.hex", "WideText", "a&amp;b", QString("a&b")},
        {"string", "", "", QString("")},
    };
    // Each case becomes a one-field, one-row packet. Per the table, time-only values come back on
    // 1899-12-30, year 99 is kept as is, integers come back as qint64 and floats as double.
    // WideText blobs come back as text with references resolved.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fieldType) + " " + c.text);
        // The SUBTYPE attribute is added only when the case names one.
        const QByteArray subType = *c.subType ? QByteArray(" SUBTYPE=\"") + c.subType + "\"" : QByteArray();
        TClientDataSet cds;
        cds.LoadFromBytes(QByteArray("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"V\" fieldtype=\"")
                          + c.fieldType + "\"" + subType + "/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW V=\"" + c.text
                          + "\"/></ROWDATA></DATAPACKET>");
        ASSERT_EQ(cds.RecordCount(), 1);
        // Even the empty string is a value, not a null.
        EXPECT_FALSE(cds.Fields(0)->IsNull());
        EXPECT_EQ(cds.Fields(0)->Value(), c.expected);
    }
}

// One column of every kind.
void defineAllKinds(TClientDataSet& cds)
{
    cds.AddField("TEXTO", TFieldType::ftString, 60);
    cds.AddField("UNICODE", TFieldType::ftWideString, 30);
    cds.AddField("MEMO", TFieldType::ftMemo);
    // ENTERO is required, so the round trip must keep that flag too.
    cds.AddField("ENTERO", TFieldType::ftInteger, 0, true);
    cds.AddField("LARGO", TFieldType::ftLargeint);
    cds.AddField("NUMERO", TFieldType::ftFloat);
    cds.AddField("LOGICO", TFieldType::ftBoolean);
    cds.AddField("FECHA", TFieldType::ftDate);
    cds.AddField("HORA", TFieldType::ftTime);
    cds.AddField("MOMENTO", TFieldType::ftDateTime);
    cds.AddField("DATOS", TFieldType::ftBlob);
}

QByteArray allBytes()
{
    QByteArray bytes;
    // Every byte value 0 to 255, including zero, must survive Base64.
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

void fillAllKinds(TClientDataSet& cds)
{
    cds.CreateDataSet();
    cds.Append();
    // Quotes, markup characters, a backslash, the euro sign, CR LF and a tab all need escaping or
    // encoding in the packet.
    cds.FieldByName("TEXTO")->SetAsString(QString::fromUtf8("\"Muñoz\" <&> 'Ñ' \\ € \r\nfin\t."));
    cds.FieldByName("UNICODE")->SetAsString(QString::fromUtf8("ŁUKASZ Ș 😀"));
    // The literal text ]]> and &#65; must come back as typed, not as markup or a resolved
    // reference.
    cds.FieldByName("MEMO")->SetAsString(QString::fromUtf8("línea 1\nlínea 2\r\n]]> &#65;"));
    // The smallest 32-bit integer, written this way so the literal stays an int.
    cds.FieldByName("ENTERO")->SetAsInteger(-2147483647 - 1);
    // 2^53 + 1 has no exact double, so LARGO must not pass through a floating value.
    cds.FieldByName("LARGO")->SetAsInteger(9007199254740993LL);
    // The sum is not exactly 0.3, so the writer must keep enough digits to read back the same
    // double.
    cds.FieldByName("NUMERO")->SetAsFloat(0.1 + 0.2);
    cds.FieldByName("LOGICO")->SetAsBoolean(false);
    cds.FieldByName("FECHA")->SetAsDateTime(QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    // Checks millisecond precision at the last moment of a day.
    cds.FieldByName("HORA")->SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59, 999)));
    // A date before 1899 with a single millisecond.
    cds.FieldByName("MOMENTO")->SetAsDateTime(QDateTime(QDate(1850, 7, 1), QTime(6, 30, 0, 1)));
    cds.FieldByName("DATOS")->SetAsBytes(allBytes());
    cds.Post();
    cds.Append(); // empty text and empty bytes are values; everything else stays null
    cds.FieldByName("TEXTO")->SetAsString("");
    cds.FieldByName("ENTERO")->SetAsInteger(0);
    // 1e300 checks that large exponents round-trip.
    cds.FieldByName("NUMERO")->SetAsFloat(1e300);
    cds.FieldByName("LOGICO")->SetAsBoolean(true);
    cds.FieldByName("MOMENTO")->SetAsDateTime(QDateTime(QDate(2021, 12, 31), QTime(0, 0)));
    cds.Post();
}

void expectSameData(TClientDataSet& saved, TClientDataSet& loaded)
{
    // Field metadata must match before any value is compared.
    ASSERT_EQ(loaded.FieldCount(), saved.FieldCount());
    ASSERT_EQ(loaded.RecordCount(), saved.RecordCount());
    for (int i = 0; i < saved.FieldCount(); ++i) {
        EXPECT_EQ(loaded.Fields(i)->FieldName(), saved.Fields(i)->FieldName());
        EXPECT_EQ(loaded.Fields(i)->DataType(), saved.Fields(i)->DataType());
        EXPECT_EQ(loaded.Fields(i)->Size(), saved.Fields(i)->Size());
        EXPECT_EQ(loaded.Fields(i)->Required(), saved.Fields(i)->Required());
    }
    saved.First();
    // Both sets are walked in step from their first record.
    for (loaded.First(); !loaded.Eof(); loaded.Next(), saved.Next()) {
        for (int i = 0; i < saved.FieldCount(); ++i) {
            SCOPED_TRACE(saved.Fields(i)->FieldName().toStdString() + " row " + std::to_string(saved.RecNo()));
            EXPECT_EQ(loaded.Fields(i)->IsNull(), saved.Fields(i)->IsNull());
            EXPECT_EQ(loaded.Fields(i)->Value(), saved.Fields(i)->Value());
        }
    }
}

TEST(DataPacket, SavedPacketLoadsBackIdentically)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("todo.xml");
    TClientDataSet saved("CDSGuardado");
    defineAllKinds(saved);
    fillAllKinds(saved);
    saved.SaveToFile(path);

    TClientDataSet fromFile("CDSLeido");
    fromFile.LoadFromFile(path);
    expectSameData(saved, fromFile);

    TClientDataSet fromBytes;
    fromBytes.LoadFromBytes(saved.SaveToBytes());
    expectSameData(saved, fromBytes);
    // Saving what was loaded gives the very bytes of the file, so the writer's output is
    // deterministic.
    EXPECT_EQ(fromBytes.SaveToBytes(), testsupport::readAll(path));
}

// An ANSI text field ("string") can hold only Windows-1252: it is written in its nearest form, while
// a Unicode one ("string.uni", its width in bytes) keeps every character.
TEST(DataPacket, AnsiTextIsWrittenInItsNearestWindows1252Form)
{
    TClientDataSet cds("CDSNombres");
    cds.AddField("ANSI", TFieldType::ftString, 10);
    cds.AddField("UNICODE", TFieldType::ftWideString, 10);
    cds.CreateDataSet();
    cds.Append();
    for (const char* campo : {"ANSI", "UNICODE"})
        cds.FieldByName(campo)->SetAsString(QString::fromUtf8("ȘTEFAN Ł"));
    cds.Post();
    const QByteArray paquete = cds.SaveToBytes();
    // A field whose text cannot be held in Windows-1252 is written as string.uni, with its
    // 10-character width written as 20 bytes.
    EXPECT_TRUE(paquete.contains("fieldtype=\"string.uni\" WIDTH=\"20\"")) << paquete.toStdString();

    TClientDataSet leido;
    leido.LoadFromBytes(paquete);
    // Per this expectation, the ANSI field keeps each character's nearest Windows-1252 form: Ș
    // becomes S and Ł becomes L.
    EXPECT_EQ(leido.FieldByName("ANSI")->AsString(), "STEFAN L");
    EXPECT_EQ(leido.FieldByName("UNICODE")->AsString(), QString::fromUtf8("ȘTEFAN Ł"));
    // The byte width of 20 read back gives a size of 10 characters.
    EXPECT_EQ(leido.FieldByName("UNICODE")->Size(), 10);
}

TEST(DataPacket, SavedPacketHasTheDocumentedByteForm)
{
    TClientDataSet cds("CDSHistorico");
    cds.AddField("TipoDocumento", TFieldType::ftString, 50, true);
    cds.AddField("Notas", TFieldType::ftMemo);
    cds.AddField("FechaHora", TFieldType::ftDateTime);
    cds.AddField("Copia", TFieldType::ftBlob);
    cds.CreateDataSet();
    cds.Append();
    cds.FieldByName("TipoDocumento")->SetAsString(QString::fromUtf8("Archivo Electrónico"));
    cds.FieldByName("Notas")->SetAsString("a\"b'c<d>e&f\r\ng\th\\");
    cds.FieldByName("FechaHora")->SetAsDateTime(QDateTime(QDate(2021, 12, 31), QTime(13, 45, 30, 250)));
    cds.Post();
    cds.Append();
    cds.FieldByName("TipoDocumento")->SetAsString("DNI");
    cds.FieldByName("FechaHora")->SetAsDateTime(QDateTime(QDate(2022, 1, 10), QTime(0, 0)));
    cds.FieldByName("Copia")->SetAsBytes(QByteArray("\x89PNG\r\n\x1a\n"));
    cds.Post();

    // The exact saved form: a UTF-8 declaration followed by two spaces, required and WIDTH only
    // where they apply, and memos as bin.hex Text. Milliseconds are appended to the seconds, and a
    // midnight date-time is written as a date only. Null fields are left out of a row. Quote,
    // apostrophe, markup characters, CR, LF, tab and backslash become references.
    const QByteArray expected =
        QString::fromUtf8(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
            "<FIELDS><FIELD attrname=\"TipoDocumento\" fieldtype=\"string\" required=\"true\" WIDTH=\"50\"/>"
            "<FIELD attrname=\"Notas\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
            "<FIELD attrname=\"FechaHora\" fieldtype=\"dateTime\"/>"
            "<FIELD attrname=\"Copia\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/></FIELDS><PARAMS/></METADATA>"
            "<ROWDATA><ROW TipoDocumento=\"Archivo Electrónico\" "
            "Notas=\"a&quot;b&apos;c&lt;d&gt;e&amp;f&#013;&#010;g&#009;h&#092;\" FechaHora=\"20211231T13:45:30250\"/>"
            "<ROW TipoDocumento=\"DNI\" FechaHora=\"20220110\" Copia=\"iVBORw0KGgo=\"/></ROWDATA></DATAPACKET>")
            .toUtf8();
    const QByteArray saved = cds.SaveToBytes();
    EXPECT_EQ(saved, expected);

    // Parsing the saved bytes to the end shows a standard XML reader accepts them.
    QXmlStreamReader xml(saved);
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

TEST(DataPacket, LoadIntoOwnColumnsMatchesByName)
{
    TClientDataSet cds("CDSCliente");
    // Fields are defined but the set is not created. LoadFromBytes keeps these columns and fills
    // them from same-named packet fields.
    TField* codigo = cds.AddField("CODCLIENTE", TFieldType::ftInteger);
    TField* nombre = cds.AddField("NOMBRE", TFieldType::ftString, 5);
    TField* fecha = cds.AddField("FECHA_NACI", TFieldType::ftDate);
    cds.LoadFromBytes("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                      "<FIELD attrname=\"OTRO\" fieldtype=\"i4\"/>"
                      "<FIELD attrname=\"nombre\" fieldtype=\"string\" WIDTH=\"40\"/>"
                      "<FIELD attrname=\"CODCLIENTE\" fieldtype=\"string\" WIDTH=\"10\"/>"
                      "</FIELDS><PARAMS/></METADATA><ROWDATA>"
                      "<ROW OTRO=\"7\" nombre=\"ALEJANDRA\" CODCLIENTE=\" 42\"/></ROWDATA></DATAPACKET>");
    // OTRO is not one of the set's own columns, so it is ignored. nombre matches NOMBRE regardless
    // of case.
    EXPECT_EQ(cds.FieldCount(), 3);
    EXPECT_EQ(cds.FieldByName("CODCLIENTE"), codigo);
    // The packet's string " 42" is converted to the integer column, leading blank and all.
    EXPECT_EQ(codigo->AsInteger(), 42);
    // The 5-character width of the column does not cut the 9-character value.
    EXPECT_EQ(nombre->AsString(), "ALEJANDRA") << "loading keeps what the file holds";
    EXPECT_TRUE(fecha->IsNull());
    EXPECT_EQ(cds.FindField("OTRO"), nullptr);

    const QByteArray badNumber = "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"CODCLIENTE\" fieldtype=\"string\"/>"
                                 "</FIELDS></METADATA><ROWDATA><ROW CODCLIENTE=\"4x\"/></ROWDATA></DATAPACKET>";
    try {
        // The second argument is the name the error reports as its origin.
        cds.LoadFromBytes(badNumber, "D12.XML");
        FAIL() << "a value that does not fit the column loaded";
    } catch (const DataSetError& error) {
        EXPECT_EQ(error.origin(), "D12.XML");
        EXPECT_TRUE(error.reason().contains("CODCLIENTE")) << error.what();
    }
    // The failed load leaves the previous row and its value in place.
    EXPECT_EQ(codigo->AsInteger(), 42);
}

TEST(DataPacket, MalformedFilesAreRefusedAndChangeNothing)
{
    // Field definitions and an open ROWDATA, which each case completes or cuts short.
    const QByteArray fields = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i4\"/>"
                              "<FIELD attrname=\"B\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>"
                              "<FIELD attrname=\"F\" fieldtype=\"dateTime\"/></FIELDS><PARAMS/></METADATA><ROWDATA>";
    // Per the table, row numbers in reasons count from 1. 2147483648 is too big for an i4 field.
    // Bytes that are not valid UTF-8 under a UTF-8 declaration and an encoding the reader does not
    // know are both refused by name.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty file", "", "vacío"},
        {"not XML", "hola", "XML mal formado"},
        {"cut short", fields + "<ROW N=\"1\"", "XML mal formado"},
        {"other root", "<?xml version=\"1.0\"?><CLIENTES/>", "DATAPACKET"},
        {"no field definitions", "<DATAPACKET Version=\"2.0\"></DATAPACKET>", "METADATA"},
        {"unknown field type",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"D\" fieldtype=\"nested\"/></FIELDS></METADATA></DATAPACKET>",
         "«nested» no admitido"},
        {"bad integer", fields + "<ROW N=\"12a\"/></ROWDATA></DATAPACKET>", "fila 1, campo «N»"},
        {"integer too big", fields + "<ROW N=\"2147483648\"/></ROWDATA></DATAPACKET>", "campo «N»"},
        {"bad date", fields + "<ROW F=\"20211332\"/></ROWDATA></DATAPACKET>", "«20211332»"},
        {"bad time", fields + "<ROW F=\"20211231T25:00:00000\"/></ROWDATA></DATAPACKET>", "campo «F»"},
        {"bad Base64", fields + "<ROW N=\"1\"/><ROW B=\"@@@\"/></ROWDATA></DATAPACKET>", "fila 2, campo «B»"},
        {"binary .cds packet", QByteArray("\x96\x19\xE0\xBD\x01\x00\x00\x00", 8), "paquete binario (.cds)"},
        {"declared UTF-8, Windows bytes",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + fields + "<ROW N=\"1\"/></ROWDATA></DATAPACKET>\xF1", "UTF-8"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"EBCDIC\"?>" + fields, "EBCDIC"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("malo.xml");
    // One posted record with the value 5. After every refused load it must still be there, with
    // the set in browse state.
    TClientDataSet cds("CDSContenedor");
    cds.AddField("N", TFieldType::ftInteger);
    cds.CreateDataSet();
    cds.Append();
    cds.Fields(0)->SetAsInteger(5);
    cds.Post();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeText(path, c.bytes);
        try {
            cds.LoadFromFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const DataSetError& error) {
            EXPECT_EQ(error.origin(), path);
            EXPECT_TRUE(error.reason().contains(QString::fromUtf8(c.reason))) << error.what();
        }
        ASSERT_EQ(cds.RecordCount(), 1);
        EXPECT_EQ(cds.Fields(0)->AsInteger(), 5);
        EXPECT_EQ(cds.State(), TDataSetState::dsBrowse);
    }

    // A missing file is refused the same way.
    EXPECT_THROW(cds.LoadFromFile(dir.filePath("no-existe.xml")), DataSetError);
}

TEST(DataPacket, FailedSaveKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("historico.xml");
    TClientDataSet cds("CDSHistorico");
    cds.AddField("Documento", TFieldType::ftString, 50);
    cds.CreateDataSet();
    cds.Append();
    cds.Fields(0)->SetAsString("12345678Z");
    cds.SaveToFile(path);
    const QByteArray before = testsupport::readAll(path);

    cds.Edit();
    cds.Fields(0)->SetAsString(QString("12345678") + QChar(0x01)); // XML cannot carry it
    try {
        cds.SaveToFile(path);
        FAIL() << "saved a character XML cannot hold";
    } catch (const DataSetError& error) {
        EXPECT_EQ(error.origin(), path);
        EXPECT_TRUE(error.reason().contains("Documento")) << error.what();
    }
    // The failed save must leave the earlier file's bytes untouched.
    EXPECT_EQ(testsupport::readAll(path), before);
    // A path inside a folder that does not exist also throws.
    EXPECT_THROW(cds.SaveToFile(dir.filePath("sin/carpeta.xml")), DataSetError);
}

// Packets hold client data (history, image containers): a saved one is the user's alone, even when
// it replaces a file others could read.
TEST(DataPacket, ASavedPacketIsTheUsersAlone)
{
    QTemporaryDir dir;
    // The folder and the old file are readable by others, 0755 and 0644, before the save.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString path = dir.filePath("historico.xml");
    testsupport::writeText(path, "old");
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    TClientDataSet cds("CDSHistorico");
    cds.AddField("Documento", TFieldType::ftString, 50);
    cds.CreateDataSet();
    cds.SaveToFile(path);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The replaced file ends with mode 0600, whatever the old file's mode was.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // otherUserCanRead may have no answer, so only a definite yes fails the test.
    EXPECT_NE(testsupport::otherUserCanRead(path), std::optional<bool>(true));
}

TEST(DataPacket, PacketNestsInsideABinaryColumn)
{
    TClientDataSet ficha("CDSCliente");
    ficha.AddField("NOMBRE", TFieldType::ftString, 40);
    ficha.CreateDataSet();
    ficha.Append();
    ficha.Fields(0)->SetAsString("ANA & LUIS");
    ficha.Post();

    TClientDataSet contenedor("CDSImagenes");
    contenedor.AddField("Clase", TFieldType::ftString, 10);
    contenedor.AddField("Contenido", TFieldType::ftBlob);
    contenedor.CreateDataSet();
    contenedor.Append();
    contenedor.Fields(0)->SetAsString("FICHA");
    // A whole saved packet, markup and an ampersand included, is stored as bytes in a blob field
    // and must come back unchanged.
    contenedor.Fields(1)->SetAsBytes(ficha.SaveToBytes());
    contenedor.Post();

    TClientDataSet leido;
    leido.LoadFromBytes(contenedor.SaveToBytes());
    TClientDataSet fichaLeida;
    // The blob read back loads as a packet of its own.
    fichaLeida.LoadFromBytes(leido.FieldByName("Contenido")->AsBytes());
    EXPECT_EQ(fichaLeida.FieldByName("NOMBRE")->AsString(), "ANA & LUIS");
}

} // namespace
