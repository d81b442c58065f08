#pragma once
// What a JPEG stream's markers tell about the memory its decoding takes. A stream decoded in one
// scan needs a few rows of blocks at a time; a progressive one, or one whose first scan leaves out a
// component, makes the decoder keep every coefficient of the whole picture, whatever the scale the
// picture is decoded at (2 bytes a sample, so a few hundred bytes of file may claim gigabytes).
#include <QByteArray>

#include <optional>

struct EstructuraJpeg {
    int ancho = 0;
    int alto = 0;
    int componentes = 0;
    bool todoEnMemoria = false;   // every coefficient is kept until the last scan
    qint64 bytesCoeficientes = 0; // what keeping them takes, blocks padded to whole units
};

// Walks the markers up to the first scan; empty when the stream has no frame header or no scan
// before its end.
std::optional<EstructuraJpeg> LeeEstructuraJpeg(const QByteArray& jpeg);
