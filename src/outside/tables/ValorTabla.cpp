#include "outside/tables/ValorTabla.h"

#include "outside/dataset/FieldValue.h"
#include "outside/text/Rnumcad.h"

TFieldDef definicionDeColumna(const dbase::Field& columna)
{
    TFieldDef def;
    def.Name = QString::fromStdString(columna.name);
    def.Size = columna.length;
    switch (columna.type) {
    case 'N':
    case 'F':
        def.DataType = columna.decimals == 0 ? TFieldType::ftLargeint : TFieldType::ftFloat;
        break;
    case 'I':
    case '+':
        def.DataType = TFieldType::ftInteger;
        break;
    case 'D':
        def.DataType = TFieldType::ftDate;
        break;
    case 'L':
        def.DataType = TFieldType::ftBoolean;
        break;
    default:
        def.DataType = TFieldType::ftString;
        break;
    }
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
    return {};
}

dbase::Value valorDeAlmacenado(TFieldType tipo, const QVariant& almacenado)
{
    if (almacenado.isNull())
        return std::monostate{};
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
