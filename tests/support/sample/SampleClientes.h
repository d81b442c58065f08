#pragma once
// A generator of sample clients for tests and benchmarks that need a realistic client table of any
// size. The table's layout is the caller's to give: the client routines' own (CamposTablaClientes,
// IndicesTablaClientes), so there is one description of it.
#include "dbase/Field.h"
#include "dbase/MdxIndex.h"
#include "dbase/Record.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dbase::sample {

// Deterministic client number n: CODCLIENTE n, DNI_NETO dniNeto(n), surnames and names varied.
void fillClient(Record& record, std::int64_t n);
std::string dniNeto(std::int64_t n);

// Creates `path` (and its .MDX) with `rows` clients numbered 1..rows, written in bulk and indexed once.
void createClientes(const std::string& path, std::uint32_t rows, const std::vector<Field>& fields,
                    const std::vector<TagSpec>& tags);

} // namespace dbase::sample
