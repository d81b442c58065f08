/*
 * Turns message calls into Mensaje values and hands them to ServicioMensajesActual on the
 * user-interface thread through EnHiloInterfaz. Waiting notices are identified by a number, and 0
 * marks one that is closed or was never opened. AvisoEspera ties a waiting notice to a scope.
 */
#include "outside/messages/Rmensaje.h"

#include "outside/messages/HiloInterfaz.h"

void Mensaje_Error(QWidget* propietario, const QString& texto, const QString& titulo)
{
    Mensajes(propietario, TipoMensaje::Aviso, texto, IconoError, titulo);
}

void Mensaje_Info(QWidget* propietario, const QString& texto, const QString& titulo, int icono)
{
    Mensajes(propietario, TipoMensaje::Aviso, texto, icono, titulo);
}

bool Mensaje_SiNo(QWidget* propietario, const QString& pregunta, const QString& explicacion, const QString& titulo)
{
    // Only an answer of 1 counts as yes; any other result gives false.
    return Mensajes(propietario, TipoMensaje::SiNo, pregunta, IconoPregunta, titulo, explicacion) == 1;
}

bool Mensaje_SiNo(const QString& pregunta, const QString& explicacion, const QString& titulo)
{
    return Mensaje_SiNo(nullptr, pregunta, explicacion, titulo);
}

int Mensajes(QWidget* propietario, TipoMensaje tipo, const QString& texto, int icono, const QString& titulo,
             const QString& segundoTexto)
{
    const Mensaje mensaje{tipo, titulo, texto, segundoTexto, icono, {}};
    // Capturing by reference works because EnHiloInterfaz waits for the call to finish before
    // returning.
    return EnHiloInterfaz([&] { return ServicioMensajesActual().caja(propietario, mensaje); });
}

void Mensaje_Emergente(const QString& titulo, const QString& texto, const QString& segundaLinea, int icono,
                       const QString& estilo)
{
    const Mensaje mensaje{TipoMensaje::Emergente, titulo, texto, segundaLinea, icono, estilo};
    EnHiloInterfaz([&] { ServicioMensajesActual().emergente(mensaje); });
}

MensajeEspera MuestraMensaje(const QString& texto, QWidget* propietario)
{
    const Mensaje mensaje{TipoMensaje::Espera, {}, texto, {}, IconoInformacion, QStringLiteral("H")};
    return {EnHiloInterfaz([&] { return ServicioMensajesActual().abreEspera(propietario, mensaje); })};
}

void CierraMensaje(MensajeEspera& aviso)
{
    if (aviso.numero == 0)
        return;
    // The number is cleared before the close request, so a second call on the same notice returns
    // at once. The lambda takes its own copy of the number.
    const quint64 numero = aviso.numero;
    aviso.numero = 0;
    EnHiloInterfaz([numero] { ServicioMensajesActual().cierraEspera(numero); });
}

void CierraMensajesEmergentes()
{
    EnHiloInterfaz([] { ServicioMensajesActual().cierraEmergentes(); });
}

AvisoEspera::AvisoEspera(const QString& texto, QWidget* propietario) : aviso_(MuestraMensaje(texto, propietario)) {}

AvisoEspera::~AvisoEspera()
{
    // Safe to reach after an explicit cierra, since CierraMensaje skips a notice whose number is
    // already 0.
    cierra();
}

void AvisoEspera::cierra()
{
    CierraMensaje(aviso_);
}
