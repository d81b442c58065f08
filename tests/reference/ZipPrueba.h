/*
 * Builds zip archives for tests with libzip: creaZip writes them to a file, adding a folder for a
 * name ending in '/', a file for any other, and a symbolic link where enlace is set; zipEnMemoria
 * returns the written file's bytes. A failed libzip call stops the test through gtest assertions.
 */
#pragma once
// Zip archives made for the tests with libzip, hostile entries included.
#include "TestSupport.h"

#include <QFile>
#include <QString>

#include <zip.h>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

struct EntradaZip {
    QString nombre;
    QByteArray contenido;
    bool enlace = false; // a symbolic link whose target is `contenido`
};

inline void creaZip(const QString& ruta, const std::vector<EntradaZip>& entradas)
{
    QFile::remove(ruta);
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr) << "zip_open " << error;
    for (const EntradaZip& entrada : entradas) {
        const QByteArray nombre = entrada.nombre.toUtf8();
        if (nombre.endsWith('/')) {
            ASSERT_GE(zip_dir_add(zip, nombre.constData(), ZIP_FL_ENC_UTF_8), 0);
            continue;
        }
        // libzip reads the buffer at zip_close, so it gets its own copy.
        void* copia = malloc(std::max<qsizetype>(entrada.contenido.size(), 1));
        memcpy(copia, entrada.contenido.constData(), entrada.contenido.size());
        zip_source_t* fuente = zip_source_buffer(zip, copia, zip_uint64_t(entrada.contenido.size()), 1);
        ASSERT_NE(fuente, nullptr);
        const zip_int64_t indice = zip_file_add(zip, nombre.constData(), fuente, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(indice, 0) << zip_strerror(zip);
        if (entrada.enlace)
            zip_file_set_external_attributes(zip, zip_uint64_t(indice), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

inline QByteArray zipEnMemoria(const QString& rutaTrabajo, const std::vector<EntradaZip>& entradas)
{
    creaZip(rutaTrabajo, entradas);
    return testsupport::readAll(rutaTrabajo);
}
