#pragma once
// Decodes arbitrary bytes as a picture from outside, fitted to the tray's box and enlarged to a
// window's, and checks the answer: a picture inside the box, or the reason there is none. A crash,
// a leak, an allocation beyond the decoder's limits or any other answer is a bug.
#include "outside/images/ImagenAcotada.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace imagenfuzz {

inline int run(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const auto& [caja, ampliar] : {std::pair{QSize(200, 200), false}, std::pair{QSize(640, 480), true}}) {
        const ImagenAcotada imagen = DecodificaImagenAcotada(bytes, caja, ampliar);
        const bool dentro = imagen.imagen.width() <= caja.width() && imagen.imagen.height() <= caja.height();
        if (imagen.imagen.isNull() == imagen.motivo.isEmpty() || !dentro)
            std::abort();
    }
    return 0;
}

} // namespace imagenfuzz
