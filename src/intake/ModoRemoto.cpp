/*
 * Carries out both remote-mode roles. CompartePorCarpeta moves a list into the active profile's
 * share folder. ArchivosRemotos switches the window to local mode through RestauraModo, which puts
 * the mode back on every exit. It then empties the tray and hands the shared files to
 * ReparteArchivos, which processes them with the caller's intake and moves or copies them to the
 * profile's destination folder in the order the profile needs.
 */
#include "intake/ModoRemoto.h"

#include "intake/VentanaIntake.h"
#include "outside/config/ConfEscaner.h"
#include "outside/config/Perfiles.h"
#include "outside/files/Rficheros.h"
#include "outside/messages/Rmensaje.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kTituloCompartir = QStringLiteral("Compartir archivos");
const QString kCarpetaNoEncontrada = QStringLiteral("Carpeta no encontrada");

bool ExisteCarpeta(const QString& carpeta)
{
    // An empty path is rejected before QFileInfo, so an unset folder never counts as existing.
    return !carpeta.isEmpty() && QFileInfo(carpeta).isDir();
}

// Profiles whose scans are PDF documents.
bool PerfilDePDF(NumeroPerfil perfil)
{
    const Perfil* datos = BuscaPerfil(perfil);
    // A profile not found by BuscaPerfil counts as not PDF.
    return datos != nullptr && datos->formato == QStringLiteral("PDF");
}

// Identity documents and joined documents are processed where they were shared and their images
// move on afterwards; the rest move first and are processed from the destination.
bool ProcesaAntesDeTrasladar(NumeroPerfil perfil)
{
    return EsPerfilDeIdentidad(perfil) || perfil == NumeroPerfil::DocumentosUnidos;
}

QStringList ArchivosCompartidos(NumeroPerfil perfil, const QString& origen)
{
    // Non-PDF profiles take only JPG images.
    if (!PerfilDePDF(perfil))
        return ImagenesJPGEn(origen);
    QStringList pdf;
    FindFileNoRecursivo(SlashSep(origen, QStringLiteral("*.PDF")), pdf, true);
    return pdf;
}

void ReparteArchivos(VentanaIntake& ventana, NumeroPerfil perfil, const QString& origen,
                     const std::function<void(const QStringList&)>& incorpora)
{
    TClaseConfEscaner& config = ventana.Configuracion();
    QStringList lista = ArchivosCompartidos(perfil, origen);
    // A PDF profile goes on even with no files, so the profile is still switched and the
    // destination still created.
    if (lista.isEmpty() && !PerfilDePDF(perfil))
        return;
    ventana.CambiaPerfil(perfil);
    // The window and the configuration both switch to the shared folder's profile before
    // processing.
    config.SetPerfil(perfil);
    const QString destino = config.CarpetaRemota(perfil, RolRemoto::DestinoCliente);
    // mkpath is tried first; hayDestino then says whether the folder really exists.
    if (!destino.isEmpty())
        QDir().mkpath(destino);
    const bool hayDestino = ExisteCarpeta(destino);
    if (ProcesaAntesDeTrasladar(perfil)) {
        // Joined documents are processed even without a destination, and their images are then
        // left where they are.
        if (hayDestino || perfil == NumeroPerfil::DocumentosUnidos)
            incorpora(lista);
        if (hayDestino)
            CopiaImagenesA(origen, destino, true, true, ImagenesJPG);
    } else if (hayDestino) {
        // Without a destination nothing is moved or processed for these profiles.
        MueveArchivosA(ventana.Propietario(), lista, origen, destino, MARCA_COPIA);
        incorpora(lista);
        // Only the Fincas profile clears the origin folder, and only when configured to delete
        // scans.
        if (perfil == NumeroPerfil::Fincas && config.GetEliminarDocumentoEscaneado())
            BorrarFicherosCarpeta(origen);
    }
}

// Puts the remote-mode Tag back however the processing ends.
class RestauraModo {
public:
    // The Tag is saved at construction and written back in the destructor.
    explicit RestauraModo(VentanaIntake& ventana) : ventana_(ventana), tag_(ventana.TagModoRemoto()) {}
    ~RestauraModo() { ventana_.SetTagModoRemoto(tag_); }
    RestauraModo(const RestauraModo&) = delete;
    RestauraModo& operator=(const RestauraModo&) = delete;

private:
    VentanaIntake& ventana_;
    int tag_;
};

} // namespace

void CompartePorCarpeta(VentanaIntake& ventana, const QStringList& lista)
{
    const QString carpeta =
        ventana.Configuracion().CarpetaRemota(ventana.Configuracion().GetPerfil(), RolRemoto::Servidor);
    // An unset share and one that cannot be created give different notices; in both cases nothing
    // moves.
    if (carpeta.isEmpty()) {
        Mensaje_Emergente(kTituloCompartir, QStringLiteral("Revise los perfiles creados para compartir el escáner"),
                          kCarpetaNoEncontrada);
        return;
    }
    QDir().mkpath(carpeta);
    if (!ExisteCarpeta(carpeta)) {
        Mensaje_Emergente(kTituloCompartir,
                          QStringLiteral("La carpeta configurada para compartir archivos escaneados no se encuentra"),
                          kCarpetaNoEncontrada);
        return;
    }
    for (const QString& archivo : lista)
        MueveUnArchivo(ventana.Propietario(), archivo, carpeta, false, MARCA_COPIA);
}

void ArchivosRemotos(VentanaIntake& ventana, const std::function<void(const QStringList&)>& incorpora)
{
    TClaseConfEscaner& config = ventana.Configuracion();
    if (!config.GetConexionRemotaCliente())
        return;
    const RestauraModo restaura(ventana);
    // Local mode for the while, so the intake processes the files instead of sharing them again.
    ventana.SetTagModoRemoto(kModoLocal);
    // The tray is emptied before processing, so only this batch's returned files show during
    // processing.
    ventana.VaciaBandeja();
    const NumeroPerfil perfil = config.GetPerfil();
    const QString origen = config.CarpetaRemota(perfil, RolRemoto::OrigenCliente);
    if (EsPerfilValido(perfil) && ExisteCarpeta(origen))
        ReparteArchivos(ventana, perfil, origen, incorpora);
    // What the intake put back stays on disk; this station does not keep it waiting.
    ventana.VaciaBandeja();
}
