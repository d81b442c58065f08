/*
 * TTabla is a dataset over one dBase table. Open finds the file from the alias and table name,
 * opens it (offering an index repair), can lock it exclusively, binds the field objects to
 * columns, checks the filter and builds a RecorridoTabla for the selected index. The position is a
 * copy of the current record (actual_) plus bof_/eof_, and every move first settles a pending edit
 * through asientaEdicion. Edits work on a separate copy (edicion_), which Post writes column by
 * column or appends, optionally with a counter. A record is visible when it is not deleted and,
 * while filtered, passes the filter; that predicate goes into every walk.
 */
#include "outside/tables/Tabla.h"

#include "outside/dataset/DataSetError.h"
#include "outside/messages/Rmensaje.h"
#include "outside/tables/EstructuraTabla.h"
#include "outside/tables/RecorridoTabla.h"
#include "outside/tables/TablaError.h"
#include "outside/tables/UbicacionTabla.h"
#include "outside/tables/ValorTabla.h"

#include "dbase/DbaseError.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <functional>

namespace {

// A text longer than its column (trailing blanks aside) cannot equal what the column holds.
// The index file is what the engine could not use (missing, damaged), not the table.
bool esDelIndice(const dbase::DbaseError& error)
{
    // An error belongs to the index when the file it names has the "mdx" extension, in any case.
    return QFileInfo(QString::fromStdString(error.file())).suffix().compare(QLatin1String("mdx"), Qt::CaseInsensitive)
        == 0;
}

// A rebuild takes seconds on a large table: the user sees why the program waits.
void reparaIndice(const QString& ruta, const std::function<void()>& reparacion)
{
    // The notice is a local, so it lives for the whole rebuild.
    const AvisoEspera aviso(QStringLiteral("Reparando el índice de %1…").arg(QFileInfo(ruta).fileName()));
    reparacion();
}

bool cabeEnColumna(const dbase::Field& columna, const QVariant& valor)
{
    // Only character columns searched with a string are checked. For example, in a column of
    // length 5, "GARCIA " trims to 6 characters and does not fit, so an exact FindKey answers
    // false without searching.
    if (columna.type != 'C' || valor.typeId() != QMetaType::QString)
        return true;
    QString texto = valor.toString();
    while (texto.endsWith(u' '))
        texto.chop(1);
    return texto.size() <= columna.length;
}

} // namespace

TTabla::TTabla(QString name) : name_(std::move(name)) {}

TTabla::~TTabla() = default;

QString TTabla::origen() const
{
    const QString fichero = FileName();
    if (fichero.isEmpty())
        return name_;
    // Names the path when open (the table name when closed), with the component name in brackets
    // when there is one.
    return name_.isEmpty() ? fichero : QStringLiteral("%1 (%2)").arg(fichero, name_);
}

void TTabla::falla(const QString& reason) const
{
    throw TablaError(origen(), reason);
}

QString TTabla::FileName() const
{
    return Active() ? ruta_ : tableName_;
}

void TTabla::compruebaAbierta() const
{
    if (!Active())
        falla(QStringLiteral("la tabla no está abierta"));
}

void TTabla::compruebaCerrada(const char* propiedad) const
{
    // Shared by the property setters, which all refuse changes while the table is open.
    if (Active())
        falla(QStringLiteral("%1 no se puede cambiar con la tabla abierta").arg(QLatin1String(propiedad)));
}

void TTabla::SetDatabaseName(const QString& name)
{
    compruebaCerrada("DatabaseName");
    databaseName_ = name;
}

void TTabla::SetTableName(const QString& name)
{
    compruebaCerrada("TableName");
    tableName_ = name;
}

void TTabla::SetExclusive(bool exclusive)
{
    compruebaCerrada("Exclusive");
    exclusive_ = exclusive;
}

void TTabla::SetLockTimeout(std::chrono::milliseconds timeout)
{
    compruebaCerrada("LockTimeout");
    opciones_.lockTimeout = timeout;
}

