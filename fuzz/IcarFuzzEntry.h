#pragma once
// Writes arbitrary bytes as the identity-document reader's result file (ICAR.INI) and reads a
// card's two faces from it the ways the intake does: front then back, and a back read first and
// completed with its front. Any outcome but a record (read or not) is a bug.
#include "identity/DNIStruct.h"
#include "intake/EscaneadoConICAR.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>

namespace icarfuzz {

// The images the seeds have sections for.
inline const QString kAnverso = QStringLiteral("/img/IMAGEN000001.jpg");
inline const QString kReverso = QStringLiteral("/img/IMAGEN000002.jpg");

// The result file lives in the user's data folder: a temporary one for the whole run.
inline QString ficheroResultado()
{
    static const QTemporaryDir datos;
    static const bool puesto = qputenv("XDG_DATA_HOME", QFile::encodeName(datos.path()));
    return puesto ? FicheroResultadoICAR() : QString();
}

inline int run(const std::uint8_t* data, std::size_t size)
{
    const QString fichero = ficheroResultado();
    QDir().mkpath(QFileInfo(fichero).path());
    QFile resultado(fichero);
    if (!resultado.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || resultado.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        return 0;
    resultado.close();
    TDNIStruct dni;
    EscaneadoConICAR(dni, kAnverso, kReverso);
    TDNIStruct reverso;
    if (LeeFichero(kReverso, reverso))
        Mezcla(reverso, dni);
    return 0;
}

} // namespace icarfuzz
