#pragma once
// The municipality list of the postal-code objects: the municipalities of a province (all, when none
// is given), narrowed as the operator types, one chosen with Enter, a double click or "Aceptar".
#include "reference/IndiceSugerencias.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QTableWidget;
class TClaseCodPostales;

class TFListadoMunicipios : public QDialog {
    Q_OBJECT
public:
    // `codProvincia` (two digits) narrows the list; `municipios` is the index of TClaseCodPostales.
    TFListadoMunicipios(QWidget* owner, const TIndiceSugerencias& municipios, const QString& codProvincia);

    // After OK: name, municipality code (INE), postal code and province code of the chosen one.
    const QStringList& Elegido() const { return elegido_; }

private:
    void filtra(const QString& texto);
    void elige();

    const TIndiceSugerencias& municipios_;
    QString codProvincia_;
    QLineEdit* filtro_;
    QTableWidget* lista_;
    QStringList elegido_;
};

// The list opened on the province chosen in `provincia`; on OK the chosen municipality's province is
// selected and its name, INE code and postal code go into their boxes. True on OK.
bool EligeMunicipio(QWidget* owner, TClaseCodPostales& codigos, QComboBox& provincia, QLineEdit& localidad,
                    QLineEdit& codIne, QLineEdit& codPostal);
