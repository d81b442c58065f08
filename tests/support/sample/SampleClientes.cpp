/*
 * Builds client records from nothing but their number n, picking names by modular arithmetic on n
 * so every run gives the same data. createClientes makes the empty table and its index, then
 * writes the records straight through DbfFile in batches. It sets the record count once at the end
 * and reindexes once, instead of updating the index for each record.
 */
#include "SampleClientes.h"

#include "dbase/Table.h"

#include <array>

namespace dbase::sample {

namespace {

constexpr std::array kSurnames = {"GARCIA", "FERNANDEZ", "GONZALEZ", "RODRIGUEZ", "LOPEZ",  "MARTINEZ",  "SANCHEZ",
                                  "PEREZ",  "GOMEZ",     "MARTIN",   "JIMENEZ",   "RUIZ",   "HERNANDEZ", "DIAZ",
                                  "MORENO", "MUÑOZ",     "ALVAREZ",  "ROMERO",    "ALONSO", "GUTIERREZ", "NAVARRO",
                                  "TORRES", "DOMINGUEZ", "VAZQUEZ",  "RAMOS",     "GIL",    "RAMIREZ",   "SERRANO",
                                  "BLANCO", "MOLINA",    "CASTRO",   "ORTIZ",     "RUBIO",  "MARIN",     "SANZ",
                                  "NUÑEZ",  "IGLESIAS",  "MEDINA"};
constexpr std::array kNames = {"ANTONIO", "MARIA", "MANUEL", "CARMEN", "JOSE",     "ANA",    "FRANCISCO",
                               "LAURA",   "DAVID", "ISABEL", "JUAN",   "CRISTINA", "JAVIER", "MARTA",
                               "ÁNGEL",   "LUCIA", "PEDRO",  "ELENA",  "IÑIGO",    "PILAR"};
constexpr char kNifLetters[] = "TRWAGMYFPDXBNJZSQVHLCKE";

template <typename List>
const char* pick(const List& list, std::uint64_t n)
{
    // Wraps any index into the list: with 38 surnames, index 45 picks entry 7.
    return list[n % list.size()];
}

} // namespace

std::string dniNeto(std::int64_t n)
{
    // Spread over the number space so consecutive clients do not have neighbouring documents.
    const std::uint64_t digits = (static_cast<std::uint64_t>(n) * 2654435761u) % 100000000u;
    std::string number = std::to_string(digits);
    // Left-pads to eight digits: 123 becomes "00000123".
    number.insert(0, 8 - number.size(), '0');
    return number + kNifLetters[digits % 23];
}

void fillClient(Record& record, std::int64_t n)
{
    const auto u = static_cast<std::uint64_t>(n);
    record.setInteger("CODCLIENTE", n);
    // For n=1 the picks are indexes 7 and 0, giving "PEREZ GARCIA".
    record.setText("APELLIDOS", std::string(pick(kSurnames, u * 7)) + " " + pick(kSurnames, u / 3));
    // For n=1, 13/5 is 2 in integer division, which gives "MANUEL".
    record.setText("NOMBRE", pick(kNames, u * 13 / 5));
    record.setText("DNI_NETO", dniNeto(n));
    record.setText("DNI", dniNeto(n));
    // Only every tenth client gets a second document, built from dniNeto(n+7) with its first
    // character replaced by 'X'.
    if (n % 10 == 0) {
        std::string second = dniNeto(n + 7);
        second[0] = 'X';
        record.setText("DNI_NETO2", second);
    }
    record.setText("TELEFONO", std::to_string(900000000 + u % 99999999));
    record.setText("TIPO_VIA", "CL");
    record.setText("DOMICILIO", std::string("MAYOR ") + std::to_string(u % 200));
    record.setText("VECINDAD", "MADRID");
    record.setText("CODPOSTAL", std::to_string(28000 + u % 100));
    record.setNumber("APROX_KM", 0);
    record.setLogical("RESIDENTE", true);
    record.setInteger("TIPO_DOC", 1);
    record.setText("SEXO", n % 2 ? "H" : "M");
    record.setInteger("ESTADOCIVI", static_cast<std::int64_t>(u % 8));
    record.setInteger("CONYUGE", 0);
    // Days stop at 28, so every month gives a valid date.
    record.setDate("FECHA_NACI",
                   Date{1940 + static_cast<int>(u % 60), 1 + static_cast<int>(u % 12), 1 + static_cast<int>(u % 28)});
    record.setText("NACIONALID", "ESPAÑA");
}

void createClientes(const std::string& path, std::uint32_t rows, const std::vector<Field>& fields,
                    const std::vector<TagSpec>& tags)
{
    // Closed straight away so the DbfFile below is the only handle writing to the file.
    Table::create(path, fields, tags).close();
    {
        DbfFile file = DbfFile::open(path, DbfFile::Access::ReadWrite);
        // One layout is shared by every record built in the loop.
        const auto layout = std::make_shared<RecordLayout>(file.layout());
        constexpr std::uint32_t kPerWrite = 1024;
        std::string chunk;
        std::uint32_t chunkFirst = 1;
        for (std::uint32_t n = 1; n <= rows; ++n) {
            Record record(layout);
            fillClient(record, n);
            chunk += record.bytes();
            // A chunk is flushed every 1024 records or at the last one, with chunkFirst as its
            // first record number. For rows=2500 the writes cover 1..1024, 1025..2048 and
            // 2049..2500. With rows=0 nothing is written and the count stays 0.
            if (n % kPerWrite == 0 || n == rows) {
                file.writeAppendedRecords(chunkFirst, chunk);
                chunk.clear();
                chunkFirst = n + 1;
            }
        }
        // The header count is written once, after all records; before this the appended records
        // are not counted.
        file.writeRecordCount(rows, DbfFile::today());
    }
    // Runs after the scope above has closed the DbfFile, so the index is built over the finished
    // data.
    Table::open(path).reindex();
}

} // namespace dbase::sample
