#pragma once
// The fields printed on the face of a Spanish card that carries the zone, each under its label:
// place of birth (locality, then province), parents' names ("FATHER / MOTHER") and address (street,
// locality, province). No check digit guards them: a field is given only when its block was read
// whole, its line with confidence and, for a province, as one of the provinces (given as it is
// written). The other fields are given without accents.
#include "identity/reconocimiento/LineaLeida.h"

struct DatosImpresos {
    QString domicilio; // street, number, floor
    QString localidad;
    QString provincia;
    QString localidadNacimiento;
    QString provinciaNacimiento;
    QString padre;
    QString madre;
};

// The fields from the lines read on the face, top to bottom; a field not read with confidence is empty.
DatosImpresos InterpretaImpresos(const QList<LineaLeida>& lineas);
