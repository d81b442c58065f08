#pragma once
// Reading an identity document from its scanned faces into the identity record. The intake and the
// identity-document reader reach recognition through this interface, so that tests can put a
// recogniser of their own in its place.
#include "identity/reconocimiento/ZonaMRZ.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

struct TDNIStruct;
class LectorZona;

enum class ClaseIdentidad { Tarjeta, Pasaporte };

struct LecturaIdentidad {
    bool reconocido = false;   // a zone whose check digits all passed filled the record
    bool nombreDudoso = false; // the names need the operator's look (see AvisoNombreDudoso)
    QString imagenZona;        // the face the zone was read from
    DatosZona zona;
    QString error; // an image that could not be read, or the recogniser not starting
};

// The notice shown to the operator when the names were not read with confidence.
QString AvisoNombreDudoso();

class ReconocedorIdentidad {
public:
    virtual ~ReconocedorIdentidad() = default;
    // The zone of one page.
    virtual DatosZona LeeZona(const QString& imagen, QString* error) = 0;

    // Reads the faces (one or two images) and fills `Dni`, which starts from its initial state.
    // A card's zone is on its back, a passport's on its data page: the face with the zone becomes
    // ImagenReverso for a card and ImagenAnverso for a passport, the other face the other one.
    // Without a recognised zone the record keeps only the image names.
    LecturaIdentidad Reconoce(ClaseIdentidad clase, const QStringList& imagenes, TDNIStruct& Dni);
};

// The recogniser over Tesseract. Its models load once, when first used; calls are serialised.
class ReconocedorZona final : public ReconocedorIdentidad {
public:
    ReconocedorZona();
    ~ReconocedorZona() override;
    DatosZona LeeZona(const QString& imagen, QString* error) override;

private:
    std::mutex mutex_;
    std::unique_ptr<LectorZona> lector_;
};

// The recogniser the program uses unless told otherwise (one per process).
ReconocedorIdentidad& ReconocedorPorDefecto();

// The record's fields from a recognised zone: number (net and shown), type, names (NombreDudoso when
// they need the operator's look), sex, dates, nationality (empty when doubtful), and the fields printed
// on a card's zone face that were read.
void RellenaDNI(const DatosZona& zona, TDNIStruct& Dni);
