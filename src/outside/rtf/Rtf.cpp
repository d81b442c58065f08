/*
 * Converts between RTF bytes and DocumentoRico paragraphs of formatted runs. EscribeRtf writes a
 * Windows-1252 header, then for each paragraph its runs, each formatted run in its own group,
 * followed by \par. LeeRtf refuses input over kMaximoBytesRtf and hands the rest to LectorRtf.
 * LectorRtf scans byte by byte and keeps a stack of Estado copies, so each group's formatting and
 * skip flag end with the group; text with equal formatting is merged into one run as it arrives.
 */
#include "outside/rtf/Rtf.h"

#include <QHash>
#include <QStringDecoder>

#include <array>
#include <cctype>

namespace {

// Cap on group nesting: deeper input is rejected rather than letting the state stack grow without
// limit.
constexpr int kMaximaProfundidad = 256;

// The Windows-1252 bytes 0x80-0xFF by the character each stands for.
const QHash<char16_t, char>& bytesAnsi()
{
    // Built once. Every byte from 0x80 to 0xFF that decodes to exactly one character is recorded;
    // bytes that fail to decode, or that give more than one character, are left out.
    static const QHash<char16_t, char> tabla = [] {
        QHash<char16_t, char> t;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            QStringDecoder ansi("windows-1252");
            const QString caracter = ansi.decode(QByteArray(1, char(byte)));
            if (!ansi.hasError() && caracter.size() == 1)
                t.insert(caracter.at(0).unicode(), char(byte));
        }
        return t;
    }();
    return tabla;
}

QString caracterAnsi(unsigned char byte)
{
    // Bytes below 0x80 are taken as the character with that value, and so is a byte that fails to
    // decode.
    if (byte < 0x80)
        return QString(QChar(byte));
    QStringDecoder ansi("windows-1252");
    const QString caracter = ansi.decode(QByteArray(1, char(byte)));
    return ansi.hasError() ? QString(QChar(byte)) : caracter;
}

QByteArray hex(unsigned char byte)
{
    return QByteArray("\\'") + QByteArray::number(byte, 16).rightJustified(2, '0');
}

void escribeTexto(QByteArray& rtf, const QString& texto)
{
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            rtf += '\\';
            rtf += char(u);
        } else if (u == u'\t')
            rtf += "\\tab ";
        else if (u < 0x20)
            rtf += hex(static_cast<unsigned char>(u));
        else if (u < 0x80)
            rtf += char(u);
        else if (const auto byte = bytesAnsi().constFind(u); byte != bytesAnsi().cend())
            rtf += hex(static_cast<unsigned char>(*byte));
        else // RTF numbers are signed 16-bit; "?" is what a reader without Unicode shows
            rtf += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
}

QByteArray formato(const TramoRico& tramo)
{
    QByteArray control;
    if (tramo.negrita)
        control += "\\b";
    if (tramo.cursiva)
        control += "\\i";
    if (tramo.subrayado)
        control += "\\ul";
    // The size is written only when it is positive, so 0 means no size was set; medioPuntos 24
    // gives \fs24.
    if (tramo.medioPuntos > 0)
        control += "\\fs" + QByteArray::number(tramo.medioPuntos);
    return control;
}

// ---- Reading ----

struct Estado {
    TramoRico formato;
    bool omitir = false;  // inside a destination whose text is not the document's
    int saltoUnicode = 1; // characters after \uN that stand in for it
};

// Destinations whose content is never document text.
bool esDestinoOmitido(const QByteArray& palabra)
{
    static const std::array<const char*, 16> destinos{
        "fonttbl", "colortbl", "stylesheet", "info",   "pict",      "header",    "footer",    "headerl",
        "headerr", "footerl",  "footerr",    "object", "listtable", "generator", "themedata", "xmlnstbl"};
    for (const char* destino : destinos)
        if (palabra == destino)
            return true;
    return false;
}

// Characters named by control words.
std::optional<QString> caracterDe(const QByteArray& palabra)
{
    static const QHash<QByteArray, QString> caracteres{
        {"tab", QStringLiteral("\t")},         {"emdash", QString(QChar(0x2014))},
        {"endash", QString(QChar(0x2013))},    {"lquote", QString(QChar(0x2018))},
        {"rquote", QString(QChar(0x2019))},    {"ldblquote", QString(QChar(0x201C))},
        {"rdblquote", QString(QChar(0x201D))}, {"bullet", QString(QChar(0x2022))},
        {"line", QStringLiteral("\n")},
    };
    const auto hallado = caracteres.constFind(palabra);
    if (hallado == caracteres.cend())
        return std::nullopt;
    return *hallado;
}

