#pragma once
// Column types and values as an XML data packet writes them (fieldtype names, YYYYMMDD dates,
// HH:MM:SSmmm times, Base64 binaries, TRUE/FALSE). Failures throw DataSetError (reason only).
#include "outside/dataset/FieldType.h"

#include <QString>
#include <QVariant>

struct PacketType {
    QString fieldType;
    QString subType; // empty when the FIELD carries none
};

PacketType packetTypeOf(TFieldType type);
// Type names are matched without regard to case, as the packets' own reader does.
TFieldType fieldTypeOfPacket(const QString& fieldType, const QString& subType);

// `stored` is a non-null value in the stored form of FieldValue.h.
QString writePacketValue(TFieldType type, const QVariant& stored);
QVariant readPacketValue(TFieldType type, const QString& text);
