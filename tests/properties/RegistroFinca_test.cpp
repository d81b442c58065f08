// The land registry of the finca record, from the demo database's REGISTRO.DBF.
#include "ConFincas.h"
#include "properties/RegistroFinca.h"

#include <gtest/gtest.h>

namespace {

using Registros = ConFincas;

TEST_F(Registros, FoundRegistryIsWrittenIntoTheFincaRecord)
{
    registroNuevo();
    // MOTRIL with number 1 is found in REGISTRO.DBF. The record gets the joined name "MOTRIL 1"
    // and code 36.
    EXPECT_TRUE(BuscaRegistro(QStringLiteral("MOTRIL"), QStringLiteral("1")));
    EXPECT_EQ(campo("NOMBREREGISTRO").AsString(), QStringLiteral("MOTRIL 1"));
    EXPECT_EQ(campo("CODREGISTRO").AsInteger(), 36);
    // The registry table is closed again after the lookup, on success and on failure alike.
    EXPECT_FALSE(modulo().TRegistros.Active());
}

TEST_F(Registros, EmptyOrUnknownRegistryLeavesTheRecord)
{
    registroNuevo();
    // Both an empty query and an unknown place return false and leave both registry fields null.
    EXPECT_FALSE(BuscaRegistro(QString(), QString()));
    EXPECT_FALSE(BuscaRegistro(QStringLiteral("ATLANTIS"), QStringLiteral("1")));
    EXPECT_TRUE(campo("NOMBREREGISTRO").IsNull());
    EXPECT_TRUE(campo("CODREGISTRO").IsNull());
    EXPECT_FALSE(modulo().TRegistros.Active());
}

} // namespace
