#pragma once
// The suite's finca table (DMEscanerFincas->TBFincas, opened by the caller) and the finca's two
// rich-text description files beside it, "FINCAS/FD<code>.rtf" and "FINCAS/FA<code>.rtf".
#include <QString>

class QTextDocument;

// With code 0: whether a finca with the record's cadastral reference, or else its IDUFIR, is in the
// table; `mensaje` says which. With another code: whether that code is. The table stays on the row
// found.
bool BuscaFincaEnNorvel(QString& mensaje, int codigo);
// Whether another finca (a code other than the record's) has this cadastral reference or, when the
// reference is empty, this IDUFIR.
bool BuscaFincaEnNorvel(QString& mensaje, const QString& referencia, const QString& idufir);

// Replaces the finca record by the row the table stands on.
void CargaFincaDeNorvel();

// Stores the record: its row when its code is still in the table, else a new row with the next free
// code (taken under the table's append lock, so two stations never get the same one), which the
// record then takes too. Then the descriptions: a file for each editor with text, none for an
// empty one. Errors of the table and of the files reach the caller; the files are written only
// after the row.
void GuardaFincaEnNorvel(const QTextDocument& descripcion, const QTextDocument& anejos);

// The description files of a finca code.
QString FicheroDescripcionFinca(int codigo);
QString FicheroAnejosFinca(int codigo);
