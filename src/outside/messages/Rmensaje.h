#pragma once
// Everything the user is told goes through these routines. They run on the user-interface thread
// whichever thread calls them, and forward to the installed ServicioMensajes.
#include "outside/messages/ServicioMensajes.h"

#include <QString>

class QWidget;

void Mensaje_Error(QWidget* propietario, const QString& texto, const QString& titulo);
void Mensaje_Info(QWidget* propietario, const QString& texto, const QString& titulo, int icono = IconoInformacion);
// True on Yes.
bool Mensaje_SiNo(QWidget* propietario, const QString& pregunta, const QString& explicacion, const QString& titulo);
bool Mensaje_SiNo(const QString& pregunta, const QString& explicacion, const QString& titulo);

// The general modal box behind the others: 1 on Yes / Aceptar (always 1 for an Aviso), else 0.
int Mensajes(QWidget* propietario, TipoMensaje tipo, const QString& texto, int icono, const QString& titulo,
             const QString& segundoTexto = {});

// A non-modal notice that closes by itself after a few seconds.
void Mensaje_Emergente(const QString& titulo, const QString& texto, const QString& segundaLinea = {},
                       int icono = IconoInformacion, const QString& estilo = QStringLiteral("H"));

// The handle of a "please wait" notice; 0 when closed.
struct MensajeEspera {
    quint64 numero = 0;
};

MensajeEspera MuestraMensaje(const QString& texto, QWidget* propietario = nullptr);
// Closes the notice and empties the handle; a closed handle is left alone.
void CierraMensaje(MensajeEspera& aviso);
void CierraMensajesEmergentes();

// A wait notice shown for the life of the object, so that it is closed on every way out.
class AvisoEspera {
public:
    explicit AvisoEspera(const QString& texto, QWidget* propietario = nullptr);
    ~AvisoEspera();
    AvisoEspera(const AvisoEspera&) = delete;
    AvisoEspera& operator=(const AvisoEspera&) = delete;
    void cierra();

private:
    MensajeEspera aviso_;
};
