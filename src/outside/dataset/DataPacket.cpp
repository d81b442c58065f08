/*
 * Reads and writes the XML data packet. readDataPacket decodes the bytes to text and hands it to
 * PacketReader. PacketReader walks DATAPACKET, takes the column definitions from METADATA/FIELDS
 * and then turns each current ROW into one value per field. writeDataPacket builds the same
 * structure as one string. In it, rowAttributeNames picks one XML attribute per field, and both
 * the FIELD definitions and the rows use that name. Every failure becomes a DataSetError that
 * carries only the reason, so the caller can add the file.
 */
#include "outside/dataset/DataPacket.h"

#include "outside/dataset/DataSetError.h"
#include "outside/dataset/PacketEncoding.h"
#include "outside/dataset/PacketValue.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace {

// Row states that mark a row as history of the change log rather than current data.
constexpr int kOriginalRow = 1;
constexpr int kDeletedRow = 2;

// A packet's WIDTH counts bytes: two for each character of a Unicode text.
int bytesPerCharacter(TFieldType type)
{
    return type == TFieldType::ftWideString ? 2 : 1;
}

// One reader serves one packet: packet_ gathers fields and rows, attrNames_ keeps each field's row
// attribute in field order, and names_ holds the upper-cased field names for the duplicate check.
class PacketReader {
public:
    explicit PacketReader(const QString& text) : xml_(text) {}

    DataPacket read()
    {
        // The malformed check runs before the root check, so a broken file reports its XML error
        // with line and column rather than "not a packet".
        const bool rootFound = xml_.readNextStartElement();
        checkWellFormed();
        if (!rootFound || xml_.name() != u"DATAPACKET")
            fail(QStringLiteral("no es un paquete de datos (falta el elemento DATAPACKET)"));
        bool metadataSeen = false;
        // Children of DATAPACKET come in any order, except that ROWDATA needs the field list from
        // METADATA already read; other elements, such as PARAMS, are skipped.
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"METADATA") {
                readMetadata();
                metadataSeen = true;
            } else if (xml_.name() == u"ROWDATA" && metadataSeen) {
                readRows();
            } else if (xml_.name() == u"ROWDATA") {
                fail(QStringLiteral("ROWDATA antes de METADATA"));
            } else {
                xml_.skipCurrentElement();
            }
        }
        // Reading on to the end catches malformed content after the DATAPACKET element, where the
        // loop above stops.
        while (!xml_.atEnd())
            xml_.readNext();
        checkWellFormed();
        // A packet without METADATA fails even when well formed; a missing ROWDATA is allowed and
        // gives no rows.
        if (!metadataSeen)
            fail(QStringLiteral("falta METADATA con la definición de los campos"));
        return std::move(packet_);
    }

private:
    [[noreturn]] void fail(const QString& reason) { throw DataSetError(reason); }

    void checkWellFormed()
    {
        if (xml_.hasError())
            fail(QStringLiteral("XML mal formado (línea %1, columna %2): %3")
                     .arg(xml_.lineNumber())
                     .arg(xml_.columnNumber())
                     .arg(xml_.errorString()));
    }

    void readMetadata()
    {
        while (xml_.readNextStartElement()) {
            if (xml_.name() != u"FIELDS") {
                xml_.skipCurrentElement();
                continue;
            }
            while (xml_.readNextStartElement()) {
                if (xml_.name() == u"FIELD")
                    readField();
                // readField only reads attributes, so this skip (also for non-FIELD children)
                // moves past the element's end before the next sibling is read.
                xml_.skipCurrentElement();
            }
        }
        checkWellFormed();
    }

    void readField()
    {
        const QXmlStreamAttributes attributes = xml_.attributes();
        const QString attrName = attributes.value("attrname").toString();
        if (attrName.isEmpty())
            fail(QStringLiteral("hay un FIELD sin attrname"));
        TFieldDef def;
        // fieldname is present only when the row attribute differs from the field name; without it
        // the field is named by attrname.
        def.Name = attributes.hasAttribute("fieldname") ? attributes.value("fieldname").toString() : attrName;
        // Names compare upper-cased, so "Nombre" after "NOMBRE" fails as a duplicate.
        if (names_.contains(def.Name.toUpper()))
            fail(QStringLiteral("el campo «%1» está repetido").arg(def.Name));
        try {
            def.DataType =
                fieldTypeOfPacket(attributes.value("fieldtype").toString(), attributes.value("SUBTYPE").toString());
        } catch (const DataSetError& error) {
            // The type error comes back with the field name put in front, still without an origin.
            fail(QStringLiteral("campo «%1»: %2").arg(def.Name, error.reason()));
        }
        if (isSizedTextKind(def.DataType) && attributes.hasAttribute("WIDTH")) {
            bool ok = false;
            // Integer division: a Unicode text with WIDTH 40 gets Size 20. A missing WIDTH leaves
            // Size 0, no limit.
            def.Size = attributes.value("WIDTH").toInt(&ok) / bytesPerCharacter(def.DataType);
            if (!ok || def.Size < 0)
                fail(QStringLiteral("campo «%1»: WIDTH no válido").arg(def.Name));
        }
        def.Required = attributes.value("required") == u"true";
        // Inserted only after every check has passed, so fields, attrNames_ and names_ stay
        // aligned index by index.
        names_.insert(def.Name.toUpper());
        attrNames_.append(attrName);
        packet_.fields.append(def);
    }

    void readRows()
    {
        int rowNumber = 0;
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"ROW") {
                // Counted before readRow, so skipped change-log rows still count and messages
                // number rows by their place among the ROW elements.
                ++rowNumber;
                readRow(rowNumber);
            }
            xml_.skipCurrentElement();
        }
        checkWellFormed();
    }

    void readRow(int rowNumber)
    {
        const QXmlStreamAttributes attributes = xml_.attributes();
        // A missing RowState reads as 0 and keeps the row; a row with bit 1 or 2 set, such as
        // RowState 3, is dropped.
        if (attributes.value("RowState").toInt() & (kOriginalRow | kDeletedRow))
            return;
        QList<QVariant> row;
        row.reserve(packet_.fields.size());
        for (qsizetype i = 0; i < packet_.fields.size(); ++i) {
            const TFieldDef& def = packet_.fields[i];
            // An absent attribute means null, the counterpart of rowElement leaving nulls out.
            if (!attributes.hasAttribute(attrNames_[i])) {
                row.append(QVariant());
                continue;
            }
            try {
                row.append(readPacketValue(def.DataType, attributes.value(attrNames_[i]).toString()));
            } catch (const DataSetError& error) {
                fail(QStringLiteral("fila %1, campo «%2»: %3").arg(rowNumber).arg(def.Name, error.reason()));
            }
        }
        packet_.rows.append(row);
    }

    QXmlStreamReader xml_;
    DataPacket packet_;
    QStringList attrNames_;
    QSet<QString> names_;
};

