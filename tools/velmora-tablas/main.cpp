// velmora-tablas: the dBase table tool.
//   info TABLE              header, columns, code page, tags with their expressions
//   check TABLE             exit status 0 when the table and its index are sound, 1 otherwise
//   reindex TABLE           rebuild the production index: from the registered structure of one of the
//                           program's tables, else from the index's own tag list (even when the
//                           index is damaged or missing a tag the engine can evaluate)
//   find TABLE TAG VALUE    the first record whose key equals VALUE, as CSV
//   dump TABLE              every record as CSV (UTF-8); the first column marks deleted records
#include "clients/EstructuraClientes.h"
#include "dbase/DbaseError.h"
#include "dbase/HexText.h"
#include "dbase/Table.h"
#include "outside/tables/EstructuraTabla.h"
#include "reference/TablasReferencia.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

using dbase::Field;
using dbase::Record;
using dbase::Table;

namespace {

// A column as text for people: binary columns as their integer or their bytes in hex.
std::string shown(const Record& record, const Field& field)
{
    if (field.type == 'I' || field.type == '+') {
        const auto value = record.integer(field.name);
        return value ? std::to_string(*value) : std::string();
    }
    // Types @ and O show the raw bytes of the column, cut from the record by offset and length, in
    // hex.
    if (field.type == '@' || field.type == 'O')
        return dbase::hexBytes(std::string_view(record.bytes()).substr(field.offset, field.length));
    return record.text(field.name);
}

std::string csvField(const std::string& text)
{
    // Text is quoted only when it holds a comma, quote, CR or LF; quotes inside are doubled, so
    // a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void printCsvHeader(const Table& table)
{
    // The DELETED column lines up with the mark printCsvRow writes before the fields.
    std::cout << "DELETED";
    for (const Field& f : table.fields())
        std::cout << ',' << csvField(f.name);
    std::cout << '\n';
}

void printCsvRow(const Table& table, const Record& record)
{
    // Deleted records get "*", live ones an empty first column.
    std::cout << (record.deleted() ? "*" : "");
    for (const Field& f : table.fields())
        std::cout << ',' << csvField(shown(record, f));
    std::cout << '\n';
}

int info(const Table& table)
{
    const auto& file = table.file();
    const dbase::Date updated = file.lastUpdate();
    // Date parts are printed without zero padding, so month 3 shows as 3, not 03.
    std::cout << "Table: " << table.path() << '\n'
              << "Level: " << file.level() << " (version byte " << dbase::hexByte(file.version()) << ")\n"
              << "Records: " << table.recordCount() << '\n'
              << "Last update: " << updated.year << '-' << updated.month << '-' << updated.day << '\n'
              << "Header length: " << file.headerLength() << ", record length: " << file.layout().recordLength << '\n'
              << "Code page: " << table.codePage().name() << " (language driver id "
              << dbase::hexByte(file.languageDriverId())
              << (file.languageDriverName().empty() ? "" : ", driver " + file.languageDriverName()) << ")\n"
              << "Production index: " << (table.hasIndex() ? table.indexPath() : "none") << '\n'
              << "Columns:\n";
    // Name left-aligned in 11 characters, then the type code, and length and decimals
    // right-aligned.
    for (const Field& f : table.fields())
        std::printf("  %-11s %c %3u %2u\n", f.name.c_str(), f.type, unsigned(f.length), unsigned(f.decimals));
    if (table.hasIndex()) {
        std::cout << "Tags:\n";
        for (const dbase::TagInfo& tag : table.tags()) {
            std::printf("  %-11s %c %3u  %s", tag.name.c_str(), tag.keyType, unsigned(tag.keyLength),
                        tag.expression.c_str());
            std::cout << (tag.forExpression.empty() ? "" : "  FOR " + tag.forExpression)
                      << (tag.unique ? "  unique" : "") << (tag.descending ? "  descending" : "") << '\n';
        }
        // Problems that stop the index from being used are reported after the tag list.
        for (const std::string& problem : table.indexProblems())
            std::cout << "Cannot be used: " << problem << '\n';
    }
    return 0;
}

int check(const Table& table)
{
    // Exit status 1 when check reports any problem, 0 when the list is empty.
    const std::vector<std::string> problems = table.check();
    for (const std::string& problem : problems)
        std::cout << problem << '\n';
    std::cout << table.path() << ": " << (problems.empty() ? "sound" : std::to_string(problems.size()) + " problem(s)")
              << '\n';
    return problems.empty() ? 0 : 1;
}

int find(const Table& table, const std::string& tag, const std::string& value)
{
    // The key is a one-element list holding VALUE as typed; with no match the tool writes to
    // stderr and exits 1, with a match it prints the header and that row.
    const auto record = table.seek(tag, {value});
    if (!record) {
        std::cerr << table.path() << ": no record with " << tag << " = " << value << '\n';
        return 1;
    }
    printCsvHeader(table);
    printCsvRow(table, *record);
    return 0;
}

int dump(const Table& table)
{
    printCsvHeader(table);
    // The callback returns true for every record, so the walk is never cut short from here.
    table.forEach([&](const Record& record) {
        printCsvRow(table, record);
        return true;
    });
    return 0;
}

int usage()
{
    // Exit status 2 marks a bad call, such as a command given the wrong number of arguments.
    std::cerr << "usage: velmora-tablas info|check|reindex|dump TABLE\n"
                 "       velmora-tablas find TABLE TAG VALUE\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // argv[0] is dropped, so args[0] is the command and args[1] the table.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2)
        return usage();
    const std::string& command = args[0];
    try {
        // reindex is handled before any table is opened; the client and reference structures are
        // registered first so the rebuild can use a program table's registered structure.
        if (command == "reindex" && args.size() == 2) {
            RegistraEstructuraClientes();
            RegistraTablasReferencia();
            const QString from = ReconstruyeIndiceTabla(QString::fromStdString(args[1]));
            std::cout << args[1] << ": index rebuilt from its " << from.toStdString() << '\n';
            return 0;
        }
        // Every other command opens the table read-only; anything thrown here or by the commands
        // is caught below.
        Table table = Table::open(args[1], Table::Access::ReadOnly);
        if (command == "info" && args.size() == 2)
            return info(table);
        if (command == "check" && args.size() == 2)
            return check(table);
        if (command == "dump" && args.size() == 2)
            return dump(table);
        if (command == "find" && args.size() == 4)
            return find(table, args[2], args[3]);
        // Unknown commands and wrong argument counts fall through to usage, after the table was
        // already opened.
        return usage();
    } catch (const std::exception& e) {
        // Any std::exception ends the run with its message on stderr and status 1.
        std::cerr << "velmora-tablas: " << e.what() << '\n';
        return 1;
    }
}
