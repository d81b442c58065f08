#pragma once
// ZOVAR's answer to a person query, read into plain values: what the platform knows of the person,
// codes as it sends them (the names of places are looked up by whoever fills a record or a window).
// An element the answer lacks reads as empty text or no date.
#include "outside/text/Rnumcad.h"

#include <QDate>
#include <QString>

// A place as the national statistics codes give it.
struct LugarIneZovar {
    QString codigoProvincia;
    QString nombreProvincia;
    QString codigoMunicipio;
    QString nombreMunicipio;
};

struct DomicilioEspanyaZovar {
    LugarIneZovar lugar;
    QString tipoVia;
    QString via;
    QString numero;
    QString duplicado;
    QString bloque;
    QString escalera;
    QString planta;
    QString puerta;
    QString aproximacionKM;
    QString resto;
    QString codigoPostal;
};

struct DomicilioExtranjeroZovar {
    QString codigoPais; // ISO 3166
    QString estado;
    QString poblacion;
    QString via;
    QString numero;
    QString distritoPostal;
};

struct ResultadoZovar {
    bool exito = false; // the platform answered "OK" (in any case)
    int codigoError = 0;
    QString descripcionError;

    TFechaHora caducidad = 0;  // the latest expiry of the person's documents
    TFechaHora expedicion = 0; // the issue date of the last document listed
    QString nombre;
    QString apellido1;
    QString apellido2;
    QString genero; // "V" man, "M" woman
    QString nacionalidadISO;
    QString nacionalidadNombre;
    TFechaHora nacimiento = 0;
    QString paisNacimientoISO;
    LugarIneZovar lugarNacimiento;
    QString padre;
    QString madre;
    bool conDomicilioEspanya = false;
    DomicilioEspanyaZovar domicilioEspanya;
    bool conDomicilioExtranjero = false;
    DomicilioExtranjeroZovar domicilioExtranjero;
};

// Reads an answer. Without the answer's root element, or not well-formed, nothing is taken and
// `exito` is false; the person is read only from a successful answer.
ResultadoZovar RecuperarDatosDeZOVAR(const QString& respuesta);

// The warning about the expiry of the document the platform holds, as of `hoy`: expired, expiring
// within 30 days (today included), or empty.
QString AvisoCaducidadZovar(TFechaHora caducidad, const QDate& hoy);
inline constexpr const char* kTituloAvisoCaducidadZovar = "Fecha de caducidad del DNI";
