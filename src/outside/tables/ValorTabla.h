#pragma once
// Between the dBase engine's column values and the stored form of the in-memory datasets'
// field rules (outside/dataset/FieldValue.h), so table fields convert exactly as dataset fields do.
#include "dbase/Field.h"
#include "dbase/Record.h"
#include "outside/dataset/FieldType.h"

#include <QVariant>

// The dataset kind that carries a column of this dBase type.
TFieldDef definicionDeColumna(const dbase::Field& columna);

// Dates become day numbers; a blank column is null.
QVariant almacenadoDeValor(const dbase::Value& valor);
dbase::Value valorDeAlmacenado(TFieldType tipo, const QVariant& almacenado);

// A caller's value (text, number, Boolean, date...) converted to what the column stores, by the
// same rules as an assignment to the field. Throws DataSetError when it does not fit the kind.
dbase::Value valorParaColumna(const dbase::Field& columna, const QVariant& valor);
