#pragma once
// An in-memory dataset: a list of records with typed columns, a current record, edit states and
// its own file form (the XML data packet). Used for the history, the client and finca records and
// the image containers.
//
//   CDSCliente->CreateDataSet();
//   CDSCliente->Append();
//   CDSCliente->FieldByName("NOMBRE")->SetAsString("ANA");
//   CDSCliente->Post();
//
// Every misuse and every bad file throws DataSetError naming the dataset or the file.
#include "outside/dataset/DataSetField.h"
#include "outside/dataset/FieldType.h"

#include <QByteArray>
#include <QFlags>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

struct DataPacket;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum class TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

// Identifies one record for as long as it exists; 0 is no record.
using TBookmark = quint64;

class TClientDataSet {
public:
    explicit TClientDataSet(QString name = {});
    ~TClientDataSet();
    TClientDataSet(const TClientDataSet&) = delete;
    TClientDataSet& operator=(const TClientDataSet&) = delete;

    const QString& Name() const { return name_; }

    // Columns are added while the dataset is closed; the returned object lives as long as the dataset.
    TField* AddField(const QString& name, TFieldType type, int size = 0, bool required = false);
    int FieldCount() const { return int(fields_.size()); }
    TField* Fields(int index) const;
    TField* FindField(const QString& name) const; // names match without regard to case
    TField* FieldByName(const QString& name) const;

    // Opens with no records (closing first when open).
    void CreateDataSet();
    void Open();
    void Close();
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool active);
    TDataSetState State() const { return state_; }
    void EmptyDataSet();

    void Append();
    void Insert(); // before the current record
    void Edit();   // on an empty dataset, inserts
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return modified_; }

    // Moving, locating and saving first post a modified edit (an untouched one is cancelled).
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    int RecNo() const; // 1-based; -1 without records
    void SetRecNo(int recNo);
    int RecordCount() const { return int(records_.size()); }
    bool IsEmpty() const { return records_.empty(); }

    // `fieldNames` may list several columns separated by ";", with the values in a QVariantList.
    bool Locate(const QString& fieldNames, const QVariant& values, TLocateOptions options = {});

    TBookmark GetBookmark() const;
    bool BookmarkValid(TBookmark bookmark) const;
    void GotoBookmark(TBookmark bookmark);

    // Without columns of its own the dataset takes the file's; with them, values go by column name
    // and columns missing from the file stay null. A failed load leaves the dataset as it was.
    void LoadFromFile(const QString& path);
    void LoadFromBytes(const QByteArray& packet, const QString& origin = {});
    void SaveToFile(const QString& path);
    QByteArray SaveToBytes();

private:
    friend class TField;
    struct Record {
        TBookmark bookmark;
        QList<QVariant> values;
    };

    QVariant fieldValue(int index) const;
    void setFieldValue(int index, const QVariant& value);

    QString displayName() const; // for messages, also when the dataset has no name
    [[noreturn]] void fail(const QString& reason) const;
    void checkActive() const;
    void checkBrowseMode();
    void checkNotEmpty() const;
    void startEdit(TDataSetState state, qsizetype insertAt);
    void moveTo(qsizetype index);
    qsizetype indexOf(TBookmark bookmark) const;
    bool matches(const Record& record, const QList<TField*>& keys, const QList<QVariant>& values,
                 TLocateOptions options) const;
    TField* createField(const TFieldDef& def);
    // Loading: all conversions run before anything changes, so a bad packet changes nothing.
    void adopt(const DataPacket& packet);
    QList<qsizetype> columnsByName(const DataPacket& packet) const;
    QList<QVariant> valuesFromRow(const DataPacket& packet, qsizetype row, const QList<qsizetype>& columns) const;
    QByteArray packetBytes(const QString& origin);
    QList<QVariant> emptyValues() const;

    QString name_;
    std::vector<std::unique_ptr<TField>> fields_;
    bool fieldsFromFile_ = false;
    std::vector<Record> records_;
    TBookmark nextBookmark_ = 1;
    TDataSetState state_ = TDataSetState::dsInactive;
    qsizetype current_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    QList<QVariant> buffer_; // the record being edited or inserted
    qsizetype insertAt_ = 0;
    bool modified_ = false;
};
