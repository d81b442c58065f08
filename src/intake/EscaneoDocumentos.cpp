/*
 * Drives document acquisition according to the active scanner profile. TwainEscanear and
 * ICAREscanear each give SecuenciaHojas a callback that scans one sheet and appends its images to
 * a shared list. Afterwards, `entrega` hands the list to the incorporation callback while a
 * PerfilTemporal keeps the chosen profile active. FI6130Escanear instead starts an external batch
 * program and returns once it has started.
 */
#include "intake/EscaneoDocumentos.h"

#include "intake/CapturaPorLotes.h"
#include "intake/EscaneoConProgreso.h"
#include "intake/QrvICAR.h"
#include "intake/SecuenciaHojas.h"
#include "outside/config/ConfEscaner.h"
#include "outside/config/FicheroIni.h"
#include "outside/config/Perfiles.h"
#include "outside/images/Rimagen.h"
#include "outside/messages/Rmensaje.h"

#include <QDir>

namespace {

const QString kTitulo = QStringLiteral("Escanear documentos");

// The identity-document reader has no resolution setting; cards are read at the usual 300 ppp.
constexpr int kResolucionLector = 300;

bool EsDNI(NumeroPerfil perfil)
{
    return perfil == NumeroPerfil::DNI || perfil == NumeroPerfil::DNINuevo;
}

// Joined documents are what the TWAIN popup offers; JPG images take the same single sheets.
bool EsDocumentoSuelto(NumeroPerfil perfil)
{
    return perfil == NumeroPerfil::DocumentosUnidos || perfil == NumeroPerfil::JPG;
}

// Makes a profile active for the length of a hand-over and puts the previous one back on every way
// out, a failing intake included.
class PerfilTemporal {
public:
    // The previous profile is recorded before switching, so the destructor can restore it.
    PerfilTemporal(TClaseConfEscaner& configuracion, NumeroPerfil perfil)
            : configuracion_(configuracion), anterior_(configuracion.GetPerfil())
    {
        configuracion_.SetPerfil(perfil);
    }
    ~PerfilTemporal()
    {
        // The destructor must not throw, so an ErrorIni from the restore is reported instead;
        // other exception types are not caught here.
        try {
            configuracion_.SetPerfil(anterior_);
        } catch (const ErrorIni& error) {
            Mensaje_Error(nullptr, QStringLiteral("No se ha podido volver al perfil anterior: %1").arg(error.what()),
                          kTitulo);
        }
    }
    PerfilTemporal(const PerfilTemporal&) = delete;
    PerfilTemporal& operator=(const PerfilTemporal&) = delete;

private:
    TClaseConfEscaner& configuracion_;
    NumeroPerfil anterior_;
};

} // namespace

EscaneoDocumentos::EscaneoDocumentos(QWidget* ventana, TClaseConfEscaner& configuracion, Incorporacion incorpora)
        : ventana_(ventana), configuracion_(configuracion), incorpora_(std::move(incorpora))
{
}

// The window numbers sheets as the count of files so far plus one. For example, with two images
// already taken, it says sheet 3. Images are appended even when the scan failed or was cancelled.
bool EscaneoDocumentos::escaneaHoja(const QString& dispositivo, int resolucion, QStringList& ficheros)
{
    // The sheets of a sequence come one acquisition each: the window counts them all.
    const ResultadoEscaneo resultado =
        EscaneaConProgreso(ventana_, {dispositivo, resolucion, OrigenHojas::Plano, configuracion_.GetPathImagenes()},
                           int(ficheros.size()) + 1);
    ficheros << resultado.ficheros;
    if (!resultado.correcto())
        Mensaje_Error(ventana_, resultado.error, kTitulo);
    // True only for a correct scan that was not cancelled.
    return resultado.correcto() && !resultado.cancelado;
}

bool EscaneoDocumentos::leeConICAR(QStringList& ficheros, const Reconocimiento& reconoce)
{
    QStringList leidos;
    // The reader model is used as the scanning device at the fixed resolution.
    const bool seguir = escaneaHoja(configuracion_.GetICARBoxModelo(), kResolucionLector, leidos);
    // Each new image is recognised in order, before it is added to the list, even when the scan
    // reported failure.
    for (const QString& imagen : std::as_const(leidos))
        reconoce(imagen);
    ficheros << leidos;
    return seguir;
}

