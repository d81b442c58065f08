/*
 * Converts values between the forms callers assign or read and the single stored form each column
 * kind keeps. toStored dispatches on the QVariant's runtime type to one of the from* helpers,
 * which turn the value into the column's kind or throw through refuse. Text reaching a non-text
 * kind goes through fromText and its parsers, and numbers reaching a text kind are turned into
 * their shown text first. The storedAs* readers go the other way, converting a stored value
 * directly or parsing text through parsedText, which throws through cannotRead. For a null stored
 * value they return an empty or zero result rather than an error.
 */
#include "outside/dataset/FieldValue.h"

#include "outside/dataset/DataSetError.h"
#include "outside/dataset/FieldText.h"
#include "outside/text/Rnumcad.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Throws the rejection for a value that does not fit `type`; `shown` is the value as the message
// quotes it.
[[noreturn]] void refuse(const QString& shown, TFieldType type)
{
    throw DataSetError(QStringLiteral("«%1» no vale como %2").arg(shown, fieldTypeName(type)));
}

// Throws when a stored value of kind `from` cannot be read in the form that `as` names.
[[noreturn]] void cannotRead(TFieldType from, const QString& as)
{
    throw DataSetError(QStringLiteral("un valor de tipo %1 no se puede leer como %2").arg(fieldTypeName(from), as));
}

// A text column read as another kind: `as` names that kind when the text does not parse.
template <typename Parser>
auto parsedText(TFieldType type, const QVariant& stored, Parser parse, TFieldType as)
{
    // Non-text kinds are never parsed and go straight to the error, as does text the parser
    // rejects.
    if (isTextKind(type)) {
        if (const auto value = parse(stored.toString()))
            return *value;
    }
    cannotRead(type, fieldTypeName(as));
}

// Only ftInteger is checked against 32 bits; other integer kinds keep the full 64-bit value, so
// 3000000000 is refused for ftInteger but stored for ftLargeint.
QVariant checkedInteger(const TFieldDef& def, qint64 value)
{
    if (def.DataType == TFieldType::ftInteger
        && (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max()))
        refuse(QString::number(value), def.DataType);
    return value;
}

