/*
 * Turns stored values into the program's text and parses typed text back. Each parser returns
 * nullopt for text it does not accept. Day numbers are split and joined through DescomponFecha and
 * ComponFecha.
 */
#include "outside/dataset/FieldText.h"

#include "outside/text/Rnumcad.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

QString formatFloat(double value)
{
    // Fifteen significant digits, then the separator is swapped: 1234.5 gives "1234,5". Very large
    // or very small values keep the exponent form.
    return QString::number(value, 'g', 15).replace('.', ',');
}

QString formatBoolean(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString formatDayNumber(double dayNumber, TFieldType type)
{
    const PartesFecha parts = DescomponFecha(dayNumber);
    const QString date = parts.fecha.toString(QStringLiteral("dd/MM/yyyy"));
    const QString time = QTime::fromMSecsSinceStartOfDay(parts.ms).toString(QStringLiteral("HH:mm:ss"));
    switch (type) {
    case TFieldType::ftDate:
        return date;
    case TFieldType::ftTime:
        return time;
    default:
        // Date-time fields land here: with no time of day they show the date alone.
        return parts.ms == 0 ? date : date + ' ' + time;
    }
}

std::optional<qint64> parseInteger(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> parseFloat(const QString& text)
{
    QString plain = text.trimmed();
    // Mixing separators is refused, so "1.234,5" fails, while "3,5" and "3.5" both give 3.5.
    if (plain.contains(',')) {
        if (plain.contains('.'))
            return std::nullopt;
        plain.replace(',', '.');
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    // Only a finite result counts as parsed.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<bool> parseBoolean(const QString& text)
{
    static const QStringList yes{"true", "t", "s", "si", "sí", "y", "yes", "1"};
    static const QStringList no{"false", "f", "n", "no", "0"};
    // The word is matched after trimming and lower-casing, so " SÍ " is yes; any other word,
    // including empty text, gives nullopt.
    const QString word = text.trimmed().toLower();
    if (yes.contains(word))
        return true;
    if (no.contains(word))
        return false;
    return std::nullopt;
}

std::optional<double> parseDayNumber(const QString& text)
{
    QDate date(1899, 12, 30);
    QTime time(0, 0);
    bool seenDate = false;
    bool seenTime = false;
    // A space-separated part is a date if it has "/" and a time if it has ":". A second date, a
    // second time or any other part fails.
    for (const QString& part : text.split(' ', Qt::SkipEmptyParts)) {
        if (part.contains('/') && !seenDate) {
            date = QDate::fromString(part, QStringLiteral("d/M/yyyy"));
            seenDate = true;
        } else if (part.contains(':') && !seenTime) {
            // Two colons read seconds as well; one colon reads hours and minutes. Single digits
            // are accepted.
            time = QTime::fromString(part, part.count(':') == 2 ? QStringLiteral("H:m:s") : QStringLiteral("H:m"));
            seenTime = true;
        } else {
            return std::nullopt;
        }
    }
    // Empty text fails, and so does an invalid date or time. A time given alone keeps the default
    // date, day zero.
    if (!(seenDate || seenTime) || !date.isValid() || !time.isValid())
        return std::nullopt;
    return ComponFecha(date, time.msecsSinceStartOfDay());
}