// ---- opening ----

QString TTabla::rutaDelFichero() const
{
    if (tableName_.trimmed().isEmpty())
        falla(QStringLiteral("no se ha indicado el nombre de la tabla"));
    return FicheroEnCarpeta(CarpetaDeBaseDeDatos(databaseName_), tableName_);
}

void TTabla::Open()
{
    // Opening an open table does nothing.
    if (Active())
        return;
    const QString ruta = rutaDelFichero();
    if (!QFileInfo(ruta).isFile())
        throw TablaError(ruta, QStringLiteral("la tabla no existe"));
    auto tabla = abreTabla(ruta);
    // The lock is taken while the table is still local: if acquiring it throws, nothing has been
    // assigned and the table stays closed.
    if (exclusive_)
        exclusiva_ = dbase::ByteRangeLock::acquire(tabla->file().fileDescriptor(), dbase::LockScheme::table(),
                                                   dbase::ByteRangeLock::Kind::Exclusive, opciones_.lockTimeout,
                                                   tabla->path(), "the table");
    ruta_ = ruta;
    tabla_ = std::move(tabla);
    // From here tabla_ is set, so a failure in binding the fields, checking the filter or building
    // the walk closes everything again before the error goes on.
    try {
        enlazaCampos();
        filtro_.compruebaColumnas(tabla_->file().layout(), origen());
        preparaRecorrido();
        state_ = TDataSetState::dsBrowse;
        First();
    } catch (...) {
        Close();
        throw;
    }
}

bool TTabla::ofreceReparacion(const QString& ruta, const QString& motivo) const
{
    return Mensaje_SiNo(QStringLiteral("El índice de la tabla %1 necesita una reparación. ¿Desea repararlo ahora?")
                            .arg(QFileInfo(ruta).fileName()),
                        motivo, QStringLiteral("Reparar el índice"));
}

std::unique_ptr<dbase::Table> TTabla::abreTabla(const QString& ruta) const
{
    const auto abre = [&] {
        return std::make_unique<dbase::Table>(
            dbase::Table::open(ruta.toStdString(), dbase::Table::Access::ReadWrite, opciones_));
    };
    std::unique_ptr<dbase::Table> tabla;
    std::exception_ptr fallo;
    QString motivo;
    try {
        // There are three outcomes. A clean open returns at once, a non-index error propagates
        // unchanged, and an index error or listed index problem asks the user.
        tabla = abre();
        if (tabla->indexProblems().empty())
            return tabla;
        motivo = QString::fromStdString(tabla->indexProblems().front());
    } catch (const dbase::DbaseError& error) {
        if (!esDelIndice(error))
            throw;
        fallo = std::current_exception();
        motivo = QString::fromUtf8(error.what());
    }
    if (!ofreceReparacion(ruta, motivo)) {
        // When the repair is refused, an open that threw rethrows its original error.
        if (fallo)
            std::rethrow_exception(fallo);
        return tabla; // readable; the engine refuses changes naming the tag
    }
    // The table is released before the rebuild so it holds none of the files being rebuilt, then
    // it is opened again. A second failure propagates.
    tabla.reset();
    reparaIndice(ruta, [&] { ReconstruyeIndiceTabla(ruta); });
    return abre();
}

void TTabla::Close()
{
    // Close is also the clean-up path of a failed Open, so it resets every part of the state,
    // whatever was set.
    exclusiva_.release();
    recorrido_.reset();
    tabla_.reset();
    ruta_.clear();
    state_ = TDataSetState::dsInactive;
    actual_.reset();
    edicion_.reset();
    contador_.reset();
    bof_ = eof_ = true;
}

void TTabla::SetActive(bool active)
{
    active ? Open() : Close();
}

