#pragma once
// Conversions between what a column stores and what callers read or assign.
//
// Stored form by kind: texts QString, integers qint64, floats double, Booleans bool, the three
// date kinds the day number (double), binary QByteArray; a null value is an empty QVariant.
// Every routine throws DataSetError (reason only) when the value does not fit the kind.
#include "outside/dataset/FieldType.h"

#include <QByteArray>
#include <QDateTime>
#include <QVariant>

// `value` may be null, QString, bool, any integer, double, QDateTime, QDate or QByteArray.
QVariant toStored(const TFieldDef& def, const QVariant& value);

// The stored value as a caller sees it: dates as QDateTime, the rest as stored.
QVariant fromStored(TFieldType type, const QVariant& stored);

QString storedAsString(TFieldType type, const QVariant& stored);
qint64 storedAsInteger(TFieldType type, const QVariant& stored);
// The same as an int: a value beyond its range is an error, never cut down to fit.
int storedAsInt(TFieldType type, const QVariant& stored);
double storedAsFloat(TFieldType type, const QVariant& stored);
bool storedAsBoolean(TFieldType type, const QVariant& stored);
QDateTime storedAsDateTime(TFieldType type, const QVariant& stored);
QByteArray storedAsBytes(TFieldType type, const QVariant& stored);
