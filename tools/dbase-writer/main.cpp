// dbase-writer TABLE COUNT NAME
// Appends COUNT sample clients to a client table, each with a new CODCLIENTE from the CODIGO tag and
// document numbers made from NAME, and prints "<code> <record>" once each append has returned, so a
// test that kills this process knows which records were committed.
#include "dbase/DbaseError.h"
#include "dbase/SampleClientes.h"
#include "dbase/Table.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: dbase-writer TABLE COUNT NAME\n");
        return 2;
    }
    try {
        dbase::Table table = dbase::Table::open(argv[1]);
        const long count = std::stol(argv[2]);
        const std::string name = argv[3];
        for (long i = 1; i <= count; ++i) {
            dbase::Record record = table.newRecord();
            dbase::sample::fillClient(record, i);
            record.setText("DNI_NETO", name + "-" + std::to_string(i));
            record.setText("DNI_NETO2", name + "/" + std::to_string(i));
            const std::uint32_t number = table.appendWithCounter(record, "CODCLIENTE", "CODIGO");
            std::printf("%lld %u\n", static_cast<long long>(*record.integer("CODCLIENTE")), number);
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dbase-writer: %s\n", e.what());
        return 1;
    }
    return 0;
}