bool isXmlName(const QString& name)
{
    // The name starts with a letter or underscore, followed by letters, digits, underscore, dot or
    // hyphen; a colon is not allowed.
    static const QRegularExpression xmlName(QStringLiteral(R"(^[\p{L}_][\p{L}\p{N}_.\-]*$)"));
    return xmlName.match(name).hasMatch();
}

// The attribute that carries each field in the rows: its own name when XML allows it.
QStringList rowAttributeNames(const QList<TFieldDef>& fields)
{
    QStringList names;
    for (const TFieldDef& def : fields)
        names.append(isXmlName(def.Name) && def.Name != u"RowState" ? def.Name : QString());
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Each unusable name takes the first FIELDn, counting from its own position plus one, that
        // no other name uses in any case. Example: fields NOMBRE, 2X and FIELD2 give NOMBRE,
        // FIELD3 and FIELD2, because FIELD2 is taken.
        for (int n = int(i) + 1; names[i].isEmpty(); ++n) {
            const QString candidate = QStringLiteral("FIELD%1").arg(n);
            if (!names.contains(candidate, Qt::CaseInsensitive))
                names[i] = candidate;
        }
    }
    return names;
}

QString attribute(const QString& name, const QString& value, const QString& what)
{
    // The leading space lets the attributes be appended straight after the element name.
    return QStringLiteral(" %1=\"%2\"").arg(name, escapedAttribute(value, what));
}

QString fieldElement(const TFieldDef& def, const QString& attrName)
{
    const QString what = QStringLiteral("el nombre del campo «%1»").arg(def.Name);
    const PacketType type = packetTypeOf(def.DataType);
    QString element = QStringLiteral("<FIELD") + attribute("attrname", attrName, what);
    // This mirrors readField, which falls back to attrname when fieldname is absent.
    if (attrName != def.Name)
        element += attribute("fieldname", def.Name, what);
    element += attribute("fieldtype", type.fieldType, what);
    if (def.Required)
        element += QStringLiteral(" required=\"true\"");
    if (!type.subType.isEmpty())
        element += attribute("SUBTYPE", type.subType, what);
    // Size 0 means no limit and writes no WIDTH; a Unicode text of Size 20 writes WIDTH 40.
    if (isSizedTextKind(def.DataType) && def.Size > 0)
        element += QStringLiteral(" WIDTH=\"%1\"").arg(def.Size * bytesPerCharacter(def.DataType));
    return element + QStringLiteral("/>");
}

QString rowElement(const DataPacket& packet, qsizetype rowIndex, const QStringList& attrNames)
{
    QString element = QStringLiteral("<ROW");
    const QList<QVariant>& row = packet.rows[rowIndex];
    for (qsizetype i = 0; i < packet.fields.size(); ++i) {
        // Null values are left out; the reader turns a missing attribute back into null.
        if (row[i].isNull())
            continue;
        const TFieldDef& def = packet.fields[i];
        const QString what = QStringLiteral("la fila %1, campo «%2»,").arg(rowIndex + 1).arg(def.Name);
        element += attribute(attrNames[i], writePacketValue(def.DataType, row[i]), what);
    }
    return element + QStringLiteral("/>");
}

} // namespace

DataPacket readDataPacket(const QByteArray& bytes)
{
    // packetTextFromBytes produces the text first, so PacketReader only sees decoded XML.
    return PacketReader(packetTextFromBytes(bytes)).read();
}

QByteArray writeDataPacket(const DataPacket& packet)
{
    // Computed once, so each FIELD's attrname and the ROW attributes agree.
    const QStringList attrNames = rowAttributeNames(packet.fields);
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>  "
                                 "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    for (qsizetype i = 0; i < packet.fields.size(); ++i)
        xml += fieldElement(packet.fields[i], attrNames[i]);
    xml += QStringLiteral("</FIELDS><PARAMS/></METADATA><ROWDATA>");
    for (qsizetype i = 0; i < packet.rows.size(); ++i)
        xml += rowElement(packet, i, attrNames);
    xml += QStringLiteral("</ROWDATA></DATAPACKET>");
    return xml.toUtf8();
}
