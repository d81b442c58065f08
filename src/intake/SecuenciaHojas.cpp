/*
 * Runs the operator's prompts for one scan session: every prompt is a modal accept/cancel box, and
 * each acceptance calls `escanea` once. `SecuenciaHojas` picks the pattern from `opcion` and the
 * document class: a continuous loop, a fixed run of passport sheets, or the two faces of an
 * identity card. `SecuenciaDocumentos` is the same continuous loop for other documents. A refused
 * prompt, or a false from `escanea`, ends the sequence at once with no further prompt.
 */
#include "intake/SecuenciaHojas.h"

#include "outside/messages/Rmensaje.h"

namespace {

const QString kTitulo = QStringLiteral("Escanear documentos");
const QString kCabecera = QStringLiteral("El escaner está preparado");
const QString kCabeceraDNIContinuoICAR = QStringLiteral("El escaner está preparado.");

const QString kPasaporteContinuo =
    QStringLiteral("Coloque el pasaporte en el escaner y \rpulse el botón Aceptar para escanear la hoja");
const QString kPasaportePrimeraHoja =
    QStringLiteral("Coloque el pasaporte en el escaner y \rpulse el botón Aceptar para escanear la 1ª hoja");
const QString kDNIContinuo = QStringLiteral("Coloque el D.N.I. en el escaner y pulse el botón Aceptar para comenzar");
const QString kDNIAnverso =
    QStringLiteral("Coloque el anverso del D.N.I. en el escaner y pulse el botón Aceptar para comenzar");
const QString kDNIReverso =
    QStringLiteral("Coloque el reverso del D.N.I. en el escaner y pulse el botón Aceptar para comenzar");
const QString kDocumento = QStringLiteral("Coloque el documento en el escaner y pulse el botón Aceptar para comenzar");

QString TextoPasaporteHoja(Lector lector, int hoja)
{
    // Twain prompts spell the word with its accent and ICAR prompts without it. The first-sheet
    // text is fixed and unaccented for both.
    const QString escaner = lector == Lector::Twain ? QStringLiteral("escáner") : QStringLiteral("escaner");
    return QStringLiteral("Coloque el pasaporte en el %1 y \rpulse el botón Aceptar para escanear la %2ª hoja")
        .arg(escaner)
        .arg(hoja);
}

bool Acepta(QWidget* ventana, const QString& texto, const QString& cabecera = kCabecera)
{
    // Only a result of 1 from Mensajes counts as acceptance; any other result is taken as a
    // refusal.
    return Mensajes(ventana, TipoMensaje::AceptarCancelar, cabecera, IconoInformacion, kTitulo, texto) == 1;
}

void MientrasAcepte(QWidget* ventana, const QString& texto, const QString& cabecera, const EscaneaHoja& escanea)
{
    // Short-circuit order matters: `escanea` runs only after an acceptance, and a false from it
    // stops the loop before the next prompt.
    while (Acepta(ventana, texto, cabecera) && escanea()) {}
}

void HojasPasaporte(QWidget* ventana, Lector lector, int opcion, const EscaneaHoja& escanea)
{
    // The first sheet is always asked for, so `opcion` 0 still takes one sheet. With `opcion` 3
    // the prompts are sheet 1, then TextoPasaporteHoja for sheets 2 and 3.
    if (!Acepta(ventana, kPasaportePrimeraHoja) || !escanea())
        return;
    for (int hoja = 2; hoja <= opcion; ++hoja) {
        if (!Acepta(ventana, TextoPasaporteHoja(lector, hoja)) || !escanea())
            return;
    }
}

void CarasDNI(QWidget* ventana, int opcion, const EscaneaHoja& escanea)
{
    if (!Acepta(ventana, kDNIAnverso) || !escanea())
        return;
    // The back's scan result is ignored because nothing follows it.
    if (opcion >= 2 && Acepta(ventana, kDNIReverso))
        escanea();
}

} // namespace

void SecuenciaHojas(QWidget* ventana, Lector lector, ClaseDocumento clase, int opcion, const EscaneaHoja& escanea)
{
    // Only `opcion` 1 is continuous. For an ICAR identity card the header is a variant that ends
    // with a period.
    if (opcion == 1) {
        if (clase == ClaseDocumento::Pasaporte)
            MientrasAcepte(ventana, kPasaporteContinuo, kCabecera, escanea);
        else
            MientrasAcepte(ventana, kDNIContinuo, lector == Lector::ICAR ? kCabeceraDNIContinuoICAR : kCabecera,
                           escanea);
    } else if (clase == ClaseDocumento::Pasaporte) {
        HojasPasaporte(ventana, lector, opcion, escanea);
    } else {
        CarasDNI(ventana, opcion, escanea);
    }
}

// Uses the same accept-then-scan loop, with the generic document text.
void SecuenciaDocumentos(QWidget* ventana, const EscaneaHoja& escanea)
{
    MientrasAcepte(ventana, kDocumento, kCabecera, escanea);
}
