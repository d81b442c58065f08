/*
 * Maps column kinds to the type names used by XML data packets and converts stored values to and
 * from the attribute text those packets carry. fieldTypeOfPacket looks a packet's type and subtype
 * up in kReadTypes, while packetTypeOf gives the one name each kind is written with.
 * writePacketValue and readPacketValue switch on the kind: numbers go through C-locale text, dates
 * through the packetDate and packetTime layouts built on DescomponFecha and ComponFecha, binaries
 * through Base64, and text kinds pass through unchanged. Values read back come out in the stored
 * form of FieldValue.h, and malformed text throws through badValue.
 */
#include "outside/dataset/PacketValue.h"

#include "outside/dataset/DataSetError.h"
#include "outside/text/Rnumcad.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Pairs a packet type name with the kind that holds its values.
struct TypeName {
    const char* fieldType;
    TFieldType type;
};

// Every packet type this program reads, with the kind that holds it.
const TypeName kReadTypes[] = {
    {"string", TFieldType::ftString},     {"string.uni", TFieldType::ftWideString},
    {"i1", TFieldType::ftInteger},        {"ui1", TFieldType::ftInteger},
    {"i2", TFieldType::ftInteger},        {"ui2", TFieldType::ftInteger},
    {"i4", TFieldType::ftInteger},        {"ui4", TFieldType::ftLargeint},
    {"i8", TFieldType::ftLargeint},       {"ui8", TFieldType::ftLargeint},
    {"r4", TFieldType::ftFloat},          {"r8", TFieldType::ftFloat},
    {"r10", TFieldType::ftFloat},         {"fixed", TFieldType::ftFloat},
    {"fixedFMT", TFieldType::ftFloat},    {"boolean", TFieldType::ftBoolean},
    {"date", TFieldType::ftDate},         {"time", TFieldType::ftTime},
    {"dateTime", TFieldType::ftDateTime}, {"SQLdateTime", TFieldType::ftDateTime},
    {"bin.hex", TFieldType::ftBlob},
};

[[noreturn]] void badValue(const QString& text, TFieldType type)
{
    throw DataSetError(QStringLiteral("«%1» no es un valor de tipo %2").arg(text, fieldTypeName(type)));
}

QString packetDate(const QDate& date)
{
    // Eight digits with no separators, so 31 December 2021 gives "20211231".
    return QString::asprintf("%04d%02d%02d", date.year(), date.month(), date.day());
}