// Delphi-style rounding (half to even), refused beyond the 64-bit range.
std::optional<qint64> roundedInteger(double value)
{
    const double rounded = std::nearbyint(value);
    // The bound lies inside the qint64 range, so the cast below cannot overflow; the negated form
    // also rejects NaN, because every comparison with NaN is false.
    if (!(rounded >= -9.2e18 && rounded <= 9.2e18))
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

// A date kind keeps only its own part of a day number; "no date" is null.
QVariant dayValue(TFieldType type, double dayNumber)
{
    // ftDate drops the fraction (45000.75 becomes 45000); ftTime keeps only the fraction as a
    // positive amount (-2.25 becomes 0.25) and returns before the null check, so midnight stays 0
    // rather than null; other kinds keep the whole number.
    switch (type) {
    case TFieldType::ftDate:
        dayNumber = std::trunc(dayNumber);
        break;
    case TFieldType::ftTime:
        return std::fabs(dayNumber - std::trunc(dayNumber));
    default:
        break;
    }
    // A day number of exactly zero, including a date truncated to zero, is stored as null.
    return dayNumber == 0 ? QVariant() : QVariant(dayNumber);
}

QVariant fromText(const TFieldDef& def, const QString& text)
{
    const TFieldType type = def.DataType;
    // Sized text is cut to def.Size characters when a size is set, so size 5 turns "abcdefg" into
    // "abcde"; a size of zero or less keeps the whole text.
    if (isSizedTextKind(type))
        return def.Size > 0 ? text.left(def.Size) : text;
    if (type == TFieldType::ftMemo)
        return text;
    if (type == TFieldType::ftBlob)
        return text.toUtf8();
    // For every remaining kind, blank text means null, before any parser sees it.
    if (text.trimmed().isEmpty())
        return {};
    if (isIntegerKind(type)) {
        if (const auto n = parseInteger(text))
            return checkedInteger(def, *n);
    } else if (type == TFieldType::ftFloat) {
        if (const auto d = parseFloat(text))
            return *d;
    } else if (type == TFieldType::ftBoolean) {
        if (const auto b = parseBoolean(text))
            return *b;
    } else if (const auto day = parseDayNumber(text)) {
        return dayValue(type, *day);
    }
    // Reached when the matching parser gives no value.
    refuse(text, type);
}

QVariant fromNumber(const TFieldDef& def, double value, const QString& shown)
{
    const TFieldType type = def.DataType;
    // Infinities and NaN are refused before any kind is considered.
    if (!std::isfinite(value))
        refuse(shown, type);
    // A text column gets the number's shown form rather than a new formatting of `value`, so the
    // caller decides how it looks.
    if (isTextKind(type))
        return fromText(def, shown);
    if (isIntegerKind(type)) {
        // Fractions are rounded, so 2.5 becomes 2 and 3.5 becomes 4 under the default rounding
        // mode, and the result is then range-checked like any integer.
        if (const auto n = roundedInteger(value))
            return checkedInteger(def, *n);
    } else if (type == TFieldType::ftFloat) {
        return value;
    } else if (isDateKind(type)) {
        return dayValue(type, value);
    }
    // Boolean and every other kind not listed above take no number.
    refuse(shown, type);
}

QVariant fromInteger(const TFieldDef& def, qint64 value)
{
    const TFieldType type = def.DataType;
    if (isIntegerKind(type))
        return checkedInteger(def, value);
    // Any non-zero integer is stored as true.
    if (type == TFieldType::ftBoolean)
        return value != 0;
    if (type == TFieldType::ftBlob)
        refuse(QString::number(value), type);
    // Remaining kinds go through the double path with the exact decimal text, so a text column
    // keeps every digit even where the double would lose some.
    return fromNumber(def, static_cast<double>(value), QString::number(value));
}

QVariant fromBoolean(const TFieldDef& def, bool value)
{
    if (def.DataType == TFieldType::ftBoolean)
        return value;
    // Integer columns store true as 1 and false as 0.
    if (isIntegerKind(def.DataType))
        return qint64(value ? 1 : 0);
    // The formatted word goes through fromText, so a sized column may cut it.
    if (isTextKind(def.DataType))
        return fromText(def, formatBoolean(value));
    // Float and date kinds take no Boolean.
    refuse(formatBoolean(value), def.DataType);
}

QVariant fromDateTime(const TFieldDef& def, const QDateTime& moment)
{
    // An invalid moment is stored as null rather than refused.
    if (!moment.isValid())
        return {};
    const double dayNumber = AFecha(moment);
    // A float column keeps the whole day number, date and time together, by being treated here as
    // ftDateTime.
    if (isDateKind(def.DataType) || def.DataType == TFieldType::ftFloat)
        return dayValue(def.DataType == TFieldType::ftFloat ? TFieldType::ftDateTime : def.DataType, dayNumber);
    if (isTextKind(def.DataType))
        return fromText(def, formatDayNumber(dayNumber, TFieldType::ftDateTime));
    refuse(formatDayNumber(dayNumber, TFieldType::ftDateTime), def.DataType);
}

QVariant fromBytes(const TFieldDef& def, const QByteArray& bytes)
{
    // Binary columns take the bytes unchanged; text columns decode them as UTF-8.
    if (def.DataType == TFieldType::ftBlob)
        return bytes;
    if (isTextKind(def.DataType))
        return fromText(def, QString::fromUtf8(bytes));
    refuse(QStringLiteral("%1 bytes").arg(bytes.size()), def.DataType);
}

} // namespace

// Write path entry: the converter is chosen by the value's runtime type, not by the column kind,
// and a null value of any type stores as null.
QVariant toStored(const TFieldDef& def, const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return fromText(def, value.toString());
    case QMetaType::Bool:
        return fromBoolean(def, value.toBool());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromNumber(def, value.toDouble(), formatFloat(value.toDouble()));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return fromInteger(def, value.toLongLong());
    case QMetaType::ULongLong:
        // Values above the qint64 maximum would wrap in toLongLong, so they are refused before
        // fromInteger.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            refuse(value.toString(), def.DataType);
        return fromInteger(def, value.toLongLong());
    case QMetaType::QDateTime:
        return fromDateTime(def, value.toDateTime());
    case QMetaType::QDate:
        // A bare date becomes the start of that day in local time before conversion.
        return fromDateTime(def, value.toDate().startOfDay());
    case QMetaType::QByteArray:
        return fromBytes(def, value.toByteArray());
    // Any other QVariant type is refused, quoting its string form.
    default:
        refuse(value.toString(), def.DataType);
    }
}

