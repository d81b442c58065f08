/*
 * Backs the postal-code lists and type-ahead boxes of the record windows. The constructor reads
 * the provinces table once and splits its rows into provinces and countries. The static helpers
 * then fill, select in and read back combo boxes from those entries. A locality or street box is
 * bound to a grid through an EnlaceSugerencias object, which calls a search lambda on each edit
 * and a pick lambda on Enter or a click. Municipalities are indexed in the calling thread at the
 * first search. Streets are indexed by a pool worker started when a street box is bound, and
 * Calles answers an empty index until that worker sets its flag.
 */
#include "reference/CodPostales.h"

#include "reference/BusquedasCodigos.h"
#include "reference/TablasReferencia.h"

#include "dbase/Table.h"
#include "outside/tables/Ruttb.h"
#include "outside/tables/Tabla.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QThreadPool>

#include <exception>
#include <functional>

namespace {

// Refills the list with one "name [code]" item per entry, keeping the code as item data so
// CodigoElegido can return it; for example, codigo "05" with nombre "NORTE" becomes "NORTE [05]".
// The text read before clear() is put back afterwards, so what the operator had typed survives the
// reload while no item is selected.
void carga(QComboBox& lista, const QVector<EntradaProvin>& entradas)
{
    const QString escrito = lista.currentText();
    lista.clear();
    for (const EntradaProvin& e : entradas)
        lista.addItem(e.nombre + QStringLiteral(" [") + e.codigo + u']', e.codigo);
    lista.setCurrentIndex(-1);
    if (lista.isEditable())
        lista.setEditText(escrito);
}

// Keeps a box and its grid together: typing fills the grid, Down enters it, Enter or a click picks.
class EnlaceSugerencias : public QObject {
public:
    using Busca = std::function<QVector<QStringList>(const QString&)>;
    using Elige = std::function<void(const QStringList&)>;

    // Parented to the box, so it is destroyed with it. The grid is read-only, selects whole single
    // rows and starts hidden, and both widgets send their keys through eventFilter. Suggestions
    // follow textEdited rather than textChanged, so the setText calls made when an entry is taken
    // do not start a new search.
    EnlaceSugerencias(QLineEdit* caja, QTableWidget* rejilla, Busca busca, Elige elige)
            : QObject(caja), caja_(caja), rejilla_(rejilla), busca_(std::move(busca)), elige_(std::move(elige))
    {
        rejilla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        rejilla_->setSelectionBehavior(QAbstractItemView::SelectRows);
        rejilla_->setSelectionMode(QAbstractItemView::SingleSelection);
        rejilla_->verticalHeader()->hide();
        rejilla_->horizontalHeader()->setStretchLastSection(true);
        rejilla_->hide();
        caja_->installEventFilter(this);
        rejilla_->installEventFilter(this);
        connect(caja_, &QLineEdit::textEdited, this, &EnlaceSugerencias::sugiere);
        connect(rejilla_, &QTableWidget::cellClicked, this, [this](int fila) { toma(fila); });
    }

    // The rows found are kept in filas_ so that toma hands back exactly the row shown. The column
    // count comes from the first row; an empty result empties and hides the grid. Repaints are
    // held off while the items are set.
    void sugiere(const QString& texto)
    {
        filas_ = busca_(texto);
        rejilla_->setUpdatesEnabled(false);
        rejilla_->clearContents();
        rejilla_->setRowCount(int(filas_.size()));
        rejilla_->setColumnCount(filas_.isEmpty() ? 0 : int(filas_.front().size()));
        for (int f = 0; f < filas_.size(); ++f) {
            for (int c = 0; c < filas_[f].size(); ++c)
                rejilla_->setItem(f, c, new QTableWidgetItem(filas_[f][c]));
        }
        rejilla_->setUpdatesEnabled(true);
        rejilla_->setVisible(!filas_.isEmpty());
    }

protected:
    // Only key presses are handled; any other event, or a key not listed below, returns false and
    // reaches the widget as usual. Down in the box moves into the grid only while the grid is
    // visible, and selects its first row.
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() != QEvent::KeyPress)
            return false;
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (objeto == caja_ && tecla == Qt::Key_Down && rejilla_->isVisible()) {
            rejilla_->setFocus(Qt::OtherFocusReason);
            rejilla_->selectRow(0);
            return true;
        }
        if (objeto != rejilla_)
            return false;
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // currentRow is -1 when no row is current; toma ignores that.
            toma(rejilla_->currentRow());
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            rejilla_->hide();
            caja_->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    }

