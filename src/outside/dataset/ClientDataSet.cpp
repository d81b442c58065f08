/*
 * Keeps an in-memory table. fields_ describes the columns, and records_ holds the rows, each with
 * a bookmark taken from a counter that only grows. current_ indexes the current row, or is -1 when
 * there is none. Edits go through buffer_: Edit, Append and Insert copy a row into it or start it
 * blank, setFieldValue changes it, Post writes it back or inserts it at insertAt_, and Cancel
 * drops it. Navigation and saving first settle any pending edit through checkBrowseMode. Files
 * pass through DataPacket, and errors are thrown as DataSetError naming the data set or the file.
 */
#include "outside/dataset/ClientDataSet.h"

#include "outside/dataset/DataPacket.h"
#include "outside/dataset/DataSetError.h"
#include "outside/dataset/FieldValue.h"
#include "outside/privados/FicherosPrivados.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

TClientDataSet::TClientDataSet(QString name) : name_(std::move(name)) {}

TClientDataSet::~TClientDataSet() = default;

QString TClientDataSet::displayName() const
{
    return name_.isEmpty() ? QStringLiteral("conjunto de datos") : name_;
}

void TClientDataSet::fail(const QString& reason) const
{
    // Always throws, so code after a call to fail is never reached.
    throw DataSetError(displayName(), reason);
}

// ---- columns

TField* TClientDataSet::createField(const TFieldDef& def)
{
    // The field's index is its position in fields_, which is also its slot in buffer_ and in each
    // record's values.
    fields_.push_back(std::unique_ptr<TField>(new TField(this, int(fields_.size()), def)));
    return fields_.back().get();
}

TField* TClientDataSet::AddField(const QString& name, TFieldType type, int size, bool required)
{
    if (Active())
        fail(QStringLiteral("no se pueden añadir campos con el conjunto de datos abierto"));
    if (name.trimmed().isEmpty() || size < 0)
        fail(QStringLiteral("definición de campo no válida («%1», tamaño %2)").arg(name).arg(size));
    // Columns taken from a loaded file are all dropped at the first AddField, so the caller's own
    // fields never mix with the file's.
    if (fieldsFromFile_) { // from now on the columns are the caller's
        fields_.clear();
        fieldsFromFile_ = false;
    }
    // Names are compared without regard to case, so "Nombre" and "NOMBRE" clash.
    if (FindField(name))
        fail(QStringLiteral("el campo «%1» ya existe").arg(name));
    return createField({name, type, size, required});
}

TField* TClientDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        fail(QStringLiteral("no existe el campo número %1").arg(index));
    return fields_[index].get();
}

