#pragma once
// Reads arbitrary bytes as an answer of ZOVAR. Whatever comes, the reading ends with a result; a
// person is only ever read from a successful answer. A crash, a leak or any other outcome is a bug.
#include "identity/zovar/RespuestaZovar.h"

#include <cstdint>
#include <cstdlib>

namespace zovarfuzz {

inline int run(const std::uint8_t* data, std::size_t size)
{
    const QString respuesta = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const ResultadoZovar resultado = RecuperarDatosDeZOVAR(respuesta);
    if (!resultado.exito && (!resultado.nombre.isEmpty() || resultado.caducidad != 0 || resultado.conDomicilioEspanya))
        std::abort();
    return 0;
}

} // namespace zovarfuzz
