// The profile table, the extension index and the remote profiles of the settings file.
#include "outside/config/Perfiles.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Perfiles, LaTablaNumeraYNombraLosNuevePerfiles)
{
    // The names are listed in profile order, so index n - 1 gives the name of profile n, since
    // profile numbers start at 1.
    const QStringList nombres = {"Pasaportes",        "DNIs",          "DNIs Nuevos", "Archivos Electrónicos",
                                 "Documentos Unidos", "OCR para Word", "Fincas",      "Documentos PDF",
                                 "Imágenes JPG"};
    for (NumeroPerfil numero : TODOS_LOS_PERFILES) {
        const int n = NumeroDe(numero);
        const Perfil* perfil = BuscaPerfil(numero);
        ASSERT_NE(perfil, nullptr);
        EXPECT_EQ(perfil->numero, numero);
        EXPECT_EQ(perfil->nombre, nombres[n - 1]);
        // The titles start with "&" and the profile number, as Qt menu accelerators do. The scan
        // title ends with the profile's format in parentheses.
        EXPECT_TRUE(perfil->tituloEscanear.startsWith(QStringLiteral("&%1. Escanear ").arg(n)));
        EXPECT_TRUE(perfil->tituloPerfil.startsWith(QStringLiteral("&%1. ").arg(n)));
        EXPECT_TRUE(perfil->tituloEscanear.endsWith("- (" + perfil->formato + ")"));
    }
    // Ninguno, one past NUMERO_PERFILES and -1 all have no table entry, and the activated title
    // falls back to the fixed "DNIs Nuevo" text.
    for (NumeroPerfil fuera : {NumeroPerfil::Ninguno, PerfilDeNumero(NUMERO_PERFILES + 1), PerfilDeNumero(-1)}) {
        EXPECT_EQ(BuscaPerfil(fuera), nullptr);
        EXPECT_EQ(TituloPerfilActivado(fuera), "Perfil activado: DNIs Nuevo");
    }
    EXPECT_EQ(TituloPerfilActivado(NumeroPerfil::ArchivosElectronicos), "Perfil activado: Archivos Electrónicos");
    // Spot checks of single fields. Some profiles send nothing to Norvel, so envioNorvel can be
    // empty.
    EXPECT_EQ(BuscaPerfil(NumeroPerfil::DNINuevo)->loteFi6130, "DNISNUEVOS");
    EXPECT_EQ(BuscaPerfil(NumeroPerfil::OCR)->envioNorvel, "/SCNPR ");
    EXPECT_TRUE(BuscaPerfil(NumeroPerfil::ArchivosElectronicos)->envioNorvel.isEmpty());
    EXPECT_EQ(BuscaPerfil(NumeroPerfil::DNINuevo)->sufijoNombres, "DNINuevo");
}

TEST(Perfiles, SoloPasaportesYDNIsSonDeIdentidad)
{
    QList<NumeroPerfil> deIdentidad;
    for (NumeroPerfil numero : TODOS_LOS_PERFILES)
        if (EsPerfilDeIdentidad(numero))
            deIdentidad.append(numero);
    // The result is compared as an ordered list, so the identity profiles must also come out in
    // table order.
    EXPECT_EQ(deIdentidad, (QList<NumeroPerfil>{NumeroPerfil::Pasaportes, NumeroPerfil::DNI, NumeroPerfil::DNINuevo}));
    EXPECT_FALSE(EsPerfilDeIdentidad(NumeroPerfil::Ninguno));
}

// Twain and ICAR scan DNI without offering it in their popup. Fi6130 offers and scans every
// profile.
TEST(Perfiles, CadaEscanerOfreceYEscaneaSusPerfiles)
{
    // Profiles shown in each scanner's popup, and those its scan actions scan with.
    const struct {
        TipoEscaner tipo;
        QList<NumeroPerfil> ofrecidos;
        QList<NumeroPerfil> escaneados;
    } casos[] = {
        {TipoEscaner::Twain,
         {NumeroPerfil::Pasaportes, NumeroPerfil::DNINuevo, NumeroPerfil::DocumentosUnidos},
         {NumeroPerfil::Pasaportes, NumeroPerfil::DNI, NumeroPerfil::DNINuevo, NumeroPerfil::DocumentosUnidos}},
        {TipoEscaner::ICAR,
         {NumeroPerfil::Pasaportes, NumeroPerfil::DNINuevo},
         {NumeroPerfil::Pasaportes, NumeroPerfil::DNI, NumeroPerfil::DNINuevo}},
        {TipoEscaner::Fi6130, QList<NumeroPerfil>(TODOS_LOS_PERFILES.begin(), TODOS_LOS_PERFILES.end()),
         QList<NumeroPerfil>(TODOS_LOS_PERFILES.begin(), TODOS_LOS_PERFILES.end())},
    };
    for (const auto& caso : casos) {
        QList<NumeroPerfil> ofrecidos, escaneados;
        // The walk follows TablaPerfiles in order, which is why each expected list is written in
        // table order.
        for (const Perfil& perfil : TablaPerfiles()) {
            if (perfil.ofrecidoPor(caso.tipo))
                ofrecidos.append(perfil.numero);
            if (perfil.escanea(caso.tipo))
                escaneados.append(perfil.numero);
        }
        EXPECT_EQ(ofrecidos, caso.ofrecidos) << int(caso.tipo);
        EXPECT_EQ(escaneados, caso.escaneados) << int(caso.tipo);
    }
}

TEST(Perfiles, ExtensionIndex)
{
    // A leading dot is optional and case is ignored. ".J.P.G" still gives 2, so dots inside are
    // ignored too. Matching is on the whole extension: "docx" does not match "doc". Anything
    // unknown, including "" and ".", gives 8.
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
    // As the expected names show, DIGITOS_COPIA_ORIGINAL pads to 6 digits and DIGITOS_LOTE_I940 to
    // 4. A dot is added when the extension lacks one, and an empty extension adds nothing.
    EXPECT_EQ(NombreImagenNumerada(1, DIGITOS_COPIA_ORIGINAL, ".jpg"), "IMAGEN000001.jpg");
    EXPECT_EQ(NombreImagenNumerada(42, DIGITOS_LOTE_I940, "pdf"), "IMAGEN0042.pdf");
    EXPECT_EQ(NombreImagenNumerada(7, 2, ""), "IMAGEN07");
}

class PerfilesRemotos : public ::testing::Test {
protected:
    // Writes the given content to Velmora.ini in this test's folder and reads it through a new
    // TClaseConfEscaner, so no earlier state is carried over.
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
    // The NUMERO under [GENERAL] is ignored. The [perfiles] section and its "Numero = 2" match
    // despite case and spaces. PERFIL_3 lies beyond the count and is not read. Keys that are
    // missing come back empty.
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
    // With no NUMERO, a non-numeric one, a negative one, the count in another section, or an empty
    // file, no profiles are returned, even when numbered keys exist.
    for (const QByteArray& contenido :
         {QByteArray("[PERFILES]\nPERFIL_1_NOMBRE=Solo\n"),
          QByteArray("[PERFILES]\nNUMERO=dos\nPERFIL_1_NOMBRE=Solo\n"), QByteArray("[PERFILES]\nNUMERO=-1\n"),
          QByteArray("[OTRA]\nNUMERO=1\n"), QByteArray()})
        EXPECT_TRUE(lee(contenido).isEmpty()) << contenido.toStdString();
}

} // namespace
