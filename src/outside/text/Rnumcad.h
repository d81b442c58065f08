#pragma once
// Strings and numbers shared by every subsystem.
#include <QString>

// The text without accents or diaeresis (Á→A, ü→u, Ñ and ñ are kept: they are letters of their own).
QString QuitaAcento(const QString& texto);