// Only date kinds change shape on the way out; every other stored value is returned as it is.
QVariant fromStored(TFieldType type, const QVariant& stored)
{
    if (isDateKind(type))
        return storedAsDateTime(type, stored);
    return stored;
}

QString storedAsString(TFieldType type, const QVariant& stored)
{
    if (stored.isNull())
        return {};
    // Each kind is formatted by its own routine; integers become plain decimal digits.
    if (isIntegerKind(type))
        return QString::number(stored.toLongLong());
    if (type == TFieldType::ftFloat)
        return formatFloat(stored.toDouble());
    if (type == TFieldType::ftBoolean)
        return formatBoolean(stored.toBool());
    if (isDateKind(type))
        return formatDayNumber(stored.toDouble(), type);
    // Binary bytes are read as UTF-8 for display.
    if (type == TFieldType::ftBlob)
        return QString::fromUtf8(stored.toByteArray());
    return stored.toString();
}

qint64 storedAsInteger(TFieldType type, const QVariant& stored)
{
    // Null reads as 0, not as an error.
    if (stored.isNull())
        return 0;
    if (isIntegerKind(type))
        return stored.toLongLong();
    if (type == TFieldType::ftBoolean)
        return stored.toBool() ? 1 : 0;
    // A date kind yields the whole day count with the time of day dropped.
    if (isDateKind(type))
        return static_cast<qint64>(std::trunc(stored.toDouble()));
    // Floats are rounded and refused beyond the 64-bit range, text must parse, and any other kind
    // leaves `value` empty and throws.
    std::optional<qint64> value;
    if (type == TFieldType::ftFloat)
        value = roundedInteger(stored.toDouble());
    else if (isTextKind(type))
        value = parseInteger(stored.toString());
    if (!value)
        cannotRead(type, fieldTypeName(TFieldType::ftLargeint));
    return *value;
}

int storedAsInt(TFieldType type, const QVariant& stored)
{
    const qint64 value = storedAsInteger(type, stored);
    // A stored 3000000000 passes storedAsInteger but throws here.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw DataSetError(QStringLiteral("%1 no cabe en un entero").arg(value));
    return static_cast<int>(value);
}

double storedAsFloat(TFieldType type, const QVariant& stored)
{
    if (stored.isNull())
        return 0;
    // Numbers and day numbers convert directly; only text kinds are parsed.
    if (isIntegerKind(type) || isDateKind(type) || type == TFieldType::ftFloat)
        return stored.toDouble();
    return parsedText(type, stored, parseFloat, TFieldType::ftFloat);
}

bool storedAsBoolean(TFieldType type, const QVariant& stored)
{
    if (stored.isNull())
        return false;
    if (type == TFieldType::ftBoolean)
        return stored.toBool();
    // Any non-zero integer reads as true.
    if (isIntegerKind(type))
        return stored.toLongLong() != 0;
    return parsedText(type, stored, parseBoolean, TFieldType::ftBoolean);
}

QDateTime storedAsDateTime(TFieldType type, const QVariant& stored)
{
    if (stored.isNull())
        return {};
    // Numeric kinds are handed to AQDateTime as day numbers without parsing.
    if (isIntegerKind(type) || isDateKind(type) || type == TFieldType::ftFloat)
        return AQDateTime(stored.toDouble());
    return AQDateTime(parsedText(type, stored, parseDayNumber, TFieldType::ftDateTime));
}

QByteArray storedAsBytes(TFieldType type, const QVariant& stored)
{
    // Binary returns the stored bytes; every other kind returns the UTF-8 of its string form, so
    // null reads as empty.
    if (type == TFieldType::ftBlob)
        return stored.toByteArray();
    return storedAsString(type, stored).toUtf8();
}
