#pragma once
// The file dialogs of the program with windows: QFileDialog, in Spanish where Qt's translations are
// installed.
#include "outside/messages/DialogosFichero.h"

class DialogosFicheroQt : public ServicioDialogosFichero {
public:
    QStringList elige(QWidget* propietario, const PeticionDialogo& peticion) override;
};

// "Documentos JPG|*.jpg|Todos|*.jpg;*.pdf" as QFileDialog wants it: {"Documentos JPG (*.jpg)", "Todos (*.jpg *.pdf)"}.
QStringList FiltrosQt(const QString& filtro);
