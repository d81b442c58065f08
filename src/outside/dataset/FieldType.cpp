/*
 * Gives each field kind its Spanish name for use in messages.
 */
#include "outside/dataset/FieldType.h"

QString fieldTypeName(TFieldType type)
{
    switch (type) {
    case TFieldType::ftString:
        return QStringLiteral("texto");
    case TFieldType::ftWideString:
        return QStringLiteral("texto Unicode");
    case TFieldType::ftMemo:
        return QStringLiteral("memo");
    case TFieldType::ftInteger:
        return QStringLiteral("entero");
    case TFieldType::ftLargeint:
        return QStringLiteral("entero largo");
    case TFieldType::ftFloat:
        return QStringLiteral("número");
    case TFieldType::ftBoolean:
        return QStringLiteral("lógico");
    case TFieldType::ftDate:
        return QStringLiteral("fecha");
    case TFieldType::ftTime:
        return QStringLiteral("hora");
    case TFieldType::ftDateTime:
        return QStringLiteral("fecha y hora");
    case TFieldType::ftBlob:
        return QStringLiteral("binario");
    }
    // Reached only for a value outside the enumerators, which gets an empty name.
    return {};
}
