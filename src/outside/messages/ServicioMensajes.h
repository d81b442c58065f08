#pragma once
// The one service behind every message routine. Without windows the messages are written to standard
// error; the program with windows installs the Qt service (outside/messagesqt), tests the scripted one.
// Every service is reached only through the routines of Rmensaje.h.
#include <QString>

class QWidget;

// Kinds of message. The first three are the modal boxes of Mensajes, numbered as the callers pass them.
enum class TipoMensaje {
    Aviso = 0,           // a box with one "Aceptar" button
    SiNo = 1,            // a Yes/No question
    AceptarCancelar = 2, // an operator prompt: "Aceptar" goes on, "Cancelar" stops
    Emergente,           // a non-modal notice that closes by itself
    Espera,              // a "please wait" notice closed by its caller
};

// Icon numbers the callers pass; anything else shows as information.
constexpr int IconoInformacion = 0;
constexpr int IconoPregunta = 1;
constexpr int IconoAdvertencia = 4;
constexpr int IconoError = 5;

struct Mensaje {
    TipoMensaje tipo = TipoMensaje::Aviso;
    QString titulo;
    QString texto;
    QString segundoTexto;
    int icono = IconoInformacion;
    QString estilo; // notices only: "H" lays the icon beside the texts, any other letter above them
};

class ServicioMensajes {
public:
    virtual ~ServicioMensajes() = default;

    // A modal box; 1 when the answer is Yes or Aceptar (always 1 for an Aviso), else 0.
    virtual int caja(QWidget* propietario, const Mensaje& mensaje) = 0;
    virtual void emergente(const Mensaje& mensaje) = 0;
    // A wait notice; the number names it for cierraEspera and is never 0.
    virtual quint64 abreEspera(QWidget* propietario, const Mensaje& mensaje) = 0;
    virtual void cierraEspera(quint64 numero) = 0;
    // Closes every notice still open, of both kinds.
    virtual void cierraEmergentes() = 0;
};

// Puts a service in place (nullptr puts back the default one) and returns the one it replaces. The caller
// keeps ownership and must put the previous one back before destroying its own.
ServicioMensajes* InstalaServicioMensajes(ServicioMensajes* servicio);
ServicioMensajes& ServicioMensajesActual();

// Keeps a service in place for as long as it lives, then puts back the one it replaced.
class ServicioMensajesEnUso {
public:
    explicit ServicioMensajesEnUso(ServicioMensajes& servicio) : anterior_(InstalaServicioMensajes(&servicio)) {}
    ~ServicioMensajesEnUso() { InstalaServicioMensajes(anterior_); }
    ServicioMensajesEnUso(const ServicioMensajesEnUso&) = delete;
    ServicioMensajesEnUso& operator=(const ServicioMensajesEnUso&) = delete;

private:
    ServicioMensajes* anterior_;
};
