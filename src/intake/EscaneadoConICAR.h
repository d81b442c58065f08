#pragma once
// The identity-document reader's result file "ICAR.INI": one section per image, named by the
// image's full path, with what the reader read on that face. These routines read it back into the
// identity record.
#include <QString>

struct TDNIStruct;

// The result file in the reader's folder.
QString FicheroResultadoICAR();

// Fills `Dni` from the sections of the front image and, when given, the back image. True when the
// file held every image asked for. Without the file, or without a section, the record still names
// both images. NumeroDocumento is always the formatted DNI.
bool EscaneadoConICAR(TDNIStruct& Dni, const QString& Anverso, const QString& Reverso);

// The record of one image's section, starting from the initial record; false (the record only
// initialised) when the file has no such section.
bool LeeFichero(const QString& Imagen, TDNIStruct& Dni);

// Completes the record of one face (R) with what the other face (B) read.
void Mezcla(TDNIStruct& R, const TDNIStruct& B);

// The text with every occurrence of `Busca` replaced by `PorCaracter`.
QString SustituyeCaracter(const QString& Texto, const QString& PorCaracter, const QString& Busca);
