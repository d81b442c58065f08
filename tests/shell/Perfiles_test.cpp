// The profile table, the extension index and the remote profiles of the settings file.
#include "shell/Perfiles.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Perfiles, LaTablaNumeraYNombraLosNuevePerfiles)
{
    const QStringList nombres = {"Pasaportes",        "DNIs",          "DNIs Nuevos", "Archivos Electrónicos",
                                 "Documentos Unidos", "OCR para Word", "Fincas",      "Documentos PDF",
                                 "Imágenes JPG"};
    for (int numero = 1; numero <= NUMERO_PERFILES; ++numero) {
        const Perfil* perfil = BuscaPerfil(numero);
        ASSERT_NE(perfil, nullptr);
        EXPECT_EQ(perfil->numero, numero);
        EXPECT_EQ(perfil->nombre, nombres[numero - 1]);
        EXPECT_TRUE(perfil->tituloEscanear.startsWith(QStringLiteral("&%1. Escanear ").arg(numero)));
        EXPECT_TRUE(perfil->tituloPerfil.startsWith(QStringLiteral("&%1. ").arg(numero)));
        EXPECT_TRUE(perfil->tituloEscanear.endsWith("- (" + perfil->formato + ")"));
    }
    for (int fuera : {0, 10, -1}) {
        EXPECT_EQ(BuscaPerfil(fuera), nullptr);
        EXPECT_EQ(TituloPerfilActivado(fuera), "Perfil activado: DNIs Nuevo");
    }
    EXPECT_EQ(TituloPerfilActivado(4), "Perfil activado: Archivos Electrónicos");
    EXPECT_EQ(BuscaPerfil(3)->loteFi6130, "DNISNUEVOS");
    EXPECT_EQ(BuscaPerfil(6)->envioNorvel, "/SCNPR ");
    EXPECT_TRUE(BuscaPerfil(4)->envioNorvel.isEmpty());
    EXPECT_EQ(BuscaPerfil(3)->sufijoNombres, "DNINuevo");
}

TEST(Perfiles, CadaEscanerOfreceYEscaneaSusPerfiles)
{
    // Profiles shown in each scanner's popup, and those its scan actions scan with.
    const struct {
        TipoEscaner tipo;
        QList<int> ofrecidos;
        QList<int> escaneados;
    } casos[] = {
        {TipoEscaner::Twain, {1, 3, 5}, {1, 2, 3, 5}},
        {TipoEscaner::ICAR, {1, 3}, {1, 2, 3}},
        {TipoEscaner::Fi6130, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& caso : casos) {
        QList<int> ofrecidos, escaneados;
        for (const Perfil& perfil : TablaPerfiles()) {
            if (perfil.ofrecidoPor(caso.tipo))
                ofrecidos.append(perfil.numero);
            if (perfil.escanea(caso.tipo))
                escaneados.append(perfil.numero);
        }
        EXPECT_EQ(ofrecidos, caso.ofrecidos) << int(caso.tipo);
        EXPECT_EQ(escaneados, caso.escaneados) << int(caso.tipo);
    }
    for (const Perfil& perfil : TablaPerfiles())
        EXPECT_EQ(perfil.avisaCompanero, perfil.numero <= 3) << perfil.numero;
}

TEST(Perfiles, ExtensionIndex)
{
    const struct {
        const char* extension;
        int indice;
    } casos[] = {
        {".pdf", 1}, {"PDF", 1}, {".jpeg", 2}, {"jpg", 2},  {".J.P.G", 2}, {"bmp", 3}, {".txt", 4},
        {"doc", 5},  {"xls", 6}, {"htm", 7},   {"html", 8}, {"docx", 8},   {"", 8},    {".", 8},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ExtensionIndex(caso.extension), caso.indice) << caso.extension;
}

TEST(Perfiles, NombreImagenNumerada)
{
    EXPECT_EQ(NombreImagenNumerada(1, DIGITOS_COPIA_ORIGINAL, ".jpg"), "IMAGEN000001.jpg");
    EXPECT_EQ(NombreImagenNumerada(42, DIGITOS_LOTE_I940, "pdf"), "IMAGEN0042.pdf");
    EXPECT_EQ(NombreImagenNumerada(7, 2, ""), "IMAGEN07");
}

class PerfilesRemotos : public ::testing::Test {
protected:
    QList<TPerfilConexionRemota> lee(const QByteArray& contenido)
    {
        const QString fichero = dir_.filePath("Velmora.ini");
        testsupport::writeText(fichero, contenido);
        return LeePerfilesRemotos(TClaseConfEscaner(fichero));
    }
    QTemporaryDir dir_;
};

TEST_F(PerfilesRemotos, SeLeenLosNumeradosHastaNumero)
{
    const QList<TPerfilConexionRemota> perfiles =
        lee("[GENERAL]\nNUMERO=9\n"
            "[perfiles]\nNumero = 2\n"
            "PERFIL_1_NOMBRE=Recepción\nPERFIL_1_ARCHIVOS=/srv/escaner/archivos\n"
            "PERFIL_1_DU=/srv/escaner/du\n"
            "PERFIL_2_NOMBRE=Despacho 2\n"
            "PERFIL_3_NOMBRE=No cuenta\n");
    ASSERT_EQ(perfiles.size(), 2);
    EXPECT_EQ(perfiles[0].sNombre, "Recepción");
    EXPECT_EQ(perfiles[0].sArchivos, "/srv/escaner/archivos");
    EXPECT_EQ(perfiles[0].sDU, "/srv/escaner/du");
    EXPECT_EQ(perfiles[1].sNombre, "Despacho 2");
    EXPECT_TRUE(perfiles[1].sArchivos.isEmpty());
}

TEST_F(PerfilesRemotos, SinNumeroValidoNoHayNinguno)
{
    for (const QByteArray& contenido :
         {QByteArray("[PERFILES]\nPERFIL_1_NOMBRE=Solo\n"),
          QByteArray("[PERFILES]\nNUMERO=dos\nPERFIL_1_NOMBRE=Solo\n"), QByteArray("[PERFILES]\nNUMERO=-1\n"),
          QByteArray("[OTRA]\nNUMERO=1\n"), QByteArray()})
        EXPECT_TRUE(lee(contenido).isEmpty()) << contenido.toStdString();
}

} // namespace
