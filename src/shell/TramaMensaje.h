#pragma once
// The frame that carries one message between two processes of the same user over a local socket.
//
//   "VLM1"  length (4 bytes, big-endian)  number (4)  wParam (8, signed)  text (UTF-8)
//
// The length counts the bytes after the header. The receiver answers every frame with one byte:
// ACUSE_ACEPTADO once it has taken the message, ACUSE_RECHAZADO (and it hangs up) when the frame
// is malformed or too large.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <variant>

struct MensajeVentana {
    quint32 numero = 0;
    qint64 wParam = 0;
    QString texto;

    friend bool operator==(const MensajeVentana&, const MensajeVentana&) = default;
};

inline constexpr char ACUSE_ACEPTADO = 'A';
inline constexpr char ACUSE_RECHAZADO = 'R';

// Far above any file list a batch hands over; a length beyond it is refused before it is read.
inline constexpr qsizetype TAMANO_MAXIMO_TRAMA = 8 * 1024 * 1024;

QByteArray CodificaTrama(const MensajeVentana& mensaje);

// What the front of a receive buffer holds.
struct TramaIncompleta {};
struct TramaErronea {
    QString motivo;
};
using ResultadoTrama = std::variant<TramaIncompleta, MensajeVentana, TramaErronea>;

// Takes the first whole frame off the buffer. An incomplete frame stays in the buffer; after a
// malformed one the buffer is of no further use (the connection is dropped).
ResultadoTrama ExtraeTrama(QByteArray& buffer);