TField* TClientDataSet::FindField(const QString& name) const
{
    for (const auto& field : fields_)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

TField* TClientDataSet::FieldByName(const QString& name) const
{
    if (TField* field = FindField(name))
        return field;
    fail(QStringLiteral("no existe el campo «%1»").arg(name));
}

QList<QVariant> TClientDataSet::emptyValues() const
{
    // One null QVariant per column, which is the state of a row just appended or inserted.
    return QList<QVariant>(fields_.size());
}

QVariant TClientDataSet::fieldValue(int index) const
{
    // While editing, reads return the pending buffer rather than the stored row. An inactive or
    // empty data set gives a null value.
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return buffer_[index];
    if (state_ == TDataSetState::dsBrowse && current_ >= 0)
        return records_[current_].values[index];
    return {};
}

void TClientDataSet::setFieldValue(int index, const QVariant& value)
{
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        fail(QStringLiteral("el campo «%1» solo se puede cambiar tras Edit, Append o Insert")
                 .arg(fields_[index]->FieldName()));
    buffer_[index] = value;
    // checkBrowseMode uses this flag to decide whether a pending edit is posted or cancelled.
    modified_ = true;
}

// ---- opening and closing

void TClientDataSet::CreateDataSet()
{
    if (fields_.empty())
        fail(QStringLiteral("no tiene campos definidos"));
    // Any previous rows are discarded, but the columns stay.
    Close();
    state_ = TDataSetState::dsBrowse;
}

void TClientDataSet::Open()
{
    if (!Active())
        CreateDataSet();
}

void TClientDataSet::Close()
{
    state_ = TDataSetState::dsInactive;
    records_.clear();
    buffer_.clear();
    modified_ = false;
    // With no records, moveTo sets current_ to -1 and sets both bof_ and eof_.
    moveTo(0);
}

void TClientDataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void TClientDataSet::EmptyDataSet()
{
    checkActive();
    // A pending edit is dropped, not posted, before the rows are cleared.
    Cancel();
    records_.clear();
    moveTo(0);
}

void TClientDataSet::checkActive() const
{
    if (!Active())
        fail(QStringLiteral("el conjunto de datos está cerrado"));
}

void TClientDataSet::checkNotEmpty() const
{
    if (records_.empty())
        fail(QStringLiteral("no hay ningún registro"));
}

// ---- editing

void TClientDataSet::checkBrowseMode()
{
    checkActive();
    if (state_ == TDataSetState::dsBrowse)
        return;
    // Moving on from an unchanged buffer just cancels it, so Append followed by First leaves no
    // blank row. A changed buffer is posted, which can throw for a missing required field.
    if (modified_)
        Post();
    else
        Cancel();
}

void TClientDataSet::startEdit(TDataSetState state, qsizetype insertAt)
{
    // Edit starts from a copy of the current row, and Insert starts from nulls.
    buffer_ = state == TDataSetState::dsInsert ? emptyValues() : records_[current_].values;
    insertAt_ = insertAt;
    state_ = state;
    modified_ = false;
}

void TClientDataSet::Append()
{
    checkBrowseMode();
    startEdit(TDataSetState::dsInsert, qsizetype(records_.size()));
}

void TClientDataSet::Insert()
{
    checkBrowseMode();
    // Inserts before the current row, or at position 0 when there is none (current_ is -1).
    startEdit(TDataSetState::dsInsert, std::max<qsizetype>(current_, 0));
}

void TClientDataSet::Edit()
{
    checkActive();
    if (state_ != TDataSetState::dsBrowse)
        return;
    // Edit on an empty data set turns into Insert, so there is always a row to write into.
    if (records_.empty())
        Insert();
    else
        startEdit(TDataSetState::dsEdit, 0);
}

void TClientDataSet::Post()
{
    checkActive();
    if (state_ == TDataSetState::dsBrowse)
        fail(QStringLiteral("Post sin Edit, Append ni Insert: no hay cambios que guardar"));
    // The check runs before anything is stored, so a failed Post leaves the state and buffer
    // unchanged and can be retried.
    for (const auto& field : fields_)
        if (field->Required() && buffer_[field->Index()].isNull())
            fail(QStringLiteral("el campo «%1» necesita un valor").arg(field->FieldName()));
    if (state_ == TDataSetState::dsEdit) {
        records_[current_].values = buffer_;
    } else {
        // Bookmarks come from a counter that is never decreased, so deleting rows never lets a
        // bookmark be reused.
        records_.insert(records_.begin() + insertAt_, Record{nextBookmark_++, buffer_});
        current_ = insertAt_;
    }
    state_ = TDataSetState::dsBrowse;
    buffer_.clear();
    modified_ = false;
    moveTo(current_);
}

void TClientDataSet::Cancel()
{
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    state_ = TDataSetState::dsBrowse;
    buffer_.clear();
    modified_ = false;
}

void TClientDataSet::Delete()
{
    checkActive();
    // Deleting a row that has not been posted only drops it.
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    checkNotEmpty();
    Cancel();
    records_.erase(records_.begin() + current_);
    // The same index now points at the row after the deleted one, or is clamped to the new last
    // row. Deleting the last of three rows makes the second row current.
    moveTo(current_);
}

// ---- moving

void TClientDataSet::moveTo(qsizetype index)
{
    const auto count = qsizetype(records_.size());
    // The index is clamped, so index 5 with 3 rows gives 2. A move while rows exist clears bof_
    // and eof_.
    current_ = count == 0 ? -1 : std::clamp<qsizetype>(index, 0, count - 1);
    bof_ = eof_ = count == 0;
}

void TClientDataSet::First()
{
    checkBrowseMode();
    moveTo(0);
    bof_ = true;
}

void TClientDataSet::Last()
{
    checkBrowseMode();
    moveTo(qsizetype(records_.size()) - 1);
    eof_ = true;
}

void TClientDataSet::Next()
{
    checkBrowseMode();
    // At the last row, Next stays where it is and sets eof_.
    if (current_ + 1 < qsizetype(records_.size()))
        moveTo(current_ + 1);
    else
        eof_ = true;
}

void TClientDataSet::Prior()
{
    checkBrowseMode();
    if (current_ > 0)
        moveTo(current_ - 1);
    else
        bof_ = true;
}

int TClientDataSet::RecNo() const
{
    // Numbered from 1; -1 when there is no current row.
    return current_ >= 0 ? int(current_) + 1 : -1;
}

void TClientDataSet::SetRecNo(int recNo)
{
    checkBrowseMode();
    if (recNo < 1 || recNo > RecordCount())
        fail(QStringLiteral("no existe el registro %1").arg(recNo));
    moveTo(recNo - 1);
}

bool TClientDataSet::matches(const Record& record, const QList<TField*>& keys, const QList<QVariant>& values,
                             TLocateOptions options) const
{
    for (qsizetype k = 0; k < keys.size(); ++k) {
        const QVariant& have = record.values[keys[k]->Index()];
        const QVariant& want = values[k];
        // A null value matches only another null, in either direction.
        if (have.isNull() || want.isNull()) {
            if (have.isNull() != want.isNull())
                return false;
        } else if (isTextKind(keys[k]->DataType())) {
            const auto cs =
                options.testFlag(TLocateOption::loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const QString text = have.toString();
            // With loPartialKey the search value only has to be a prefix of the stored text, so
            // "GAR" finds "GARCÍA". Other types compare whole values.
            const bool same = options.testFlag(TLocateOption::loPartialKey) ? text.startsWith(want.toString(), cs)
                                                                            : text.compare(want.toString(), cs) == 0;
            if (!same)
                return false;
        } else if (have != want) {
            return false;
        }
    }
    return true;
}

bool TClientDataSet::Locate(const QString& fieldNames, const QVariant& values, TLocateOptions options)
{
    checkBrowseMode();
    QList<TField*> keys;
    for (const QString& name : fieldNames.split(';', Qt::SkipEmptyParts))
        keys.append(FieldByName(name.trimmed()));
    // With one key, the whole QVariant is the value. With several keys it must convert to a list
    // of the same length, for example "Nombre;Ciudad" with a two-item list.
    const QList<QVariant> given = keys.size() == 1 ? QList<QVariant>{values} : values.toList();
    if (keys.isEmpty() || given.size() != keys.size())
        fail(QStringLiteral("Locate con %1 campos y %2 valores").arg(keys.size()).arg(given.size()));
    QList<QVariant> wanted;
    for (qsizetype k = 0; k < keys.size(); ++k) {
        try {
            // Each search value is converted to the field's stored form first, so it compares the
            // same way stored values do.
            wanted.append(toStored(keys[k]->Def(), given[k]));
        } catch (const DataSetError& error) {
            fail(QStringLiteral("Locate en «%1»: %2").arg(keys[k]->FieldName(), error.reason()));
        }
    }
    for (qsizetype i = 0; i < qsizetype(records_.size()); ++i) {
        if (matches(records_[i], keys, wanted, options)) {
            moveTo(i);
            return true;
        }
    }
    // When nothing matches, the current row stays where it was.
    return false;
}

// ---- bookmarks

qsizetype TClientDataSet::indexOf(TBookmark bookmark) const
{
    for (qsizetype i = 0; i < qsizetype(records_.size()); ++i)
        if (records_[i].bookmark == bookmark)
            return i;
    return -1;
}

TBookmark TClientDataSet::GetBookmark() const
{
    // 0 means there is no current row; BookmarkValid and GotoBookmark refuse it.
    return Active() && current_ >= 0 ? records_[current_].bookmark : 0;
}

bool TClientDataSet::BookmarkValid(TBookmark bookmark) const
{
    return bookmark != 0 && indexOf(bookmark) >= 0;
}

void TClientDataSet::GotoBookmark(TBookmark bookmark)
{
    checkBrowseMode();
    const qsizetype index = indexOf(bookmark);
    if (bookmark == 0 || index < 0)
        fail(QStringLiteral("el registro marcado ya no existe"));
    // The row is found by searching, not by a saved position, so a bookmark survives inserts and
    // deletes before its row.
    moveTo(index);
}

// ---- files

QList<qsizetype> TClientDataSet::columnsByName(const DataPacket& packet) const
{
    QList<qsizetype> columns;
    for (const auto& field : fields_) {
        qsizetype found = -1;
        // Columns are matched by name without regard to case. A field the file lacks gets -1 and
        // stays null in every loaded row.
        for (qsizetype c = 0; c < packet.fields.size() && found < 0; ++c)
            if (packet.fields[c].Name.compare(field->FieldName(), Qt::CaseInsensitive) == 0)
                found = c;
        columns.append(found);
    }
    return columns;
}

QList<QVariant> TClientDataSet::valuesFromRow(const DataPacket& packet, qsizetype row,
                                              const QList<qsizetype>& columns) const
{
    QList<QVariant> values = emptyValues();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i] < 0)
            continue;
        const TFieldType from = packet.fields[columns[i]].DataType;
        const QVariant& value = packet.rows[row][columns[i]];
        // A value of the same type is taken as it is. Any other value is converted through
        // fromStored into the field's stored form, and a failure names the row, counted from 1,
        // and the field.
        if (from == fields_[i]->DataType()) {
            values[i] = value;
            continue;
        }
        try {
            values[i] = toStored(fields_[i]->Def(), fromStored(from, value));
        } catch (const DataSetError& error) {
            throw DataSetError(
                QStringLiteral("fila %1, campo «%2»: %3").arg(row + 1).arg(fields_[i]->FieldName(), error.reason()));
        }
    }
    return values;
}

