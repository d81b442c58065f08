#include "outside/config/FicheroIni.h"

#include "outside/privados/FicherosPrivados.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <QStringDecoder>
#include <optional>
#include <sys/stat.h>

ErrorIni::ErrorIni(const QString& fichero, const QString& motivo)
        : std::runtime_error((fichero + ": " + motivo).toStdString()), fichero_(fichero)
{
}

namespace {

// ---- Windows-1252 -------------------------------------------------------------------------------

// Code points of the bytes 0x80..0x9F; the five bytes Windows leaves undefined map to themselves.
constexpr char16_t kCp1252Altos[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString desdeCp1252(const QByteArray& bytes)
{
    QString texto(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        texto[i] = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252Altos[b - 0x80]) : QChar(b);
    }
    return texto;
}

std::optional<QByteArray> aCp1252(const QString& texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(static_cast<char>(u));
            continue;
        }
        const auto* fin = std::end(kCp1252Altos);
        const auto* encontrado = std::find(std::begin(kCp1252Altos), fin, u);
        if (encontrado == fin)
            return std::nullopt;
        bytes.append(static_cast<char>(0x80 + (encontrado - std::begin(kCp1252Altos))));
    }
    return bytes;
}

// ---- Encoding of a whole file -------------------------------------------------------------------

const QByteArray kBomUtf8("\xEF\xBB\xBF");