class LectorRtf {
public:
    explicit LectorRtf(const QByteArray& rtf) : rtf_(rtf) {}

    std::optional<DocumentoRico> lee(QString* motivo)
    {
        // Only the leading "{\rtf" is checked; the version number that follows is then read as an
        // ordinary control word with no effect.
        if (!rtf_.startsWith("{\\rtf"))
            return falla(motivo, QStringLiteral("no es un texto RTF"));
        pila_.append(Estado{});
        while (pos_ < rtf_.size()) {
            const char c = rtf_[pos_++];
            if (c == '{') {
                if (pila_.size() >= kMaximaProfundidad)
                    return falla(motivo, QStringLiteral("los grupos se anidan demasiado"));
                // A new group starts as a copy of the enclosing state, so the \b in {\b bold}
                // stops at its closing brace.
                pila_.append(pila_.last());
                // Marks the next token as the group's first; only there does \* or a destination
                // word turn on omitir.
                inicioGrupo_ = true;
                continue;
            }
            if (c == '}') {
                if (pila_.size() > 1)
                    pila_.removeLast();
            } else if (c == '\\') {
                controlDe();
            } else if (c != '\r' && c != '\n') {
                texto(caracterAnsi(static_cast<unsigned char>(c)));
            }
            inicioGrupo_ = false;
        }
        // The text after the last \par becomes the final paragraph, even when it is empty.
        documento_.append(parrafo_);
        // The paragraph after the last \par holds nothing when the file ends each paragraph with one.
        if (documento_.size() > 1 && documento_.last().tramos.isEmpty() && terminaEnPar_)
            documento_.removeLast();
        return documento_;
    }

private:
    std::optional<DocumentoRico> falla(QString* motivo, const QString& razon)
    {
        if (motivo)
            *motivo = razon;
        return std::nullopt;
    }

    Estado& estado() { return pila_.last(); }

    void texto(const QString& t)
    {
        // Text inside an omitted destination is dropped, and so is an empty string, so that
        // neither clears terminaEnPar_.
        if (estado().omitir || t.isEmpty())
            return;
        terminaEnPar_ = false;
        QList<TramoRico>& tramos = parrafo_.tramos;
        // When mismoFormato reports the same formatting, the text extends the last run: bold "ab"
        // followed by bold "c" gives one run "abc".
        if (!tramos.isEmpty() && tramos.last().mismoFormato(estado().formato)) {
            tramos.last().texto += t;
            return;
        }
        TramoRico tramo = estado().formato;
        tramo.texto = t;
        tramos.append(tramo);
    }

    void finParrafo()
    {
        if (estado().omitir)
            return;
        // The paragraph is kept even when it has no runs, so blank lines survive; lee removes only
        // a trailing empty one.
        documento_.append(parrafo_);
        parrafo_ = {};
        terminaEnPar_ = true;
    }

