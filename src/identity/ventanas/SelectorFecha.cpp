/*
 * Builds the tick-and-date control and keeps day numbers in step with it: the tick decides whether
 * Fecha gives the shown day or 0, and the date editor is enabled only while the tick is set.
 */
#include "identity/ventanas/SelectorFecha.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

SelectorFecha::SelectorFecha(QWidget* parent)
        : QWidget(parent), marca_(new QCheckBox(this)), editor_(new QDateEdit(this))
{
    auto* capa = new QHBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(2);
    capa->addWidget(marca_);
    capa->addWidget(editor_, 1);
    editor_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    editor_->setCalendarPopup(true);
    marca_->setToolTip(tr("Sin marcar: sin fecha"));
    setFocusProxy(editor_);
    connect(marca_, &QCheckBox::toggled, editor_, &QWidget::setEnabled);
    SetFecha(0);
}

bool SelectorFecha::Marcada() const
{
    return marca_->isChecked();
}

void SelectorFecha::SetMarcada(bool marcada)
{
    marca_->setChecked(marcada);
    // Set here as well because setChecked emits toggled only on a change; the box starts unticked,
    // so SetFecha(0) in the constructor emits nothing and the editor would otherwise stay enabled.
    editor_->setEnabled(marcada);
}

TFechaHora SelectorFecha::Dia() const
{
    return AFecha(editor_->date());
}

void SelectorFecha::SetDia(TFechaHora dia)
{
    // A day of 0 or below shows today, so the editor never holds an empty date.
    editor_->setDate(dia > 0 ? AQDate(dia) : Ahora().date());
}

TFechaHora SelectorFecha::Fecha() const
{
    return Marcada() ? Dia() : 0;
}

void SelectorFecha::SetFecha(TFechaHora fecha)
{
    SetDia(fecha);
    SetMarcada(fecha > 0);
}
