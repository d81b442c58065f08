#pragma once
// The suite's postal-code database in the folder of the reference alias: POSTAL.DBF with
// POSTAL.MDX, and the second set of tables in the folder Postales (POSTAL18.DBF marks it). They
// are not installed with the program: the start-up check offers to fetch them from the update
// server as zip archives (POSTALES.ZIP, POSTALES2.ZIP), which the update unpacks in place, keeping
// a backup of the previous main table in ActualizaSeguridad. Every outcome is told through the
// message routines; nothing is thrown to the caller.
//
// The server must be https (plain http only to 127.0.0.1, where the tests serve); beside every
// archive it publishes its SHA-256 ("<archive>.sha256": the hexadecimal digits, the name may
// follow), and an archive that does not match is not unpacked. The archives are fetched into a
// private temporary folder, unpacked within ExtraeZip's limits, and deleted. The data folder is
// shared: a data folder, backup folder, table or Postales folder that is a symbolic link stops the
// update before anything is deleted, moved or written through it.
#include <QString>

class QWidget;

// The folder of a database alias; throws TablaError for an alias the configuration does not know.
QString DatabasePath(const QString& alias);

// At start-up: asks whether to fetch the tables when some are missing, and fetches them on Yes.
void CompruebaTablaPostales(QWidget* propietario);
// Downloads and installs whichever of the two table sets is missing, with a cancellable progress
// window owned by `propietario`.
void ActualizaTablaPostales(QWidget* propietario);

// The street type of an identity-document address from a known prefix of its street:
// "C. " → CL, "PLZA " → PZ, "CRTA " → CR (the prefix is removed); any other street gets CL.
void CompruebaViasConocidas(QString& domicilio, QString& tipoVia);
// For the identity record (TDNIStruct), changed in place.
template <typename RegistroDNI>
void CompruebaViasConocidas(RegistroDNI& dni)
{
    CompruebaViasConocidas(dni.Domicilio, dni.TipoVia);
}
