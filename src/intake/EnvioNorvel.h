#pragma once
// Handing documents to the practice suite's program and to the OCR-to-Word program, both started
// with an argument list (never through a shell).
#include <QString>
#include <QStringList>

class TClaseConfEscaner;

// Whether a process of this user runs the program: its executable, or its first argument (a
// program run through a compatibility layer names itself there), has the program's file name,
// compared ignoring case. Read from /proc.
bool ProgramaEnEjecucion(const QString& programa);

// The suite's program (GetNorvelia) is running.
bool HandleNorvelia(const TClaseConfEscaner& config);

// Documents may be handed to the suite: its tables are in use, its program runs and, unless only a
// recognised text goes (exigeEnviar false), sending documents to it is switched on.
bool NorvelPuedeRecibir(const TClaseConfEscaner& config, bool exigeEnviar = true);
// Why they may not, in words for the operator ("Norvel no se está ejecutando"); empty when they may.
QString MotivoNorvelNoRecibe(const TClaseConfEscaner& config, bool exigeEnviar = true);

// Starts the suite's program with these arguments; a program that cannot be started is told to the
// user.
bool EjecutaNorvelia(const TClaseConfEscaner& config, const QStringList& argumentos);

// "Vivo2Radu.exe" in its configured folder.
QString ProgramaVivo2Radu(const TClaseConfEscaner& config);
bool EjecutaVivo2Radu(const TClaseConfEscaner& config, const QStringList& argumentos);
