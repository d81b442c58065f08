#pragma once
// The client table's layout (CLIENTES.DBF with its four tags) and a generator of sample clients, for
// tests, benchmarks and demonstrations that need a realistic table of any size.
#include "dbase/MdxIndex.h"
#include "dbase/Record.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dbase::sample {

std::vector<Field> clientesFields();
// CODIGO = CODCLIENTE, DNI_NETO, DNI_NETO2, APELLIDOS = APELLIDOS+NOMBRE.
std::vector<TagSpec> clientesTags();

// Deterministic client number n: CODCLIENTE n, DNI_NETO dniNeto(n), surnames and names varied.
void fillClient(Record& record, std::int64_t n);
std::string dniNeto(std::int64_t n);

// Creates `path` (and its .MDX) with `rows` clients numbered 1..rows, written in bulk and indexed once.
void createClientes(const std::string& path, std::uint32_t rows);

} // namespace dbase::sample
