// Two stations storing new clients into the same CLIENTES.DBF at once never get the same code.
#include "TablaClientesPrueba.h"
#include "TestSupport.h"

#include <QProcess>

#include <set>

namespace {

using NuevoClienteProcesosTest = TablaClientesPrueba;

// Client 100 seeds the table, so the 50 new clients should take codes 101 to 150.
TEST_F(NuevoClienteProcesosTest, DosProcesosALaVezDanCodigosDistintos)
{
    anade(norvel("CLIENTES.DBF"), 100, "00000100A");
    constexpr int kPorProceso = 25;
    std::vector<std::unique_ptr<QProcess>> procesos;
    // Both child processes are started before either is waited on, so their appends overlap; each
    // gets the ini path, then 25 names from A0 or B0 onward.
    for (const char* letra : {"A", "B"}) {
        QStringList argumentos = {configuracion().FicheroIni()};
        for (int i = 0; i < kPorProceso; ++i)
            argumentos << QString("%1%2").arg(letra).arg(i);
        auto proceso = std::make_unique<QProcess>();
        proceso->start(testsupport::builtProgram("cliente-nuevo"), argumentos);
        procesos.push_back(std::move(proceso));
    }
    for (auto& proceso : procesos) {
        ASSERT_TRUE(proceso->waitForFinished(120000));
        EXPECT_EQ(proceso->exitCode(), 0) << proceso->readAllStandardError().toStdString();
    }

    std::set<qint64> codigos;
    const dbase::Table tabla = dbase::Table::open(norvel("CLIENTES.DBF").toStdString());
    tabla.forEach([&](const dbase::Record& r) {
        codigos.insert(r.integer("CODCLIENTE").value_or(0));
        return true;
    });
    // 51 records with 51 distinct codes running from 100 to 150 means no duplicate and no gap.
    EXPECT_EQ(tabla.recordCount(), 1u + 2 * kPorProceso);
    EXPECT_EQ(codigos.size(), 1u + 2 * kPorProceso);
    EXPECT_EQ(*codigos.begin(), 100);
    EXPECT_EQ(*codigos.rbegin(), 100 + 2 * kPorProceso);
    // The indexes must still agree with the records after the concurrent appends.
    compruebaIndices(norvel("CLIENTES.DBF"));
}

} // namespace
