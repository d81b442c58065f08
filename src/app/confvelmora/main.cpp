// The companion configuration program. One runs per user: it listens on its own message channel,
// which is how Velmora knows it is running, and takes the profile changes Velmora sends it; it
// closes when Velmora ends.
#include "outside/config/ConfEscaner.h"
#include "outside/configwindow/VentanaConfVelmora.h"
#include "outside/messages/Rmensaje.h"
#include "outside/messagesqt/ServiciosInterfazQt.h"
#include "outside/messagesqt/TraduccionesQt.h"
#include "shell/CanalMensajes.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication aplicacion(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ConfVelmora"));
    QApplication::setDesktopFileName(QStringLiteral("es.velmora.ConfVelmora")); // its menu entry and icon
    InstalaTraduccionesQt(aplicacion);
    const ServiciosInterfazQt servicios;

    CanalMensajes canal;
    switch (canal.escucha(PROGRAMA_CONF_VELMORA)) {
    case ResultadoEscucha::Escuchando:
        break;
    case ResultadoEscucha::YaEnEjecucion:
        std::fputs("confvelmora: ya se está ejecutando\n", stderr);
        return 0;
    case ResultadoEscucha::Fallo:
        Mensaje_Error(nullptr, QStringLiteral("No se pueden recibir los avisos de Velmora: %1").arg(canal.error()),
                      QStringLiteral("Configuración de Velmora"));
        return 1;
    }

    TClaseConfEscaner configuracion;
    TFConfVelmora ventana(configuracion);
    QObject::connect(&canal, &CanalMensajes::mensajeRecibido, &ventana, [&ventana](const MensajeVentana& mensaje) {
        if (mensaje.numero == MENSAJE_CAMBIA_PERFIL)
            ventana.CambiaPerfil(PerfilDeNumero(static_cast<int>(mensaje.wParam)));
        else if (mensaje.numero == MENSAJE_CIERRA_COMPANERO)
            ventana.close();
    });
    ventana.show();
    return aplicacion.exec();
}
