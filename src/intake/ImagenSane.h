#pragma once
// Turning the frames a SANE device sends for one sheet into a picture.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <sane/sane.h>

// One frame as read: its parameters (taken after sane_start) and every byte up to end of frame.
struct TramaSane {
    SANE_Parameters parametros{};
    QByteArray datos;
};

// The picture of one sheet: a grey frame, a colour frame, or the red, green and blue frames of a
// three-pass device, at 1, 8 or 16 bits per sample. Lines are counted from the bytes received, so
// a device that does not know the height beforehand (lines = -1) works too. A null image when the
// frames do not make a picture (unknown frame kind or depth, no complete line).
QImage ImagenDeTramas(const QList<TramaSane>& tramas);
