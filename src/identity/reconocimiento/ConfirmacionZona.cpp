#include "identity/reconocimiento/ConfirmacionZona.h"

#include <tuple>
#include <utility>

namespace {

// Of two readings of a field no check digit guards, the one to believe: their common value, or the
// only one read with confidence. Neither when both doubt, or both are sure and differ.
template <typename T>
bool Concilia(T& valor, bool& dudoso, const T& otro, bool otroDudoso)
{
    if (valor == otro) {
        dudoso = dudoso && otroDudoso;
        return true;
    }
    if (dudoso == otroDudoso) {
        dudoso = true;
        return false;
    }
    if (dudoso) {
        valor = otro;
        dudoso = false;
    }
    return true;
}

// Whether two readings of a zone agree in everything its check digits guard.
bool MismosDatos(const DatosZona& una, const DatosZona& otra)
{
    return una.numeroDocumento == otra.numeroDocumento && una.neto == otra.neto && una.nacimiento == otra.nacimiento
        && una.caducidad == otra.caducidad && una.numeroPersonal == otra.numeroPersonal;
}

std::pair<QString, QString> Nombres(const DatosZona& datos)
{
    return {datos.apellidos, datos.nombre};
}

// Names, sex and nationality of a reading checked against another that agrees with it in what the
// check digits guard.
void Coteja(DatosZona& datos, const DatosZona& otra)
{
    auto nombres = Nombres(datos);
    if (Concilia(nombres, datos.nombreDudoso, Nombres(otra), otra.nombreDudoso))
        std::tie(datos.apellidos, datos.nombre) = nombres;
    if (!Concilia(datos.sexo, datos.sexoDudoso, otra.sexo, otra.sexoDudoso))
        datos.sexo = QChar();
    if (!Concilia(datos.nacionalidad, datos.nacionalidadDudosa, otra.nacionalidad, otra.nacionalidadDudosa))
        datos.nacionalidad.clear();
}

} // namespace

DatosZona ConfirmaZona(DatosZona primera, const std::function<DatosZona(int)>& otraLectura)
{
    const DatosZona segunda = otraLectura(0);
    if (!segunda.reconocido)
        return primera;
    if (!MismosDatos(primera, segunda)) {
        primera.reconocido = false;
        return primera;
    }
    const bool nombresDistintos = Nombres(primera) != Nombres(segunda);
    Coteja(primera, segunda);
    if (nombresDistintos && primera.nombreDudoso) {
        const DatosZona tercera = otraLectura(1);
        if (tercera.reconocido && !tercera.nombreDudoso && MismosDatos(primera, tercera)
            && Nombres(tercera) == Nombres(segunda))
            std::tie(primera.apellidos, primera.nombre) = Nombres(segunda);
    }
    return primera;
}
