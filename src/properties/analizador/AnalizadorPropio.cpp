/*
 * Turns the files into page text, reads the note from it, queries the cadastre with the reference
 * read and builds the XML from all three.
 */
#include "properties/analizador/AnalizadorPropio.h"

#include "properties/ClienteCatastro.h"
#include "properties/analizador/LecturaNotaSimple.h"
#include "properties/analizador/PaginasNota.h"

#include <stdexcept>

TAnalizadorNotasPropio::TAnalizadorNotasPropio(QStringList ficheros) : ficheros_(std::move(ficheros)) {}

QString TAnalizadorNotasPropio::Analiza()
{
    QString motivo;
    const std::optional<QStringList> paginas = TextoDePaginas(ficheros_, &motivo);
    if (!paginas)
        throw std::runtime_error(motivo.toStdString());
    // Blank pages give an empty result rather than an empty note.
    if (paginas->join(QString()).trimmed().isEmpty())
        return {};
    const LecturaNotaSimple lectura = LeeNotaSimple(*paginas);
    const QString datosOVC =
        lectura.referenciaCatastral.isEmpty() ? QString() : ConsultaDatosOVC(lectura.referenciaCatastral);
    return NotaSimpleXML(*paginas, lectura, datosOVC);
}