private:
    // Rows out of range, such as -1, are ignored. Otherwise the pick lambda gets the row, the grid
    // is hidden and focus returns to the box.
    void toma(int fila)
    {
        if (fila < 0 || fila >= filas_.size())
            return;
        elige_(filas_.at(fila));
        rejilla_->hide();
        caja_->setFocus(Qt::OtherFocusReason);
    }

    QLineEdit* caja_;
    QTableWidget* rejilla_;
    Busca busca_;
    Elige elige_;
    QVector<QStringList> filas_;
};

// The optional controls of a binding may be null, and then they are skipped.
void poneSiHay(QLineEdit* caja, const QString& texto)
{
    if (caja)
        caja->setText(texto);
}

// Loads the rows of a table into an index: `nombre` is the suggested column, `datos` go with it.
void cargaIndice(TIndiceSugerencias& indice, const QString& alias, const QString& fichero, const QString& nombre,
                 const QStringList& datos)
{
    try {
        auto tabla = CreaTabla(alias, fichero, QString(), false, true);
        // A table without the suggested column adds nothing.
        if (!tabla->FindField(nombre))
            return;
        for (tabla->First(); !tabla->Eof(); tabla->Next()) {
            QStringList valores;
            for (const QString& columna : datos)
                valores << (tabla->FindField(columna) ? tabla->FieldByName(columna)->AsString().trimmed() : QString());
            indice.Anade(tabla->FieldByName(nombre)->AsString(), valores);
        }
    } catch (const std::exception&) {
        // Without the table nothing is suggested; the boxes stay free to type.
    }
    // Sorted even after an exception, so the entries read before a failure can still be searched.
    indice.Ordena();
}

} // namespace

// Built once on first use. The pointer is set before loading, so a table that fails to load is not
// read again and stays an empty index. Each entry's datos are province code, INE code and postal
// code, in that order.
const TIndiceSugerencias& TClaseCodPostales::Municipios()
{
    if (!municipios_) {
        municipios_ = std::make_unique<TIndiceSugerencias>();
        cargaIndice(*municipios_, alias_, kTablaMunicipios, QStringLiteral("NOMBRE"),
                    {QStringLiteral("COD_PROV"), QStringLiteral("COD_INE"), QStringLiteral("CODPOSTAL")});
    }
    return *municipios_;
}

// The streets of a large postal table take a while to read: they are read by a worker from the
// table file itself, so typing never waits for them; until they are there nothing is suggested.
struct TClaseCodPostales::CargaCalles {
    // The worker sets this only after the index is filled and sorted (release), and readers load
    // it with acquire. Once a reader sees true, the index is complete and the worker no longer
    // touches it.
    std::atomic<bool> lista{false};
    TIndiceSugerencias indice;
};

