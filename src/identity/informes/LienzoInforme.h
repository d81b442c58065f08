#pragma once
// Drawing a report in millimetres on a paged device (a printer or a PDF file), band after band: the
// origin is the top-left corner of the printable area of the current page and Y() is where the next
// band starts.
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPagedPaintDevice;

// Sizes of an ID-1 card (DNI, N.I.E.), printed at its real size.
inline constexpr double kAnchoTarjetaMm = 85.6;
inline constexpr double kAltoTarjetaMm = 54.0;

class TLienzoInforme {
public:
    explicit TLienzoInforme(QPagedPaintDevice& dispositivo);
    TLienzoInforme(const TLienzoInforme&) = delete;
    TLienzoInforme& operator=(const TLienzoInforme&) = delete;

    double AnchoPagina() const;
    double AltoPagina() const;
    double Y() const { return y_; }

    // Goes on to a new page unless a band of this height fits in what is left of this one.
    void Reserva(double alto);
    void NuevaPagina();
    void Avanza(double alto) { y_ += alto; }

    // Rectangles and points are relative to Y(). An image is fitted into its rectangle keeping its
    // proportions (a scan of a card fills a card-sized rectangle); a null image draws nothing.
    void Imagen(const QRectF& mm, const QImage& imagen);
    // The text's top-left corner at the point, on one line.
    void Texto(const QPointF& mm, const QString& texto, const QFont& fuente);
    void Marco(const QRectF& mm);

private:
    double px(double mm) const;
    QRectF px(const QRectF& mm) const;

    QPagedPaintDevice& dispositivo_;
    QPainter pintor_;
    double y_ = 0;
};

// A4 portrait with these margins in millimetres.
void PaginaA4(QPagedPaintDevice& dispositivo, const QMarginsF& margenesMm);
// The margins of the identity-document copies in the settings, and the gap between front and back.
QMarginsF MargenesDNIConfigurados();
double DistanciaDNIConfigurada();

// Fonts of the reports, sized in points.
QFont FuenteInforme(double puntos, bool negrita = false);
