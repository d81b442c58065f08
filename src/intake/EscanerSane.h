#pragma once
// Scanning sheets through SANE into JPEG files of the image folder, named "IMAGEN" + a counter.
//
// EscaneaConSane blocks until the device is done, so the program calls it off the user-interface
// thread (EscaneaConProgreso does that behind a progress window). Only one acquisition runs at a
// time in the process: SANE's global state is not safe to share between threads.
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <utility>

enum class OrigenHojas {
    Plano,       // one sheet per acquisition
    Alimentador, // every sheet until the feeder is empty
};

struct PeticionEscaneo {
    QString dispositivo;  // SANE device name ("test:0", "fujitsu:libusb:002:004")
    int resolucion = 300; // dots per inch on both axes; the nearest the device offers is used
    OrigenHojas origen = OrigenHojas::Plano;
    QString carpeta; // where the files are written (created when missing)
    // Text options set by name before scanning (the file the "pnm" backend serves as a scan, for
    // instance); a device that refuses one is an error.
    QList<std::pair<QByteArray, QString>> opcionesTexto = {};
};

struct ResultadoEscaneo {
    QStringList ficheros; // written, in scanning order; kept whatever happened afterwards
    QString error;        // what went wrong, naming the device and SANE's status; empty when nothing
    bool cancelado = false;

    bool correcto() const { return error.isEmpty(); }
};

// Told of the sheet being read (1 upwards) and how much of it has arrived (0…99; -1 while the
// device does not know the sheet's length); 100 once the sheet's file is written.
using AvisoProgreso = std::function<void(int hoja, int porCiento)>;

// Setting `cancelar` stops at the next block read; the sheet being read is dropped.
ResultadoEscaneo EscaneaConSane(const PeticionEscaneo& peticion, const std::atomic_bool& cancelar,
                                const AvisoProgreso& progreso = {});
