/*
 * Converts both ways between dBase column values and the stored QVariants of the dataset field
 * rules, choosing the field kind from the column's type letter and decimals. valorParaColumna
 * chains definicionDeColumna, toStored and valorDeAlmacenado, so a caller's value goes through the
 * same checks as an assignment to a field.
 */
#include "outside/tables/ValorTabla.h"

#include "outside/dataset/FieldValue.h"
#include "outside/text/Rnumcad.h"

TFieldType TipoDeColumna(char tipo, int decimales, TFieldType enteros)
{
    switch (tipo) {
    case 'N':
    case 'F':
        return decimales == 0 ? enteros : TFieldType::ftFloat;
    case 'I':
    case '+':
        return TFieldType::ftInteger;
    case 'D':
        return TFieldType::ftDate;
    case 'L':
        return TFieldType::ftBoolean;
    default:
        return TFieldType::ftString;
    }
}

TFieldDef definicionDeColumna(const dbase::Field& columna)
{
    TFieldDef def;
    def.Name = QString::fromStdString(columna.name);
    def.Size = columna.length;
    // No width is passed, so N and F columns without decimals become ftLargeint.
    def.DataType = TipoDeColumna(columna.type, columna.decimals);
    return def;
}

QVariant almacenadoDeValor(const dbase::Value& valor)
{
    if (const auto* texto = std::get_if<std::string>(&valor))
        return QString::fromStdString(*texto);
    if (const auto* numero = std::get_if<double>(&valor))
        return *numero;
    if (const auto* entero = std::get_if<std::int64_t>(&valor))
        return qint64(*entero);
    if (const auto* fecha = std::get_if<dbase::Date>(&valor))
        return ComponFecha(QDate(fecha->year, fecha->month, fecha->day), 0);
    if (const auto* logico = std::get_if<bool>(&valor))
        return *logico;
    // Any alternative not matched above, such as the blank column, becomes a null QVariant.
    return {};
}

dbase::Value valorDeAlmacenado(TFieldType tipo, const QVariant& almacenado)
{
    if (almacenado.isNull())
        return std::monostate{};
    // The kinds are tested in order: text, integer, Boolean, date. Whatever remains is taken as a
    // real.
    if (isTextKind(tipo))
        return almacenado.toString().toStdString();
    if (isIntegerKind(tipo))
        return std::int64_t(almacenado.toLongLong());
    if (tipo == TFieldType::ftBoolean)
        return almacenado.toBool();
    if (isDateKind(tipo)) {
        const QDate dia = DescomponFecha(almacenado.toDouble()).fecha;
        return dbase::Date{dia.year(), dia.month(), dia.day()};
    }
    return almacenado.toDouble();
}

dbase::Value valorParaColumna(const dbase::Field& columna, const QVariant& valor)
{
    const TFieldDef def = definicionDeColumna(columna);
    return valorDeAlmacenado(def.DataType, toStored(def, valor));
}
