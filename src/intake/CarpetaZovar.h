#pragma once
// The ZOVAR day folders: the front and back of every identity card processed on a day are copied
// into the folder of that day, from where the notaries' platform takes them; folders older than
// fifteen days are removed.
#include <QDateTime>
#include <QString>

class TClaseConfEscaner;

// How many days a day folder is kept.
inline constexpr int kDiasCarpetaZovar = 15;

// Copies both faces into the day folder of `fecha` as <number>_A / <number>_R with their own
// extensions (a card without number takes the first "DNI_<n>" not yet used there), replacing older
// copies, and then removes the old day folders. Nothing is done unless both faces and the day
// folder exist; false then, or when a copy fails.
bool GuardaCarpetaZovarDia(const TClaseConfEscaner& config, const QString& anverso, const QString& reverso,
                           const QString& documento, const QDateTime& fecha);

// Removes every day folder (named YYMMDD) of the ZOVAR folder that is more than fifteen days older
// than now; other folders are left alone.
void EliminaCarpetaZovarDia(const TClaseConfEscaner& config);
