/*
 * Colours the focused edit control by changing only the Base role of its palette. TomaFocoControl
 * saves the original Base colour in a dynamic property before painting. DejaFocoControl restores
 * that colour and clears the property, so the property is present exactly while a control is
 * coloured. TomaFocoForm installs one shared filter, owned by the form, on the editing controls
 * that exist at the call, and colours any control that already holds focus.
 */
#include "outside/controls/ColorFoco.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// The property name under which a control keeps its own Base colour while it is coloured.
const char* const baseSinFoco = "velmoraBaseSinFoco";

void pintaFondo(QWidget* control, const QColor& color)
{
    QPalette paleta = control->palette();
    paleta.setColor(QPalette::Base, color);
    control->setPalette(paleta);
}

class ColoreaConFoco : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::FocusIn)
            TomaFocoControl(static_cast<QWidget*>(objeto));
        else if (evento->type() == QEvent::FocusOut)
            DejaFocoControl(static_cast<QWidget*>(objeto));
        // The filter only observes, so the focus events still reach the control.
        return false;
    }
};

bool esControlDeEdicion(const QWidget* control)
{
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QComboBox*>(control)
        || qobject_cast<const QAbstractSpinBox*>(control) || qobject_cast<const QTextEdit*>(control)
        || qobject_cast<const QPlainTextEdit*>(control);
}

} // namespace

QColor ColorFoco()
{
    return QColor(255, 255, 204);
}

void TomaFocoControl(QWidget* control)
{
    // The colour is saved only once, so a second FocusIn without a FocusOut cannot overwrite the
    // real colour with the focus colour.
    if (!control->property(baseSinFoco).isValid())
        control->setProperty(baseSinFoco, control->palette().color(QPalette::Base));
    pintaFondo(control, ColorFoco());
}

void DejaFocoControl(QWidget* control)
{
    const QVariant anterior = control->property(baseSinFoco);
    if (!anterior.isValid())
        return;
    pintaFondo(control, anterior.value<QColor>());
    // Clearing the property lets the next FocusIn save the current colour again, so a palette
    // change made while the control is unfocused is kept.
    control->setProperty(baseSinFoco, QVariant());
}

void TomaFocoForm(QWidget* form)
{
    // The filter is parented to the form, so it is deleted along with the form.
    auto* filtro = new ColoreaConFoco(form);
    for (QWidget* control : form->findChildren<QWidget*>()) {
        // The line edit inside a combo or spin box hands its focus to that box, which is coloured instead.
        if (!esControlDeEdicion(control) || esControlDeEdicion(control->parentWidget()))
            continue;
        control->installEventFilter(filtro);
        // Without this, a control focused before the call would stay uncoloured until it lost
        // focus and got it back.
        if (control->hasFocus())
            TomaFocoControl(control);
    }
}
