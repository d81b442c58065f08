#pragma once
// The kinds of value a dataset column holds and the definition of a column.
#include <QString>

enum class TFieldType {
    ftString,     // text limited to Size characters (0: no limit), Windows-1252 in a data packet
    ftWideString, // the same, kept in full Unicode in a data packet
    ftMemo,       // text of any length
    ftInteger,    // 32-bit integer
    ftLargeint,   // 64-bit integer
    ftFloat,
    ftBoolean,
    ftDate,     // day number without fraction
    ftTime,     // day fraction only
    ftDateTime, // day number with fraction; 0 means no date
    ftBlob,     // bytes
};

struct TFieldDef {
    QString Name;
    TFieldType DataType = TFieldType::ftString;
    int Size = 0;
    bool Required = false;
};

// Spanish name of the kind, for messages ("entero", "fecha", ...).
QString fieldTypeName(TFieldType type);

inline bool isSizedTextKind(TFieldType t)
{
    return t == TFieldType::ftString || t == TFieldType::ftWideString;
}
inline bool isTextKind(TFieldType t)
{
    return isSizedTextKind(t) || t == TFieldType::ftMemo;
}
inline bool isIntegerKind(TFieldType t)
{
    return t == TFieldType::ftInteger || t == TFieldType::ftLargeint;
}
inline bool isDateKind(TFieldType t)
{
    return t == TFieldType::ftDate || t == TFieldType::ftTime || t == TFieldType::ftDateTime;
}
