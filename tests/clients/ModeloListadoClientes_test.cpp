/*
 * Checks the client list model over a CLIENTES.DBF holding 300 generated clients. It checks that
 * opening loads only one block of rows, and that the rest can be loaded in both directions as a
 * view would. It checks that a search places the list on the first client at or after the typed
 * text without filtering, and that the third column follows the document being searched. It also
 * checks that deleted records are hidden and that a missing table raises an error naming the file.
 * The fixture stores the clients with the dBase engine after the base station exists, and each
 * test opens the model itself.
 */
#include "clients/ModeloListadoClientes.h"

#include "TablaClientesPrueba.h"

#include <QSignalSpy>

namespace {

// 300 clients: code n, first document 1000+n, second document 9000-n (the reverse order), surnames
// "APELLIDOS n" (so the surname order is that of the text), resident in the street "CALLE n".
class ModeloListadoClientesTest : public TablaClientesPrueba {
protected:
    // Also the code of the last client, which the search past every document expects to end on.
    static constexpr int kClientes = 300;

    void SetUp() override
    {
        TablaClientesPrueba::SetUp();
        // The base SetUp has already created the empty table, so the clients are appended to a
        // table with the registered layout.
        dbase::Table tabla = dbase::Table::open(norvel("CLIENTES.DBF").toStdString());
        for (int n = 1; n <= kClientes; ++n) {
            dbase::Record registro = tabla.newRecord();
            registro.setInteger("CODCLIENTE", n);
            // Four digits for every n, so text order equals code order: 150 gives "1150A", and
            // "1299Z" falls after "1299A" and before "1300A", which is client 300.
            registro.setText("DNI_NETO", std::to_string(1000 + n) + "A");
            // For n = 200 this gives "X8800", so a higher code sorts earlier in this column.
            registro.setText("DNI_NETO2", "X" + std::to_string(9000 - n));
            registro.setText("APELLIDOS", "APELLIDOS " + std::to_string(n));
            registro.setText("NOMBRE", "NOMBRE");
            registro.setLogical("RESIDENTE", true);
            registro.setText("DOMICILIO", "CALLE " + std::to_string(n));
            // Only client 7 has a mobile, so in first-document order its row is 6.
            if (n == 7)
                registro.setText("MOVIL", "600100200");
            tabla.append(registro);
        }
    }

    QString celda(int fila, int columna) const { return modelo.index(fila, columna).data().toString(); }
    // Every client from the first row loaded on, fetching as a view would.
    QList<qint64> todos()
    {
        // Earlier rows are pulled in first, and then later ones, so the list covers the whole
        // table wherever Situa left the loaded window.
        while (modelo.HayAnteriores())
            modelo.CargaAnteriores();
        while (modelo.canFetchMore({}))
            modelo.fetchMore({});
        QList<qint64> codigos;
        for (int fila = 0; fila < modelo.rowCount(); ++fila)
            codigos << modelo.CodigoCliente(fila);
        return codigos;
    }

