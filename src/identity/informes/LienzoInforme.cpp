/*
 * Implements the millimetre canvas on top of a QPainter bound to the device: every public
 * coordinate is in millimetres and is turned into device pixels by px, with the vertical offset y_
 * of the current band added to it. The page helpers at the end set A4 portrait and read the copy
 * margins and front-to-back gap from the current settings.
 */
#include "identity/informes/LienzoInforme.h"

#include "outside/config/ConfiguracionActual.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>

namespace {
constexpr double kMmPorPulgada = 25.4;
}

TLienzoInforme::TLienzoInforme(QPagedPaintDevice& dispositivo) : dispositivo_(dispositivo), pintor_(&dispositivo)
{
    pintor_.setRenderHint(QPainter::SmoothPixmapTransform);
}

double TLienzoInforme::AnchoPagina() const
{
    // Device pixels to millimetres; for example 4800 px at 600 dpi gives 4800 * 25.4 / 600 = 203.2
    // mm.
    return dispositivo_.width() * kMmPorPulgada / dispositivo_.logicalDpiX();
}

double TLienzoInforme::AltoPagina() const
{
    return dispositivo_.height() * kMmPorPulgada / dispositivo_.logicalDpiY();
}

void TLienzoInforme::Reserva(double alto)
{
    // The y_ > 0 test keeps a band that starts at the top of a page there even if it is taller
    // than the page, so it never causes endless empty pages.
    if (y_ > 0 && y_ + alto > AltoPagina())
        NuevaPagina();
}

void TLienzoInforme::NuevaPagina()
{
    dispositivo_.newPage();
    y_ = 0;
}

void TLienzoInforme::Imagen(const QRectF& mm, const QImage& imagen)
{
    if (imagen.isNull())
        return;
    // For example a 1000x630 scan into an 85.6x54 mm card is limited by width: 85.6 x 53.93 mm.
    const QSizeF tamano = QSizeF(imagen.size()).scaled(mm.size(), Qt::KeepAspectRatio);
    pintor_.drawImage(px(QRectF(mm.topLeft(), tamano)), imagen);
}

void TLienzoInforme::Texto(const QPointF& mm, const QString& texto, const QFont& fuente)
{
    pintor_.setFont(fuente);
    const QFontMetricsF medidas(fuente, &dispositivo_);
    // drawText places the baseline at the point, so adding the ascent (measured on the device)
    // puts the text's top there.
    pintor_.drawText(QPointF(px(mm.x()), px(y_ + mm.y()) + medidas.ascent()), texto);
}

void TLienzoInforme::Marco(const QRectF& mm)
{
    pintor_.setPen(QPen(Qt::black, px(0.3)));
    pintor_.setBrush(Qt::NoBrush);
    pintor_.drawRect(px(mm));
}

double TLienzoInforme::px(double mm) const
{
    // For example 10 mm at 1200 dpi gives 10 * 1200 / 25.4 = 472.4 px.
    return mm * dispositivo_.logicalDpiX() / kMmPorPulgada;
}

QRectF TLienzoInforme::px(const QRectF& mm) const
{
    // Only the vertical coordinate is offset by the current band.
    return {px(mm.x()), px(y_ + mm.y()), px(mm.width()), px(mm.height())};
}

QFont FuenteInforme(double puntos, bool negrita)
{
    QFont fuente(QStringLiteral("Sans Serif"));
    fuente.setPointSizeF(puntos);
    fuente.setBold(negrita);
    return fuente;
}

void PaginaA4(QPagedPaintDevice& dispositivo, const QMarginsF& margenesMm)
{
    dispositivo.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margenesMm, QPageLayout::Millimeter));
}

QMarginsF MargenesDNIConfigurados()
{
    const TClaseConfEscaner& configuracion = ConfiguracionActual();
    return {double(configuracion.GetMargenDNIIzquierdo()), double(configuracion.GetMargenDNISuperior()),
            double(configuracion.GetMargenDNIDerecho()), double(configuracion.GetMargenDNIInferior())};
}

double DistanciaDNIConfigurada()
{
    return ConfiguracionActual().GetMargenDNIDistancia();
}
