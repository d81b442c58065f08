#pragma once
// Between the dBase engine's column values and the stored form of the in-memory datasets'
// field rules (outside/dataset/FieldValue.h), so table fields convert exactly as dataset fields do.
#include "dbase/Field.h"
#include "dbase/Record.h"
#include "outside/dataset/FieldType.h"

#include <QVariant>

// The dataset kind that carries a column of this dBase type: the one rule every table and dataset of the
// program follows. N and F without decimals are whole numbers of the width given (a table reads them
// 64-bit, whatever the column holds; a dataset laid out as the suite's data packets asks for 32-bit,
// the width those keep), with decimals reals; I and + are 32-bit; D dates; L logicals; the rest text.
TFieldType TipoDeColumna(char tipo, int decimales, TFieldType enteros = TFieldType::ftLargeint);
TFieldDef definicionDeColumna(const dbase::Field& columna);

// Dates become day numbers; a blank column is null.
QVariant almacenadoDeValor(const dbase::Value& valor);
dbase::Value valorDeAlmacenado(TFieldType tipo, const QVariant& almacenado);

// A caller's value (text, number, Boolean, date...) converted to what the column stores, by the
// same rules as an assignment to the field. Throws DataSetError when it does not fit the kind.
dbase::Value valorParaColumna(const dbase::Field& columna, const QVariant& valor);
