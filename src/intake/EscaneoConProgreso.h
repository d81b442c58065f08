#pragma once
// An acquisition run off the user-interface thread while a progress window, with its cancel button,
// keeps the owner window from being used.
#include "intake/EscanerSane.h"

class QWidget;

ResultadoEscaneo EscaneaConProgreso(QWidget* propietario, const PeticionEscaneo& peticion);