bool esUtf8(const QByteArray& bytes)
{
    QStringDecoder decodificador(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = decodificador(bytes);
    return !decodificador.hasError();
}

QString decodifica(const QByteArray& bytes, bool utf8)
{
    return utf8 ? QString::fromUtf8(bytes) : desdeCp1252(bytes);
}

// ---- One line -----------------------------------------------------------------------------------

struct LineaIni {
    enum Tipo { Otra, Seccion, Clave } tipo = Otra;
    QString nombre; // section or key, trimmed
    QString valor;  // keys only, trimmed and unquoted
};

QString sinComillas(const QString& valor)
{
    const bool envuelto =
        valor.size() >= 2 && (valor.front() == '"' || valor.front() == '\'') && valor.back() == valor.front();
    return envuelto ? valor.mid(1, valor.size() - 2) : valor;
}

LineaIni analizaLinea(const QString& linea)
{
    const QString texto = linea.trimmed();
    if (texto.isEmpty() || texto.startsWith(';'))
        return {};
    if (texto.startsWith('[')) {
        const qsizetype cierre = texto.indexOf(']');
        if (cierre < 0)
            return {};
        return {LineaIni::Seccion, texto.mid(1, cierre - 1).trimmed(), {}};
    }
    const qsizetype igual = texto.indexOf('=');
    if (igual <= 0)
        return {};
    return {LineaIni::Clave, texto.left(igual).trimmed(), sinComillas(texto.mid(igual + 1).trimmed())};
}

// Names compare as Windows compares them: without case.
QString nombreNormalizado(const QString& nombre)
{
    return nombre.toCaseFolded();
}

// The raw lines of a file, each with its own line end ("\n", "\r\n" or none for the last).
QList<QByteArray> trozosConFinDeLinea(const QByteArray& bytes)
{
    QList<QByteArray> trozos;
    qsizetype inicio = 0;
    while (inicio < bytes.size()) {
        qsizetype salto = bytes.indexOf('\n', inicio);
        const qsizetype fin = salto < 0 ? bytes.size() : salto + 1;
        trozos.append(bytes.mid(inicio, fin - inicio));
        inicio = fin;
    }
    return trozos;
}

QByteArray sinFinDeLinea(const QByteArray& trozo)
{
    qsizetype n = trozo.size();
    while (n > 0 && (trozo[n - 1] == '\n' || trozo[n - 1] == '\r'))
        --n;
    return trozo.left(n);
}

// ---- Parsed files, kept while the file does not change -------------------------------------------

using Seccion = QHash<QString, QString>;

struct IniLeido {
    QHash<QString, Seccion> secciones;
};

IniLeido analiza(const QByteArray& contenido)
{
    const QByteArray bytes = contenido.startsWith(kBomUtf8) ? contenido.mid(kBomUtf8.size()) : contenido;
    const bool utf8 = esUtf8(bytes);
    IniLeido ini;
    Seccion* actual = nullptr;
    for (const QByteArray& trozo : trozosConFinDeLinea(bytes)) {
        const LineaIni linea = analizaLinea(decodifica(sinFinDeLinea(trozo), utf8));
        if (linea.tipo == LineaIni::Seccion) {
            const QString nombre = nombreNormalizado(linea.nombre);
            // A repeated section is ignored as a whole, as Windows does.
            actual = ini.secciones.contains(nombre) ? nullptr : &ini.secciones[nombre];
        } else if (linea.tipo == LineaIni::Clave && actual) {
            const QString clave = nombreNormalizado(linea.nombre);
            if (!actual->contains(clave)) // the first one wins
                actual->insert(clave, linea.valor);
        }
    }
    return ini;
}

// What tells one state of a file from another without reading it. The inode catches a file
// replaced by rename within the same clock tick.
struct Huella {
    bool existe = false;
    qint64 tamano = 0;
    qint64 modificado = 0;
    quint64 inodo = 0;
    bool operator==(const Huella&) const = default;
};

Huella huellaDe(const QString& fichero)
{
    QFileInfo info(fichero);
    if (!info.isFile())
        return {};
    struct stat st {};
    const quint64 inodo = ::stat(QFile::encodeName(fichero).constData(), &st) == 0 ? st.st_ino : 0;
    return {true, info.size(), info.lastModified().toMSecsSinceEpoch(), inodo};
}

// A file changed again within the clock tick that stamped its last change keeps its size and time, so
// a state read that soon after a change is not trusted: it is read again until the file has rested
// longer than the coarsest timestamps of the folders settings live in (network shares: 2 s).
constexpr qint64 kReposoFiableMs = 2000;

struct EntradaCache {
    Huella huella;
    IniLeido ini;
    bool fiable(const Huella& actual) const
    {
        return huella == actual && QDateTime::currentMSecsSinceEpoch() - huella.modificado > kReposoFiableMs;
    }
};

QMutex& mutexCache()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, EntradaCache>& cache()
{
    static QHash<QString, EntradaCache> entradas;
    return entradas;
}

QString claveCache(const QString& fichero)
{
    return QFileInfo(fichero).absoluteFilePath();
}

// The file as read: a file that holds more than an INI file may reads as empty (its size is checked
// again on what is read, since the file may grow meanwhile).
IniLeido leeIni(const QString& fichero)
{
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    if (f.size() <= kTamanoMaximoIni) {
        const QByteArray bytes = f.read(kTamanoMaximoIni + 1);
        if (bytes.size() <= kTamanoMaximoIni)
            return analiza(bytes);
    }
    qWarning("%s: ocupa más de %lld bytes y no es un fichero INI; no se lee",
             qPrintable(QDir::toNativeSeparators(fichero)), kTamanoMaximoIni);
    return {};
}

// The section asked for, parsed again only when the file changed.
std::optional<Seccion> seccionLeida(const QString& fichero, const QString& seccion)
{
    const QString ruta = claveCache(fichero);
    QMutexLocker bloqueo(&mutexCache());
    const Huella huella = huellaDe(ruta);
    if (!huella.existe) {
        cache().remove(ruta);
        return std::nullopt;
    }
    auto it = cache().find(ruta);
    if (it == cache().end() || !it->fiable(huella))
        it = cache().insert(ruta, {huella, leeIni(ruta)});
    const auto sec = it->ini.secciones.constFind(nombreNormalizado(seccion.trimmed()));
    if (sec == it->ini.secciones.constEnd())
        return std::nullopt;
    return *sec;
}

// ---- Writing ------------------------------------------------------------------------------------

void compruebaEscribible(const QString& fichero, const QString& seccion, const QString& clave, const QString& valor)
{
    auto tieneSalto = [](const QString& s) { return s.contains('\n') || s.contains('\r'); };
    if (tieneSalto(seccion) || tieneSalto(clave) || tieneSalto(valor))
        throw ErrorIni(fichero, QStringLiteral("un nombre o un valor contiene un salto de línea"));
    if (seccion.trimmed().isEmpty() || seccion.contains(']'))
        throw ErrorIni(fichero, QStringLiteral("nombre de sección no válido: «%1»").arg(seccion));
    const QString c = clave.trimmed();
    if (c.isEmpty() || c.contains('=') || c.startsWith('[') || c.startsWith(';'))
        throw ErrorIni(fichero, QStringLiteral("nombre de clave no válido: «%1»").arg(clave));
}

// The file's text with one key set. Works on raw lines so that nothing else changes.
class EdicionIni {
public:
    explicit EdicionIni(const QByteArray& contenido)
    {
        bom_ = contenido.startsWith(kBomUtf8);
        QByteArray bytes = bom_ ? contenido.mid(kBomUtf8.size()) : contenido;
        utf8_ = esUtf8(bytes);
        trozos_ = trozosConFinDeLinea(bytes);
    }

    QByteArray conClave(const QString& seccion, const QString& clave, const QString& valor)
    {
        if (!utf8_ && !aCp1252(seccion + clave + valor))
            pasaAUtf8(); // the new text has characters Windows-1252 cannot hold
        const QByteArray fin = finDeLinea();
        const Posicion pos = busca(seccion, clave);
        if (pos.lineaClave >= 0) {
            QByteArray& trozo = trozos_[pos.lineaClave];
            const QByteArray terminador = trozo.mid(sinFinDeLinea(trozo).size());
            trozo = trozo.left(trozo.indexOf('=') + 1) + codifica(valor) + terminador;
        } else if (pos.insertarEn >= 0) {
            terminaLinea(pos.insertarEn - 1, fin);
            trozos_.insert(pos.insertarEn, codifica(clave + '=' + valor) + fin);
        } else {
            terminaLinea(trozos_.size() - 1, fin);
            trozos_.append(codifica('[' + seccion + ']') + fin);
            trozos_.append(codifica(clave + '=' + valor) + fin);
        }
        return (bom_ ? kBomUtf8 : QByteArray()) + trozos_.join();
    }

private:
    struct Posicion {
        qsizetype lineaClave = -1; // the key's line in its section
        qsizetype insertarEn = -1; // after the last non-blank line of the section
    };

    Posicion busca(const QString& seccion, const QString& clave) const
    {
        const QString buscada = nombreNormalizado(seccion.trimmed());
        const QString claveBuscada = nombreNormalizado(clave.trimmed());
        Posicion pos;
        bool dentro = false;
        for (qsizetype i = 0; i < trozos_.size(); ++i) {
            const QString texto = decodifica(sinFinDeLinea(trozos_[i]), utf8_);
            const LineaIni linea = analizaLinea(texto);
            if (linea.tipo == LineaIni::Seccion) {
                if (dentro)
                    break; // only the first section of that name counts
                dentro = nombreNormalizado(linea.nombre) == buscada;
                if (dentro)
                    pos.insertarEn = i + 1;
            } else if (dentro && linea.tipo == LineaIni::Clave && nombreNormalizado(linea.nombre) == claveBuscada) {
                pos.lineaClave = i;
                break;
            } else if (dentro && !texto.trimmed().isEmpty()) {
                pos.insertarEn = i + 1;
            }
        }
        return pos;
    }

    QByteArray finDeLinea() const
    {
        for (const QByteArray& trozo : trozos_)
            if (trozo.endsWith('\n'))
                return trozo.endsWith("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
        return QByteArray("\r\n");
    }

    void terminaLinea(qsizetype i, const QByteArray& fin)
    {
        if (i >= 0 && !trozos_[i].endsWith('\n'))
            trozos_[i] += fin;
    }

    void pasaAUtf8()
    {
        for (QByteArray& trozo : trozos_)
            trozo = desdeCp1252(trozo).toUtf8();
        utf8_ = true;
    }

    QByteArray codifica(const QString& texto) const { return utf8_ ? texto.toUtf8() : *aCp1252(texto); }

    bool bom_ = false;
    bool utf8_ = true;
    QList<QByteArray> trozos_;
};

// The file as it is now; a file that exists but cannot be read is an error, never an empty file.
QByteArray contenidoActual(const QString& fichero)
{
    QFile f(fichero);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorIni(fichero, QStringLiteral("no se pudo leer: %1").arg(f.errorString()));
    QByteArray bytes = f.read(kTamanoMaximoIni + 1);
    if (bytes.size() > kTamanoMaximoIni)
        throw ErrorIni(fichero, QStringLiteral("ocupa más de %1 bytes y no es un fichero INI").arg(kTamanoMaximoIni));
    return bytes;
}

void guarda(const QString& fichero, const QByteArray& contenido)
{
    // Settings may hold passwords: the file is the user's alone, whatever an older copy allowed.
    QSaveFile salida(fichero);
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !salida.setPermissions(PERMISOS_PRIVADOS)
        || salida.write(contenido) != contenido.size() || !salida.commit())
        throw ErrorIni(fichero, QStringLiteral("no se pudo escribir: %1").arg(salida.errorString()));
}

} // namespace

