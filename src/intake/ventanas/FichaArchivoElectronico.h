#pragma once
// The electronic-archive filing window: the operator says which deed, policy or case file a scanned
// document belongs to, sees the document, and the window copies it into that document's folder of the
// practice suite's tree. The rules live in FichaArchivoElectronicoDatos; this class reads the form,
// shows the PDF and tells the operator what went wrong.
#include "intake/ventanas/FichaArchivoElectronicoDatos.h"

#include <QDialog>
#include <QString>
#include <memory>

class QPdfDocument;
namespace Ui {
class TFFichaArchivoElectronico;
}

class TFFichaArchivoElectronico : public QDialog {
    Q_OBJECT
public:
    TFFichaArchivoElectronico(QWidget* owner, const QString& fichero);
    ~TFFichaArchivoElectronico() override;

    // After OK: the number filed as a code, its kind and the file written.
    double CodNumero() const { return nCodNumero_; }
    TipoArchivoElectronico Tipo() const;
    const QString& RutaArchivo() const { return sRutaArchivoElectronico_; }
    // The temporary copy on view, empty while none is.
    const QString& CopiaVisualizada() const { return copiaVisualizada_; }

    DatosArchivoElectronico Datos() const;
    // The document's folder for what the form says, made when missing.
    QString RutaArchivoElectronico() const;
    // Files the document; false (and the operator told why) when it could not be.
    bool GuardarArchivoElectronico();

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;

private:
    void CargaNotarios();
    void advORBProtocoloClick();
    void advGBAceptarClick();
    void IPDFDblClick();
    // Shows a copy of the PDF, so that the scanned file itself is never held open.
    bool VisualizaPDF();
    void CierraVisualizacion();

    std::unique_ptr<Ui::TFFichaArchivoElectronico> ui;
    std::unique_ptr<QPdfDocument> documento_;
    QString sFichero_;
    QString sRutaArchivoElectronico_;
    QString copiaVisualizada_;
    double nCodNumero_ = 0;
    bool mostrada_ = false;
};

struct ResultadoArchivoElectronico {
    bool aceptado = false;
    TipoArchivoElectronico tipo = TipoArchivoElectronico::Protocolo;
    double codNumero = 0;
};

// Opens the window modally on the file and answers how it closed.
ResultadoArchivoElectronico AbreFichaArchivoElectronico(QWidget* owner, const QString& fichero);
