/*
 * mensajesEnUso_ installs the message service; this constructor installs only the file dialogs.
 */
#include "outside/messagesqt/ServiciosInterfazQt.h"

ServiciosInterfazQt::ServiciosInterfazQt() : dialogosAnteriores_(InstalaServicioDialogosFichero(&dialogos_)) {}

ServiciosInterfazQt::~ServiciosInterfazQt()
{
    InstalaServicioDialogosFichero(dialogosAnteriores_);
}
