#pragma once
// Filling the client record CDSCliente (from a table's current record or from an identity record) and
// copying it into the suite's table. Every copy goes column by column over ColumnasViajeras, each as
// its own kind of value; a blank column stays blank.
#include "clients/EstructuraClientes.h"

#include <QStringList>

#include <functional>

class TTabla;
struct TDNIStruct;

// CDSCliente is closed, created empty and given one posted record with the table's current record.
void RellenaCDSCliente(const TTabla& tabla);

// CDSCliente is closed, created empty and given one posted record with the identity record's values
// (control characters as spaces, cut to their columns' widths); CODCLIENTE stays empty. Answers, one
// line for each, the texts the tables cannot hold as given: cut, or spelt in Windows-1252.
QStringList RellenaCDSClienteDeDNI(const TDNIStruct& registro);

// Copies the travelling columns that `incluye` accepts from CDSCliente into the record `tabla` is
// editing or appending; texts in their nearest Windows-1252 form.
void CopiaCDSClienteATabla(TTabla& tabla, const std::function<bool(const ColumnaCliente&)>& incluye);

// A text as the client tables hold it in that column: control characters as spaces, cut to the
// column's width, in its nearest Windows-1252 form. Searches look for this.
QString TextoComoSeGuarda(const char* columna, const QString& valor);
