#pragma once
// The identity record: one identity document (DNI, N.I.E., passport...) as the readers fill it, the
// client window shows it and the client routines store it. A plain value, copied freely.
#include "outside/text/Rnumcad.h"

#include <QChar>
#include <QString>

struct TDNIStruct {
    QString TextoAnverso;
    QString ImagenAnverso;
    QString TextoReverso;
    QString ImagenReverso;
    QString TextoFechaExpedicion;
    TFechaHora FechaExpedicion = 0;
    bool Autenticidad = true;
    QString Sexo; // "H", "M", "S" (company) or empty
    QChar ClaseLetra = u'D';
    QString NumeroLeido;     // as read on the front; used when DNI is empty
    QString NumeroDocumento; // as shown
    int TipoDocumento = 0;   // position in the document-type list plus one; 0 none
    QString DNI;             // net form: the key of files and searches
    QString NumeroDocumento2;
    int TipoDocumento2 = 0;
    QString DNI2;
    QString Nombre;
    QString Apellido1; // both surnames when the record comes back from the client window
    QString Apellido2;
    QString ApellidoSoltera;
    QString Nacionalidad = QStringLiteral("ESP");
    int TipoJuridico = 0;
    int CodigoEntidad = 0;
    QString TextoFechaNacimiento;
    QString PaisNacimiento;
    QString ProvinciaNacimiento;
    QString LocalidadNacimiento;
    TFechaHora FechaNacimiento = 0;
    QString Padre;
    QString Madre;
    QString CodProvincia;
    QString Provincia;
    QString Localidad;
    QString CodINE;
    QString CodPostal;
    QString TipoVia;
    QString Domicilio;
    QString Numero;
    QString Duplicado;
    QString Bloque;
    QString Escalera;
    QString Planta;
    QString Puerta;
    QString AproximacionKM;
    QString Resto;
    bool NoResidente = false;
    QString NoResidentePais;
    QString NoResidenteCodPais;
    QString NoResidenteEstado;
    QString NoResidentePoblacion;
    QString NoResidenteDireccion;
    QString NoResidenteNumero;
    QString NoResidenteDistritoPostal;
    QString Telefono1;
    QString Telefono2;
    QString FAX;
    QString Movil;
    QString Email;
    int Actividad = 0; // 99: other, see OtraActividad
    QString OtraActividad;
    bool Incapacitado = false;
    double Retencion = 0;
    double Reduccion = 0;
    QString Observacion;
    int EstadoCivil = 0;
    int Regimen = 0;
    int CodigoConyuge = 0;
    QString TextoFechaValidez;
    TFechaHora FechaValidez = 0;
    // The names were read without confidence (they have no check digit): the operator must compare
    // them with the document before they are stored (see AvisoNombreDudoso).
    bool NombreDudoso = false;
};

// Every text empty, numbers and dates 0, Autenticidad true, ClaseLetra "D", Nacionalidad "ESP":
// the state every producer of a record starts from.
void InicializaStructDNI(TDNIStruct& registro);
