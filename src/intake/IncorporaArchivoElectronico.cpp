/*
 * Files a batch of scanned documents one at a time through a replaceable window callback
 * (muestraFicha_). A refused document goes back to the tray, and a filed one is logged in the
 * history when that option is on. The registered lambda holds the only long-lived shared pointer,
 * so the intake lives exactly as long as that lambda.
 */
#include "intake/IncorporaArchivoElectronico.h"

#include "intake/IncorporaListaArchivos.h"
#include "intake/VentanaIntake.h"
#include "outside/config/ConfEscaner.h"

#include <QScopeGuard>
#include <memory>

TIncorporacionArchivoElectronico::TIncorporacionArchivoElectronico(VentanaIntake& ventana,
                                                                   TIncorporacion& incorporacion)
        : ventana_(ventana), incorporacion_(incorporacion), muestraFicha_(AbreFichaArchivoElectronico)
{
}

TClaseConfEscaner& TIncorporacionArchivoElectronico::Config() const
{
    return ventana_.Configuracion();
}

void TIncorporacionArchivoElectronico::IncorporaArchivosElectronicos(const QStringList& Lista)
{
    // The guard runs the closing rule on every exit, including the early return when ConNorvel
    // refuses the list.
    const auto cierre = qScopeGuard([this] { incorporacion_.AplicaReglaCierre(); });
    // The documents are filed into the suite's tree.
    if (!incorporacion_.ConNorvel(Lista))
        return;
    for (const QString& fichero : Lista)
        MuestraArchivoElectronico(fichero);
}

bool TIncorporacionArchivoElectronico::MuestraArchivoElectronico(const QString& Fichero)
{
    const ResultadoArchivoElectronico resultado = muestraFicha_(ventana_.Propietario(), Fichero);
    // Only an accepted result counts as filed; anything else returns just this file to the tray,
    // and the loop goes on with the rest.
    if (!resultado.aceptado) {
        incorporacion_.DevuelveABandeja(Fichero);
        return false;
    }
    if (Config().GetHistorico())
        ventana_.AnadeAHistorico(QStringLiteral("Archivo Electrónico"),
                                 TextoHistoricoArchivo(resultado.tipo, resultado.codNumero));
    return true;
}

void RegistraIntakeArchivosElectronicos(VentanaIntake& ventana, TIncorporacion& incorporacion)
{
    // The shared pointer is copied into the lambda, which keeps the intake alive after this
    // function returns.
    const auto intake = std::make_shared<TIncorporacionArchivoElectronico>(ventana, incorporacion);
    incorporacion.SetIntakeDeFicha(NumeroPerfil::ArchivosElectronicos, [intake](const QStringList& lista) {
        intake->IncorporaArchivosElectronicos(lista);
    });
}
