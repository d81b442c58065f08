/*
 * Builds a sample client table: its column list, four tag specifications, and client values
 * derived only from the client number, so the same n always yields the same record. createClientes
 * creates the empty table and index, then appends records straight to the data file in large
 * chunks without touching the index. It sets the record count once, then reopens the table to
 * build every tag in a single reindex. Text values are UTF-8 and pass through the table's code
 * page when set.
 */
#include "dbase/SampleClientes.h"

#include "dbase/Table.h"

#include <array>

namespace dbase::sample {

namespace {

Field text(const char* name, int length)
{
    // Every helper here leaves the last member 0.
    return Field{name, 'C', static_cast<std::uint8_t>(length), 0, 0};
}
Field number(const char* name, int length, int decimals = 0)
{
    return Field{name, 'N', static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(decimals), 0};
}
Field logical(const char* name)
{
    return Field{name, 'L', 1, 0, 0};
}
Field date(const char* name)
{
    return Field{name, 'D', 8, 0, 0};
}
// Small integer codes.
Field code(const char* name)
{
    // N(4) with no decimals.
    return number(name, 4);
}

// Entries with Ñ are UTF-8 here and become code-page bytes in setText.
constexpr std::array kSurnames = {"GARCIA", "FERNANDEZ", "GONZALEZ", "RODRIGUEZ", "LOPEZ",  "MARTINEZ",  "SANCHEZ",
                                  "PEREZ",  "GOMEZ",     "MARTIN",   "JIMENEZ",   "RUIZ",   "HERNANDEZ", "DIAZ",
                                  "MORENO", "MUÑOZ",     "ALVAREZ",  "ROMERO",    "ALONSO", "GUTIERREZ", "NAVARRO",
                                  "TORRES", "DOMINGUEZ", "VAZQUEZ",  "RAMOS",     "GIL",    "RAMIREZ",   "SERRANO",
                                  "BLANCO", "MOLINA",    "CASTRO",   "ORTIZ",     "RUBIO",  "MARIN",     "SANZ",
                                  "NUÑEZ",  "IGLESIAS",  "MEDINA"};
constexpr std::array kNames = {"ANTONIO", "MARIA", "MANUEL", "CARMEN", "JOSE",     "ANA",    "FRANCISCO",
                               "LAURA",   "DAVID", "ISABEL", "JUAN",   "CRISTINA", "JAVIER", "MARTA",
                               "ÁNGEL",   "LUCIA", "PEDRO",  "ELENA",  "IÑIGO",    "PILAR"};
// 23 letters, chosen by the number modulo 23.
constexpr char kNifLetters[] = "TRWAGMYFPDXBNJZSQVHLCKE";

template <typename List>
const char* pick(const List& list, std::uint64_t n)
{
    // Wraps any n into the list, so every n picks an entry.
    return list[n % list.size()];
}

} // namespace

std::vector<Field> clientesFields()
{
    // The order of this list is the order of the columns within each record.
    return {number("CODCLIENTE", 10), text("APELLIDOS", 60),    text("NOMBRE", 40),       text("DNI_NETO", 12),
            text("DNI", 12),          text("TELEFONO", 18),     text("TELEFONO2", 18),    text("FAX", 9),
            text("EMAIL", 100),       text("MOVIL", 18),        text("TIPO_VIA", 2),      text("DOMICILIO", 100),
            text("NUMERO", 4),        text("PISO", 4),          text("VECINDAD", 60),     text("COD_INE", 5),
            text("CODPOSTAL", 5),     text("DUPLICADO", 1),     text("BLOQUE", 4),        text("ESCALERA", 2),
            text("PLANTA", 2),        text("RESTO", 25),        number("APROX_KM", 8, 2), text("PEDANIA", 15),
            text("COD_PROV", 3),      text("PROV", 25),         text("DIR_NO_NOR", 60),   text("COD_PAIS", 3),
            text("PAIS", 50),         logical("RESIDENTE"),     text("EST_NO_NOR", 40),   text("POB_NO_NOR", 40),
            text("NUM_NO_NOR", 4),    text("DIS_NO_NOR", 10),   code("TIPO_DOC"),         text("SEXO", 1),
            code("ESTADOCIVI"),       number("CONYUGE", 10),    code("TIPOJURIDI"),       text("OBSERVACIO", 100),
            code("REGIMEN"),          logical("ENTIDAD"),       code("COD_ENTI"),         logical("REPRESENTA"),
            number("TIPO_RET", 6, 2), number("TIPO_RED", 6, 2), text("PADRE", 90),        text("MADRE", 90),
            text("LUGAR_NACI", 50),   date("FECHA_NACI"),       text("NACIONALID", 50),   text("PAIS_NACI", 21),
            text("PROV_NACI", 25),    number("COD_OLD", 10),    date("FECHA_FALL"),       text("LUGAR_FALL", 50),
            text("PAIS_FALLE", 21),   text("PROV_FALLE", 25),   number("CLA_ARCHIV", 10), code("INTERESADO"),
            text("PROFESION", 100),   logical("INCAPAZ"),       text("APE_SOL", 100),     text("CPAISANT", 3),
            code("ID_GRUPO"),         code("ID_PROFES"),        number("CAPITAL", 15, 2), logical("CAPITALR"),
            logical("CONSERIE"),      number("ACCIONES", 10),   text("DNI2", 12),         text("DNI_NETO2", 12),
            text("AUSENCIA", 250),    code("TIPO_DOC2"),        code("ID_ACTIV")};
}

std::vector<TagSpec> clientesTags()
{
    // Each spec gives the tag name and key expression, with no filter, not unique, and ascending.
    return {{"CODIGO", "CODCLIENTE", "", false, false},
            {"DNI_NETO", "DNI_NETO", "", false, false},
            {"DNI_NETO2", "DNI_NETO2", "", false, false},
            {"APELLIDOS", "APELLIDOS+NOMBRE", "", false, false}};
}

// Trace n = 1: 2654435761 % 100000000 = 54435761, which needs no padding, and 54435761 % 23 = 5
// picks the letter at index 5. Shorter numbers are zero-padded to eight digits before the letter.
std::string dniNeto(std::int64_t n)
{
    // Spread over the number space so consecutive clients do not have neighbouring documents.
    const std::uint64_t digits = (static_cast<std::uint64_t>(n) * 2654435761u) % 100000000u;
    std::string number = std::to_string(digits);
    number.insert(0, 8 - number.size(), '0');
    return number + kNifLetters[digits % 23];
}

// Only the columns set here change; the others keep what the record held, so a fresh blank record
// leaves them null.
void fillClient(Record& record, std::int64_t n)
{
    const auto u = static_cast<std::uint64_t>(n);
    record.setInteger("CODCLIENTE", n);
    // Two surnames chosen from differently scaled n and joined by a space: n = 1 picks entries 7
    // and 0, "PEREZ GARCIA".
    record.setText("APELLIDOS", std::string(pick(kSurnames, u * 7)) + " " + pick(kSurnames, u / 3));
    // n = 1 gives 13 / 5 = 2, so "MANUEL".
    record.setText("NOMBRE", pick(kNames, u * 13 / 5));
    record.setText("DNI_NETO", dniNeto(n));
    record.setText("DNI", dniNeto(n));
    // Only every tenth client gets a second document, built from n + 7 with its first digit
    // replaced by 'X'; the rest leave DNI_NETO2 blank.
    if (n % 10 == 0) {
        std::string second = dniNeto(n + 7);
        second[0] = 'X';
        record.setText("DNI_NETO2", second);
    }
    // Nine digits from 900000000 up, well inside the 18-character column.
    record.setText("TELEFONO", std::to_string(900000000 + u % 99999999));
    record.setText("TIPO_VIA", "CL");
    record.setText("DOMICILIO", std::string("MAYOR ") + std::to_string(u % 200));
    record.setText("VECINDAD", "MADRID");
    // 28000 to 28099, five digits for the five-character column.
    record.setText("CODPOSTAL", std::to_string(28000 + u % 100));
    record.setNumber("APROX_KM", 0);
    record.setLogical("RESIDENTE", true);
    record.setInteger("TIPO_DOC", 1);
    record.setText("SEXO", n % 2 ? "H" : "M");
    record.setInteger("ESTADOCIVI", static_cast<std::int64_t>(u % 8));
    record.setInteger("CONYUGE", 0);
    // Year 1940 to 1999, month 1 to 12 and day 1 to 28, so every date is valid in any month.
    record.setDate("FECHA_NACI",
                   Date{1940 + static_cast<int>(u % 60), 1 + static_cast<int>(u % 12), 1 + static_cast<int>(u % 28)});
    record.setText("NACIONALID", "ESPAÑA");
}

void createClientes(const std::string& path, std::uint32_t rows)
{
    // Closed at once so the data file can be reopened directly below.
    Table::create(path, clientesFields(), clientesTags()).close();
    {
        // The enclosing scope closes this handle before the table is opened again for reindexing.
        DbfFile file = DbfFile::open(path, DbfFile::Access::ReadWrite);
        const auto layout = std::make_shared<RecordLayout>(file.layout());
        // Trace rows = 2500: chunks are written after records 1024, 2048 and 2500, starting at
        // records 1, 1025 and 2049.
        constexpr std::uint32_t kPerWrite = 1024;
        std::string chunk;
        std::uint32_t chunkFirst = 1;
        for (std::uint32_t n = 1; n <= rows; ++n) {
            // A fresh blank record each time, so no value carries over from the previous client.
            Record record(layout);
            fillClient(record, n);
            chunk += record.bytes();
            if (n % kPerWrite == 0 || n == rows) {
                file.writeAppendedRecords(chunkFirst, chunk);
                chunk.clear();
                chunkFirst = n + 1;
            }
        }
        // The count is written once, after all the records; with rows = 0, no records are written
        // and the count is 0.
        file.writeRecordCount(rows, DbfFile::today());
    }
    // The index holds no keys for the appended records; open notes the last record as missing from
    // its tags, and reindex builds every key and clears that note.
    Table::open(path).reindex();
}

} // namespace dbase::sample
