#pragma once
// The configuration object of the running program, for routines that read a setting at each use.
#include "outside/config/ConfEscaner.h"

// Throws std::logic_error when called before the main window made the configuration object.
TClaseConfEscaner& ConfiguracionActual();
