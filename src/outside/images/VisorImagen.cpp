/*
 * Builds a dialog that shows a picture unscaled in a scroll area. The window is sized to the
 * picture plus the scroll frame, limited to nine tenths of the available screen.
 */
#include "outside/images/VisorImagen.h"

#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

VisorImagen::VisorImagen(const QImage& imagen, const QString& titulo, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("VisorImagen"));
    setWindowTitle(titulo);

    // The scroll area adopts the label and the layout built on `this` gives the scroll area to the
    // dialog, so neither widget is deleted by hand.
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("ImagenTamanoReal"));
    picture->setPixmap(QPixmap::fromImage(imagen));

    auto* scroll = new QScrollArea;
    scroll->setWidget(picture);
    scroll->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // The frame is counted on both sides.
    const int frame = 2 * scroll->frameWidth();
    const QSize wanted = imagen.size() + QSize(frame, frame);
    const QSize available = screen()->availableSize() * 9 / 10;
    resize(wanted.boundedTo(available));
}
