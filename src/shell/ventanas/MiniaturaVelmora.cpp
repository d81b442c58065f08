/*
 * Builds and paints one tray entry. The constructor takes the file's date and a picture scaled to
 * the square picture area, keeping a notice when none comes back; SetFichero then derives the
 * label parts and the tooltip. The tile widget reads its entry through a reference, and the entry
 * deletes that widget in its destructor, so the reference never outlives the entry. Painting goes
 * background, picture or notice, frame, label, then the discard and selection marks on top.
 */
#include "shell/ventanas/MiniaturaVelmora.h"

#include "outside/images/Rimagen.h"
#include "shell/ventanas/DisposicionBandeja.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace {
const QColor kRojoDescarte(0xFF, 0x00, 0x00);
const QColor kAmarilloSeleccion(0xFF, 0xFF, 0x00);
} // namespace

TThumbnailVelmora::TThumbnailVelmora(const QString& fichero, NumeroPerfil perfil, QWidget* contenedor)
        : fecha(QFileInfo(fichero).lastModified()), nPerfil(perfil), oImagen(new TImagenMiniatura(*this, contenedor))
{
    // When no picture comes back, `rechazada` tells a picture refused for its size apart from one
    // that could not be read.
    const ImagenAcotada miniatura = CargaMiniatura(fichero, QSize(kLadoImagenMiniatura, kLadoImagenMiniatura));
    imagen = miniatura.imagen;
    if (imagen.isNull())
        aviso = miniatura.rechazada ? QStringLiteral("Imagen demasiado grande para mostrarla")
                                    : QStringLiteral("No se puede leer la imagen");
    // This comes last because the tooltip appends `aviso`, which is only known once the picture
    // has been tried.
    SetFichero(fichero);
}

TThumbnailVelmora::~TThumbnailVelmora()
{
    delete oImagen;
}

void TThumbnailVelmora::SetFichero(const QString& fichero)
{
    const QFileInfo info(fichero);
    FFichero = fichero;
    FNombre = info.completeBaseName();
    // For "scan.page.tif" the label becomes "scan.page" plus ".tif"; for "scan" the extension
    // stays empty instead of a lone ".".
    FExtension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    oImagen->setToolTip(aviso.isEmpty() ? QDir::toNativeSeparators(fichero)
                                        : QDir::toNativeSeparators(fichero) + u'\n' + aviso);
    oImagen->update();
}

TImagenMiniatura::TImagenMiniatura(const TThumbnailVelmora& entrada, QWidget* parent)
        : QWidget(parent), entrada_(entrada)
{
    setFixedSize(kAnchoMiniatura, kAltoMiniatura);
}

void TImagenMiniatura::paintEvent(QPaintEvent*)
{
    QPainter pintor(this);
    const QRect r = rect();
    pintor.fillRect(r, palette().color(QPalette::Light));
    if (!entrada_.imagen.isNull())
        pintor.drawImage(RectanguloImagen(r, entrada_.imagen.size()), entrada_.imagen);
    else
        DibujaAviso(pintor);
    // The shaded frame goes over the picture's edges, and the marks drawn after the label stay
    // above both.
    qDrawShadeRect(&pintor, r, palette(), true, 1);
    DibujaEtiqueta(pintor);
    if (entrada_.bBorrado)
        DibujaDescartada(pintor);
    if (entrada_.bSeleccionada)
        DibujaSeleccion(pintor);
}

void TImagenMiniatura::DibujaEtiqueta(QPainter& pintor)
{
    pintor.setPen(palette().color(QPalette::WindowText));
    DibujaTextoEtiqueta(pintor);
}

void TImagenMiniatura::DibujaTextoEtiqueta(QPainter& pintor)
{
    QFont letra(QStringLiteral("Arial"));
    letra.setPointSize(8);
    pintor.setFont(letra);
    const QRect etiqueta = RectanguloEtiqueta(rect());
    // The name and extension are cut at the right with an ellipsis so they fit the label's width
    // on one line.
    const QString texto =
        pintor.fontMetrics().elidedText(entrada_.FNombre + entrada_.FExtension, Qt::ElideRight, etiqueta.width());
    pintor.drawText(etiqueta, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texto);
}

void TImagenMiniatura::DibujaAviso(QPainter& pintor)
{
    QFont letra(QStringLiteral("Arial"));
    letra.setPointSize(10);
    pintor.setFont(letra);
    pintor.setPen(palette().color(QPalette::WindowText));
    const QRect zona =
        RectanguloImagen(rect(), QSize(kLadoImagenMiniatura, kLadoImagenMiniatura)).adjusted(8, 8, -8, -8);
    pintor.drawText(zona, Qt::AlignCenter | Qt::TextWordWrap, entrada_.aviso);
}

void TImagenMiniatura::DibujaDescartada(QPainter& pintor)
{
    QFont letra(QStringLiteral("Arial"));
    letra.setPointSize(12);
    letra.setBold(true);
    pintor.setFont(letra);
    const QString texto = QStringLiteral("DESCARTAR");
    // The red band is the text's size plus 4 px on each side and 2 px above and below, centred on
    // the tile.
    QRect banda = pintor.fontMetrics().boundingRect(texto).adjusted(-4, -2, 4, 2);
    banda.moveCenter(rect().center());
    pintor.fillRect(banda, kRojoDescarte);
    pintor.setPen(Qt::white);
    pintor.drawText(banda, Qt::AlignCenter | Qt::TextSingleLine, texto);
}

void TImagenMiniatura::DibujaSeleccion(QPainter& pintor)
{
    // Yellow alone hardly shows on the light background: a dark edge outside it and a tinted label
    // make the selected tile stand out at a glance.
    const QRect r = rect();
    pintor.fillRect(RectanguloEtiqueta(r), palette().color(QPalette::Highlight));
    pintor.setPen(palette().color(QPalette::HighlightedText));
    DibujaTextoEtiqueta(pintor);
    pintor.setPen(QPen(palette().color(QPalette::Highlight), 3));
    // With a 3 px pen this rectangle keeps the whole stroke inside the widget; the yellow frame
    // sits further in, 5 px from each edge.
    pintor.drawRect(r.adjusted(1, 1, -2, -2));
    pintor.setPen(QPen(kAmarilloSeleccion, 4));
    pintor.drawRect(r.adjusted(5, 5, -5, -5));
}

void TImagenMiniatura::mouseReleaseEvent(QMouseEvent* evento)
{
    // A release outside the tile emits nothing, so dragging off it before letting go cancels the
    // click.
    if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint()))
        emit pulsada(this);
}

void TImagenMiniatura::contextMenuEvent(QContextMenuEvent* evento)
{
    emit menuPedido(this, evento->globalPos());
}
