#pragma once
// The intake of electronic archives: each scanned document of the batch is filed in the filing
// window into the folder of its deed, policy or case file; a filed one is entered in the history,
// one the operator did not file goes back into the tray.
#include "intake/ventanas/FichaArchivoElectronico.h"

#include <QStringList>
#include <functional>

class TClaseConfEscaner;
class TIncorporacion;
class VentanaIntake;

class TIncorporacionArchivoElectronico {
public:
    // Opens the filing window modally (AbreFichaArchivoElectronico unless a test gives another).
    using MuestraFicha = std::function<ResultadoArchivoElectronico(QWidget* owner, const QString& fichero)>;

    TIncorporacionArchivoElectronico(VentanaIntake& ventana, TIncorporacion& incorporacion);

    void SetMuestraFicha(MuestraFicha muestra) { muestraFicha_ = std::move(muestra); }

    void IncorporaArchivosElectronicos(const QStringList& Lista);
    // True when the document was filed.
    bool MuestraArchivoElectronico(const QString& Fichero);

private:
    TClaseConfEscaner& Config() const;

    VentanaIntake& ventana_;
    TIncorporacion& incorporacion_;
    MuestraFicha muestraFicha_;
};

// Makes the electronic-archive profile file its documents; the intake lives as long as `incorporacion`.
void RegistraIntakeArchivosElectronicos(VentanaIntake& ventana, TIncorporacion& incorporacion);
