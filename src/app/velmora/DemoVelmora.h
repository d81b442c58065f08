#pragma once
// The demo station (--demo): its own settings file, suite folder and history under the user's data
// folder, each made once, so a first run shows a working station and a real one is never touched.
#include <QString>

// Writes the demo settings file when it is missing and returns it.
QString PreparaConfiguracionDemo();

// Builds the demo database in the suite folder of the settings in use when that folder holds no
// table yet. A failure is told and the program goes on without it.
void PreparaBaseDemo();

// The demo history file, with a few entries of the demo clients the first time.
QString PreparaHistoricoDemo();
