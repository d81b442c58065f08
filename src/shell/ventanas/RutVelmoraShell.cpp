#include "shell/ventanas/RutVelmoraShell.h"

#include "outside/config/ConfEscaner.h"
#include "outside/files/Rshell.h"
#include "outside/messages/Rmensaje.h"
#include "outside/text/ListaArchivos.h"
#include "shell/ArgumentosArranque.h"
#include "shell/CanalMensajes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

namespace {

// What a companion just started takes to listen.
constexpr int kEsperaCambioPerfilMs = 1500;

// Waits while the program keeps answering its own messages and paints its windows.
void EsperaAtendiendo(int milisegundos)
{
    QDeadlineTimer plazo(milisegundos);
    while (!plazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(plazo.remainingTime()));
}

// Polls the scanner's folder until two looks in a row count the same files.
void RecopilaHastaQueNoCrezca(const QString& carpeta, QStringList& archivos)
{
    AvisoEspera aviso(QStringLiteral("Recopilando imágenes escaneadas..."));
    int anterior = -1;
    int cuenta = 0;
    while (anterior != cuenta) {
        anterior = cuenta;
        EsperaAtendiendo(kEsperaCarpetaEscanerMs);
        cuenta = RecopilaArchivosEscaneados(carpeta, archivos);
    }
}

// The scanner button names a file of the folder it is filling; the same folder twice in a row is a
// hand-off already under way, which the running window ends when it takes the files.
void AnadeCarpetaEscaner(const QString& carpeta, QStringList& archivos, TClaseConfEscaner& config)
{
    if (carpeta == config.GetAvisionUltimaCarpetaEscaneada())
        return;
    config.SetAvisionUltimaCarpetaEscaneada(carpeta);
    RecopilaHastaQueNoCrezca(carpeta, archivos);
}

// Tells the companion the profiles one after the other, in order, then runs `hecho`.
void AvisaPerfilesEnOrden(QList<NumeroPerfil> perfiles, QObject& contexto, std::function<void()> hecho)
{
    if (perfiles.isEmpty())
        return hecho();
    const NumeroPerfil perfil = perfiles.takeFirst();
    CambiaPerfil(perfil, contexto, [perfiles, &contexto, hecho = std::move(hecho)]() mutable {
        AvisaPerfilesEnOrden(std::move(perfiles), contexto, std::move(hecho));
    });
}

// The window of this process goes on running and the notices end on their own; a start that hands
// its work to another process and ends has no window to keep answering, so it waits for them.
void AvisaPerfiles(const QList<NumeroPerfil>& perfiles)
{
    if (perfiles.isEmpty())
        return;
    if (RecibeEsteProceso(PROGRAMA_VELMORA)) {
        AvisaPerfilesEnOrden(perfiles, *QCoreApplication::instance(), [] {});
        return;
    }
    QEventLoop bucle;
    bool terminado = false;
    AvisaPerfilesEnOrden(perfiles, bucle, [&] {
        terminado = true;
        bucle.quit();
    });
    if (!terminado)
        bucle.exec();
}

// A name the list cannot carry refuses the whole hand-off: nothing is handed over.
void EntregaArchivos(const QStringList& archivos)
{
    if (archivos.isEmpty())
        return;
    if (const QStringList rechazados = NombresNoTransmisibles(archivos); !rechazados.isEmpty()) {
        Mensaje_Error(nullptr, AvisoNombresNoTransmisibles(rechazados), QStringLiteral("Velmora"));
        return;
    }
    if (!MandaMensajeCadena(PROGRAMA_VELMORA, MENSAJE_RECIBE_ARCHIVOS, UneListaArchivos(archivos)))
        Mensaje_Error(nullptr,
                      QStringLiteral("No se han podido pasar a Velmora los ficheros:\r") + archivos.join(u'\r'),
                      QStringLiteral("Velmora"));
}

} // namespace

bool EstaEjecutandose(const QString& mensaje, const QStringList& argumentos, TClaseConfEscaner& config)
{
    if (!HandleVelmora())
        return false;
    if (argumentos.isEmpty()) {
        Mensaje_Info(nullptr, mensaje, QStringLiteral("Velmora"));
        return true;
    }
    const OrdenArranque orden = AnalizaArgumentos(argumentos);
    // The companion used to be the one that stored it; it may not be running at all.
    if (!orden.perfiles.isEmpty())
        config.SetPerfil(orden.perfiles.last());
    AvisaPerfiles(orden.perfiles);
    QStringList archivos = orden.archivos;
    if (orden.escanerAvisa)
        AnadeCarpetaEscaner(orden.carpetaEscaner, archivos, config);
    EntregaArchivos(archivos);
    return true;
}

QString ProgramaConfVelmora()
{
    return QDir(VAR_ESCANER_APLICACION_PATH()).filePath(QStringLiteral("confvelmora"));
}

bool LanzaConfiguracionEscaner()
{
    if (HandleConfVelmora())
        return true;
    // Nothing here needs it listening yet: a profile notice that finds it still starting is sent again.
    return EjecutaUnaAplication(ProgramaConfVelmora(), QStringList());
}

void CambiaPerfil(NumeroPerfil perfil, QObject& contexto, std::function<void()> hecho)
{
    const auto avisa = [perfil, &contexto](std::function<void(bool)> luego) {
        MandaMensajeSinEsperar(PROGRAMA_CONF_VELMORA, MENSAJE_CAMBIA_PERFIL, {}, NumeroDe(perfil), contexto,
                               std::move(luego));
    };
    const auto fin = [hecho](bool) {
        if (hecho)
            hecho();
    };
    avisa([avisa, fin, &contexto](bool tomado) {
        if (tomado || !EjecutaUnaAplication(ProgramaConfVelmora(), QStringList()))
            return fin(tomado);
        QTimer::singleShot(kEsperaCambioPerfilMs, &contexto, [avisa, fin] { avisa(fin); });
    });
}
