#pragma once
// The window of the companion configuration program: it stays open beside Velmora showing the
// active profile, and opens the settings window on the same settings file.
#include "outside/config/ConfEscaner.h"
#include "outside/configwindow/FichaConfiguracion.h"

#include <QPointer>
#include <QWidget>

class QLabel;

class TFConfVelmora : public QWidget {
    Q_OBJECT
public:
    explicit TFConfVelmora(TClaseConfEscaner& configuracion, QWidget* padre = nullptr);

    // Velmora changed the active profile: it is shown, and an open settings window takes the
    // settings again (the profile among them).
    void CambiaPerfil(NumeroPerfil perfil);

    // Opens the settings window modally; true when the operator accepted it.
    bool AbreConfiguracion();

    // The settings window while it is open.
    TFFichaConfiguracion* Ficha() const { return ficha_; }

private:
    void muestraPerfil(NumeroPerfil perfil);

    TClaseConfEscaner& configuracion_;
    QLabel* perfil_;
    QPointer<TFFichaConfiguracion> ficha_;
};
