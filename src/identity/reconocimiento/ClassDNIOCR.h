#pragma once
// The recognisers the identity intake builds on a batch's images: identity cards of the older and
// of the current layout, and passports. Each reads the document's machine-readable zone.
#include "identity/reconocimiento/ReconocedorIdentidad.h"

#include <QStringList>

struct TDNIStruct;

class TClassDocumentoOCR {
public:
    // `reconocedor` is the program's own unless a test gives another.
    TClassDocumentoOCR(ClaseIdentidad clase, QStringList imagenes, ReconocedorIdentidad* reconocedor = nullptr);

    // Fills `Dni` from the images (front and back names included; see ReconocedorIdentidad).
    LecturaIdentidad Analiza(TDNIStruct& Dni) const;

private:
    ClaseIdentidad clase_;
    QStringList imagenes_;
    ReconocedorIdentidad& reconocedor_;
};

// Older identity cards: the zone carries the DNI as the document number.
class TClassDNIOCR : public TClassDocumentoOCR {
public:
    explicit TClassDNIOCR(QStringList imagenes, ReconocedorIdentidad* reconocedor = nullptr)
            : TClassDocumentoOCR(ClaseIdentidad::Tarjeta, std::move(imagenes), reconocedor)
    {
    }
};

// Current identity cards and N.I.E. cards: the support number first, the person's number after it.
class TClassDNINuevosOCR : public TClassDocumentoOCR {
public:
    explicit TClassDNINuevosOCR(QStringList imagenes, ReconocedorIdentidad* reconocedor = nullptr)
            : TClassDocumentoOCR(ClaseIdentidad::Tarjeta, std::move(imagenes), reconocedor)
    {
    }
};

// Passports: the zone is on the data page.
class TClassPasaporteOCR : public TClassDocumentoOCR {
public:
    explicit TClassPasaporteOCR(QStringList imagenes, ReconocedorIdentidad* reconocedor = nullptr)
            : TClassDocumentoOCR(ClaseIdentidad::Pasaporte, std::move(imagenes), reconocedor)
    {
    }
};
