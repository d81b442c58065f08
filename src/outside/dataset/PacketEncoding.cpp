/*
 * Turns raw packet file bytes into text for the XML parser and escapes values so they can be
 * written back as attributes. packetTextFromBytes rejects binary and blank input and picks the
 * encoding from a leading mark or from the XML declaration. It decodes the body after the
 * declaration with decodeBody, pads the declaration's place with spaces and then merges
 * surrogate-pair references. escapedAttribute walks a value one UTF-16 unit at a time, replacing
 * the characters that referenceFor knows and throwing on any unit XML cannot carry.
 */
#include "outside/dataset/PacketEncoding.h"

#include "outside/dataset/DataSetError.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five unassigned bytes keep their value.
const char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// One QChar per byte, so the text has as many characters as the input has bytes; bytes outside
// 0x80-0x9F become the character with the same value.
QString fromWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = byte >= 0x80 && byte < 0xA0 ? QChar(kWindows1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

QString fromStrictUtf8(const QByteArray& bytes)
{
    // Any invalid sequence in the buffer sets the error flag, which is checked once after the
    // whole buffer is decoded.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        throw DataSetError(QStringLiteral("declara UTF-8 pero sus bytes no son UTF-8 válido"));
    return text;
}

qsizetype declarationLength(const QByteArray& bytes)
{
    // Only a declaration at the very first byte counts; one without a closing "?>" is treated as
    // absent, with length 0.
    if (!bytes.startsWith("<?xml"))
        return 0;
    const qsizetype end = bytes.indexOf("?>");
    // The length includes the two closing characters: for <?xml version="1.0"?> indexOf gives 19,
    // so the length is 21.
    return end < 0 ? 0 : end + 2;
}

QString declaredEncoding(const QByteArray& declaration)
{
    // Either quote style works; a missing encoding attribute yields an empty name, which
    // decodeBody reads as Windows-1252.
    static const QRegularExpression encoding(QStringLiteral(R"(encoding\s*=\s*["']([^"']*)["'])"));
    return encoding.match(QString::fromLatin1(declaration)).captured(1);
}

QString decodeBody(const QByteArray& bytes, const QString& encoding)
{
    // Names match without regard to case, and an unknown name throws instead of falling back.
    const auto is = [&](const char* name) { return encoding.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (encoding.isEmpty() || is("windows-1252") || is("cp1252"))
        return fromWindows1252(bytes);
    if (is("utf-8") || is("utf8"))
        return fromStrictUtf8(bytes);
    if (is("iso-8859-1") || is("latin1"))
        return QString::fromLatin1(bytes);
    throw DataSetError(QStringLiteral("codificación «%1» no admitida").arg(encoding));
}

QString joinSurrogateReferences(const QString& text)
{
    // Only five-digit decimal references are tried, the range where surrogate code units lie.
    static const QRegularExpression pair(QStringLiteral("&#(\\d{5});&#(\\d{5});"));
    QString joined;
    qsizetype copied = 0;
    for (auto it = pair.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const uint high = m.captured(1).toUInt();
        const uint low = m.captured(2).toUInt();
        // A matched pair whose values are not a high surrogate followed by a low one is left
        // untouched.
        if (!QChar::isHighSurrogate(high) || !QChar::isLowSurrogate(low))
            continue;
        joined += QStringView(text).mid(copied, m.capturedStart() - copied);
        // "&#55357;&#56832;" becomes "&#128512;".
        joined += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(char16_t(high), char16_t(low)));
        copied = m.capturedEnd();
    }
    // When no pair was joined, the original text is returned without building a copy.
    return copied == 0 ? text : joined.append(QStringView(text).mid(copied));
}

const char* referenceFor(char16_t c)
{
    // Characters with no entry return nullptr and are written as they are; line breaks, tab and
    // backslash become numeric references.
    switch (c) {
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '&':
        return "&amp;";
    case '\'':
        return "&apos;";
    case '\r':
        return "&#013;";
    case '\n':
        return "&#010;";
    case '\t':
        return "&#009;";
    case '\\':
        return "&#092;";
    default:
        return nullptr;
    }
}

} // namespace

QString packetTextFromBytes(const QByteArray& bytes)
{
    // A fixed four-byte signature marks the binary format, and it is refused before any decoding.
    if (bytes.startsWith("\x96\x19\xE0\xBD"))
        throw DataSetError(QStringLiteral("es un paquete binario (.cds); solo se leen paquetes XML"));
    if (bytes.trimmed().isEmpty())
        throw DataSetError(QStringLiteral("está vacío"));
    // The three-byte UTF-8 mark overrides whatever the declaration says, and it is dropped before
    // the declaration is looked for.
    const bool utf8Mark = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArray body = utf8Mark ? bytes.mid(3) : bytes;
    const qsizetype length = declarationLength(body);
    const QString encoding = utf8Mark ? QStringLiteral("utf-8") : declaredEncoding(body.left(length));
    // One space per declaration byte; the body is decoded on its own, so the declaration with its
    // encoding attribute never reaches the parser.
    return QString(length, ' ') + joinSurrogateReferences(decodeBody(body.mid(length), encoding));
}

QString escapedAttribute(const QString& value, const QString& what)
{
    QString escaped;
    escaped.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // Works on UTF-16 code units, copying a valid surrogate pair as two units together.
        const char16_t c = value[i].unicode();
        if (const char* reference = referenceFor(c)) {
            escaped += QLatin1String(reference);
            continue;
        }
        const bool pairStart = QChar::isHighSurrogate(c) && i + 1 < value.size() && value[i + 1].isLowSurrogate();
        // Tab, CR and LF have already become references above, so a unit below 0x20 here is
        // another control character; lone surrogates and the two noncharacters are refused as
        // well.
        const bool unwritable = c < 0x20 || c == 0xFFFE || c == 0xFFFF || (QChar::isSurrogate(c) && !pairStart);
        if (unwritable)
            throw DataSetError(QStringLiteral("%1 contiene un carácter que XML no admite (U+%2)")
                                   .arg(what)
                                   .arg(uint(c), 4, 16, QChar('0')));
        escaped += value[i];
        // Skips the low half so it is not checked again as a lone surrogate.
        if (pairStart)
            escaped += value[++i];
    }
    return escaped;
}
