/*
 * Checks the client column catalogue and how CreaTabla brings an older own table up to the current
 * layout.
 */
#include "clients/EstructuraClientes.h"

#include "TablaClientesPrueba.h"

#include "outside/tables/Ruttb.h"

#include <algorithm>

namespace {

using EstructuraClientesTest = TablaClientesPrueba;

TEST_F(EstructuraClientesTest, SetentaYCincoColumnasDeLasQueViajan57EnSusGrupos)
{
    // 75 columns in all, and 57 of them travel in data packets: 1 code, 9 identity and 47
    // complete.
    EXPECT_EQ(ColumnasClientes().size(), 75u);
    EXPECT_EQ(ColumnasViajeras().size(), 57u);
    // Counts the travelling columns of one group.
    const auto cuantas = [](GrupoColumna grupo) {
        return std::ranges::count_if(ColumnasViajeras(), [&](const ColumnaCliente& c) { return c.grupo == grupo; });
    };
    EXPECT_EQ(cuantas(GrupoColumna::Codigo), 1);
    EXPECT_EQ(cuantas(GrupoColumna::Identidad), 9);
    EXPECT_EQ(cuantas(GrupoColumna::Completo), 47);

    // The suite's data packets keep codes 32-bit and names in full Unicode.
    const struct {
        const char* columna;
        TFieldType clase;
    } clases[] = {{"CODCLIENTE", TFieldType::ftInteger}, {"CONYUGE", TFieldType::ftInteger},
                  {"ID_ACTIV", TFieldType::ftInteger},   {"APROX_KM", TFieldType::ftFloat},
                  {"TIPO_RET", TFieldType::ftFloat},     {"RESIDENTE", TFieldType::ftBoolean},
                  {"FECHA_NACI", TFieldType::ftDate},    {"DNI_NETO2", TFieldType::ftWideString}};
    // Each listed column must be one of the travelling ones and must map to the expected data-set
    // kind.
    for (const auto& caso : clases) {
        auto columna = std::ranges::find_if(
            ColumnasViajeras(), [&](const ColumnaCliente& c) { return caso.columna == std::string(c.nombre); });
        ASSERT_NE(columna, ColumnasViajeras().end()) << caso.columna;
        EXPECT_EQ(columna->tipoDataSet(), caso.clase) << caso.columna;
    }
}

TEST_F(EstructuraClientesTest, CreaTablaLlevaUnaTablaPropiaAntiguaALasColumnasActuales)
{
    const std::string ruta = propia("SCNCLI.DBF").toStdString();
    {
        // The old table has three columns and one tag and holds client 7; it goes out of scope
        // before CreaTabla opens the same file.
        dbase::Table antigua = dbase::Table::create(
            ruta, {{"CODCLIENTE", 'N', 10, 0, 0}, {"DNI_NETO", 'C', 12, 0, 0}, {"NOMBRE", 'C', 40, 0, 0}},
            {{"DNI_NETO", "DNI_NETO", "", false, false}});
        dbase::Record registro = antigua.newRecord();
        registro.setInteger("CODCLIENTE", 7);
        registro.setText("DNI_NETO", "12345678Z");
        registro.setText("NOMBRE", "ANA");
        antigua.append(registro);
    }
    // The table is rebuilt with all 75 columns and four tags and keeps the old record, which is
    // still found through DNI_NETO.
    CreaTabla(propia(), "SCNCLI.DBF", "", false, false);

    const dbase::Table actual = dbase::Table::open(ruta);
    EXPECT_EQ(actual.fields().size(), 75u);
    std::vector<std::string> tags;
    for (const dbase::TagInfo& tag : actual.tags())
        tags.push_back(tag.name);
    for (const char* tag : {"CODIGO", "DNI_NETO", "DNI_NETO2", "APELLIDOS"})
        EXPECT_NE(std::ranges::find(tags, tag), tags.end()) << tag;
    const auto registro = actual.seek("DNI_NETO", {dbase::Value(std::string("12345678Z"))});
    ASSERT_TRUE(registro.has_value());
    EXPECT_EQ(registro->text("NOMBRE"), "ANA");
    EXPECT_EQ(registro->integer("CODCLIENTE"), 7);
    compruebaIndices(propia("SCNCLI.DBF"));
}

} // namespace
