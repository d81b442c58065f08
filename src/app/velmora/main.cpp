// velmora: the scanning station. One window per user session: a second start hands its files (and
// profile changes) to the running window and ends. Options: see OpcionesVelmora.h.
#include "DemoVelmora.h"
#include "OpcionesVelmora.h"

#include "outside/config/ConfEscaner.h"
#include "outside/messages/Rmensaje.h"
#include "outside/messages/ServicioMensajesRegistro.h"
#include "outside/privados/FicherosPrivados.h"
#include "outside/tables/Ruttb.h"
#include "shell/CanalMensajes.h"
#include "shell/ventanas/AplicacionVelmora.h"
#include "shell/ventanas/BandejaPendientes.h"
#include "shell/ventanas/DatosEstacion.h"
#include "shell/ventanas/MainVelmora.h"
#include "shell/ventanas/RutVelmoraShell.h"

#include <QDir>
#include <QSaveFile>
#include <QTimer>
#include <cstdio>
#include <optional>

namespace {

// How often the check asks whether the window still has its own arguments to take.
constexpr int kComprobacionCapturaMs = 200;
constexpr int kEsperaAntesDeCapturaMs = 500;

// A fresh scanner configuration is built for each check; true means this start should end.
bool OtraInstanciaAtiende(const QStringList& argumentos)
{
    TClaseConfEscaner config;
    return EstaEjecutandose(QStringLiteral("Velmora ya se está ejecutando"), argumentos, config);
}

// Without the table engine the station cannot run, so the user is told and main ends with 0.
bool MotorDeTablasDisponible()
{
    if (BDEInstalado())
        return true;
    Mensajes(nullptr, TipoMensaje::Aviso,
             QStringLiteral("Error al iniciar el BDE. Intente arrancar de nuevo la aplicación"), IconoInformacion,
             QStringLiteral("Intente arrancar de nuevo la aplicación"));
    return false;
}

// QSaveFile writes to a temporary and replaces the list only on commit, so a reader never sees
// half a list; if it cannot be opened or made private, the old list stays as it was.
void EscribeListaBandeja(const QString& fichero, const TBandejaPendientes& bandeja)
{
    QSaveFile salida(fichero);
    if (!salida.open(QIODevice::WriteOnly) || !salida.setPermissions(PERMISOS_PRIVADOS))
        return;
    for (const QString& archivo : bandeja.Archivos())
        salida.write((archivo + u'\n').toUtf8());
    salida.commit();
}

// Waits until the window has taken its own arguments, lets the thumbnails paint, saves the picture.
void ProgramaCaptura(TFMainVelmora& ventana, const QString& fichero)
{
    // The timer is a child of the window and goes with it; the lambda keeps the timer so it can
    // stop polling once bProcesarParametros is false.
    auto* comprobacion = new QTimer(&ventana);
    QObject::connect(comprobacion, &QTimer::timeout, &ventana, [&ventana, fichero, comprobacion] {
        if (ventana.bProcesarParametros)
            return;
        comprobacion->stop();
        QTimer::singleShot(kEsperaAntesDeCapturaMs, &ventana, [&ventana, fichero] {
            // The folder of the picture is made first. A failed save is only reported on stderr,
            // and the window closes either way, which ends exec.
            QDir().mkpath(QFileInfo(fichero).absolutePath());
            if (!ventana.grab().save(fichero))
                std::fprintf(stderr, "%s: no se ha podido guardar la captura\n", qPrintable(fichero));
            ventana.close();
        });
    });
    comprobacion->start(kComprobacionCapturaMs);
}

} // namespace

int main(int argc, char** argv)
{
    TAplicacionVelmora app(argc, argv);
    app.setApplicationName(QStringLiteral("Velmora"));
    app.setDesktopFileName(QStringLiteral("es.velmora.Velmora")); // its menu entry and icon
    // Options are read before anything else, so a bad one exits with 2 before any message service
    // or window exists.
    const OpcionesVelmora opciones = LeeOpciones(app.arguments());
    if (!opciones.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(opciones.error));
        return 2;
    }
    // The environment is set before any configuration object below is made.
    if (opciones.demo)
        qputenv("VELMORA_CONFIG", QFile::encodeName(PreparaConfiguracionDemo()));
    // registroEnUso is engaged only when a file was given; otherwise messages show as usual.
    ServicioMensajesRegistro registro(opciones.mensajesA);
    std::optional<ServicioMensajesEnUso> registroEnUso;
    if (!opciones.mensajesA.isEmpty())
        registroEnUso.emplace(registro);

    // A second start ends here once its arguments are handed over, and so does a start without the
    // table engine.
    if (OtraInstanciaAtiende(opciones.argumentos) || !MotorDeTablasDisponible())
        return 0;
    CanalMensajes canal;
    const ResultadoEscucha escucha = canal.escucha(PROGRAMA_VELMORA);
    // Another start won the race for the channel: it gets the files instead.
    if (escucha == ResultadoEscucha::YaEnEjecucion && OtraInstanciaAtiende(opciones.argumentos))
        return 0;
    // Failing to listen is told but not fatal: the window still runs.
    if (escucha == ResultadoEscucha::Fallo)
        Mensaje_Error(nullptr,
                      QStringLiteral("Velmora no podrá recibir ficheros de otros programas:\r") + canal.error(),
                      QStringLiteral("Velmora"));

    app.setApplicationDisplayName(QStringLiteral("Velmora"));
    if (opciones.demo)
        PreparaBaseDemo();
    int resultado = 0;
    {
        // datos and ventana live in this block, so both are destroyed before
        // CierraConfiguracionEscaner.
        TDatosEstacion datos;
        TFMainVelmora ventana(datos, opciones.demo ? PreparaHistoricoDemo() : VAR_ESCANER_HISTORICO_XML());
        ventana.Escucha(canal);
        // The list is written once now and again on every change of the tray.
        if (!opciones.listaBandeja.isEmpty()) {
            const QString fichero = opciones.listaBandeja;
            QObject::connect(&ventana.Bandeja(), &TBandejaPendientes::cambiada, &ventana,
                             [fichero, &ventana] { EscribeListaBandeja(fichero, ventana.Bandeja()); });
            EscribeListaBandeja(fichero, ventana.Bandeja());
        }
        ventana.SetParametros(opciones.argumentos);
        ventana.show();
        // The capture poll starts only after show and SetParametros.
        if (!opciones.captura.isEmpty())
            ProgramaCaptura(ventana, opciones.captura);
        // After the events the showing posted (exposure, first paint).
        if (opciones.soloArranque)
            QTimer::singleShot(0, &ventana, &QWidget::close);
        resultado = app.exec();
    }
    CierraConfiguracionEscaner();
    return resultado;
}