QString packetTime(int msecs)
{
    // Seconds and milliseconds share one five-digit field: 13:45:07.089 is 49507089 ms, written
    // "13:45:07089".
    const int minutes = msecs / 60'000;
    return QString::asprintf("%02d:%02d:%05d", minutes / 60, minutes % 60, msecs % 60'000);
}

QString packetDayNumber(TFieldType type, double dayNumber)
{
    // DescomponFecha splits the day number into parts.fecha, written as the date, and parts.ms,
    // written as the time of day.
    const PartesFecha parts = DescomponFecha(dayNumber);
    if (type == TFieldType::ftTime)
        return packetTime(parts.ms);
    // A date-time at exactly midnight is written as a bare date, which readPacketDayNumber reads
    // back with time 0.
    if (type == TFieldType::ftDate || parts.ms == 0)
        return packetDate(parts.fecha);
    return packetDate(parts.fecha) + 'T' + packetTime(parts.ms);
}

// The digits of a date, whatever separates them: "20211231" or "2021-12-31".
std::optional<QDate> readPacketDate(const QString& text)
{
    QString digits;
    // Every non-digit is dropped, so "2021-12-31" and "2021/12/31" both give "20211231"; any count
    // other than eight digits fails.
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    if (digits.size() != 8)
        return std::nullopt;
    const QDate date(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
    // Impossible dates such as "20210231" fail here.
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// "HH:MM:" and then seconds and milliseconds as five digits, shorter runs padded on the right.
std::optional<int> readPacketTime(const QString& text)
{
    const QStringList parts = text.split(':');
    // At most hours, minutes and the combined seconds field.
    if (parts.size() > 3)
        return std::nullopt;
    bool hourOk = false;
    bool minuteOk = true;
    bool restOk = true;
    const int hour = parts[0].toInt(&hourOk);
    const int minute = parts.size() > 1 ? parts[1].toInt(&minuteOk) : 0;
    // The third part keeps at most five characters, padded with zeros on the right, so "07"
    // becomes "07000", which is 7 seconds; a missing part counts as zero.
    const QString rest = parts.size() > 2 ? parts[2].left(5).leftJustified(5, '0') : QStringLiteral("0");
    const int secondsAndMsecs = rest.toInt(&restOk);
    // Each part must parse and stay in range, so hour 24 or a seconds field of 60000 fails.
    if (!hourOk || !minuteOk || !restOk || hour < 0 || hour > 23 || minute < 0 || minute > 59 || secondsAndMsecs < 0
        || secondsAndMsecs >= 60'000)
        return std::nullopt;
    return (hour * 60 + minute) * 60'000 + secondsAndMsecs;
}

std::optional<double> readPacketDayNumber(TFieldType type, const QString& text)
{
    if (type == TFieldType::ftTime) {
        const auto msecs = readPacketTime(text);
        // A time is stored as a fraction of a day: the milliseconds divided by kMsPorDia.
        return msecs ? std::optional<double>(double(*msecs) / kMsPorDia) : std::nullopt;
    }
    // A 'T' splits date from time; without one, the text is a date at midnight.
    const qsizetype t = text.indexOf('T');
    const auto date = readPacketDate(t < 0 ? text : text.left(t));
    const auto msecs = t < 0 ? std::optional<int>(0) : readPacketTime(text.mid(t + 1));
    if (!date || !msecs)
        return std::nullopt;
    // ftDate discards any time that was read.
    return ComponFecha(*date, type == TFieldType::ftDate ? 0 : *msecs);
}

QVariant readPacketNumber(TFieldType type, const QString& text)
{
    bool ok = false;
    if (type == TFieldType::ftFloat) {
        // The C locale fixes '.' as the decimal point whatever the user's settings; infinities and
        // NaN are refused.
        const double value = QLocale::c().toDouble(text.trimmed(), &ok);
        if (ok && std::isfinite(value))
            return value;
    } else {
        const qint64 value = text.trimmed().toLongLong(&ok);
        // ftLargeint accepts any qint64, while ftInteger must fit in 32 bits.
        const bool fits = type == TFieldType::ftLargeint
            || (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max());
        if (ok && fits)
            return value;
    }
    badValue(text, type);
}

} // namespace

PacketType packetTypeOf(TFieldType type)
{
    // Memo and blob share bin.hex and differ only by subtype; a kind not listed gets empty names.
    switch (type) {
    case TFieldType::ftString:
        return {"string", {}};
    case TFieldType::ftWideString:
        return {"string.uni", {}};
    case TFieldType::ftMemo:
        return {"bin.hex", "Text"};
    case TFieldType::ftInteger:
        return {"i4", {}};
    case TFieldType::ftLargeint:
        return {"i8", {}};
    case TFieldType::ftFloat:
        return {"r8", {}};
    case TFieldType::ftBoolean:
        return {"boolean", {}};
    case TFieldType::ftDate:
        return {"date", {}};
    case TFieldType::ftTime:
        return {"time", {}};
    case TFieldType::ftDateTime:
        return {"dateTime", {}};
    case TFieldType::ftBlob:
        return {"bin.hex", "Binary"};
    }
    return {};
}

TFieldType fieldTypeOfPacket(const QString& fieldType, const QString& subType)
{
    // The first table entry whose name matches decides; ui4 maps to ftLargeint because its values
    // can pass the signed 32-bit limit.
    for (const TypeName& known : kReadTypes) {
        if (fieldType.compare(QLatin1String(known.fieldType), Qt::CaseInsensitive) != 0)
            continue;
        // The subtype matters only for bin.hex, where Text or WideText makes a memo; for every
        // other name it is ignored.
        const bool memo =
            subType.compare("Text", Qt::CaseInsensitive) == 0 || subType.compare("WideText", Qt::CaseInsensitive) == 0;
        return known.type == TFieldType::ftBlob && memo ? TFieldType::ftMemo : known.type;
    }
    throw DataSetError(QStringLiteral("tipo de campo «%1» no admitido").arg(fieldType));
}

QString writePacketValue(TFieldType type, const QVariant& stored)
{
    switch (type) {
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        return QString::number(stored.toLongLong());
    case TFieldType::ftFloat:
        // The shortest text that reads back as the same double.
        return QString::number(stored.toDouble(), 'g', QLocale::FloatingPointShortest);
    case TFieldType::ftBoolean:
        return stored.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return packetDayNumber(type, stored.toDouble());
    case TFieldType::ftBlob:
        // Base64 uses only ASCII characters, so the Latin-1 conversion loses nothing.
        return QString::fromLatin1(stored.toByteArray().toBase64());
    case TFieldType::ftString: // an ANSI field: only what Windows-1252 holds
        return FormaWindows1252(stored.toString());
    // Wide strings, memos and any other kind go out as their plain text.
    default:
        return stored.toString();
    }
}

QVariant readPacketValue(TFieldType type, const QString& text)
{
    switch (type) {
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
        return readPacketNumber(type, text);
    case TFieldType::ftBoolean:
        // Only the first letter counts, in either case, so "True", "t" and "FALSE" all read;
        // anything else throws.
        if (text.startsWith('T', Qt::CaseInsensitive) || text.startsWith('F', Qt::CaseInsensitive))
            return text.startsWith('T', Qt::CaseInsensitive);
        badValue(text, type);
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        if (const auto dayNumber = readPacketDayNumber(type, text))
            return *dayNumber;
        badValue(text, type);
    case TFieldType::ftBlob: {
        QByteArray base64 = text.toLatin1();
        // Spaces, tabs and line breaks inside the Base64 are removed first; any other invalid
        // character aborts the decode.
        base64.removeIf([](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; });
        auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            badValue(text.left(40), type);
        return *decoded;
    }
    default:
        // Text kinds keep the attribute text unchanged.
        return text;
    }
}