// Runs once per object; later calls return at once. If the alias folder cannot be resolved, the
// load is marked done with an empty index.
void TClaseCodPostales::EmpiezaCalles()
{
    if (calles_)
        return;
    calles_ = std::make_shared<CargaCalles>();
    QString fichero;
    try {
        fichero = QDir(RutaDelAlias(alias_)).filePath(kTablaPostal);
    } catch (const std::exception&) {
        calles_->lista = true;
        return;
    }
    // The lambda holds its own shared_ptr to the load, so the worker can finish even if this
    // object is destroyed first.
    QThreadPool::globalInstance()->start([carga = calles_, fichero] {
        try {
            const dbase::Table tabla = dbase::Table::open(fichero.toStdString());
            const auto& campos = tabla.fields();
            const auto tiene = [&](const char* nombre) {
                return std::any_of(campos.begin(), campos.end(),
                                   [&](const dbase::Field& f) { return f.name == nombre; });
            };
            // All four columns must exist. A postal table lacking any of them gives an empty index
            // that is still marked ready. Each entry's datos are street type, postal code and
            // municipality.
            if (tiene("VIA") && tiene("TIPO_VIA") && tiene("CODPOSTAL") && tiene("MUNICIPIO")) {
                tabla.forEach([&](const dbase::Record& r) {
                    const auto texto = [&](const char* columna) {
                        return QString::fromStdString(r.text(columna)).trimmed();
                    };
                    carga->indice.Anade(texto("VIA"), {texto("TIPO_VIA"), texto("CODPOSTAL"), texto("MUNICIPIO")});
                    return true;
                });
            }
        } catch (const std::exception&) {
            // Without the table nothing is suggested; the boxes stay free to type.
        }
        carga->indice.Ordena();
        carga->lista.store(true, std::memory_order_release);
    });
}

bool TClaseCodPostales::CallesListas() const
{
    return calles_ && calles_->lista.load(std::memory_order_acquire);
}

// Starts the load if needed, then answers the shared empty index until the worker has set its
// flag, so searches made during loading find nothing instead of waiting.
const TIndiceSugerencias& TClaseCodPostales::Calles()
{
    static const TIndiceSugerencias vacio;
    EmpiezaCalles();
    return calles_->lista.load(std::memory_order_acquire) ? calles_->indice : vacio;
}

void TClaseCodPostales::EnlazaLocalidad(QLineEdit* localidad, QTableWidget* rejilla, QComboBox* provincia,
                                        QLineEdit* codIne, QLineEdit* codPostal)
{
    // Rows are reordered to name, INE code, postal code and province code, the order the grid
    // shows and elige reads. An empty province code, from no combo or from a text that names no
    // entry, lets every municipality through.
    auto busca = [this, provincia](const QString& texto) {
        const TIndiceSugerencias& indice = Municipios();
        const QString codigo = provincia ? CodigoElegido(*provincia) : QString();
        QVector<QStringList> filas;
        for (int i : indice.Busca(texto, kMaximoSugerencias, [&](const TIndiceSugerencias::Entrada& e) {
                 return codigo.isEmpty() || e.datos.at(0) == codigo;
             })) {
            const auto& e = indice[i];
            filas.push_back({e.nombre, e.datos.at(1), e.datos.at(2), e.datos.at(0)});
        }
        return filas;
    };
    auto elige = [localidad, provincia, codIne, codPostal](const QStringList& fila) {
        localidad->setText(fila.at(0));
        poneSiHay(codIne, fila.at(1));
        poneSiHay(codPostal, fila.at(2));
        if (provincia)
            Selecciona(*provincia, fila.at(3));
    };
    // The box owns this object through its QObject parent.
    new EnlaceSugerencias(localidad, rejilla, busca, elige);
}

void TClaseCodPostales::EnlazaDomicilio(QLineEdit* domicilio, QTableWidget* rejilla, QComboBox* tipoVia,
                                        QLineEdit* codPostal)
{
    // Started at bind time rather than at the first keystroke, so the table is usually read before
    // the operator types.
    EmpiezaCalles();
    auto busca = [this](const QString& texto) {
        const TIndiceSugerencias& indice = Calles();
        QVector<QStringList> filas;
        for (int i : indice.Busca(texto, kMaximoSugerencias)) {
            const auto& e = indice[i];
            filas.push_back({e.nombre, e.datos.at(0), e.datos.at(1), e.datos.at(2)});
        }
        return filas;
    };
    // An empty street type leaves the combo as it was instead of clearing it. The fourth column,
    // the municipality, is only shown.
    auto elige = [domicilio, tipoVia, codPostal](const QStringList& fila) {
        domicilio->setText(fila.at(0));
        if (tipoVia && !fila.at(1).isEmpty())
            Selecciona(*tipoVia, fila.at(1));
        poneSiHay(codPostal, fila.at(2));
    };
    new EnlaceSugerencias(domicilio, rejilla, busca, elige);
}

