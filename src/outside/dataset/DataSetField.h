#pragma once
// A column of an in-memory dataset as callers address it: CDSCliente->FieldByName("NOMBRE")->AsString().
// The object lives as long as its dataset (or, for columns taken from a loaded file, until the next
// load), so data modules keep pointers to it (CDSClienteNOMBRE).
#include "outside/dataset/FieldType.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

class TClientDataSet;

class TField {
public:
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    const QString& FieldName() const { return def_.Name; }
    TFieldType DataType() const { return def_.DataType; }
    int Size() const { return def_.Size; }
    bool Required() const { return def_.Required; }
    const TFieldDef& Def() const { return def_; }
    int Index() const { return index_; }
    TClientDataSet* DataSet() const { return dataSet_; }

    // Reads see the current record (or the one being edited); no record reads as null.
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const; // a date field answers its day number
    bool AsBoolean() const;
    QDateTime AsDateTime() const; // invalid when null or no date
    QByteArray AsBytes() const;
    QVariant Value() const; // null, QString, qint64, double, bool, QDateTime or QByteArray

    // Writes need the dataset in edit or insert state. Texts longer than Size are cut.
    void SetAsString(const QString& value);
    void SetAsInteger(qint64 value);
    void SetAsFloat(double value); // a date field takes a day number; 0 clears a date
    void SetAsBoolean(bool value);
    void SetAsDateTime(const QDateTime& value);
    void SetAsBytes(const QByteArray& value);
    void SetValue(const QVariant& value);
    void Clear();

private:
    friend class TClientDataSet;
    TField(TClientDataSet* dataSet, int index, TFieldDef def);

    QString origin() const; // "CDSCliente.NOMBRE", for messages
    QVariant stored() const;
    void assign(const QVariant& value);
    // Runs a conversion, naming the dataset and this field when it fails.
    template <typename Conversion>
    auto converting(Conversion conversion) const -> decltype(conversion());

    TClientDataSet* dataSet_;
    int index_;
    TFieldDef def_;
};
