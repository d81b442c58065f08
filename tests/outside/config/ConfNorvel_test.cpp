/*
 * Checks that the suite settings reached through TClaseConfEscaner track its ini file. With no
 * file yet there is one notary whose folder is N01. Once the file is rewritten, the next reads
 * return the alias, its path and the numbered notaries. Writing "0" to the Norvel setting leaves
 * ConfNorvel returning nullptr.
 */
#include "outside/config/ConfNorvel.h"

#include "outside/config/ConfEscaner.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::writeText;

namespace {

TEST(ConfNorvel, NotariosAliasYCodigosPostales)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Velmora.ini");
    TClaseConfEscaner conf(ini);
    ASSERT_EQ(conf.ConfNorvel()->GetNumNotarios(), 1);
    EXPECT_EQ(conf.ConfNorvel()->Notarios().front().carpeta, "N01");

    // The file is rewritten after conf already exists, so the reads below show that the values
    // come from the file at read time and not from what conf loaded when it was built.
    writeText(ini,
              "[NORVEL]\nAlias=OFICINA\n[ALIAS]\nOFICINA=/datos/oficina\n"
              "[NOTARIOS]\nNUMERO=2\nNOTARIO_1_CODIGO=111\nNOTARIO_1_EMISOR=E1\nNOTARIO_1_NOMBRE=Ana\n"
              "NOTARIO_1_CARPETA=ANA\nNOTARIO_2_NOMBRE=Luis\nNOTARIO_2_CARPETA=LUI\n");
    const TClaseConfNorvel& norvel = *conf.ConfNorvel();
    EXPECT_EQ(norvel.AliasNorvel(), "OFICINA");
    EXPECT_EQ(norvel.RutaAliasNorvel(), "/datos/oficina");
    ASSERT_EQ(norvel.GetNumNotarios(), 2);
    const QList<Notario> notarios = norvel.Notarios();
    EXPECT_EQ(notarios[0].codigo, "111");
    EXPECT_EQ(notarios[0].emisor, "E1");
    EXPECT_EQ(notarios[0].nombre, "Ana");
    EXPECT_EQ(notarios[1].carpeta, "LUI");

    // The flag is set through the non-const pointer and read back through the const reference
    // taken earlier, so both reach the same object.
    conf.ConfNorvel()->SetActivarCodigosPostales(false);
    EXPECT_FALSE(norvel.ActivarCodigosPostales());
    conf.Escribe(Ajuste::Norvel, "0");
    EXPECT_EQ(conf.ConfNorvel(), nullptr) << "without the suite's tables there are no suite settings";
}

} // namespace
