#pragma once
// The identity-document reader: acquires a card or a passport page from the configured SANE device,
// reads its machine-readable zone and leaves, in the reader's result file "ICAR.INI", one section per
// image in the form EscaneadoConICAR reads back.
#include "identity/reconocimiento/ZonaMRZ.h"
#include "intake/EscanerSane.h"

#include <QList>
#include <QString>
#include <QStringList>

class ReconocedorIdentidad;

class TQrvICAR {
public:
    // `carpeta`: where the images go; `modelo`: the SANE device. The recogniser is the program's own
    // unless a test gives another.
    TQrvICAR(QString carpeta, QString modelo, ReconocedorIdentidad* reconocedor = nullptr);

    // Text options for the device (see PeticionEscaneo::opcionesTexto).
    void setOpcionesDispositivo(QList<std::pair<QByteArray, QString>> opciones) { opciones_ = std::move(opciones); }

    // Reads one document: one sheet scanned, recognised and written to the result file. False when
    // nothing was scanned (error() tells why) or the result file could not be written.
    bool process();

    // Recognises an image already scanned and writes its section; the first image of a reader
    // empties the result file. The two faces of a card come one after the other: when only one of
    // them holds the zone, the other face's section gets the person's data too, so that the pair
    // reads back whole.
    bool Reconoce(const QString& imagen);

    int NumeroFicheros() const { return int(ficheros_.size()); }
    const QStringList& Ficheros() const { return ficheros_; }
    const QString& error() const { return error_; }

private:
    bool escribe(const QString& imagen, const DatosZona& zona, bool caraConZona);

    QString carpeta_;
    QString modelo_;
    ReconocedorIdentidad& reconocedor_;
    QList<std::pair<QByteArray, QString>> opciones_;
    QStringList ficheros_;
    QList<DatosZona> lecturas_;
    QString error_;
};
