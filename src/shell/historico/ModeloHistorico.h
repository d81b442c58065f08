#pragma once
// The history's entries as the grid shows them: kind, document and moment ("dd/mm/yy - hh:nn").
#include "shell/historico/Historico.h"

#include <QAbstractTableModel>

class TModeloHistorico : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TModeloHistorico(THistorico& historico, QObject* padre = nullptr);

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int papel = Qt::DisplayRole) const override;

    // The text of a cell as shown.
    QString Texto(int fila, int columna) const;

private:
    void relee();

    THistorico& historico_;
    QList<EntradaHistorico> entradas_;
};
