#pragma once
// The finca record window: the operator reviews the finca record (DMEscanerFincas->CDSFinca, one
// row) that a registry-note import produced or the suite's table holds, corrects it and stores it
// with its two descriptions. What the controls mean lives in FichaFincaDatos; this class copies
// values between the form and the record, keeps the enablement and asks the questions.
#include "properties/ventanas/FichaFincaDatos.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QTextEdit;
class TClaseCodPostales;
namespace Ui {
class TFFichaFinca;
}

class TFFichaFinca : public QDialog {
    Q_OBJECT
public:
    // The three texts of the import: what was read, and the finca and annex descriptions found in it.
    TFFichaFinca(QWidget* owner, const QString& textoReconocido, const QString& descripcionFinca,
                 const QString& descripcionAnejos);
    ~TFFichaFinca() override;

    // The controls' values, as the record would take them.
    ValoresFichaFinca Valores() const;
    // Loads every control from the record (descriptions included) and refreshes the screen state.
    void CargaControles();
    // Screen state after a type, compliance or orientation change.
    void ActualizaEstado();
    // Copies the controls into the record and stores it with its descriptions; errors reach the caller.
    void Guarda();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void reject() override;

private:
    template <typename T>
    T* control(const QString& nombre) const;
    void muestraValores(const ValoresFichaFinca& valores);
    void llenaRegistros();
    void cargaDescripciones();
    void conectaControles();
    void actualizaLinderos();
    void actualizaMotivo();
    void saleDeReferencia();
    void saleDeIdufir();
    void ofreceFincaEncontrada(const QString& mensaje, QWidget* siguiente);
    void buscaMunicipio();
    void vaAPagina(int pagina, QWidget* foco);
    void aceptar();
    bool preguntaSalir();
    bool esEditorRico(const QWidget* w) const;
    void colocaGrupos();

    std::unique_ptr<Ui::TFFichaFinca> ui;
    std::unique_ptr<TClaseCodPostales> oDireccion;
    QString textoReconocido_;
    QString descripcionFinca_;
    QString descripcionAnejos_;
    bool mostrada_ = false;
};

// Opens the window modally on the finca record for the three texts of an import. The stored
// finca's code after OK, 0 when the operator left without storing.
int MuestraFinca(QWidget* owner, const QString& textoReconocido, const QString& descripcionFinca,
                 const QString& descripcionAnejos);
