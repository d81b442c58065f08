#pragma once
// A date box with a tick: unticked it means "no date". The record windows keep dates as day
// numbers, 0 for none, and this control reads and writes them in that form.
#include "outside/text/Rnumcad.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;

class SelectorFecha : public QWidget {
    Q_OBJECT
public:
    explicit SelectorFecha(QWidget* parent = nullptr);

    bool Marcada() const;
    void SetMarcada(bool marcada);
    // The day shown, ticked or not.
    TFechaHora Dia() const;
    void SetDia(TFechaHora dia);
    // The day when ticked, else 0.
    TFechaHora Fecha() const;
    // A day above 0 is shown ticked; 0 shows today unticked.
    void SetFecha(TFechaHora fecha);

    QDateEdit* Editor() const { return editor_; }

private:
    QCheckBox* marca_;
    QDateEdit* editor_;
};