// Rows with an empty ISO code are provinces, with the code padded to two digits ("5" gives "05").
// The other rows are countries, keyed by their upper-cased ISO code. On failure, what was read
// before it is kept and the message goes to error_.
TClaseCodPostales::TClaseCodPostales(const QString& alias) : alias_(alias)
{
    try {
        auto tabla = CreaTabla(alias, kTablaProvincias, QStringLiteral("ALFABETICO"), false, true);
        for (tabla->First(); !tabla->Eof(); tabla->Next()) {
            const QString iso = tabla->FieldByName(QStringLiteral("ISO3166_13"))->AsString().trimmed();
            const QString nombre = tabla->FieldByName(QStringLiteral("PROVINCIA"))->AsString().trimmed();
            if (iso.isEmpty())
                provincias_.push_back(
                    {tabla->FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed().rightJustified(2, u'0'),
                     nombre});
            else
                paises_.push_back({iso.toUpper(), nombre});
        }
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
    }
}

void TClaseCodPostales::CargaPaises(QComboBox& lista) const
{
    carga(lista, paises_);
}

void TClaseCodPostales::CargaProvincias(QComboBox& lista) const
{
    carga(lista, provincias_);
}

// Takes the first item that matches exactly in one of three ways: the same name after
// LimpiaCodigos, the same code as item data, or a text starting with the value plus a blank
// ("norte" picks "NORTE [05]"). Items that merely start with the value are counted along the way.
// An empty value skips the loop and clears the selection.
void TClaseCodPostales::Selecciona(QComboBox& lista, const QString& valor)
{
    const QString buscado = valor.trimmed();
    int porPrincipio = -1;
    int vecesPorPrincipio = 0;
    for (int i = 0; !buscado.isEmpty() && i < lista.count(); ++i) {
        const QString texto = lista.itemText(i);
        if (LimpiaCodigos(texto).compare(buscado, Qt::CaseInsensitive) == 0
            || lista.itemData(i).toString().compare(buscado, Qt::CaseInsensitive) == 0
            || texto.startsWith(buscado + u' ', Qt::CaseInsensitive)) {
            lista.setCurrentIndex(i);
            return;
        }
        if (texto.startsWith(buscado, Qt::CaseInsensitive)) {
            porPrincipio = i;
            ++vecesPorPrincipio;
        }
    }
    // A short form that names one entry only ("ESP" for "ESPAÑA") is that entry.
    if (buscado.size() >= 3 && vecesPorPrincipio == 1) {
        // With items "NORTE [05]" and "NORTESUR [06]", "NOR" begins both, so nothing is chosen
        // here; "NORTES" begins only the second one and picks it.
        lista.setCurrentIndex(porPrincipio);
        return;
    }
    // Nothing matched: no item is chosen, and the value stays as the editable text.
    lista.setCurrentIndex(-1);
    if (lista.isEditable())
        lista.setEditText(buscado);
}

// Compares the current text with every item in the same LimpiaCodigos form, so a name typed
// without its "[code]" still yields the code. When no item matches, the empty string means no
// choice.
QString TClaseCodPostales::CodigoElegido(const QComboBox& lista)
{
    const QString nombre = LimpiaCodigos(lista.currentText());
    for (int i = 0; i < lista.count(); ++i) {
        if (LimpiaCodigos(lista.itemText(i)).compare(nombre, Qt::CaseInsensitive) == 0)
            return lista.itemData(i).toString();
    }
    return {};
}
