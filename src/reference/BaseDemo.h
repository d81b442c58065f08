#pragma once
// The demo database: the suite's folder built by the program itself from the CSV sources kept with
// the code (data/, described in its README): PROVIN, MUNICIPI, REGISTRO, POSTAL, Postales/POSTAL18,
// CLIENTES and SCNCLI with the sample clients, and an empty FINCAS, every table with its MDX.
#include <QString>

// The installed sources (share/velmora/demo beside the programs' folder), or when there are none
// the sources of the build tree this program was compiled from.
QString CarpetaDatosDemo();

// Writes the tables into `carpeta` (created when missing). The client tables take the structure
// registered for CLIENTES.DBF and SCNCLI.DBF, so the caller registers it first
// (RegistraEstructuraClientes); the empty FINCAS.DBF is written when its structure is registered
// (RegistraEstructuraFincas). The tables are made in a work
// folder inside `carpeta` and moved in only once all are whole; a folder that already holds any of
// them is refused and left as it was. Throws std::runtime_error (or the engine's DbaseError) with a
// reason a person understands.
void ConstruyeBaseDemo(const QString& carpeta, const QString& datos = CarpetaDatosDemo());
