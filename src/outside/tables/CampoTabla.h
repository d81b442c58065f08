#pragma once
// A column of a table as callers address it: TBClientes->FieldByName("NOMBRE")->AsString(). The
// accessors read and convert exactly as those of the in-memory datasets, so values travel between
// a table and a dataset field by field (CDSClienteNOMBRE->SetAsString(TBClientesNOMBRE->AsString())).
//
// The object lives as long as its table, across closing and reopening, so data modules keep
// pointers to it (TBClientesCODCLIENTE).
#include "outside/dataset/FieldType.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class TTabla;

namespace dbase {
struct Field;
}

class TCampoTabla {
public:
    TCampoTabla(const TCampoTabla&) = delete;
    TCampoTabla& operator=(const TCampoTabla&) = delete;

    const QString& FieldName() const { return def_.Name; }
    // Known once the table has been opened: C text, N/F without decimals large integer, N/F with
    // decimals float, I integer, D date, L Boolean; other kinds read as their raw characters.
    TFieldType DataType() const { return def_.DataType; }
    int Size() const { return def_.Size; }
    TTabla* DataSet() const { return tabla_; }

    // Reads see the record being edited, else the current one; no current record reads as null.
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const; // a date answers its day number
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QVariant Value() const; // null, QString, qint64, double, bool or QDateTime

    // Writes need the table in edit or insert state. Texts longer than the column are cut.
    void SetAsString(const QString& value);
    void SetAsInteger(qint64 value);
    void SetAsFloat(double value); // a date column takes a day number; 0 clears it
    void SetAsBoolean(bool value);
    void SetAsDateTime(const QDateTime& value);
    void SetValue(const QVariant& value);
    void Clear();

private:
    friend class TTabla;
    TCampoTabla(TTabla* tabla, const QString& nombre);

    // Takes the kind and size of the table's column of this name.
    void enlaza(const dbase::Field& columna);
    QString origen() const; // "CLIENTES.DBF: NOMBRE", for messages
    QVariant almacenado() const;
    // Runs a conversion of the shared field rules, naming the table and this column when it fails.
    template <typename Conversion>
    auto convirtiendo(Conversion conversion) const -> decltype(conversion());

    TTabla* tabla_;
    TFieldDef def_;
};