// Every field object must name a column of the table; Fields(i) follows the table's columns,
// whatever order the fields were declared in.
void TTabla::enlazaCampos()
{
    const dbase::RecordLayout& columnas = tabla_->file().layout();
    // Every declared field must exist in the table before any is reordered.
    for (const auto& campo : campos_) {
        if (!columnas.fieldIndex(campo->FieldName().toStdString()))
            falla(QStringLiteral("la tabla no tiene la columna %1").arg(campo->FieldName()));
    }
    std::vector<std::unique_ptr<TCampoTabla>> ordenados;
    for (const dbase::Field& columna : columnas.fields) {
        const QString nombre = QString::fromStdString(columna.name);
        const auto existente = std::ranges::find_if(campos_, [&](const auto& campo) {
            // Checks for null because fields already moved into `ordenados` leave empty pointers
            // behind in campos_.
            return campo && campo->FieldName().compare(nombre, Qt::CaseInsensitive) == 0;
        });
        // Columns with no declared field get a new field object, so after Open there is one field
        // per column, in column order.
        ordenados.push_back(existente != campos_.end() ? std::move(*existente)
                                                       : std::unique_ptr<TCampoTabla>(new TCampoTabla(this, nombre)));
        ordenados.back()->enlaza(columna);
    }
    campos_ = std::move(ordenados);
}

void TTabla::preparaRecorrido()
{
    recorrido_ = RecorridoTabla::crea(*tabla_, indexName_, origen());
}

// ---- fields ----

TCampoTabla* TTabla::AddField(const QString& name)
{
    compruebaCerrada("AddField");
    // Names are matched trimmed and case-insensitively, and stored upper-case, so the same column
    // is never added twice.
    if (TCampoTabla* existente = FindField(name))
        return existente;
    campos_.push_back(std::unique_ptr<TCampoTabla>(new TCampoTabla(this, name.trimmed().toUpper())));
    return campos_.back().get();
}

TCampoTabla* TTabla::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        falla(QStringLiteral("no hay campo número %1").arg(index));
    return campos_[std::size_t(index)].get();
}

