/*
 * Keeps a process-wide registry of the columns and index tags expected for each table file, and
 * rebuilds indexes and upgrades table layouts from it. An upgrade first recovers any interrupted
 * swap, then compares the open table with the registry. If they differ, it locks the table, copies
 * every row into a new table in the work folder, checks that copy, and swaps it in. The swap
 * copies the old files aside, renames the new index and then the new table into place, and finally
 * removes both folders. That order is exactly what recuperaInterrumpida relies on to tell a
 * half-finished swap apart.
 */
#include "outside/tables/EstructuraTabla.h"

#include "dbase/DbaseError.h"
#include "dbase/Table.h"
#include "outside/dataset/FieldValue.h"
#include "outside/tables/TablaError.h"
#include "outside/tables/UbicacionTabla.h"
#include "outside/tables/ValorTabla.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

#include <cstdio>
#include <map>

namespace {

// Guards the registry map, since registration and lookup may come from different threads.
QMutex mutexRegistro;
std::map<QString, EstructuraTabla>& registro()
{
    static std::map<QString, EstructuraTabla> estructuras;
    return estructuras;
}

QString claveDeFichero(const QString& fichero)
{
    // Trimmed, stripped of its folder and upper-cased, with ".DBF" added when there is no suffix:
    // " c:/datos/scncli " becomes "SCNCLI.DBF", while "clientes.dat" stays "CLIENTES.DAT".
    const QString nombre = QFileInfo(fichero.trimmed()).fileName().toUpper();
    return QFileInfo(nombre).suffix().isEmpty() ? nombre + QStringLiteral(".DBF") : nombre;
}

bool mismoNombre(const std::string& a, const std::string& b)
{
    // Case-insensitive, so "nombre" and "NOMBRE" name the same column or tag.
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

bool mismaDefinicion(const dbase::Field& a, const dbase::Field& b)
{
    // Only with the same name, type, length and decimals can a column's bytes be copied unchanged.
    return mismoNombre(a.name, b.name) && a.type == b.type && a.length == b.length && a.decimals == b.decimals;
}

template <typename T, typename Nombre>
const T* buscaPorNombre(const std::vector<T>& lista, const std::string& nombre, Nombre nombreDe)
{
    // The first match wins, so among names equal without regard to case, the earlier entry is the
    // one found.
    for (const T& elemento : lista) {
        if (mismoNombre(nombreDe(elemento), nombre))
            return &elemento;
    }
    return nullptr;
}

const dbase::Field* columnaLlamada(const std::vector<dbase::Field>& columnas, const std::string& nombre)
{
    return buscaPorNombre(columnas, nombre, [](const dbase::Field& f) { return f.name; });
}

// Where an upgrade keeps its files: the new table is built in `trabajo`, the old files are
// copied to `apartado` before the swap.
struct Rutas {
    // For "d/CLI.DBF" the work folder is "d/CLI.DBF.actualizando", the copy folder is
    // "d/CLI.DBF.anterior", and the new table is "d/CLI.DBF.actualizando/CLI.DBF".
    explicit Rutas(const QString& ruta)
            : tabla(ruta), indice(IndiceDeTabla(ruta)), trabajo(ruta + QStringLiteral(".actualizando")),
              apartado(ruta + QStringLiteral(".anterior"))
    {
    }
    QString nuevaTabla() const { return QDir(trabajo).filePath(QFileInfo(tabla).fileName()); }
    QString nuevoIndice() const { return IndiceDeTabla(nuevaTabla()); }
    QString indiceApartado() const { return QDir(apartado).filePath(QFileInfo(indice).fileName()); }

    QString tabla;
    QString indice;
    QString trabajo;
    QString apartado;
};

void renombra(const QString& desde, const QString& hasta)
{
    // QFile::rename refuses an existing target, while std::rename replaces it where the platform
    // allows.
    if (std::rename(QFile::encodeName(desde).constData(), QFile::encodeName(hasta).constData()) != 0)
        throw TablaError(hasta, QStringLiteral("no se ha podido poner en su sitio la tabla actualizada"));
}

void copiaApartado(const QString& desde, const QString& hasta)
{
    // A missing source, such as a table without an index, is skipped; only a failed copy throws.
    if (QFileInfo::exists(desde) && !QFile::copy(desde, hasta))
        throw TablaError(desde, QStringLiteral("no se ha podido guardar una copia antes de actualizar la tabla"));
}

// Finishes or undoes what an interrupted upgrade left. The swap renames the index first, then the
// table: a new table still in the work folder whose index has already moved means the index in
// place is the new one, and the old one comes back from its copy.
void recuperaInterrumpida(const Rutas& rutas)
{
    // Copy folder present, new table still in the work folder, new index gone: the index rename
    // happened but the table rename did not. The old index is restored from its copy, or removed
    // if the old table had none.
    if (QDir(rutas.apartado).exists() && QFileInfo::exists(rutas.nuevaTabla())
        && !QFileInfo::exists(rutas.nuevoIndice())) {
        if (QFileInfo::exists(rutas.indiceApartado()))
            renombra(rutas.indiceApartado(), rutas.indice);
        else
            QFile::remove(rutas.indice);
    }
    // In every other state the files in place form a matching pair, either both old or both new,
    // so both folders are simply discarded.
    QDir(rutas.trabajo).removeRecursively();
    QDir(rutas.apartado).removeRecursively();
}

// The registered columns and tags, then the old table's own that the registry does not name.
EstructuraTabla estructuraNueva(const dbase::Table& vieja, const EstructuraTabla& registrada)
{
    // Registered definitions win for same-named columns and tags. A registered NOMBRE C(40)
    // replaces an old NOMBRE C(30), while an old column unknown to the registry is appended after
    // the registered ones.
    EstructuraTabla nueva = registrada;
    for (const dbase::Field& columna : vieja.fields()) {
        if (!columnaLlamada(nueva.campos, columna.name))
            nueva.campos.push_back(columna);
    }
    for (const dbase::TagInfo& tag : vieja.tags()) {
        if (!buscaPorNombre(nueva.indices, tag.name, [](const dbase::TagSpec& t) { return t.name; }))
            nueva.indices.push_back({tag.name, tag.expression, tag.forExpression, tag.unique, tag.descending});
    }
    return nueva;
}

bool estaAlDia(const dbase::Table& tabla, const EstructuraTabla& registrada)
{
    // Only registered columns and tags are checked. Extra columns in the file do not make it out
    // of date, and a tag is judged by its name and expression alone.
    for (const dbase::Field& columna : registrada.campos) {
        const dbase::Field* actual = columnaLlamada(tabla.fields(), columna.name);
        if (!actual || !mismaDefinicion(*actual, columna))
            return false;
    }
    const std::vector<dbase::TagInfo> tags = tabla.tags();
    for (const dbase::TagSpec& spec : registrada.indices) {
        const dbase::TagInfo* actual = buscaPorNombre(tags, spec.name, [](const dbase::TagInfo& t) { return t.name; });
        if (!actual || !mismoNombre(actual->expression, spec.expression))
            return false;
    }
    return true;
}

// One row of the old table in the new layout: columns of the same definition keep their bytes,
// the others are converted by value as a field assignment would convert them.
dbase::Record filaNueva(const dbase::Record& vieja, const dbase::Table& nueva,
                        const std::shared_ptr<const dbase::RecordLayout>& disposicion)
{
    // Starts from a blank new record, so columns absent from the old table stay empty. Byte 0, the
    // dBase deletion flag, is carried over so deleted rows stay deleted.
    std::string bytes = nueva.newRecord().bytes();
    bytes[0] = vieja.bytes()[0];
    std::vector<std::pair<const dbase::Field*, const dbase::Field*>> aConvertir;
    for (const dbase::Field& destino : nueva.fields()) {
        const dbase::Field* origen = columnaLlamada(vieja.layout().fields, destino.name);
        if (origen && mismaDefinicion(*origen, destino))
            bytes.replace(destino.offset, destino.length, vieja.bytes(), origen->offset, origen->length);
        else if (origen)
            aConvertir.emplace_back(origen, &destino);
    }
    dbase::Record fila(disposicion, std::move(bytes), 0);
    for (const auto& [origen, destino] : aConvertir) {
        // Converted as a field read followed by a field write would convert it. An old N(5)
        // holding 42 that becomes a C(10) travels as the value 42, not as its bytes.
        const QVariant valor =
            fromStored(definicionDeColumna(*origen).DataType, almacenadoDeValor(vieja.value(origen->name)));
        fila.set(destino->name, valorParaColumna(*destino, valor));
    }
    return fila;
}

void construyeNueva(const dbase::Table& vieja, const EstructuraTabla& estructura, const Rutas& rutas)
{
    if (!QDir().mkpath(rutas.trabajo))
        throw TablaError(rutas.trabajo, QStringLiteral("no se ha podido crear la carpeta de trabajo"));
    dbase::Table nueva =
        dbase::Table::create(rutas.nuevaTabla().toStdString(), estructura.campos, estructura.indices, vieja.codePage());
    // One layout, taken from the created file, is shared by every new row.
    const auto disposicion = std::make_shared<const dbase::RecordLayout>(nueva.file().layout());
    vieja.forEach([&](const dbase::Record& fila) {
        try {
            // Any failure is reported with the old row's record number, so the row that did not
            // fit can be found.
            nueva.append(filaNueva(fila, nueva, disposicion));
        } catch (const std::exception& e) {
            throw TablaError(rutas.tabla,
                             QStringLiteral("el registro %1 no cabe en la nueva estructura: %2")
                                 .arg(fila.recordNumber())
                                 .arg(QString::fromUtf8(e.what())));
        }
        // Returning true lets forEach continue through every row.
        return true;
    });
    // The copy is accepted only if the new table reports no problems and has as many rows as the
    // old one, deleted rows included.
    const std::vector<std::string> problemas = nueva.check();
    if (!problemas.empty() || nueva.recordCount() != vieja.recordCount())
        throw TablaError(rutas.nuevaTabla(), QStringLiteral("la tabla actualizada no ha quedado completa"));
}

void sustituye(const Rutas& rutas)
{
    // Both old files are copied aside before any rename, so recovery can always bring the old
    // index back.
    if (!QDir().mkpath(rutas.apartado))
        throw TablaError(rutas.apartado, QStringLiteral("no se ha podido crear la carpeta de la copia"));
    copiaApartado(rutas.tabla, QDir(rutas.apartado).filePath(QFileInfo(rutas.tabla).fileName()));
    copiaApartado(rutas.indice, rutas.indiceApartado());
    // The index goes first and the table second, the order recuperaInterrumpida expects. A table
    // whose new version has no index file skips that rename.
    if (QFileInfo::exists(rutas.nuevoIndice()))
        renombra(rutas.nuevoIndice(), rutas.indice);
    renombra(rutas.nuevaTabla(), rutas.tabla);
    // The folders are removed only after both renames. A crash before this point leaves them for
    // recuperaInterrumpida to read.
    QDir(rutas.trabajo).removeRecursively();
    QDir(rutas.apartado).removeRecursively();
}

} // namespace

void RegistraEstructuraTabla(const QString& fichero, std::vector<dbase::Field> campos,
                             std::vector<dbase::TagSpec> indices)
{
    QMutexLocker cerrojo(&mutexRegistro);
    registro()[claveDeFichero(fichero)] = EstructuraTabla{std::move(campos), std::move(indices)};
}

std::optional<EstructuraTabla> EstructuraRegistrada(const QString& fichero)
{
    QMutexLocker cerrojo(&mutexRegistro);
    const auto it = registro().find(claveDeFichero(fichero));
    if (it == registro().end())
        return std::nullopt;
    // Returns a copy, so the caller uses it after the lock is released.
    return it->second;
}

QString ReconstruyeIndiceTabla(const QString& ruta)
{
    const std::string camino = ruta.toStdString();
    // A registered structure takes precedence over whatever tags the file's own index describes.
    if (const auto registrada = EstructuraRegistrada(QFileInfo(ruta).fileName())) {
        dbase::Table::rebuildIndex(camino, registrada->indices);
        return QStringLiteral("registered structure");
    }
    std::vector<dbase::TagSpec> etiquetas;
    {
        dbase::Table tabla = dbase::Table::open(camino);
        if (!tabla.hasIndex())
            throw dbase::DbaseError(camino, "the table has no index to rebuild and no registered structure");
        // An index with no problems is rebuilt in place from its own tags.
        if (tabla.indexProblems().empty()) {
            tabla.reindex(); // keeps what the other engine wrote in the tag headers
            return QStringLiteral("index");
        }
        // Read inside this scope so the table is closed before rebuildIndex rewrites files at the
        // same path.
        etiquetas = tabla.tagSpecs(); // a tag header the engine cannot use: only its description is read
    }
    dbase::Table::rebuildIndex(camino, etiquetas);
    return QStringLiteral("index");
}

bool ActualizaEstructuraTabla(const QString& ruta)
{
    const std::optional<EstructuraTabla> registrada = EstructuraRegistrada(QFileInfo(ruta).fileName());
    if (!registrada)
        return false;
    const Rutas rutas(ruta);
    // Recovery runs before the table is opened, so an interrupted swap is settled before its state
    // is compared.
    recuperaInterrumpida(rutas);
    dbase::Table vieja = dbase::Table::open(ruta.toStdString());
    if (estaAlDia(vieja, *registrada))
        return false;
    // No other station may add or change rows while they are being moved.
    const dbase::ByteRangeLock cerrojo = dbase::ByteRangeLock::acquire(
        vieja.file().fileDescriptor(), dbase::LockScheme::table(), dbase::ByteRangeLock::Kind::Exclusive,
        dbase::Table::Options{}.lockTimeout, vieja.path(), "the table");
    // On failure only the work folder is removed; the old table is untouched, and the lock is
    // released as cerrojo leaves scope.
    try {
        construyeNueva(vieja, estructuraNueva(vieja, *registrada), rutas);
    } catch (...) {
        QDir(rutas.trabajo).removeRecursively();
        throw;
    }
    // The swap runs while the lock is still held and the old table is still open; both are
    // released on return.
    sustituye(rutas);
    return true;
}