void TClientDataSet::adopt(const DataPacket& packet)
{
    // A data set with no columns, or with columns last taken from a file, takes the file's
    // columns. Columns defined with AddField stay, and the file is mapped onto them by name.
    const bool takeFileFields = fields_.empty() || fieldsFromFile_;
    const QList<qsizetype> columns = takeFileFields ? QList<qsizetype>() : columnsByName(packet);
    std::vector<Record> loaded;
    loaded.reserve(packet.rows.size());
    TBookmark bookmark = nextBookmark_;
    // Rows are built in a local vector before anything is changed, so a conversion error leaves
    // the current records and columns as they were.
    for (qsizetype r = 0; r < packet.rows.size(); ++r)
        loaded.push_back(Record{bookmark++, takeFileFields ? packet.rows[r] : valuesFromRow(packet, r, columns)});
    if (takeFileFields) {
        fields_.clear();
        for (const TFieldDef& def : packet.fields)
            createField(def);
        fieldsFromFile_ = true;
    }
    Close();
    records_ = std::move(loaded);
    nextBookmark_ = bookmark;
    state_ = TDataSetState::dsBrowse;
    moveTo(0);
}

void TClientDataSet::LoadFromBytes(const QByteArray& packet, const QString& origin)
{
    try {
        adopt(readDataPacket(packet));
    } catch (const DataSetError& error) {
        // Rethrown under the given origin, or under the data set's name when no origin was given.
        throw DataSetError(origin.isEmpty() ? displayName() : origin, error.reason());
    }
}

