#pragma once
// What a Spanish registry note (nota simple) says, read from its text the way registries write it:
// the sections, the registry data and the finca. A value the text does not give is left empty,
// never guessed; a cadastral reference or an IDUFIR that fails its checks is no value either.
#include <QList>
#include <QString>
#include <QStringList>

#include <span>

struct SeccionNota {
    QString titulo;
    QString contenido;
};

struct LecturaNotaSimple {
    QList<SeccionNota> secciones; // the heading before the first section has no title

    // Registry data
    QString referenciaCatastral, idufir, numeroRegistro, plazaRegistro, numeroFinca, subfinca, seccion, tomo, libro,
        folio;
    // The finca
    QString tipoFinca, descripcionFinca, anejos, vpo, superficieUtil, superficieConstruida, linderos;
    // Its address
    QString provincia, municipio, codPostal, tipoVia, via, numero, bloque, escalera, puerta, planta, kilometro,
        poligono, parcela, paraje;
};

// Where each value goes in the registry-note XML, in the order of its elements.
struct CampoLectura {
    const char* seccion; // "DatosRegistrales", "Finca" or "Direccion" (inside Finca)
    const char* elemento;
    QString LecturaNotaSimple::*valor;
};
std::span<const CampoLectura> CamposLectura();

// The text of the pages, in order.
LecturaNotaSimple LeeNotaSimple(const QStringList& paginas);

// The registry-note XML of the pages and of what was read from them; `datosOVC` (a DatosOVC
// element as XML text, or empty) is the cadastre's section.
QString NotaSimpleXML(const QStringList& paginas, const LecturaNotaSimple& lectura, const QString& datosOVC);

// A cadastral reference of 20 characters whose control letters are right.
bool ReferenciaCatastralValida(const QString& referencia);
