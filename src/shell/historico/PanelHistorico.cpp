/*
 * Puts the history grid and its search footer over a TModeloHistorico. The three public slots turn
 * the grid's selection into a list of rows for THistorico, whose changes come back through
 * Cambiado, a model reset and a move of the cursor to the current row. The search reads each row's
 * cells through the model's Texto, so it matches the text as the grid shows it, dates included.
 */
#include "shell/historico/PanelHistorico.h"

#include "shell/historico/Historico.h"
#include "shell/historico/ModeloHistorico.h"

#include "outside/controls/IntroPropio.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {
// Widths in pixels of the type, document and date columns, in column order.
constexpr std::array<int, 3> kAnchosColumnas{125, 125, 90};
}

TPanelHistorico::TPanelHistorico(THistorico& historico, QWidget* padre)
        : QWidget(padre), historico_(historico), modelo_(new TModeloHistorico(historico, this)),
          DBadvGHIstorico_(new QTableView(this))
{
    // The object name lets code and tests find the grid by name.
    DBadvGHIstorico_->setObjectName(QStringLiteral("DBadvGHIstorico"));
    DBadvGHIstorico_->setModel(modelo_);
    DBadvGHIstorico_->verticalHeader()->hide();
    DBadvGHIstorico_->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBadvGHIstorico_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBadvGHIstorico_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The right-click menu is built from the actions given through PonAccionesMenu; the grid has
    // no menu of its own.
    DBadvGHIstorico_->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (int columna = 0; columna < int(kAnchosColumnas.size()); ++columna)
        DBadvGHIstorico_->setColumnWidth(columna, kAnchosColumnas[columna]);

    auto* pie = new QWidget(this);
    creaPie(pie);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(2);
    columna->addWidget(DBadvGHIstorico_);
    columna->addWidget(pie);

    // A reset loses the current index; it is put back on THistorico::Actual without selecting, so
    // the selection stays empty. With no entries Actual is -1 and situaEn does nothing.
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this] { situaEn(historico_.Actual(), false); });
    // Each enable or disable of the history moves the cursor to the last row; with no rows that is
    // -1 and nothing moves.
    connect(&historico_, &THistorico::HabilitaHistorico, this, [this] { situaEn(modelo_->rowCount() - 1, false); });
}

void TPanelHistorico::creaPie(QWidget* pie)
{
    advEBuscarHistorico_ = new QLineEdit(pie);
    advEBuscarHistorico_->setObjectName(QStringLiteral("advEBuscarHistorico"));
    advEBuscarHistorico_->setPlaceholderText(QStringLiteral("Buscar"));
    advEBuscarHistorico_->setClearButtonEnabled(true);
    ConservaIntro(advEBuscarHistorico_);
    auto* anterior = new QToolButton(pie);
    anterior->setObjectName(QStringLiteral("advGBBuscarAnterior"));
    anterior->setArrowType(Qt::UpArrow);
    anterior->setToolTip(QStringLiteral("Buscar hacia arriba"));
    auto* siguiente = new QToolButton(pie);
    siguiente->setObjectName(QStringLiteral("advGBBuscarSiguiente"));
    siguiente->setArrowType(Qt::DownArrow);
    siguiente->setToolTip(QStringLiteral("Buscar hacia abajo"));

    auto* fila = new QHBoxLayout(pie);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(advEBuscarHistorico_);
    fila->addWidget(anterior);
    fila->addWidget(siguiente);

    // Typing searches from the current row itself (step 0), so a row that still matches keeps the
    // cursor; Enter and the down button go on to the next match, the up button to the previous
    // one.
    connect(advEBuscarHistorico_, &QLineEdit::textEdited, this, [this] { Busca(0); });
    connect(advEBuscarHistorico_, &QLineEdit::returnPressed, this, [this] { Busca(1); });
    connect(siguiente, &QToolButton::clicked, this, [this] { Busca(1); });
    connect(anterior, &QToolButton::clicked, this, [this] { Busca(-1); });
}

void TPanelHistorico::PonAccionesMenu(const QList<QAction*>& acciones)
{
    DBadvGHIstorico_->addActions(acciones);
}

QList<int> TPanelHistorico::FilasSeleccionadas() const
{
    QList<int> filas;
    // Ranges come in the order they were selected, each from top to bottom; contains keeps a row
    // once when two ranges cover it.
    for (const QItemSelectionRange& rango : DBadvGHIstorico_->selectionModel()->selection())
        for (int fila = rango.top(); fila <= rango.bottom(); ++fila)
            if (!filas.contains(fila))
                filas.append(fila);
    return filas;
}

void TPanelHistorico::Quitar()
{
    QList<int> filas = FilasSeleccionadas();
    const QModelIndex actual = DBadvGHIstorico_->currentIndex();
    // With nothing selected the current row stands in; without a current row the empty list goes
    // to THistorico::Quitar as it is.
    if (filas.isEmpty() && actual.isValid())
        filas.append(actual.row());
    historico_.Quitar(filas);
}

void TPanelHistorico::QuitarTodos()
{
    historico_.QuitarTodos();
}

void TPanelHistorico::Imprimir()
{
    historico_.Imprimir(FilasSeleccionadas());
}

void TPanelHistorico::Busca(int paso)
{
    const QString texto = advEBuscarHistorico_->text().trimmed();
    const int filas = modelo_->rowCount();
    // An empty or all-blank text, or an empty grid, leaves the cursor where it is.
    if (texto.isEmpty() || filas == 0)
        return;
    // No current row gives -1, taken as 0, so the search starts at the top.
    const int desde = std::max(DBadvGHIstorico_->currentIndex().row(), 0);
    const int avance = paso < 0 ? -1 : 1;
    // At most one pass over every row, starting at desde + paso and moving by one each turn. With
    // 5 rows and the cursor on row 3: step 1 tries 4, 0, 1, 2, 3; step -1 tries 2, 1, 0, 4, 3;
    // step 0 tries 3, 4, 0, 1, 2.
    for (int vuelta = 0, fila = desde + paso; vuelta < filas; ++vuelta, fila += avance) {
        // C++ keeps the sign in %, so the sum wraps negatives round the end: -1 with 5 rows gives
        // (-1 + 5) % 5 = 4.
        const int candidata = ((fila % filas) + filas) % filas;
        if (filaContiene(candidata, texto)) {
            // The match becomes the current row and the only one selected.
            situaEn(candidata, true);
            return;
        }
    }
}

bool TPanelHistorico::filaContiene(int fila, const QString& texto) const
{
    for (int columna = 0; columna < modelo_->columnCount(); ++columna)
        if (modelo_->Texto(fila, columna).contains(texto, Qt::CaseInsensitive))
            return true;
    return false;
}

void TPanelHistorico::situaEn(int fila, bool seleccionar)
{
    // Rejects -1 from an empty history and rows beyond the model's current size.
    if (fila < 0 || fila >= modelo_->rowCount())
        return;
    const QModelIndex indice = modelo_->index(fila, 0);
    // NoUpdate moves only the cursor; ClearAndSelect with Rows replaces the selection with the
    // whole row.
    const auto modo =
        seleccionar ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate;
    DBadvGHIstorico_->selectionModel()->setCurrentIndex(indice, modo);
    DBadvGHIstorico_->scrollTo(indice);
}
