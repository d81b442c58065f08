// dbase-writer TABLE COUNT NAME [changes]
// Appends COUNT sample clients to a client table, each with a new CODCLIENTE from the CODIGO tag and
// document numbers made from NAME, and prints "<code> <record>" once each append has returned, so a
// test that kills this process knows which records were committed. With "changes", after each append
// it also renames, deletes and recalls records of the table picked at random.
#include "dbase/DbaseError.h"
#include "dbase/Table.h"

#include "SampleClientes.h"

#include <cstdio>
#include <random>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: dbase-writer TABLE COUNT NAME [changes]\n");
        return 2;
    }
    const bool changes = argc == 5 && std::string(argv[4]) == "changes";
    std::mt19937 random(std::random_device{}());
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
            if (!changes)
                continue;
            const auto pick = [&] {
                return std::uniform_int_distribution<std::uint32_t>(1, table.recordCount())(random);
            };
            dbase::Record changed = table.read(pick());
            changed.setText("APELLIDOS", name + " " + std::to_string(i));
            changed.setText("DNI_NETO", name + "+" + std::to_string(i));
            table.update(changed);
            table.markDeleted(pick());
            table.recall(pick());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dbase-writer: %s\n", e.what());
        return 1;
    }
    return 0;
}
