/*
 * A TField holds no value of its own. Reads ask the owning dataset for the value at index_ in the
 * current or edited record and convert it from the stored form. Writes convert the value to the
 * stored form for def_ and then hand it to the dataset. When a conversion fails without an origin,
 * converting adds the "dataset.field" name to the error.
 */
#include "outside/dataset/DataSetField.h"

#include "outside/dataset/ClientDataSet.h"
#include "outside/dataset/DataSetError.h"
#include "outside/dataset/FieldValue.h"

TField::TField(TClientDataSet* dataSet, int index, TFieldDef def)
        : dataSet_(dataSet), index_(index), def_(std::move(def))
{
}

template <typename Conversion>
auto TField::converting(Conversion conversion) const -> decltype(conversion())
{
    try {
        return conversion();
    } catch (const DataSetError& error) {
        // The reason is kept and the origin is replaced, so the message reads e.g.
        // "CDSCliente.NOMBRE: " plus the reason.
        throw DataSetError(origin(), error.reason());
    }
}

QString TField::origin() const
{
    return dataSet_->displayName() + '.' + def_.Name;
}

QVariant TField::stored() const
{
    return dataSet_->fieldValue(index_);
}

void TField::assign(const QVariant& value)
{
    // The conversion runs first, so a value that fails to convert throws before the dataset's
    // record is touched.
    dataSet_->setFieldValue(index_, converting([&] { return toStored(def_, value); }));
}

bool TField::IsNull() const
{
    return stored().isNull();
}

QString TField::AsString() const
{
    return storedAsString(def_.DataType, stored());
}

int TField::AsInteger() const
{
    return converting([&] { return storedAsInt(def_.DataType, stored()); });
}

qint64 TField::AsLargeInt() const
{
    return converting([&] { return storedAsInteger(def_.DataType, stored()); });
}

double TField::AsFloat() const
{
    return converting([&] { return storedAsFloat(def_.DataType, stored()); });
}

bool TField::AsBoolean() const
{
    return converting([&] { return storedAsBoolean(def_.DataType, stored()); });
}

QDateTime TField::AsDateTime() const
{
    return converting([&] { return storedAsDateTime(def_.DataType, stored()); });
}

QByteArray TField::AsBytes() const
{
    return storedAsBytes(def_.DataType, stored());
}

QVariant TField::Value() const
{
    return fromStored(def_.DataType, stored());
}

void TField::SetAsString(const QString& value)
{
    assign(value);
}
void TField::SetAsInteger(qint64 value)
{
    assign(value);
}
void TField::SetAsFloat(double value)
{
    assign(value);
}
void TField::SetAsBoolean(bool value)
{
    assign(value);
}
void TField::SetAsDateTime(const QDateTime& value)
{
    assign(value);
}
void TField::SetAsBytes(const QByteArray& value)
{
    assign(value);
}
void TField::SetValue(const QVariant& value)
{
    assign(value);
}
void TField::Clear()
{
    // A null QVariant goes through the same conversion as every other write.
    assign(QVariant());
}
