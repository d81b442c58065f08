/*
 * Lays thumbnails out left to right and wraps to a new row when the next one would not fit; it
 * also places the label and the picture inside a thumbnail's rectangle.
 */
#include "shell/ventanas/DisposicionBandeja.h"

void TDisposicionBandeja::CalculaMedidas(int anchoScrollBar)
{
    nAnchoScrollBar = anchoScrollBar;
    nAnchoImagen = kAnchoMiniatura;
    nAltoImagen = kAltoMiniatura;
    nPosX = kMargenBandeja;
    nPosY = kMargenBandeja;
}

QPoint TDisposicionBandeja::CalculaPosicion(int anchoCliente)
{
    // With a client width of 700 and a bar of 17 (717 in all), the third thumbnail at x 457 ends
    // at 663 and fits. The fourth, at x 678, would end at 884, so it wraps to x 15 and y 15 + 221
    // + 15 = 251.
    if (anchoCliente + nAnchoScrollBar <= nPosX + nAnchoImagen) {
        nPosX = kMargenBandeja;
        nPosY += nAltoImagen + kMargenBandeja;
    }
    const QPoint posicion(nPosX, nPosY);
    nPosX += nAnchoImagen + kMargenBandeja;
    return posicion;
}

QRect RectanguloEtiqueta(const QRect& miniatura)
{
    QRect etiqueta = miniatura;
    etiqueta.setTop(miniatura.bottom() + 1 - kAltoEtiqueta);
    etiqueta.translate(0, -kRecuadroImagen);
    return etiqueta.adjusted(kRecuadroImagen, 0, -kRecuadroImagen, 0);
}

QRect RectanguloImagen(const QRect& miniatura, const QSize& imagen)
{
    // A 200 by 150 picture gets an extra offset of (200 - 200) / 2 = 0 across and (200 - 150) / 2
    // = 25 down, added to the 3-pixel inset.
    const int izquierda = miniatura.left() + kRecuadroImagen + (kLadoImagenMiniatura - imagen.width()) / 2;
    const int arriba = miniatura.top() + kRecuadroImagen + (kLadoImagenMiniatura - imagen.height()) / 2;
    return QRect(QPoint(izquierda, arriba), imagen);
}
