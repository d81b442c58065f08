#pragma once
// One entry of the pending tray: the file, its scaled picture, the profile it came in under, the
// discard mark, and the control that shows it in the tray.
#include "outside/config/NumeroPerfil.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QWidget>

class TImagenMiniatura;

class TThumbnailVelmora {
public:
    // The picture is read at once, scaled to the tray's picture area; without one, the tile says why.
    TThumbnailVelmora(const QString& fichero, NumeroPerfil perfil, QWidget* contenedor);
    ~TThumbnailVelmora();
    TThumbnailVelmora(const TThumbnailVelmora&) = delete;
    TThumbnailVelmora& operator=(const TThumbnailVelmora&) = delete;

    // Points the entry at another file (after a save) without reading the picture again.
    void SetFichero(const QString& fichero);
    void BorraRecupera() { bBorrado = !bBorrado; }

    QString FFichero;
    QString FNombre;    // file name without folder or extension: the label text
    QString FExtension; // with its "."
    QImage imagen;
    QString aviso; // shown instead of a picture that was refused for its size or cannot be read
    QDateTime fecha;
    NumeroPerfil nPerfil;
    bool bBorrado = false;
    int nIndice = -1;
    bool bSeleccionada = false;
    TImagenMiniatura* oImagen; // owned by the tray's container widget
};

// The 206 × 221 control of one entry.
class TImagenMiniatura : public QWidget {
    Q_OBJECT
public:
    TImagenMiniatura(const TThumbnailVelmora& entrada, QWidget* parent);

signals:
    void pulsada(TImagenMiniatura* imagen);
    void menuPedido(TImagenMiniatura* imagen, const QPoint& global);

protected:
    void paintEvent(QPaintEvent* evento) override;
    // Every release is a click, so a double click selects and deselects again.
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void contextMenuEvent(QContextMenuEvent* evento) override;

private:
    void DibujaEtiqueta(QPainter& pintor);
    void DibujaAviso(QPainter& pintor);
    void DibujaTextoEtiqueta(QPainter& pintor); // the name in the pen already set
    void DibujaDescartada(QPainter& pintor);
    void DibujaSeleccion(QPainter& pintor);

    const TThumbnailVelmora& entrada_;
};