    void controlDe()
    {
        if (pos_ >= rtf_.size())
            return;
        const char c = rtf_[pos_];
        // A non-letter after the backslash is a control symbol of one character.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            simbolo(c);
            return;
        }
        QByteArray palabra;
        // Words are capped at 32 letters; any letters beyond that are then read as text.
        while (pos_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[pos_])) && palabra.size() < 32)
            palabra += rtf_[pos_++];
        std::optional<int> parametro;
        const qsizetype inicio = pos_;
        // A parameter is an optional minus sign followed by digits, at most 10 characters
        // including the sign: \fs-20 gives -20.
        if (pos_ < rtf_.size() && (rtf_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(rtf_[pos_]))))
            ++pos_;
        while (pos_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[pos_])) && pos_ - inicio < 10)
            ++pos_;
        if (pos_ > inicio)
            parametro = rtf_.mid(inicio, pos_ - inicio).toInt();
        if (pos_ < rtf_.size() && rtf_[pos_] == ' ')
            ++pos_;
        palabraDeControl(palabra, parametro);
    }

    void simbolo(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            texto(QString(QChar(c)));
            break;
        case '~':
            texto(QString(QChar(0x00A0)));
            break;
        case '_':
            texto(QString(QChar(0x2011)));
            break;
        case '\'':
            // \'hh reads two hex digits as a Windows-1252 byte. The two characters are consumed
            // even when they are not valid hex, and then no text results.
            if (pos_ + 2 <= rtf_.size()) {
                bool ok = false;
                const int byte = rtf_.mid(pos_, 2).toInt(&ok, 16);
                pos_ += 2;
                if (ok)
                    texto(caracterAnsi(static_cast<unsigned char>(byte)));
            }
            break;
        case '*':
            // \* only marks an ignorable destination when it is the first token of a group; the
            // whole group is then skipped.
            if (inicioGrupo_)
                estado().omitir = true;
            break;
        case '\r':
        case '\n':
            finParrafo();
            break;
        default: // \- optional hyphen and symbols of no meaning here
            break;
        }
    }

    void palabraDeControl(const QByteArray& palabra, std::optional<int> parametro)
    {
        TramoRico& f = estado().formato;
        // A control word with no parameter, or with a nonzero one, turns a toggle on: \b and \b1
        // set bold, and \b0 clears it.
        const bool activa = !parametro || *parametro != 0;
        if (palabra == "par")
            finParrafo();
        else if (palabra == "b")
            f.negrita = activa;
        else if (palabra == "i")
            f.cursiva = activa;
        else if (palabra == "ul")
            f.subrayado = activa;
        else if (palabra == "ulnone")
            f.subrayado = false;
        else if (palabra == "fs")
            f.medioPuntos = parametro ? qBound(0, *parametro, 3276) : 0;
        else if (palabra == "plain")
            f = {};
        else if (palabra == "uc")
            estado().saltoUnicode = parametro ? qBound(0, *parametro, 10) : 1;
        else if (palabra == "u" && parametro) {
            texto(QString(QChar(char16_t(*parametro < 0 ? *parametro + 65536 : *parametro))));
            saltaSustituto();
        } else if (const auto caracter = caracterDe(palabra))
            texto(*caracter);
        else if (inicioGrupo_ && esDestinoOmitido(palabra))
            estado().omitir = true;
        inicioGrupo_ = false;
    }

    // Skips the characters that stand in for a \uN for readers without Unicode.
    void saltaSustituto()
    {
        for (int n = estado().saltoUnicode; n > 0 && pos_ < rtf_.size(); --n) {
            if (rtf_[pos_] == '\\' && pos_ + 1 < rtf_.size() && rtf_[pos_ + 1] == '\'')
                pos_ += 4;
            else if (rtf_[pos_] == '{' || rtf_[pos_] == '}' || rtf_[pos_] == '\\')
                return;
            else
                ++pos_;
        }
    }

    // Held by reference, so the input must outlive the reader; LeeRtf uses the reader only within
    // a single call.
    const QByteArray& rtf_;
    qsizetype pos_ = 0;
    QList<Estado> pila_;
    bool inicioGrupo_ = false;
    // Set by a paragraph end and cleared by any text, so lee knows whether the input ended on
    // \par.
    bool terminaEnPar_ = false;
    ParrafoRico parrafo_;
    DocumentoRico documento_;
};

} // namespace

QByteArray EscribeRtf(const DocumentoRico& documento)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
                     "\\viewkind4\\pard\\f0 ";
    for (const ParrafoRico& parrafo : documento) {
        for (const TramoRico& tramo : parrafo.tramos) {
            const QByteArray control = formato(tramo);
            // Unformatted runs go out bare; formatted runs get their own group so that the
            // formatting ends at the closing brace.
            if (control.isEmpty()) {
                escribeTexto(rtf, tramo.texto);
                continue;
            }
            // The space ends the last control word, so text that starts with a letter or digit is
            // not read as part of that word or its parameter.
            rtf += '{' + control + ' ';
            escribeTexto(rtf, tramo.texto);
            rtf += '}';
        }
        rtf += "\\par\r\n";
    }
    rtf += "}\r\n";
    return rtf;
}

std::optional<DocumentoRico> LeeRtf(const QByteArray& rtf, QString* motivo)
{
    if (rtf.size() > kMaximoBytesRtf) {
        if (motivo)
            *motivo = QStringLiteral("el texto RTF pasa de %1 bytes").arg(kMaximoBytesRtf);
        return std::nullopt;
    }
    return LectorRtf(rtf).lee(motivo);
}
