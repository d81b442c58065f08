/*
 * Checks how a TField converts values between its stored type and the reading methods (AsString,
 * AsFloat, AsInteger, AsDateTime, Value). Each test builds its own dataset, usually through
 * OneField, which defines one column, creates the dataset and appends a record. Writes go through
 * SetValue or the typed setters, and results are read back in several kinds. Values that cannot be
 * stored or read throw DataSetError and leave the field unchanged. Dates are day numbers in which
 * zero means no date.
 */
#include "outside/dataset/ClientDataSet.h"
#include "outside/dataset/DataSetError.h"
#include "outside/text/Rnumcad.h"

#include <gtest/gtest.h>

namespace {

// A one-record dataset with a single column, open for writing.
struct OneField {
    // AddField must run before CreateDataSet, and Append gives a record that the field can be
    // written to. A size of 0 is what the non-text cases pass.
    explicit OneField(TFieldType type, int size = 0) : cds("CDSPrueba")
    {
        field = cds.AddField("CAMPO", type, size);
        cds.CreateDataSet();
        cds.Append();
    }
    TClientDataSet cds;
    TField* field;
};

TEST(DataSetField, AssignedValuesReadAsEveryKind)
{
    // Each case writes one value to a fresh field and checks the text and number that come back.
    // The expectations show several rules. Text uses a comma as the decimal separator. Integers
    // round half to even, so 2.5 gives 2 and 3.5 gives 4. Dates are day numbers whose fraction is
    // the time of day, so 44561.75 is 31/12/2021 18:00. ftDate drops the fraction and ftTime drops
    // the day.
    const struct {
        TFieldType type;
        QVariant assigned;
        const char* asString;
        double asFloat;
    } cases[] = {
        {TFieldType::ftFloat, 1449.5, "1449,5", 1449.5},
        {TFieldType::ftFloat, "1449,5", "1449,5", 1449.5},
        {TFieldType::ftFloat, " -0.25 ", "-0,25", -0.25},
        {TFieldType::ftFloat, qint64(3), "3", 3},
        {TFieldType::ftInteger, " 42 ", "42", 42},
        {TFieldType::ftInteger, 2.5, "2", 2},
        {TFieldType::ftInteger, 3.5, "4", 4},
        {TFieldType::ftInteger, true, "1", 1},
        {TFieldType::ftLargeint, qint64(1) << 40, "1099511627776", 1099511627776.0},
        {TFieldType::ftBoolean, "S", "True", 0},
        {TFieldType::ftBoolean, "no", "False", 0},
        {TFieldType::ftDate, "31/12/2021", "31/12/2021", 44561},
        {TFieldType::ftDate, 44561.75, "31/12/2021", 44561},
        {TFieldType::ftDate, QDate(2021, 12, 31), "31/12/2021", 44561},
        {TFieldType::ftDateTime, "31/12/2021 18:00", "31/12/2021 18:00:00", 44561.75},
        {TFieldType::ftDateTime, QDateTime(QDate(2021, 12, 31), QTime(0, 0)), "31/12/2021", 44561},
        {TFieldType::ftDateTime, -1.25, "29/12/1899 06:00:00", -1.25},
        {TFieldType::ftTime, "7:05", "07:05:00", 7.0 / 24 + 5.0 / 1440},
        {TFieldType::ftTime, 44561.5, "12:00:00", 0.5},
        {TFieldType::ftString, 1449.5, "1449,5", 1449.5},
        {TFieldType::ftString, QDateTime(QDate(2021, 12, 31), QTime(9, 30)), "31/12/2021 09:30:00", 0},
        {TFieldType::ftMemo, false, "False", 0},
        {TFieldType::ftBlob, QString::fromUtf8("año"), "año", 0},
    };
    for (const auto& c : cases) {
        // A single loop runs every case, so each failure is labelled with its field type and the
        // value assigned.
        SCOPED_TRACE(fieldTypeName(c.type).toStdString() + " " + c.assigned.toString().toStdString());
        // A new dataset for each case, so no value or null state carries over from the case
        // before.
        OneField one(c.type);
        one.field->SetValue(c.assigned);
        EXPECT_EQ(one.field->AsString(), QString::fromUtf8(c.asString));
        // An expected float of zero means the float is not checked, which is how the boolean, memo
        // and blob cases skip it.
        if (c.asFloat != 0) {
            EXPECT_NEAR(one.field->AsFloat(), c.asFloat, 1e-9);
        }
    }
}

TEST(DataSetField, DatesAreDayNumbersWithZeroForNoDate)
{
    OneField one(TFieldType::ftDateTime);
    const QDateTime moment(QDate(2024, 2, 29), QTime(13, 45, 30, 250));
    one.field->SetAsDateTime(moment);
    EXPECT_EQ(one.field->AsDateTime(), moment);
    EXPECT_DOUBLE_EQ(one.field->AsFloat(), AFecha(moment));
    // Day zero is 30/12/1899, so 0.5 is noon of that day.
    EXPECT_EQ(AQDateTime(0.5), QDateTime(QDate(1899, 12, 30), QTime(12, 0)));

    // A stored zero is not kept as a date: the field turns null and reads back an invalid
    // QDateTime. An invalid QDateTime stored the other way reads back 0.
    one.field->SetAsFloat(0);
    EXPECT_TRUE(one.field->IsNull());
    EXPECT_FALSE(one.field->AsDateTime().isValid());
    one.field->SetAsDateTime(QDateTime());
    EXPECT_TRUE(one.field->IsNull());
    EXPECT_EQ(one.field->AsFloat(), 0);
}

TEST(DataSetField, TextIsCutToSizeAndEmptyIsNotNull)
{
    OneField one(TFieldType::ftString, 5);
    // The size limit counts characters and not UTF-8 bytes: the two-byte Á counts as one, so
    // "ÁLVAREZ" becomes "ÁLVAR".
    one.field->SetAsString(QString::fromUtf8("ÁLVAREZ"));
    EXPECT_EQ(one.field->AsString(), QString::fromUtf8("ÁLVAR"));
    one.field->SetAsString("");
    // An empty string is a value and not a null. Only Clear makes the field null, and a null field
    // reads as "" and 0.
    EXPECT_FALSE(one.field->IsNull());
    one.field->Clear();
    EXPECT_TRUE(one.field->IsNull());
    EXPECT_EQ(one.field->AsString(), "");
    EXPECT_EQ(one.field->AsInteger(), 0);
}

TEST(DataSetField, ValuesThatDoNotFitAreRefusedAndChangeNothing)
{
    const struct {
        TFieldType type;
        QVariant assigned;
    } cases[] = {
        {TFieldType::ftInteger, "12a"},     {TFieldType::ftInteger, qint64(3'000'000'000)},
        {TFieldType::ftFloat, "1.234,5"},   {TFieldType::ftFloat, std::numeric_limits<double>::infinity()},
        {TFieldType::ftBoolean, "quizá"},   {TFieldType::ftBoolean, 1.0},
        {TFieldType::ftDate, "31/02/2021"}, {TFieldType::ftTime, "25:00"},
        {TFieldType::ftBlob, 2.5},          {TFieldType::ftInteger, QByteArray("7")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fieldTypeName(c.type).toStdString() + " " + c.assigned.toString().toStdString());
        OneField one(c.type);
        try {
            one.field->SetValue(c.assigned);
            ADD_FAILURE() << "accepted";
        } catch (const DataSetError& error) {
            // The error origin joins the dataset name and the field name with a dot.
            EXPECT_EQ(error.origin(), "CDSPrueba.CAMPO");
        }
        // A refused write leaves the new field null, so nothing partly converted is stored.
        EXPECT_TRUE(one.field->IsNull());
    }

    OneField text(TFieldType::ftString);
    text.field->SetAsString("abc");
    // Reading can fail too: "abc" has no integer or date form, and 2^40 stored in a large integer
    // does not fit AsInteger.
    EXPECT_THROW(text.field->AsInteger(), DataSetError);
    EXPECT_THROW(text.field->AsDateTime(), DataSetError);
    OneField large(TFieldType::ftLargeint);
    large.field->SetAsInteger(qint64(1) << 40);
    EXPECT_THROW(large.field->AsInteger(), DataSetError);
}

TEST(DataSetField, ValueCopiesBetweenColumnsByPosition)
{
    TClientDataSet origen("TBFincas");
    TClientDataSet destino("CDSFinca");
    const TFieldType kinds[] = {TFieldType::ftInteger, TFieldType::ftFloat, TFieldType::ftString,
                                TFieldType::ftBoolean, TFieldType::ftDate,  TFieldType::ftBlob};
    for (const TFieldType kind : kinds) {
        // The names are built from FieldCount before each add, giving C0 to C5 and D0 to D5, with
        // one column of each kind in both datasets.
        origen.AddField(QStringLiteral("C%1").arg(origen.FieldCount()), kind, 10);
        destino.AddField(QStringLiteral("D%1").arg(destino.FieldCount()), kind, 10);
    }
    origen.CreateDataSet();
    origen.Append();
    const QVariant values[] = {
        qint64(12), 0.5, QString("REF"), true, QDateTime(QDate(2020, 1, 2), QTime(0, 0)), QByteArray("\x00\xff", 2)};
    for (int i = 0; i < origen.FieldCount(); ++i)
        origen.Fields(i)->SetValue(values[i]);
    origen.Post();
    destino.CreateDataSet();
    destino.Append();
    for (int i = 0; i < origen.FieldCount(); ++i)
        destino.Fields(i)->SetValue(origen.Fields(i)->Value());
    destino.Post();
    for (int i = 0; i < destino.FieldCount(); ++i)
        EXPECT_EQ(destino.Fields(i)->Value(), values[i]) << i;
}

} // namespace
