#pragma once
// The list of the suite's clients, to pick one: the operator types a name or a document number and
// the list moves to the first client at or after it, showing each client's address and contact data.
// Modal; after OK, nCodCliente holds the chosen client's code (0 when cancelled).
#include "clients/ModeloListadoClientes.h"

#include <QDialog>

#include <memory>

class QLineEdit;
namespace Ui {
class TFListadoClientes;
}

class TFListadoClientes : public QDialog {
    Q_OBJECT
public:
    explicit TFListadoClientes(QWidget* owner);
    ~TFListadoClientes() override;

    qint64 nCodCliente = 0;

protected:
    void showEvent(QShowEvent* evento) override;
    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void abreTabla();
    bool teclaDeVentana(int tecla);
    void alCambiarFoco(QWidget* control, bool entra);
    void busca(QLineEdit* caja);
    void cargaAnterioresSiHaceFalta();
    void muestraContacto();
    void ajustaPrimeraColumna();
    void selecciona();

    std::unique_ptr<Ui::TFListadoClientes> ui;
    ModeloListadoClientes modelo_;
};
