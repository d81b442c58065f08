#pragma once
// The arithmetic of the pending tray: where each thumbnail goes in the scroll box (row-major flow)
// and where its picture and label sit inside it.
#include <QPoint>
#include <QRect>
#include <QSize>

inline constexpr int kMargenBandeja = 15;
inline constexpr int kAnchoMiniatura = 206;
inline constexpr int kAltoMiniatura = 221;
inline constexpr int kLadoImagenMiniatura = 200; // the picture fits this square
inline constexpr int kRecuadroImagen = 3;        // inset of the picture area
inline constexpr int kAltoEtiqueta = 15;

// The next free position while thumbnails are laid out one after the other.
class TDisposicionBandeja {
public:
    // Starts again at the top left; the scroll bar's width counts as part of the row.
    void CalculaMedidas(int anchoScrollBar);
    // The place of the next thumbnail in a scroll box whose client area is that wide.
    QPoint CalculaPosicion(int anchoCliente);

    int nAnchoScrollBar = 0;
    int nAnchoImagen = kAnchoMiniatura;
    int nAltoImagen = kAltoMiniatura;
    int nPosX = kMargenBandeja;
    int nPosY = kMargenBandeja;
};

// Inside a thumbnail's rectangle: the label strip at the bottom, and the picture of that size
// centred in the picture area.
QRect RectanguloEtiqueta(const QRect& miniatura);
QRect RectanguloImagen(const QRect& miniatura, const QSize& imagen);
