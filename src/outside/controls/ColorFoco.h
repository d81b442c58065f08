#pragma once
// Focus colouring of edit controls: the control holding the focus shows a light background, so the
// operator sees at a glance where typing goes.
#include <QColor>

class QWidget;

QColor ColorFoco();

// Paints the control's background with ColorFoco, remembering the colour it had.
void TomaFocoControl(QWidget* control);
// Gives the control back the background it had before TomaFocoControl (nothing when it was not taken).
void DejaFocoControl(QWidget* control);
// Every edit control of the form that exists at the call (line edits, combo boxes, spin and date
// boxes, text editors) takes and leaves the colour with the focus from now on.
void TomaFocoForm(QWidget* form);
