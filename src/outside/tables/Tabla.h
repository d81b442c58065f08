#pragma once
// A dBase table as the data modules use it: a database (alias or folder), a file, the selected
// index, a current record, field objects, edit states, bookmarks and a filter.
//
//   TTabla tabla("TBClientes");
//   tabla.SetDatabaseName(alias); tabla.SetTableName("CLIENTES.DBF"); tabla.SetIndexName("CODIGO");
//   tabla.Open();
//   for (tabla.First(); !tabla.Eof(); tabla.Next()) ... tabla.FieldByName("NOMBRE")->AsString() ...
//
// Records are read from the files at every move, never kept from one call to the next (other
// stations change the table); only the current record's values are held, as read. Deleted
// records and records outside the filter are skipped. A record is written back whole, so columns
// the program does not know keep their bytes; a Post writes only the columns set since Edit onto
// the record as it is in the file at that moment. Every misuse throws TablaError naming the file.
#include "outside/dataset/ClientDataSet.h"
#include "outside/tables/CampoTabla.h"
#include "outside/tables/FiltroTabla.h"

#include "dbase/Table.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class RecorridoTabla;

class TTabla {
public:
    explicit TTabla(QString name = {});
    ~TTabla();
    TTabla(const TTabla&) = delete;
    TTabla& operator=(const TTabla&) = delete;

    const QString& Name() const { return name_; }

    // Alias of the configuration or a folder; resolved at Open. Changed only while closed.
    const QString& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& name);
    const QString& TableName() const { return tableName_; }
    void SetTableName(const QString& name);
    // The table file once resolved (at Open), else the table name.
    QString FileName() const;

    // The tag that orders the table; empty for the order of the file. On an open table the tag is
    // checked at once and the current record stays current.
    const QString& IndexName() const { return indexName_; }
    void SetIndexName(const QString& name);

    // While an exclusive table is open no other station can write to it or rebuild its index.
    bool Exclusive() const { return exclusive_; }
    void SetExclusive(bool exclusive);
    // How long a write (or an exclusive open) waits for another station holding the table.
    void SetLockTimeout(std::chrono::milliseconds timeout);

    // Opening a missing table, an unknown alias, a missing index tag or a field the table lacks
    // throws; the table stays closed. Opens on the first visible record.
    // A production index that is missing, damaged or holds a tag the engine cannot evaluate is
    // offered for repair first (rebuilt from the table's registered structure or its own tag list);
    // declined, a missing or damaged index stops the opening, and a tag that cannot be evaluated
    // leaves the table readable but not changeable.
    void Open();
    void Close();
    bool Active() const { return tabla_ != nullptr; }
    void SetActive(bool active);
    TDataSetState State() const { return state_; }

    // A field the data module holds before the table is opened; Open checks that the table has it.
    // Once open, the table has a field for each of its columns, in the order of the columns.
    TCampoTabla* AddField(const QString& name);
    int FieldCount() const { return int(campos_.size()); }
    TCampoTabla* Fields(int index) const;
    TCampoTabla* FindField(const QString& name) const; // without regard to case
    TCampoTabla* FieldByName(const QString& name) const;

    // Moving first posts a modified edit (an untouched one is cancelled), as the datasets do.
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const;
    // Visible records (not deleted, inside the filter and the tag), counted by walking them.
    int RecordCount() const;

    void Edit();   // on a table without records, appends
    void Append(); // a blank record, written by Post
    void Post();
    void Cancel();
    void Delete(); // marks the current record deleted and moves to the next one

    TBookmark GetBookmark() const; // the record number; 0 without a current record
    // Throws when the record is no longer in the table.
    void GotoBookmark(TBookmark bookmark);

    // Parsed when set (a text outside the grammar of FiltroTabla is refused); applied while Filtered.
    const QString& Filter() const { return filterText_; }
    void SetFilter(const QString& expression);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool filtered);

    // Stands on the first visible record of the selected tag whose key columns equal the values
    // (exact), or on the first at or after them (not exact). `valores` are (column, value) pairs
    // naming the tag's columns in order. Not found: exact leaves the position, not exact goes to the end.
    bool FindKey(const QList<QPair<QString, QVariant>>& valores, bool exact);
    // Gives the record being appended the next value of a numeric counter column through `tag`
    // (its highest key plus one), under the table's append lock so that two stations never get the
    // same value. With `post` the record is written at once; otherwise the field shows the value
    // the record would get now and Post takes the next free one again when it writes.
    // When the index is behind the table (a row another program added without its keys) no value
    // is given: rebuilding the index is offered first, and declined, the write fails.
    void AssignCounter(const QString& counterField, const QString& tag, bool post);

private:
    friend class TCampoTabla;
    // What the fields read: the record being edited, else the current one (none: null).
    const dbase::Record* registroLeido() const;
    dbase::Record& registroEditado();
    QString origen() const;
    [[noreturn]] void falla(const QString& reason) const;

    void compruebaAbierta() const;
    void compruebaCerrada(const char* propiedad) const;
    QString rutaDelFichero() const;
    std::unique_ptr<dbase::Table> abreTabla(const QString& ruta) const;
    // Asks whether to rebuild the index of the table at `ruta`, telling `motivo`.
    bool ofreceReparacion(const QString& ruta, const QString& motivo) const;
    void enlazaCampos();
    void preparaRecorrido();
    bool visible(const dbase::Record& registro) const;
    void situa(std::optional<dbase::Record> registro, bool haciaAdelante);
    void asientaEdicion();
    // The table's columns named by a key search, checked against the selected tag's key.
    std::vector<const dbase::Field*> columnasDeBusqueda(const QList<QPair<QString, QVariant>>& valores) const;
    void escribeEdicion();
    void escribeAlta();

    QString name_;
    QString databaseName_;
    QString tableName_;
    QString indexName_;
    QString filterText_;
    FiltroTabla filtro_;
    bool filtered_ = false;
    bool exclusive_ = false;
    dbase::Table::Options opciones_;

    QString ruta_; // the resolved file while open
    std::unique_ptr<dbase::Table> tabla_;
    dbase::ByteRangeLock exclusiva_;
    std::unique_ptr<RecorridoTabla> recorrido_;
    std::vector<std::unique_ptr<TCampoTabla>> campos_;

    TDataSetState state_ = TDataSetState::dsInactive;
    std::optional<dbase::Record> actual_;
    std::optional<dbase::Record> edicion_;
    std::string original_; // the bytes of the edited record when Edit read it
    bool modificado_ = false;
    struct Contador {
        std::string campo;
        std::string tag;
    };
    std::optional<Contador> contador_; // a counter to assign when the appended record is written
    bool bof_ = true;
    bool eof_ = true;
};
