/*
 * Two ways of walking one table behind RecorridoTabla::crea: by record number, or by the entries
 * of one tag read through a fresh TagCursor on every call. Each movement takes the caller's
 * `visible` predicate and skips the records it rejects, so deleted records and the filter are
 * judged outside this code. In tag order the current record is found again on every step by
 * seeking its key (situaEn), so a neighbour is still found when the record was changed or dropped
 * from the tag meanwhile. Key searches are possible only in tag order; the file order throws.
 */
#include "outside/tables/RecorridoTabla.h"

#include "dbase/KeyExpression.h"
#include "outside/tables/TablaError.h"

#include <QStringList>

namespace {

using dbase::Record;
using Visible = RecorridoTabla::Visible;

// The order of the file: record numbers.
class OrdenNatural final : public RecorridoTabla {
public:
    OrdenNatural(const dbase::Table& tabla, QString origen) : tabla_(tabla), origen_(std::move(origen)) {}

    // The first record is searched from number 1 forwards, the last from recordCount() backwards.
    std::optional<Record> primero(const Visible& visible) const override { return desde(1, +1, visible); }
    std::optional<Record> ultimo(const Visible& visible) const override
    {
        return desde(tabla_.recordCount(), -1, visible);
    }
    std::optional<Record> siguiente(const Record& actual, const Visible& visible) const override
    {
        // Works by number alone, so a deleted or changed `actual` still has a next record. For
        // example, with `actual` 5 of 7, records 6 and 7 are tried, then nothing.
        return desde(actual.recordNumber() + 1, +1, visible);
    }
    std::optional<Record> anterior(const Record& actual, const Visible& visible) const override
    {
        return desde(actual.recordNumber() - 1, -1, visible);
    }

    int cuenta(const Visible& visible) const override
    {
        int n = 0;
        // Every record of the file is read and tested, so counting costs a full pass.
        tabla_.forEach([&](const Record& r) {
            n += visible(r) ? 1 : 0;
            return true;
        });
        return n;
    }

    std::optional<Record> busca(const std::vector<dbase::Value>&, dbase::SeekMode, const Visible&,
                                const Visible&) const override
    {
        // Always refused in file order. TTabla::columnasDeBusqueda already rejects a search here
        // because the key columns are empty.
        throw TablaError(origen_, QStringLiteral("para buscar por clave hay que elegir antes un índice"));
    }

    std::vector<std::string> columnasDeClave() const override { return {}; }

private:
    // `numero` is 64-bit and signed so that stepping past either end (0, or total + 1) is seen by
    // the bounds test before the cast to uint32. An empty table (total 0) returns nullopt at once.
    std::optional<Record> desde(std::int64_t numero, int paso, const Visible& visible) const
    {
        const std::int64_t total = tabla_.recordCount();
        for (; numero >= 1 && numero <= total; numero += paso) {
            Record r = tabla_.read(std::uint32_t(numero));
            if (visible(r))
                return r;
        }
        return std::nullopt;
    }

    const dbase::Table& tabla_;
    QString origen_;
};

// The order of one tag.
class OrdenIndice final : public RecorridoTabla {
public:
    // `clave_` turns a record's bytes into the key this tag would hold for it, which situaEn
    // compares with the entries under the cursor.
    OrdenIndice(const dbase::Table& tabla, dbase::TagInfo tag)
            : tabla_(tabla), tag_(std::move(tag)), clave_(tag_.expression, tabla.fields(), tabla.path())
    {
    }

    std::optional<Record> primero(const Visible& visible) const override
    {
        dbase::TagCursor c = tabla_.cursor(tag_.name);
        c.first();
        return avanza(c, true, visible);
    }

    std::optional<Record> ultimo(const Visible& visible) const override
    {
        dbase::TagCursor c = tabla_.cursor(tag_.name);
        c.last();
        return avanza(c, false, visible);
    }

    std::optional<Record> siguiente(const Record& actual, const Visible& visible) const override
    {
        dbase::TagCursor c = tabla_.cursor(tag_.name);
        // When `actual` was found, the next entry follows it. When it was not found, the cursor
        // already stands on the first entry after its key (or past the end), and that entry is the
        // candidate.
        if (situaEn(c, actual))
            c.next();
        return avanza(c, true, visible);
    }

    std::optional<Record> anterior(const Record& actual, const Visible& visible) const override
    {
        dbase::TagCursor c = tabla_.cursor(tag_.name);
        // Whether or not `actual` was found, the cursor stands on it or on the entry after it, so
        // one step back reaches the entry before. Past the end, the last entry is the one before.
        situaEn(c, actual);
        if (c.valid())
            c.previous();
        else
            c.last();
        return avanza(c, false, visible);
    }

