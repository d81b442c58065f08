#pragma once
// Remote mode: two stations share one scanner. The scanning station (server role) only files its
// scans into a share folder per document type; the station with the practice suite (client role)
// takes them from there with "Archivos remotos", processes them and moves them on.
#include <QStringList>
#include <functional>

class VentanaIntake;

// Server role: moves the files into the share folder of the active profile under their own names
// ("_Copia_" on a clash). A share that is not configured or cannot be created is told in a notice
// and nothing is moved.
void CompartePorCarpeta(VentanaIntake& ventana, const QStringList& lista);

// Client role: processes (with `incorpora`, in local mode for the while) the files shared for the
// active profile and moves them to its destination folder. The tray is emptied before and after.
void ArchivosRemotos(VentanaIntake& ventana, const std::function<void(const QStringList&)>& incorpora);
