#pragma once
// The editor of one setting in the settings window: the control that fits its kind (a check box, a
// spin box, a text box, a masked box for secrets, a text box with a chooser button for folders,
// files and programs), read and written as the text the settings file stores.
#include "outside/config/ConfEscaner.h"

#include <QString>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QWidget;

// The objectName of the editor of a setting: the kind prefix, then section and key
// ("advOCBESCANERES_Twain", "advENORVEL_Programa").
QString NombreEditor(const DefinicionAjuste& definicion);

class EditorAjuste {
public:
    // Builds the control as a child of `padre`.
    EditorAjuste(const DefinicionAjuste& definicion, QWidget* padre);

    const DefinicionAjuste& definicion() const { return definicion_; }
    // The control (or the row of text box and chooser button) to put in the form.
    QWidget* control() const { return control_; }
    // Whether the form must show the label beside the control (a check box carries its own).
    bool llevaEtiqueta() const { return check_ == nullptr; }
    // Focuses the part the operator types into.
    void enfoca() const;

    // The value as the settings file stores it.
    QString texto() const;
    // Shows the stored value of the setting and takes it as the unchanged one.
    void carga(const TClaseConfEscaner& configuracion);
    // Whether the operator changed the value since it was loaded or saved.
    bool modificado() const { return texto() != guardado_; }
    void marcaGuardado() { guardado_ = texto(); }

private:
    // The check box, spin box or text box itself.
    QWidget* entrada() const;
    QWidget* creaFilaConBoton(QWidget* padre);
    void elige();

    const DefinicionAjuste& definicion_;
    QWidget* control_ = nullptr;
    QCheckBox* check_ = nullptr;
    QSpinBox* spin_ = nullptr;
    QLineEdit* linea_ = nullptr;
    QString guardado_;
};
