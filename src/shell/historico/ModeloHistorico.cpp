/*
 * Shows the history's entries to the grid as a read-only flat table of three columns. The model
 * keeps its own copy of THistorico::Entradas, taken when it is built and replaced whole on every
 * Cambiado signal inside a model reset, so a view never reads a list that is half updated. Texto
 * formats a single cell and serves both the display and the tooltip role.
 */
#include "shell/historico/ModeloHistorico.h"

namespace {
// Column order of the table; NumeroColumnas is the last enumerator, so it counts the columns (3).
enum Columna { ColTipo, ColDocumento, ColFechaHora, NumeroColumnas };
}

TModeloHistorico::TModeloHistorico(THistorico& historico, QObject* padre)
        : QAbstractTableModel(padre), historico_(historico)
{
    // Without this connection the grid would keep the entries copied on the next line for good.
    connect(&historico_, &THistorico::Cambiado, this, &TModeloHistorico::relee);
    entradas_ = historico_.Entradas();
}

void TModeloHistorico::relee()
{
    // The reset makes attached views drop their indexes and selection, then read every row again
    // after endResetModel; the panel answers modelReset by moving back to THistorico::Actual.
    beginResetModel();
    entradas_ = historico_.Entradas();
    endResetModel();
}

int TModeloHistorico::rowCount(const QModelIndex& padre) const
{
    // A flat table: only the invisible root has rows.
    return padre.isValid() ? 0 : int(entradas_.size());
}

int TModeloHistorico::columnCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : NumeroColumnas;
}

QString TModeloHistorico::Texto(int fila, int columna) const
{
    // A row outside the copy gives an empty text instead of reading past the list.
    if (fila < 0 || fila >= entradas_.size())
        return {};
    const EntradaHistorico& entrada = entradas_.at(fila);
    switch (columna) {
    case ColTipo:
        return entrada.TipoDocumento;
    case ColDocumento:
        return entrada.Documento;
    case ColFechaHora:
        // Day, month and two-digit year, then hours and minutes on a 24-hour clock.
        return entrada.FechaHora.toString(QStringLiteral("dd/MM/yy - hh:mm"));
    default:
        return {};
    }
}

QVariant TModeloHistorico::data(const QModelIndex& indice, int papel) const
{
    // The tooltip repeats the cell's text, so a column too narrow for it still shows it whole on
    // hover.
    if (!indice.isValid() || (papel != Qt::DisplayRole && papel != Qt::ToolTipRole))
        return {};
    return Texto(indice.row(), indice.column());
}

QVariant TModeloHistorico::headerData(int seccion, Qt::Orientation orientacion, int papel) const
{
    if (orientacion != Qt::Horizontal || papel != Qt::DisplayRole)
        return {};
    switch (seccion) {
    case ColTipo:
        return QStringLiteral("Tipo");
    case ColDocumento:
        return QStringLiteral("Documento");
    case ColFechaHora:
        return QStringLiteral("Fecha");
    default:
        return {};
    }
}
