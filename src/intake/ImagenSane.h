#pragma once
// Turning the frames a SANE device sends for one sheet into a picture.
#include <QByteArray>
#include <QImage>
#include <QList>

// The kinds of frame a device sends (SANE's frame formats).
enum class ClaseTrama { Gris, RGB, Rojo, Verde, Azul, Otra };

// The parameters of a frame as the device gives them after it starts; lineas is -1 when the device
// does not know the height beforehand.
struct ParametrosTrama {
    ClaseTrama clase = ClaseTrama::Otra;
    bool ultima = true;
    int bytesPorLinea = 0;
    int pixelesPorLinea = 0;
    int lineas = -1;
    int profundidad = 0;
};

// One frame as read: its parameters (taken after sane_start) and every byte up to end of frame.
struct TramaSane {
    ParametrosTrama parametros;
    QByteArray datos;
};

// The picture of one sheet: a grey frame, a colour frame, or the red, green and blue frames of a
// three-pass device, at 1, 8 or 16 bits per sample. Lines are counted from the bytes received, so
// a device that does not know the height beforehand (lines = -1) works too. A null image when the
// frames do not make a picture (unknown frame kind or depth, no complete line).
QImage ImagenDeTramas(const QList<TramaSane>& tramas);
