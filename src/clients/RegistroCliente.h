#pragma once
// Filling the client record CDSCliente (from a table's current record or from an identity record) and
// copying it into the suite's table. Every copy goes column by column over ColumnasViajeras, each as
// its own kind of value; a blank column stays blank.
#include "clients/EstructuraClientes.h"

#include <functional>

class TTabla;
struct TDNIStruct;

// CDSCliente is closed, created empty and given one posted record with the table's current record.
void RellenaCDSCliente(const TTabla& tabla);

// CDSCliente is closed, created empty and given one posted record with the identity record's values;
// CODCLIENTE stays empty.
void RellenaCDSClienteDeDNI(const TDNIStruct& registro);

// Copies the travelling columns that `incluye` accepts from CDSCliente into the record `tabla` is
// editing or appending.
void CopiaCDSClienteATabla(TTabla& tabla, const std::function<bool(const ColumnaCliente&)>& incluye);
