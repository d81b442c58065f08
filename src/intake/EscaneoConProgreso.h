#pragma once
// An acquisition run off the user-interface thread while a progress window, with its cancel button,
// keeps the owner window from being used.
#include "intake/EscanerSane.h"

class QWidget;

// primeraHoja: the number the window gives the first sheet of this acquisition, when it continues a
// sequence of sheets the operator feeds one at a time.
ResultadoEscaneo EscaneaConProgreso(QWidget* propietario, const PeticionEscaneo& peticion, int primeraHoja = 1);