void EscaneoDocumentos::giraPasaportes(const QStringList& ficheros)
{
    // 0 means no rotation, 1 rotates by 270, and any other value rotates by 90.
    const int giro = configuracion_.GetTwainPasaportesGiro();
    if (giro == 0)
        return;
    constexpr int kDerecha = 270;
    constexpr int kIzquierda = 90;
    QStringList fallos;
    for (const QString& fichero : ficheros) {
        QString error;
        if (!GiraImagenJPG(fichero, giro == 1 ? kDerecha : kIzquierda, &error))
            fallos << error;
    }
    // All rotation failures are gathered into one message instead of one message per image.
    if (!fallos.isEmpty())
        Mensaje_Error(ventana_, QStringLiteral("No se han podido girar algunas imágenes:\n") + fallos.join('\n'),
                      kTitulo);
}

void EscaneoDocumentos::entrega(NumeroPerfil perfil, const QStringList& ficheros, bool pasaporteConDosCaras)
{
    // With no images, incorpora_ is not called and the profile is not switched.
    if (ficheros.isEmpty())
        return;
    const PerfilTemporal activo(configuracion_, perfil);
    incorpora_(ficheros, pasaporteConDosCaras);
}

void EscaneoDocumentos::TwainEscanear()
{
    const NumeroPerfil perfil = configuracion_.GetPerfil();
    QStringList ficheros;
    const EscaneaHoja hoja = [&] {
        return escaneaHoja(configuracion_.GetTwainModelo(), configuracion_.GetTwainResolucion(), ficheros);
    };
    if (perfil == NumeroPerfil::Pasaportes) {
        const int opcion = configuracion_.GetTwainPasaportesOpcion();
        SecuenciaHojas(ventana_, Lector::Twain, ClaseDocumento::Pasaporte, opcion, hoja);
        if (!ficheros.isEmpty())
            giraPasaportes(ficheros);
        // A positive option marks the passports as two-sided for the incorporation.
        entrega(NumeroPerfil::Pasaportes, ficheros, opcion > 0);
    } else if (EsDNI(perfil)) {
        SecuenciaHojas(ventana_, Lector::Twain, ClaseDocumento::DNI, configuracion_.GetTwainDNIOpcion(), hoja);
        // Any identity-card profile is delivered as DNINuevo under TWAIN, while ICAREscanear
        // delivers it as DNI.
        entrega(NumeroPerfil::DNINuevo, ficheros, false);
    } else if (EsDocumentoSuelto(perfil)) {
        // Profiles that match none of these branches do nothing.
        SecuenciaDocumentos(ventana_, hoja);
        entrega(perfil, ficheros, false);
    }
}

void EscaneoDocumentos::ICAREscanear()
{
    const NumeroPerfil perfil = configuracion_.GetPerfil();
    QStringList ficheros;
    // One reader per session, so that the two faces of a card are paired in its result file.
    TQrvICAR lector(configuracion_.GetPathImagenes(), configuracion_.GetICARBoxModelo());
    // When reconoceICAR_ is set, it replaces the local reader for recognising each image.
    const Reconocimiento reconoce =
        reconoceICAR_ ? reconoceICAR_ : Reconocimiento([&lector](const QString& imagen) { lector.Reconoce(imagen); });
    const EscaneaHoja hoja = [&] { return leeConICAR(ficheros, reconoce); };
    if (perfil == NumeroPerfil::Pasaportes) {
        const int opcion = configuracion_.GetICARBoxPasaportesOpcion();
        SecuenciaHojas(ventana_, Lector::ICAR, ClaseDocumento::Pasaporte, opcion, hoja);
        entrega(NumeroPerfil::Pasaportes, ficheros, opcion > 0);
    } else if (EsDNI(perfil)) {
        SecuenciaHojas(ventana_, Lector::ICAR, ClaseDocumento::DNI, configuracion_.GetICARBoxDNIOpcion(), hoja);
        entrega(NumeroPerfil::DNI, ficheros, false);
    }
}

bool EscaneoDocumentos::FI6130Escanear()
{
    // An unknown profile returns false without showing a message.
    const Perfil* perfil = BuscaPerfil(configuracion_.GetPerfil());
    if (perfil == nullptr)
        return false;
    const QString programa = configuracion_.GetScanAllPro();
    if (programa.isEmpty()) {
        Mensaje_Error(ventana_, QStringLiteral("No se ha configurado el programa de captura por lotes."), kTitulo);
        return false;
    }
    const QStringList argumentos{QStringLiteral("/BATCH:") + perfil->loteFi6130, QStringLiteral("/SHOWUI:0"),
                                 QStringLiteral("/PROGRES:0"), QStringLiteral("/exit")};
    // True means only that the program started; a later failure is shown by LanzaCapturaPorLotes
    // when the program ends.
    if (!LanzaCapturaPorLotes(ventana_, programa, argumentos, kTitulo)) {
        Mensaje_Error(ventana_,
                      QStringLiteral("No se ha podido iniciar el programa de captura por lotes %1.")
                          .arg(QDir::toNativeSeparators(programa)),
                      kTitulo);
        return false;
    }
    return true;
}
