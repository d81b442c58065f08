#pragma once
// The client tables' layout, shared by the suite's CLIENTES.DBF and the program's own SCNCLI.DBF:
// 75 columns with their dBase types and sizes and the four index tags. Numbers are N(10,0) for codes
// of clients and other records, N(4,0) for small codes, N(n,2) for amounts and percentages.
//
// 57 of the columns travel between the tables and the client record CDSCliente; the rest are carried
// by the tables untouched.
#include "dbase/Field.h"
#include "dbase/MdxIndex.h"
#include "outside/dataset/FieldType.h"

#include <QString>

#include <span>
#include <vector>

// What a column is to the client routines.
enum class GrupoColumna {
    NoViaja,   // kept in the tables, never read or written here
    Codigo,    // CODCLIENTE: given by the table's counter, never copied into a stored record
    Identidad, // the document and name: always copied when a client is updated
    Completo,  // the rest: copied when the whole client is updated
};

struct ColumnaCliente {
    const char* nombre;
    char tipo; // dBase type: C N L D
    int longitud;
    int decimales;
    GrupoColumna grupo;

    bool viaja() const { return grupo != GrupoColumna::NoViaja; }
    // The kind of the client summary's column, which the suite keeps in its data packets: whole numbers
    // 32-bit, text in full Unicode (the summary keeps a name as written; the tables get its nearest
    // Windows-1252 form).
    TFieldType tipoDataSet() const;
};

// The 75 columns in the tables' order.
std::span<const ColumnaCliente> ColumnasClientes();
// The 57 that travel, in the same order.
const std::vector<ColumnaCliente>& ColumnasViajeras();

std::vector<dbase::Field> CamposTablaClientes();
// CODIGO (CODCLIENTE), DNI_NETO, DNI_NETO2, APELLIDOS (APELLIDOS+NOMBRE).
std::vector<dbase::TagSpec> IndicesTablaClientes();

inline const QString kTablaClientesNorvel = QStringLiteral("CLIENTES.DBF");
inline const QString kTablaClientesEscaner = QStringLiteral("SCNCLI.DBF");

// Registers the layout for both table files, so CreaTabla brings either to it. Repeating it is harmless.
void RegistraEstructuraClientes();
