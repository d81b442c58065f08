#pragma once
// What ZOVAR knows of a person, put into an identity record. A value the answer lacks leaves its
// field alone; a value it has fills a field that is empty (0 for dates), or any field when ZOVAR's
// data prevail (`prioridad`). Places come as codes and are named from the suite's reference tables
// under `alias`; their errors (a missing table) reach the caller.
#include "identity/DNIStruct.h"
#include "identity/zovar/RespuestaZovar.h"

// Nothing is taken from an unsuccessful answer.
void CompletaRegistroZovar(TDNIStruct& registro, const ResultadoZovar& zovar, bool prioridad, const QString& alias);