QString LeeIni(const QString& fichero, const QString& seccion, const QString& clave, const QString& porDefecto)
{
    const std::optional<Seccion> sec = seccionLeida(fichero, seccion);
    if (!sec)
        return porDefecto;
    const auto it = sec->constFind(nombreNormalizado(clave.trimmed()));
    return it == sec->constEnd() ? porDefecto : *it;
}

bool ExisteSeccionIni(const QString& fichero, const QString& seccion)
{
    return seccionLeida(fichero, seccion).has_value();
}

void EscribeIni(const QString& fichero, const QString& seccion, const QString& clave, const QString& valor)
{
    compruebaEscribible(fichero, seccion, clave, valor);
    const QString ruta = claveCache(fichero);
    if (!CreaCarpetaPrivada(QFileInfo(ruta).absolutePath()))
        throw ErrorIni(fichero, QStringLiteral("no se pudo crear su carpeta"));
    QLockFile bloqueo(ruta + QStringLiteral(".lock"));
    if (!bloqueo.tryLock(10000))
        throw ErrorIni(fichero, QStringLiteral("otro programa lo tiene bloqueado para escribir"));
    EdicionIni edicion(contenidoActual(ruta));
    guarda(ruta, edicion.conClave(seccion.trimmed(), clave.trimmed(), valor.trimmed()));
}
