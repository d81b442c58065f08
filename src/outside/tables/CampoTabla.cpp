/*
 * Implements a table column's accessors on top of its table's dbase records. Reads take the stored
 * value from the record by column name and pass it through the shared dataset conversion functions
 * with this column's type. Writes convert the given value to its stored form and set it on the
 * record the table is editing. A DataSetError raised by those conversions is rethrown as a
 * TablaError naming the table and the column. The type and size come from enlaza, so they hold
 * only once the table has been opened.
 */
#include "outside/tables/CampoTabla.h"

#include "outside/dataset/DataSetError.h"
#include "outside/dataset/FieldValue.h"
#include "outside/tables/Tabla.h"
#include "outside/tables/TablaError.h"
#include "outside/tables/ValorTabla.h"

TCampoTabla::TCampoTabla(TTabla* tabla, const QString& nombre) : tabla_(tabla)
{
    // Until enlaza runs, only the name is set and the type and size keep their defaults.
    def_.Name = nombre;
}

void TCampoTabla::enlaza(const dbase::Field& columna)
{
    def_ = definicionDeColumna(columna);
}

QString TCampoTabla::origen() const
{
    return tabla_->origen() + QStringLiteral(": ") + def_.Name;
}

template <typename Conversion>
auto TCampoTabla::convirtiendo(Conversion conversion) const -> decltype(conversion())
{
    try {
        // Only DataSetError is translated; any other exception passes through unchanged.
        return conversion();
    } catch (const DataSetError& e) {
        throw TablaError(origen(), e.reason());
    }
}

QVariant TCampoTabla::almacenado() const
{
    const dbase::Record* registro = tabla_->registroLeido();
    // With no record to read, the value is a null QVariant, which each accessor then converts as
    // null.
    return registro ? almacenadoDeValor(registro->value(def_.Name.toStdString())) : QVariant();
}

bool TCampoTabla::IsNull() const
{
    return almacenado().isNull();
}

QString TCampoTabla::AsString() const
{
    return convirtiendo([&] { return storedAsString(def_.DataType, almacenado()); });
}

int TCampoTabla::AsInteger() const
{
    return convirtiendo([&] { return storedAsInt(def_.DataType, almacenado()); });
}

qint64 TCampoTabla::AsLargeInt() const
{
    return convirtiendo([&] { return storedAsInteger(def_.DataType, almacenado()); });
}

double TCampoTabla::AsFloat() const
{
    return convirtiendo([&] { return storedAsFloat(def_.DataType, almacenado()); });
}

bool TCampoTabla::AsBoolean() const
{
    return convirtiendo([&] { return storedAsBoolean(def_.DataType, almacenado()); });
}

QDateTime TCampoTabla::AsDateTime() const
{
    return convirtiendo([&] { return storedAsDateTime(def_.DataType, almacenado()); });
}

QVariant TCampoTabla::Value() const
{
    // Unlike the As accessors, this call is not wrapped in convirtiendo, so an error from
    // fromStored is not renamed after the table and column.
    return fromStored(def_.DataType, almacenado());
}

void TCampoTabla::SetValue(const QVariant& value)
{
    // The edited record is fetched before converting, and the converted value is then stored under
    // the column's name in the column's own stored form.
    dbase::Record& registro = tabla_->registroEditado();
    const QVariant nuevo = convirtiendo([&] { return toStored(def_, value); });
    registro.set(def_.Name.toStdString(), valorDeAlmacenado(def_.DataType, nuevo));
}

void TCampoTabla::SetAsString(const QString& value)
{
    SetValue(value);
}
void TCampoTabla::SetAsInteger(qint64 value)
{
    // Every setter funnels into SetValue, so the column's type decides the conversion, not the
    // argument's C++ type.
    SetValue(value);
}
void TCampoTabla::SetAsFloat(double value)
{
    SetValue(value);
}
void TCampoTabla::SetAsBoolean(bool value)
{
    SetValue(value);
}
void TCampoTabla::SetAsDateTime(const QDateTime& value)
{
    SetValue(value);
}
void TCampoTabla::Clear()
{
    // A null QVariant passed through toStored is how the column is emptied.
    SetValue(QVariant());
}
