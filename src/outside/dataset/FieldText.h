#pragma once
// How field values read as text and how typed text becomes a value: numbers with "," as the
// decimal separator, dates as dd/mm/yyyy, times as hh:mm:ss.
#include "outside/dataset/FieldType.h"

#include <QString>

#include <optional>

QString formatFloat(double value);
QString formatBoolean(bool value);
// `type` is one of the date kinds: a date-time at midnight shows the date alone.
QString formatDayNumber(double dayNumber, TFieldType type);

std::optional<qint64> parseInteger(const QString& text);
// Either "," or "." is taken as the decimal separator; no thousands separators.
std::optional<double> parseFloat(const QString& text);
std::optional<bool> parseBoolean(const QString& text);
// "dd/mm/yyyy", "hh:mm[:ss]" or both separated by a space; a missing date is day 0.
std::optional<double> parseDayNumber(const QString& text);
