#pragma once
// The order in which a table is walked: the order of the file, or the order of one tag of its
// production index. Every step starts again from the files (a fresh cursor placed on the current
// record), because another station may have changed the table since the last step.
#include "dbase/Table.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RecorridoTabla {
public:
    using Visible = std::function<bool(const dbase::Record&)>;

    // The file's order when `tag` is empty; throws TablaError naming the file for an unknown tag.
    static std::unique_ptr<RecorridoTabla> crea(const dbase::Table& tabla, const QString& tag, const QString& origen);
    virtual ~RecorridoTabla() = default;

    // The first (last) visible record, and the visible record after (before) `actual`, which need
    // no longer be in the order (another station may have changed or deleted it).
    virtual std::optional<dbase::Record> primero(const Visible& visible) const = 0;
    virtual std::optional<dbase::Record> ultimo(const Visible& visible) const = 0;
    virtual std::optional<dbase::Record> siguiente(const dbase::Record& actual, const Visible& visible) const = 0;
    virtual std::optional<dbase::Record> anterior(const dbase::Record& actual, const Visible& visible) const = 0;
    virtual int cuenta(const Visible& visible) const = 0;

    // Exact: the first visible record from the exact seek on while `coincide` holds. Soft: the first
    // visible record at or after the values. Only in the order of a tag.
    virtual std::optional<dbase::Record> busca(const std::vector<dbase::Value>& valores, dbase::SeekMode modo,
                                               const Visible& coincide, const Visible& visible) const = 0;
    // The columns the tag's key is made of, in order; empty when its key is not plain columns
    // joined by "+" (or there is no tag).
    virtual std::vector<std::string> columnasDeClave() const = 0;
};
