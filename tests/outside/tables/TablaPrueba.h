#pragma once
// A small client table shared by the table tests: rows out of key order, one deleted row, a
// column the program does not know (NOTA_SUITE), and the tags CODIGO, APELLIDOS and DNI_NETO.
#include "dbase/Table.h"
#include "outside/tables/Tabla.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tablaprueba {

inline dbase::Field columna(const char* nombre, char tipo, int longitud, int decimales = 0)
{
    return dbase::Field{nombre, tipo, std::uint8_t(longitud), std::uint8_t(decimales), 0};
}

inline dbase::TagSpec tag(const char* nombre, const char* expresion)
{
    dbase::TagSpec spec;
    spec.name = nombre;
    spec.expression = expresion;
    return spec;
}

inline std::vector<dbase::Field> columnasClientes()
{
    return {columna("CODCLIENTE", 'N', 8), columna("APELLIDOS", 'C', 20),  columna("NOMBRE", 'C', 15),
            columna("DNI_NETO", 'C', 12),  columna("RESIDENTE", 'L', 1),   columna("COD_PROV", 'C', 3),
            columna("FECHA_NACI", 'D', 8), columna("TIPO_RET", 'N', 6, 2), columna("NOTA_SUITE", 'C', 6)};
}

inline std::vector<dbase::TagSpec> tagsClientes()
{
    return {tag("CODIGO", "CODCLIENTE"), tag("APELLIDOS", "APELLIDOS+NOMBRE"), tag("DNI_NETO", "DNI_NETO")};
}

struct Cliente {
    std::int64_t codigo;
    const char* apellidos;
    const char* nombre;
    const char* dni;
    bool residente;
    const char* provincia;
    bool borrado = false;
};

// In file order. Visible in CODIGO order: 10 20 30 50; in APELLIDOS order: 30 20 50 10.
inline const std::vector<Cliente>& clientes()
{
    static const std::vector<Cliente> filas = {
        {30, "GARCIA LOPEZ", "ANA", "11111111H", true, "28"},
        {10, "PEREZ", "LUIS", "22222222J", true, "08"},
        {20, "GARCIA LOPEZ", "BEATRIZ", "33333333P", true, "028"},
        {40, "ALONSO", "PEDRO", "44444444A", true, "28", true},
        {50, "MARTIN", "JUAN", "55555555K", false, "8"},
    };
    return filas;
}

// CLIENTES.DBF (and .MDX) in `carpeta`, filled with clientes(); returns its path.
inline QString creaClientes(const QString& carpeta, const QString& fichero = QStringLiteral("CLIENTES.DBF"))
{
    const QString ruta = QDir(carpeta).filePath(fichero);
    dbase::Table tabla = dbase::Table::create(ruta.toStdString(), columnasClientes(), tagsClientes());
    for (const Cliente& c : clientes()) {
        dbase::Record r = tabla.newRecord();
        r.setInteger("CODCLIENTE", c.codigo);
        r.setText("APELLIDOS", c.apellidos);
        r.setText("NOMBRE", c.nombre);
        r.setText("DNI_NETO", c.dni);
        r.setLogical("RESIDENTE", c.residente);
        r.setText("COD_PROV", c.provincia);
        r.setNumber("TIPO_RET", c.codigo == 30 ? 15.5 : 0);
        if (c.codigo == 30)
            r.setDate("FECHA_NACI", {1980, 5, 14});
        r.setText("NOTA_SUITE", "XYZ" + std::to_string(c.codigo));
        const std::uint32_t numero = tabla.append(r);
        if (c.borrado)
            tabla.markDeleted(numero);
    }
    return ruta;
}

inline std::unique_ptr<TTabla> abre(const QString& carpeta, const QString& indice = {},
                                    const QString& fichero = QStringLiteral("CLIENTES.DBF"))
{
    auto tabla = std::make_unique<TTabla>(QStringLiteral("TBClientes"));
    tabla->SetDatabaseName(carpeta);
    tabla->SetTableName(fichero);
    tabla->SetIndexName(indice);
    tabla->Open();
    return tabla;
}

// The codes of the visible records, walked from the first to the last.
inline std::vector<qint64> codigos(TTabla& tabla)
{
    std::vector<qint64> vistos;
    for (tabla.First(); !tabla.Eof(); tabla.Next())
        vistos.push_back(tabla.FieldByName(QStringLiteral("CODCLIENTE"))->AsLargeInt());
    return vistos;
}

// The problems the engine finds in the table and its index (empty when sound).
inline std::vector<std::string> problemas(const QString& ruta)
{
    return dbase::Table::open(ruta.toStdString(), dbase::Table::Access::ReadOnly).check();
}

// A temporary folder holding CLIENTES.DBF made by creaClientes().
class ClientesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ruta = creaClientes(dir.path());
    }

    QTemporaryDir dir;
    QString ruta;
};

} // namespace tablaprueba
