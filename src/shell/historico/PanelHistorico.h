#pragma once
// The history grid DBadvGHIstorico with its search footer, placed by the main window in the panel
// advPHistorico. A click selects one row; Ctrl+click adds or removes rows (disjoint selection). The
// three history actions of the window run Quitar, QuitarTodos and Imprimir on the rows selected.
#include <QList>
#include <QWidget>

class QAction;
class QLineEdit;
class QTableView;
class THistorico;
class TModeloHistorico;

class TPanelHistorico : public QWidget {
    Q_OBJECT
public:
    explicit TPanelHistorico(THistorico& historico, QWidget* padre = nullptr);

    QTableView* Rejilla() const { return DBadvGHIstorico_; }
    // The grid's context menu advPMHistorico.
    void PonAccionesMenu(const QList<QAction*>& acciones);

    // Rows from 0 in the order they were selected.
    QList<int> FilasSeleccionadas() const;

public slots:
    // The rows selected, or the current row when none is.
    void Quitar();
    void QuitarTodos();
    // The rows selected, or every row when none is.
    void Imprimir();

private:
    void creaPie(QWidget* pie);
    // Moves to the next row (after, before, or from the current one itself) whose text holds the
    // footer's text, wrapping round the end.
    void Busca(int paso);
    bool filaContiene(int fila, const QString& texto) const;
    void situaEn(int fila, bool seleccionar);

    THistorico& historico_;
    TModeloHistorico* modelo_;
    QTableView* DBadvGHIstorico_;
    QLineEdit* advEBuscarHistorico_ = nullptr;
};
