/*
 * Prints the copy of one client's identity document. The constructor builds the title line and
 * loads both image files at once. Prepara sets an A4 page with the configured margins and asks a
 * printer for automatic duplex. Dibuja lays out either the card's two faces side by side or a
 * passport over one or two pages.
 */
#include "identity/informes/ImpresionDNI.h"

#include "identity/informes/LienzoInforme.h"

#include <QPrinter>

namespace {

constexpr double kAltoTitulo = 8;
constexpr double kSeparacionTitulo = 2;

// With title "Cliente" and number "12345678Z" this gives "Cliente - (Documento: 12345678Z)"; an
// empty number leaves the title alone.
QString lineaTitulo(const QString& titulo, const QString& documento)
{
    if (documento.isEmpty())
        return titulo;
    if (titulo.isEmpty())
        return QStringLiteral("Documento: ") + documento;
    return titulo + QStringLiteral(" - (Documento: ") + documento + QLatin1Char(')');
}

// An image file as it is, or nothing when it is missing or unreadable.
QImage leeImagen(const QString& fichero)
{
    return fichero.isEmpty() ? QImage() : QImage(fichero);
}

} // namespace

TQRImpresionDNI::TQRImpresionDNI(QWidget* propietario, bool pasaporte, const QString& titulo, const QString& documento,
                                 const QString& anverso, const QString& reverso)
        : propietario_(propietario), pasaporte_(pasaporte), QRLNombreCompleto_(lineaTitulo(titulo, documento)),
          QRIAnverso_(leeImagen(anverso)), QRIReverso_(leeImagen(reverso))
{
}

QString TQRImpresionDNI::Titulo() const
{
    return QStringLiteral("Documento de identificación del cliente");
}

void TQRImpresionDNI::Prepara(QPagedPaintDevice& dispositivo) const
{
    PaginaA4(dispositivo, MargenesDNIConfigurados());
    // Only a QPrinter takes duplex; other paged devices keep their settings.
    if (auto* impresora = dynamic_cast<QPrinter*>(&dispositivo))
        impresora->setDuplex(QPrinter::DuplexAuto);
}

void TQRImpresionDNI::Dibuja(QPagedPaintDevice& dispositivo)
{
    TLienzoInforme lienzo(dispositivo);
    if (pasaporte_)
        dibujaPasaporte(lienzo);
    else
        dibujaDNI(lienzo);
}

void TQRImpresionDNI::dibujaDNI(TLienzoInforme& lienzo) const
{
    const double distancia = DistanciaDNIConfigurada();
    // The frames span both cards plus the configured gap between them.
    const double ancho = kAnchoTarjetaMm + distancia + kAnchoTarjetaMm;
    lienzo.Texto({1, 1}, QRLNombreCompleto_, FuenteInforme(11, true));
    lienzo.Marco({0, 0, ancho, kAltoTitulo}); // QRSDNI1
    lienzo.Avanza(kAltoTitulo + kSeparacionTitulo);
    lienzo.Imagen({0, 0, kAnchoTarjetaMm, kAltoTarjetaMm}, QRIAnverso_);
    lienzo.Imagen({kAnchoTarjetaMm + distancia, 0, kAnchoTarjetaMm, kAltoTarjetaMm}, QRIReverso_);
    lienzo.Marco({0, 0, ancho, kAltoTarjetaMm}); // QRSDNI2
}

void TQRImpresionDNI::dibujaPasaporte(TLienzoInforme& lienzo) const
{
    lienzo.Texto({0, 1}, QRLNombreCompleto_, FuenteInforme(11, true));
    lienzo.Avanza(kAltoTitulo + kSeparacionTitulo);
    // The front fills the page's width and whatever height remains below the title line.
    lienzo.Imagen({0, 0, lienzo.AnchoPagina(), lienzo.AltoPagina() - lienzo.Y()}, QRIAnverso_);
    // The second page is only started when a back image was loaded.
    if (QRIReverso_.isNull())
        return;
    lienzo.NuevaPagina(); // QRBHoja2
    lienzo.Imagen({0, 0, lienzo.AnchoPagina(), lienzo.AltoPagina()}, QRIReverso_);
}

void ImprimeRecibo(QWidget* propietario, bool pasaporte, const QString& anverso, const QString& reverso,
                   const QString& documento)
{
    // With an empty title the line reads "Documento: <number>", or is empty when no number is
    // given.
    TQRImpresionDNI informe(propietario, pasaporte, QString(), documento, anverso, reverso);
    Visualiza(propietario, informe);
}