    ModeloListadoClientes modelo;
};

TEST_F(ModeloListadoClientesTest, AbreSoloElPrimerTramoEnElOrdenDelPrimerDocumento)
{
    modelo.Abre(norvel());
    // One block only; canFetchMore being true below requires kTramo to be smaller than the 300
    // clients.
    EXPECT_EQ(modelo.rowCount(), ModeloListadoClientes::kTramo);
    EXPECT_FALSE(modelo.HayAnteriores());
    EXPECT_TRUE(modelo.canFetchMore({}));
    EXPECT_EQ(celda(0, ModeloListadoClientes::Documento), QStringLiteral("1001A"));
    EXPECT_EQ(celda(0, ModeloListadoClientes::Domicilio), QStringLiteral("CALLE 1"));
    EXPECT_EQ(modelo.Contacto(6), QString::fromUtf8("Móvil: 600100200"));
    const QList<qint64> codigos = todos();
    ASSERT_EQ(codigos.size(), kClientes);
    // Ascending codes confirm that the rows follow the first document.
    EXPECT_TRUE(std::is_sorted(codigos.begin(), codigos.end()));
}

TEST_F(ModeloListadoClientesTest, SituaEnElPrimeroEnOTrasLoEscritoConLosAnterioresCargadosDelante)
{
    modelo.Abre(norvel());
    struct Caso {
        BusquedaListado busqueda;
        const char* texto;
        qint64 esperado;
    } casos[] = {
        {BusquedaListado::Documento1, "1.150-a", 150}, // exact, typed in any form
        {BusquedaListado::Documento1, "1.15", 150},    // the first at or after "115"
        {BusquedaListado::Documento1, "1299Z", 300},
        {BusquedaListado::Documento2, "X8800", 200}, // the second document's order runs backwards
        {BusquedaListado::Nombre, "APELLIDOS 25, NOMBRE", 25},
        {BusquedaListado::Nombre, "APELLIDOS 99", 99},
    };
    for (const Caso& caso : casos) {
        // Situa returns the row it settled on, or -1 when there is none.
        const int fila = modelo.Situa(caso.busqueda, QString::fromLatin1(caso.texto));
        ASSERT_GE(fila, 0) << caso.texto;
        EXPECT_EQ(modelo.CodigoCliente(fila), caso.esperado) << caso.texto;
        EXPECT_GT(fila, 0) << "the clients before it are loaded above it: " << caso.texto;
        // Loading everything after each case also checks that the next Situa still works on a
        // fully loaded list.
        EXPECT_EQ(todos().size(), kClientes) << "the list is never filtered: " << caso.texto;
    }
}

TEST_F(ModeloListadoClientesTest, SinNadieTrasLoEscritoQuedaEnElUltimo)
{
    modelo.Abre(norvel());
    // "ZZZ" sorts after every "1nnnA", so no client qualifies and the model stays on the last one.
    const int fila = modelo.Situa(BusquedaListado::Documento1, QStringLiteral("ZZZ"));
    EXPECT_EQ(modelo.CodigoCliente(fila), kClientes);
    EXPECT_FALSE(modelo.canFetchMore({}));
    EXPECT_TRUE(modelo.HayAnteriores());
}

TEST_F(ModeloListadoClientesTest, LaTerceraColumnaSigueAlDocumentoBuscado)
{
    modelo.Abre(norvel());
    // The spy is attached before the switch so that it counts only the change made by
    // MuestraSegundoDocumento.
    QSignalSpy cabecera(&modelo, &QAbstractItemModel::headerDataChanged);
    modelo.MuestraSegundoDocumento(true);
    EXPECT_EQ(modelo.headerData(ModeloListadoClientes::Documento, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("DNI2"));
    // Row 0 is still client 1, now shown with its second document 9000 − 1; the column changes but
    // the order does not.
    EXPECT_EQ(celda(0, ModeloListadoClientes::Documento), QStringLiteral("X8999"));
    EXPECT_EQ(cabecera.count(), 1);
}

TEST_F(ModeloListadoClientesTest, LosBorradosNoSeMuestranYUnaTablaVaciaNoDaFila)
{
    // Records were appended in code order, so record number 40 is client 40.
    dbase::Table tabla = dbase::Table::open(norvel("CLIENTES.DBF").toStdString());
    for (std::uint32_t registro = 1; registro <= kClientes; ++registro) {
        if (registro != 40)
            tabla.markDeleted(registro);
    }
    tabla.close();
    modelo.Abre(norvel());
    EXPECT_EQ(todos(), QList<qint64>{40});
    // The last visible client is deleted after the model has opened, and Situa is expected to see
    // it: no row and -1.
    tabla = dbase::Table::open(norvel("CLIENTES.DBF").toStdString());
    tabla.markDeleted(40);
    tabla.close();
    EXPECT_EQ(modelo.Situa(BusquedaListado::Nombre, QStringLiteral("A")), -1);
    EXPECT_EQ(modelo.rowCount(), 0);
}

TEST_F(ModeloListadoClientesTest, UnaTablaQueFaltaSeDiceConSuNombre)
{
    // The base SetUp made the file, so it is removed here to make Abre fail.
    QFile::remove(norvel("CLIENTES.DBF"));
    try {
        modelo.Abre(norvel());
        FAIL() << "opened a missing table";
    } catch (const std::exception& e) {
        // The message must carry the table's file name.
        EXPECT_NE(std::string(e.what()).find("CLIENTES.DBF"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(modelo.Abierto());
}

} // namespace
