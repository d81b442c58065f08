#pragma once
// The XML data packet: the file form of an in-memory dataset.
//
// We write the UTF-8 form on a single line, without change log, with null values left out. We read
// that form and the older one without encoding declaration, whose bytes are Windows-1252; rows left
// in a change log as originals or deletions are dropped, so what loads is the current data. The
// binary packet is recognised and refused.
#include "outside/dataset/FieldType.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

struct DataPacket {
    QList<TFieldDef> fields;
    QList<QList<QVariant>> rows; // one stored value per field, in field order (FieldValue.h)
};

// Both throw DataSetError with the reason only; the caller names the file.
DataPacket readDataPacket(const QByteArray& bytes);
QByteArray writeDataPacket(const DataPacket& packet);
