#pragma once
// The command line the scan station gives the batch program:
// "/BATCH:<batch name> /SHOWUI:0 /PROGRES:0 /exit". Switches compare without case.
#include <QString>
#include <QStringList>
#include <optional>

struct OrdenLote {
    QString lote;          // the profile's batch name ("DNIS")
    bool progreso = false; // /PROGRES:1 prints each sheet on the standard output
};

// The order, or nothing with the reason in `error` (an unknown switch, no batch name).
std::optional<OrdenLote> LeeOrdenLote(const QStringList& argumentos, QString& error);
