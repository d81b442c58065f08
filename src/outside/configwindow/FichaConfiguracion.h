#pragma once
// The settings window, built from the settings table: one page per group, one editor per setting.
// Aceptar stores only the values the operator changed, all of them or none; Cancelar stores nothing.
//
// The configuration object stays free of widgets, so its settings window is opened with the free
// function FichaConfiguracion below rather than with a member of TClaseConfEscaner.
#include "outside/config/ConfEscaner.h"

#include <QDialog>
#include <memory>
#include <vector>

class EditorAjuste;
class QTabWidget;

class TFFichaConfiguracion : public QDialog {
    Q_OBJECT
public:
    TFFichaConfiguracion(TClaseConfEscaner& configuracion, QWidget* propietario = nullptr);
    ~TFFichaConfiguracion() override;

    // Shows the stored values again in every editor the operator has not touched (another program
    // changed the settings); his own changes stay.
    void Recarga();

private:
    QWidget* creaPagina(QTabWidget* paginas, const QString& grupo);
    QWidget* creaBotones();
    void acepta();
    // Stores the changed values; on a failure puts the file back as it was and tells why.
    bool guardaCambios();

    TClaseConfEscaner& configuracion_;
    std::vector<std::unique_ptr<EditorAjuste>> editores_;
};

// Opens the settings window modally over the given settings; true when the operator accepted it.
bool FichaConfiguracion(QWidget* propietario, TClaseConfEscaner& configuracion);
