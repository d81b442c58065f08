#pragma once
// What the station sends to ZOVAR: the person-query document for one document number, and the
// notary's data it carries.
#include <QByteArray>
#include <QString>

class TClaseConfEscaner;

// The service the gateway is asked for.
inline constexpr const char* kServicioConsultaPersonas = "CONSULTAPERSONAS-DIGITALIZACIONDNI";

struct DatosNotario {
    QString codigo; // the notary's code at the platform
    QString emisor; // the office's issuer code
};

// The first notary of the suite's settings; without notaries there, the suite's common-values
// table VA_COMUN.DBF (in the folder of the suite's alias). Codes are trimmed. Errors of the table
// (missing, unreadable) reach the caller.
DatosNotario CargaDatosNotario(const TClaseConfEscaner& configuracion);

// Whether a number may be asked about: not empty, and not a file name standing in for a number
// (those carry "DNI_").
bool EsNumeroConsultable(const QString& numero);

// The query document in UTF-8, its root in the given namespace.
QByteArray DocumentoConsultaPersona(const DatosNotario& notario, const QString& numero, const QString& espacioNombres);
