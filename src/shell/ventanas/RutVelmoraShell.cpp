#include "shell/ventanas/RutVelmoraShell.h"

#include "outside/config/ConfEscaner.h"
#include "outside/files/Rshell.h"
#include "outside/messages/Rmensaje.h"
#include "outside/text/ListaArchivos.h"
#include "shell/ArgumentosArranque.h"
#include "shell/CanalMensajes.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <memory>

namespace {

// What a companion just started takes to listen.
constexpr int kEsperaCambioPerfilMs = 1500;

// Looks at the scanner's folder every kEsperaCarpetaEscanerMs until two looks in a row count the same
// files, then hands the files over and goes. Timer-driven: the window goes on answering meanwhile.
class RecopilacionEscaner : public QObject {
public:
    RecopilacionEscaner(QString carpeta, QStringList archivos, std::function<void(const QStringList&)> hecho)
            : carpeta_(std::move(carpeta)), archivos_(std::move(archivos)), hecho_(std::move(hecho)),
              aviso_(std::make_unique<AvisoEspera>(QStringLiteral("Recopilando imágenes escaneadas...")))
    {
        mira_.setInterval(kEsperaCarpetaEscanerMs);
        connect(&mira_, &QTimer::timeout, this, &RecopilacionEscaner::mira);
        mira_.start();
    }

private:
    void mira()
    {
        const int anterior = cuenta_;
        cuenta_ = RecopilaArchivosEscaneados(carpeta_, archivos_);
        if (cuenta_ != anterior)
            return;
        mira_.stop();
        aviso_.reset();
        hecho_(archivos_);
        deleteLater();
    }

    QString carpeta_;
    QStringList archivos_;
    std::function<void(const QStringList&)> hecho_;
    std::unique_ptr<AvisoEspera> aviso_;
    QTimer mira_;
    int cuenta_ = 0;
};

// Work that ends on its own (it calls `hecho`). The window of this process goes on running meanwhile;
// a start that hands its work to another process and ends has no window to keep answering, so it
// waits for the work to end.
using TareaAsincrona = std::function<void(std::function<void()> hecho)>;

void SinDetenerLaVentana(const TareaAsincrona& tarea)
{
    if (RecibeEsteProceso(PROGRAMA_VELMORA))
        return tarea([] {});
    QEventLoop bucle;
    bool terminado = false;
    tarea([&] {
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
    // The running station stores each change in its own settings (this start may read other ones)
    // and tells its companion, before it takes the files that follow.
    for (NumeroPerfil perfil : orden.perfiles)
        MandaMensajeCadena(PROGRAMA_VELMORA, MENSAJE_CAMBIA_PERFIL, {}, NumeroDe(perfil));
    // The scanner button names a file of the folder it is filling; the same folder twice in a row is a
    // hand-off already under way, which the running window ends when it takes the files.
    if (!orden.escanerAvisa || orden.carpetaEscaner == config.GetAvisionUltimaCarpetaEscaneada()) {
        EntregaArchivos(orden.archivos);
        return true;
    }
    config.SetAvisionUltimaCarpetaEscaneada(orden.carpetaEscaner);
    SinDetenerLaVentana([&orden](std::function<void()> hecho) {
        new RecopilacionEscaner(orden.carpetaEscaner, orden.archivos, [hecho](const QStringList& archivos) {
            EntregaArchivos(archivos);
            hecho();
        });
    });
    return true;
}

QString ProgramaConfVelmora()
{
    return QDir(VAR_ESCANER_APLICACION_PATH()).filePath(QStringLiteral("confvelmora"));
}

void CierraConfiguracionEscaner()
{
    // Nothing waits for the answer: the station is on its way out.
    if (HandleConfVelmora())
        MandaMensajeCadena(PROGRAMA_CONF_VELMORA, MENSAJE_CIERRA_COMPANERO, {}, 0, false);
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