    int cuenta(const Visible& visible) const override
    {
        int n = 0;
        dbase::TagCursor c = tabla_.cursor(tag_.name);
        // Only entries of the tag are counted, so records the tag's condition leaves out are not
        // counted.
        for (bool hay = c.first(); hay; hay = c.next())
            n += visible(c.record()) ? 1 : 0;
        return n;
    }

    std::optional<Record> busca(const std::vector<dbase::Value>& valores, dbase::SeekMode modo, const Visible& coincide,
                                const Visible& visible) const override
    {
        dbase::TagCursor c = tabla_.cursor(tag_.name);
        if (!c.seek(valores, modo))
            return std::nullopt;
        // A soft search returns the first visible entry from where the seek landed, whatever its
        // key.
        if (modo == dbase::SeekMode::Soft)
            return avanza(c, true, visible);
        // An exact search accepts only the run of entries that equal the searched columns. It
        // stops at the first entry that does not, because equal keys are adjacent in the tag.
        for (; c.valid(); c.next()) {
            Record r = c.record();
            if (!coincide(r))
                break;
            if (visible(r))
                return r;
        }
        return std::nullopt;
    }

    std::vector<std::string> columnasDeClave() const override
    {
        std::vector<std::string> columnas;
        // For example, "APELLIDOS + NOMBRE" gives {"APELLIDOS", "NOMBRE"}. If any part is not a
        // column of the table, such as "UPPER(NOMBRE)", the whole answer is empty.
        for (const QString& parte : QString::fromStdString(tag_.expression).split(u'+')) {
            const std::string nombre = parte.trimmed().toUpper().toStdString();
            if (!tabla_.file().layout().fieldIndex(nombre))
                return {};
            columnas.push_back(nombre);
        }
        return columnas;
    }

private:
    static std::optional<Record> avanza(dbase::TagCursor& c, bool adelante, const Visible& visible)
    {
        // The direction is applied on each step, so the same loop serves first, last, next and
        // previous.
        for (; c.valid(); adelante ? c.next() : c.previous()) {
            Record r = c.record();
            if (visible(r))
                return r;
        }
        return std::nullopt;
    }

    // Builds the key from the raw record bytes with the tag's key length, so it can be compared
    // byte for byte with the cursor's record.
    std::string claveDe(const Record& r) const { return clave_.key(r.bytes(), tag_.keyLength); }

    // Places the cursor on the entry of `actual` and answers true; when the tag has no such entry
    // (changed, or left out by the tag's condition), on the first entry after its key, or past the end.
    bool situaEn(dbase::TagCursor& c, const Record& actual) const
    {
        const std::string clave = claveDe(actual);
        const auto valores = valoresDeBusqueda(actual);
        if (valores)
            c.seek(*valores, dbase::SeekMode::Soft);
        else
            c.first();
        // With seek values the walk ends at the first entry whose key differs from the record's.
        // Without them the whole tag is walked until the record number matches.
        for (; c.valid(); c.next()) {
            if (c.recordNumber() == actual.recordNumber())
                return true;
            if (valores && claveDe(c.record()) != clave)
                return false;
        }
        return false;
    }

    // What a soft seek needs to land on the first entry with the key of `r`: the key text itself for
    // a character tag, the column's value for a numeric or date tag on one column (a blank number
    // keys as 0); nothing for other tags, which are then walked from their first entry.
    std::optional<std::vector<dbase::Value>> valoresDeBusqueda(const Record& r) const
    {
        if (tag_.keyType == 'C')
            return std::vector<dbase::Value>{tabla_.codePage().toUtf8(claveDe(r))};
        const std::vector<std::string> columnas = columnasDeClave();
        if (columnas.size() != 1)
            return std::nullopt;
        const dbase::Value valor = r.value(columnas.front());
        if (std::holds_alternative<std::monostate>(valor))
            return tag_.keyType == 'N' ? std::optional(std::vector<dbase::Value>{std::int64_t(0)}) : std::nullopt;
        return std::vector<dbase::Value>{valor};
    }

    const dbase::Table& tabla_;
    dbase::TagInfo tag_;
    dbase::KeyExpression clave_;
};

} // namespace

std::unique_ptr<RecorridoTabla> RecorridoTabla::crea(const dbase::Table& tabla, const QString& tag,
                                                     const QString& origen)
{
    // A blank or all-space tag name selects file order. Otherwise the tag name is matched
    // case-insensitively after trimming, and the first matching tag wins.
    if (tag.trimmed().isEmpty())
        return std::make_unique<OrdenNatural>(tabla, origen);
    for (const dbase::TagInfo& info : tabla.tags()) {
        if (QString::fromStdString(info.name).compare(tag.trimmed(), Qt::CaseInsensitive) == 0)
            return std::make_unique<OrdenIndice>(tabla, info);
    }
    throw TablaError(origen, QStringLiteral("la tabla no tiene el índice %1").arg(tag));
}
