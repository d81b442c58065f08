/*
 * Holds a document class and its images, and on each Analiza passes both to the chosen recogniser
 * or, when none is given, the default one.
 */
#include "identity/reconocimiento/ClassDNIOCR.h"

TClassDocumentoOCR::TClassDocumentoOCR(ClaseIdentidad clase, QStringList imagenes, ReconocedorIdentidad* reconocedor)
        : clase_(clase), imagenes_(std::move(imagenes)),
          reconocedor_(reconocedor ? *reconocedor : ReconocedorPorDefecto())
{
}

LecturaIdentidad TClassDocumentoOCR::Analiza(TDNIStruct& Dni) const
{
    return reconocedor_.Reconoce(clase_, imagenes_, Dni);
}
