#pragma once
// What the intake needs of the main window. The window implements it, so that the intake never
// reaches into the window's widgets and runs in tests against a window of their own.
#include "outside/config/NumeroPerfil.h"

#include <QString>

class QWidget;
class TClaseConfEscaner;

// The Tag of the remote-mode button.
inline constexpr int kModoLocal = 1;  // files are processed here
inline constexpr int kModoRemoto = 2; // files only go to the share folder

class VentanaIntake {
public:
    virtual ~VentanaIntake() = default;

    virtual TClaseConfEscaner& Configuracion() = 0;
    // Owner of the dialogs and boxes the intake shows.
    virtual QWidget* Propietario() = 0;

    virtual int TagModoRemoto() const = 0;
    // Sets the Tag only; the button keeps its look (the remote action switches it for a while).
    virtual void SetTagModoRemoto(int tag) = 0;

    // Puts a file back into the pending tray; false when the file does not exist.
    virtual bool DibujaNuevoArchivoEscaneado(const QString& archivo) = 0;
    // Empties the pending tray; the files stay on disk.
    virtual void VaciaBandeja() = 0;

    // Tells the configuration companion the new profile.
    virtual void CambiaPerfil(NumeroPerfil perfil) = 0;

    // nNumeroProcesos + 1: a batch starts.
    virtual void CuentaProceso() = 0;
    // The close-after-processing rule: no record window open and no other batch under way. Counts
    // the batch as answered either way.
    virtual bool PuedeCerrarEscaner() = 0;
    // Closes the main window, which ends the program.
    virtual void Cierra() = 0;

    // Enters a processed document in the history (the caller checks that the history is on).
    virtual void AnadeAHistorico(const QString& tipoDocumento, const QString& documento) = 0;
};