void TClientDataSet::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataSetError(path, QStringLiteral("no se puede abrir: %1").arg(file.errorString()));
    LoadFromBytes(file.readAll(), path);
}

QByteArray TClientDataSet::packetBytes(const QString& origin)
{
    // Any pending edit is settled first, so a changed buffer is posted and saved while an
    // unchanged one is dropped.
    checkBrowseMode();
    DataPacket packet;
    for (const auto& field : fields_)
        packet.fields.append(field->Def());
    for (const Record& record : records_)
        packet.rows.append(record.values);
    try {
        return writeDataPacket(packet);
    } catch (const DataSetError& error) {
        throw DataSetError(origin, error.reason());
    }
}

QByteArray TClientDataSet::SaveToBytes()
{
    return packetBytes(displayName());
}

void TClientDataSet::SaveToFile(const QString& path)
{
    const QByteArray bytes = packetBytes(path);
    QSaveFile file(path);
    // QSaveFile replaces the target only at commit, so a failure at any step leaves the previous
    // file intact. The private permissions are set before any data is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !file.setPermissions(PERMISOS_PRIVADOS)
        || file.write(bytes) != bytes.size() || !file.commit())
        throw DataSetError(path, QStringLiteral("no se puede escribir: %1").arg(file.errorString()));
}