TCampoTabla* TTabla::FindField(const QString& name) const
{
    for (const auto& campo : campos_) {
        if (campo->FieldName().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return campo.get();
    }
    return nullptr;
}

TCampoTabla* TTabla::FieldByName(const QString& name) const
{
    if (TCampoTabla* campo = FindField(name))
        return campo;
    falla(QStringLiteral("la tabla no tiene la columna %1").arg(name));
}

const dbase::Record* TTabla::registroLeido() const
{
    compruebaAbierta();
    // Reads come from the edit copy while editing, so fields show unsaved changes. The answer is
    // null when there is no current record.
    if (edicion_)
        return &*edicion_;
    return actual_ ? &*actual_ : nullptr;
}

dbase::Record& TTabla::registroEditado()
{
    if (!edicion_)
        falla(QStringLiteral("para cambiar un campo hay que editar o añadir un registro"));
    // Any request for the writable record marks the edit as modified, so asientaEdicion will post
    // it rather than drop it.
    modificado_ = true;
    return *edicion_;
}

// ---- moving ----

bool TTabla::visible(const dbase::Record& registro) const
{
    return !registro.deleted() && (!filtered_ || filtro_.cumple(registro));
}

// Makes `registro` current; without one, the position stays on the current record (when there is
// one) at the end it ran into.
void TTabla::situa(std::optional<dbase::Record> registro, bool haciaAdelante)
{
    // For example, Next on the last visible record finds nothing: actual_ stays and eof_ becomes
    // true. With no current record at all, both ends are set.
    if (registro) {
        actual_ = std::move(registro);
        bof_ = eof_ = false;
        return;
    }
    if (!actual_) {
        bof_ = eof_ = true;
        return;
    }
    (haciaAdelante ? eof_ : bof_) = true;
}

void TTabla::First()
{
    asientaEdicion();
    // The current record is cleared first so an empty result sets both bof_ and eof_. Then bof_ is
    // forced, because the first record is the start.
    actual_.reset();
    situa(recorrido_->primero([this](const dbase::Record& r) { return visible(r); }), false);
    bof_ = true;
}

void TTabla::Last()
{
    asientaEdicion();
    actual_.reset();
    situa(recorrido_->ultimo([this](const dbase::Record& r) { return visible(r); }), true);
    eof_ = true;
}

void TTabla::Next()
{
    asientaEdicion();
    // Without a current record, or already at the end, Next leaves the position as it is.
    if (!actual_ || eof_)
        return;
    situa(recorrido_->siguiente(*actual_, [this](const dbase::Record& r) { return visible(r); }), true);
}

void TTabla::Prior()
{
    asientaEdicion();
    if (!actual_ || bof_)
        return;
    situa(recorrido_->anterior(*actual_, [this](const dbase::Record& r) { return visible(r); }), false);
}

bool TTabla::IsEmpty() const
{
    compruebaAbierta();
    return !recorrido_->primero([this](const dbase::Record& r) { return visible(r); }).has_value();
}

int TTabla::RecordCount() const
{
    compruebaAbierta();
    return recorrido_->cuenta([this](const dbase::Record& r) { return visible(r); });
}

void TTabla::SetIndexName(const QString& name)
{
    // While open, the pending edit is settled and the new walk built before the name is stored. An
    // unknown tag throws, leaving the old name and walk in place, and the current record is kept.
    if (Active()) {
        asientaEdicion();
        recorrido_ = RecorridoTabla::crea(*tabla_, name, origen());
    }
    indexName_ = name.trimmed();
}

// ---- editing ----

void TTabla::Edit()
{
    compruebaAbierta();
    if (state_ != TDataSetState::dsBrowse)
        return;
    if (!actual_)
        return Append();
    // The record as it is now: another station may have changed it since it was read.
    dbase::Record leido = tabla_->read(actual_->recordNumber());
    if (leido.deleted())
        falla(QStringLiteral("el registro %1 ha sido borrado por otro usuario").arg(leido.recordNumber()));
    // The bytes as read here are the baseline that escribeEdicion compares with, to find the
    // changed columns.
    original_ = leido.bytes();
    edicion_ = std::move(leido);
    modificado_ = false;
    state_ = TDataSetState::dsEdit;
}

void TTabla::Append()
{
    compruebaAbierta();
    // A pending edit is settled before the new blank record replaces it.
    asientaEdicion();
    edicion_ = tabla_->newRecord();
    modificado_ = false;
    contador_.reset();
    state_ = TDataSetState::dsInsert;
}

void TTabla::Post()
{
    compruebaAbierta();
    if (state_ == TDataSetState::dsEdit)
        escribeEdicion();
    else if (state_ == TDataSetState::dsInsert)
        escribeAlta();
    else
        falla(QStringLiteral("no hay ningún registro en edición que grabar"));
    // Both paths leave actual_ on the written record, so after Post the position is inside the
    // table at neither end.
    edicion_.reset();
    contador_.reset();
    state_ = TDataSetState::dsBrowse;
    bof_ = eof_ = false;
}

// Only the columns changed since Edit go onto the record as the file holds it now, so a column
// another station wrote meanwhile is kept.
void TTabla::escribeEdicion()
{
    dbase::Record enFichero = tabla_->read(edicion_->recordNumber());
    for (const dbase::Field& columna : tabla_->fields()) {
        // A column counts as changed when its bytes differ from the baseline taken by Edit.
        if (edicion_->bytes().compare(columna.offset, columna.length, original_, columna.offset, columna.length) != 0)
            enFichero.set(columna.name, edicion_->value(columna.name));
    }
    tabla_->update(enFichero);
    // The record is read back so the current copy shows what the file now holds.
    actual_ = tabla_->read(enFichero.recordNumber());
}

void TTabla::escribeAlta()
{
    if (!contador_) {
        actual_ = tabla_->read(tabla_->append(*edicion_));
        return;
    }
    std::uint32_t numero = 0;
    try {
        numero = tabla_->appendWithCounter(*edicion_, contador_->campo, contador_->tag);
    } catch (const dbase::DbaseError& error) {
        // The append is retried only when the engine reports a stale index and the user accepts
        // the rebuild. Otherwise the error propagates.
        if (tabla_->staleIndex().empty() || !ofreceReparacion(ruta_, QString::fromUtf8(error.what())))
            throw;
        reparaIndice(ruta_, [this] { tabla_->reindex(); });
        numero = tabla_->appendWithCounter(*edicion_, contador_->campo, contador_->tag);
    }
    actual_ = tabla_->read(numero);
}

void TTabla::Cancel()
{
    compruebaAbierta();
    edicion_.reset();
    contador_.reset();
    // Cancel keeps an inactive table inactive.
    if (state_ != TDataSetState::dsInactive)
        state_ = TDataSetState::dsBrowse;
}

// A modified edit is written, an untouched one dropped.
void TTabla::asientaEdicion()
{
    compruebaAbierta();
    if (state_ == TDataSetState::dsBrowse)
        return;
    // An assigned counter forces a Post even when no field was touched.
    if (modificado_ || contador_)
        Post();
    else
        Cancel();
}

void TTabla::Delete()
{
    compruebaAbierta();
    // Deleting a record being appended just discards it.
    if (state_ == TDataSetState::dsInsert)
        return Cancel();
    // An edit in progress is dropped unsaved before the current record is deleted.
    Cancel();
    if (!actual_)
        falla(QStringLiteral("no hay ningún registro que borrar"));
    tabla_->markDeleted(actual_->recordNumber());
    // The record is read back after marking, so the walk starts from its deleted state. The next
    // visible record is chosen, or else the previous one. If neither exists, situa sets both ends.
    const dbase::Record borrado = tabla_->read(actual_->recordNumber());
    const auto esVisible = [this](const dbase::Record& r) { return visible(r); };
    std::optional<dbase::Record> siguiente = recorrido_->siguiente(borrado, esVisible);
    if (!siguiente)
        siguiente = recorrido_->anterior(borrado, esVisible);
    actual_.reset();
    situa(std::move(siguiente), true);
}

// ---- bookmarks ----

TBookmark TTabla::GetBookmark() const
{
    compruebaAbierta();
    // A bookmark is the record number, and 0 means there is no current record.
    return actual_ ? actual_->recordNumber() : 0;
}

void TTabla::GotoBookmark(TBookmark bookmark)
{
    asientaEdicion();
    // Record 0, numbers beyond the file and deleted records are refused.
    if (bookmark == 0 || bookmark > tabla_->recordCount())
        falla(QStringLiteral("el registro %1 ya no está en la tabla").arg(bookmark));
    dbase::Record registro = tabla_->read(std::uint32_t(bookmark));
    if (registro.deleted())
        falla(QStringLiteral("el registro %1 ya no está en la tabla").arg(bookmark));
    situa(std::move(registro), true);
}

// ---- filter ----

void TTabla::SetFilter(const QString& expression)
{
    FiltroTabla filtro;
    try {
        filtro = FiltroTabla::analiza(expression);
        // Columns are checked here only when open, because Open checks them otherwise. The filter
        // and its text are replaced only after both steps succeed.
        if (Active())
            filtro.compruebaColumnas(tabla_->file().layout(), origen());
    } catch (const TablaError& e) {
        // The error is rethrown naming this table.
        throw TablaError(origen(), e.reason());
    }
    filtro_ = std::move(filtro);
    filterText_ = expression;
    if (Active() && filtered_)
        First();
}

void TTabla::SetFiltered(bool filtered)
{
    filtered_ = filtered;
    // Switching the filter on or off always moves back to the first visible record.
    if (Active())
        First();
}

// ---- searching and counters ----

std::vector<const dbase::Field*> TTabla::columnasDeBusqueda(const QList<QPair<QString, QVariant>>& valores) const
{
    const std::vector<std::string> clave = recorrido_->columnasDeClave();
    const QString indice = indexName_.isEmpty() ? QStringLiteral("(ninguno)") : indexName_;
    // Between one and all the key columns are needed. In file order the key is empty, so every
    // search fails here.
    if (valores.isEmpty() || std::size_t(valores.size()) > clave.size())
        falla(QStringLiteral("la búsqueda por el índice %1 necesita entre una y %2 columnas de su clave")
                  .arg(indice)
                  .arg(clave.size()));
    std::vector<const dbase::Field*> columnas;
    for (std::size_t i = 0; i < std::size_t(valores.size()); ++i) {
        const QString& nombre = valores[qsizetype(i)].first;
        // Names must follow the key in order. For example, with key APELLIDOS+NOMBRE,
        // {"APELLIDOS"} is accepted and {"NOMBRE"} alone is refused.
        if (nombre.trimmed().toUpper().toStdString() != clave[i])
            falla(QStringLiteral("la columna %1 de la búsqueda no es la %2.ª de la clave del índice %3")
                      .arg(nombre)
                      .arg(i + 1)
                      .arg(indice));
        columnas.push_back(&tabla_->file().layout().field(clave[i]));
    }
    return columnas;
}

bool TTabla::FindKey(const QList<QPair<QString, QVariant>>& valores, bool exact)
{
    asientaEdicion();
    const std::vector<const dbase::Field*> columnas = columnasDeBusqueda(valores);
    // `muestra` is a blank record with the searched columns set. `coincide` accepts a record when
    // its bytes in those columns equal the sample's.
    dbase::Record muestra = tabla_->newRecord();
    std::vector<dbase::Value> claves;
    for (std::size_t i = 0; i < columnas.size(); ++i) {
        const QVariant& valor = valores[qsizetype(i)].second;
        if (exact && !cabeEnColumna(*columnas[i], valor))
            return false;
        try {
            claves.push_back(valorParaColumna(*columnas[i], valor));
        } catch (const DataSetError& e) {
            // A value that cannot be converted is reported with the name of its column.
            falla(QStringLiteral("%1: %2").arg(valores[qsizetype(i)].first, e.reason()));
        }
        muestra.set(columnas[i]->name, claves.back());
    }
    const auto coincide = [&](const dbase::Record& r) {
        return std::ranges::all_of(columnas, [&](const dbase::Field* c) {
            return r.bytes().compare(c->offset, c->length, muestra.bytes(), c->offset, c->length) == 0;
        });
    };
    std::optional<dbase::Record> hallado =
        recorrido_->busca(claves, exact ? dbase::SeekMode::Exact : dbase::SeekMode::Soft, coincide,
                          [this](const dbase::Record& r) { return visible(r); });
    if (hallado) {
        situa(std::move(hallado), true);
        return true;
    }
    if (!exact)
        Last();
    return false;
}

void TTabla::AssignCounter(const QString& counterField, const QString& tag, bool post)
{
    compruebaAbierta();
    if (state_ != TDataSetState::dsInsert)
        falla(QStringLiteral("el contador %1 solo se asigna a un registro que se está añadiendo").arg(counterField));
    TCampoTabla* campo = FieldByName(counterField);
    contador_ = Contador{campo->FieldName().toStdString(), tag.trimmed().toStdString()};
    // With `post`, the record is written through appendWithCounter, which takes the counter value
    // itself.
    if (post)
        return Post();
    // Either end of the tag may hold the highest value (a tag can be descending).
    const auto recorrido = RecorridoTabla::crea(*tabla_, tag, origen());
    const auto todos = [](const dbase::Record&) { return true; };
    // Starting at 0 means blank or negative ends give 1. For example, ends of 57 and 1 give 58,
    // and an empty table gives 1. contador_ stays set, so the later Post still uses
    // appendWithCounter.
    std::int64_t mayor = 0;
    for (const auto& extremo : {recorrido->primero(todos), recorrido->ultimo(todos)}) {
        if (extremo)
            mayor = std::max(mayor, extremo->integer(contador_->campo).value_or(0));
    }
    campo->SetAsInteger(mayor + 1);
}
