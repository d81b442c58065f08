#pragma once
// The settings the finca routines read, at the moment of use: the running program's configuration
// object, or the settings file for programs without a main window.
#include <QString>

// The database alias of the suite's reference tables.
QString AliasFincas();
// The postal-code module switch of the suite (off without the suite's tables).
bool CodigosPostalesActivos();
// Base address of the cadastre's web service.
QString ServidorCatastro();
