#pragma once
// Routines of the shell shared by the entry block and the main window: the single-instance rule with
// its hand-off of files to the running program, and the talk with the configuration companion.
#include "outside/config/NumeroPerfil.h"

#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class TClaseConfEscaner;

// How long a scanner-button hand-off waits between two looks at the scanner's folder.
inline constexpr int kEsperaCarpetaEscanerMs = 3000;

// True when a main window of this program is running, and then this start must end: without
// arguments the user is told `mensaje`; otherwise the profile changes ("CAMBIAR", message 0x852) and
// the files (those named, and with "AV" those of the scanner's folder once it stops growing, message
// 0x850) are handed to the running window. The running window may be this process's own.
bool EstaEjecutandose(const QString& mensaje, const QStringList& argumentos, TClaseConfEscaner& config);

// The configuration companion program, beside this program.
QString ProgramaConfVelmora();

// Starts the companion when it is not running; true when it runs or was started.
bool LanzaConfiguracionEscaner();
// The companion goes with the station: when it runs, it is told to close.
void CierraConfiguracionEscaner();

// Tells the configuration companion the new profile (message 0x852) without waiting for it on this
// thread. When the companion does not take it, it is started and told once more a moment later;
// the message is lost when it still does not take it. `hecho` runs on `contexto`'s thread at the end.
void CambiaPerfil(NumeroPerfil perfil, QObject& contexto, std::function<void()> hecho = {});
