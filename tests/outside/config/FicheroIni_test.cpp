/*
 * Tests the free ini functions LeeIni, ExisteSeccionIni and EscribeIni against real files in a
 * fresh temporary folder. Reads follow the Windows rules: names ignore case, values are trimmed,
 * the first match wins, and the file may be in Windows-1252 or UTF-8 with a BOM. A write changes
 * only the target line, keeps the file's line endings and encoding where it can, and rejects input
 * that does not fit on one line. Other tests cover the size limit, changes made by other writers,
 * permissions on written files, and two processes writing the same file at once.
 */
#include "outside/config/FicheroIni.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using testsupport::readAll;
using testsupport::writeText;

namespace {

// No case expects this text as a real value, so getting it back means the key was not found, which
// tells a missing key apart from an empty one.
const char* const kPorDefecto = "(defecto)";

struct CasoLectura {
    const char* seccion;
    const char* clave;
    const char* esperado;
};

class FicheroIniTest : public ::testing::Test {
protected:
    // Each test gets its own folder, so file names can repeat across tests without clashing.
    QString ruta(const QString& nombre = "prueba.ini") const { return dir_.filePath(nombre); }
    QTemporaryDir dir_;
};

TEST_F(FicheroIniTest, LeeConLasReglasDeWindows)
{
    writeText(ruta(),
              "; cabecera\r\n"
              "suelta=fuera de seccion\r\n"
              "[General]\r\n"
              "  Perfil = 3  \r\n"
              "Nombre=\"  entre comillas  \"\r\n"
              "Clave=primera\r\n"
              "CLAVE=segunda\r\n"
              "; Oculta=1\r\n"
              "Vacia=\r\n"
              "Lista=C:\\a.jpg;C:\\b.jpg;\r\n"
              "[C:\\Archivos de programa\\Velmora\\IMAGEN0001.jpg]\r\n"
              "Documento=12345678Z\r\n"
              "[general]\r\n"
              "Repetida=no cuenta\r\n");
    // Section and key names ignore case, and spaces around the key and value are trimmed. Quotes
    // are removed but the spaces inside them are kept. Of two keys that differ only in case, the
    // first one wins. A second section whose name repeats an earlier one in another case is not
    // searched. Keys above the first section cannot be reached with an empty section name. A
    // semicolon inside a value is kept.
    const CasoLectura casos[] = {
        {"GENERAL", "perfil", "3"},
        {"General", "Nombre", "  entre comillas  "},
        {"General", "clave", "primera"},
        {"General", "Oculta", kPorDefecto},
        {"General", "Vacia", ""},
        {"General", "Lista", "C:\\a.jpg;C:\\b.jpg;"},
        {"c:\\archivos de programa\\velmora\\imagen0001.JPG", "DOCUMENTO", "12345678Z"},
        {"General", "Repetida", kPorDefecto},
        {"", "suelta", kPorDefecto},
        {"NoExiste", "Perfil", kPorDefecto},
    };
    for (const CasoLectura& c : casos)
        EXPECT_EQ(LeeIni(ruta(), c.seccion, c.clave, kPorDefecto), QString::fromUtf8(c.esperado))
            << c.seccion << " / " << c.clave;
    // A section name with backslashes, spaces and dots is still compared without regard to case.
    EXPECT_TRUE(ExisteSeccionIni(ruta(), "c:\\ARCHIVOS DE PROGRAMA\\Velmora\\imagen0001.jpg"));
    EXPECT_FALSE(ExisteSeccionIni(ruta(), "Velmora"));
    // A file that does not exist returns the default and does not throw.
    EXPECT_EQ(LeeIni(ruta("no-existe.ini"), "General", "Perfil", kPorDefecto), kPorDefecto);
}

TEST_F(FicheroIniTest, LeeWindows1252YUtf8)
{
    // The same text is written once as single bytes and once as UTF-8 behind a BOM, and both files
    // must read back the same way.
    writeText(ruta("ansi.ini"),
              "[Se\xF1or]\nNombre=Pe\xF1"
              "a \x80\n");
    writeText(ruta("utf8.ini"), "\xEF\xBB\xBF[Señor]\nNombre=Peña €\n");
    for (const QString& nombre : QStringList{"ansi.ini", "utf8.ini"})
        EXPECT_EQ(LeeIni(ruta(nombre), "SEÑOR", "nombre"), "Peña €") << nombre.toStdString();
}

struct CasoEscritura {
    const char* nombre;
    QByteArray antes;
    const char* seccion;
    const char* clave;
    const char* valor;
    QByteArray despues;
};

TEST_F(FicheroIniTest, EscribirUnaClaveNoTocaElRestoDelFichero)
{
    const QByteArray base = "; ajustes\r\n[General]\r\nPerfil = 3\r\n; nota\r\n\r\n[Otra]\r\nA=1";
    // An existing line keeps everything up to and including '=' and only its value is replaced,
    // which is why "Perfil = 3" becomes "Perfil =7". A new key goes after the last non-blank line
    // of its section, before the blank line. A missing final newline is added first. New lines use
    // the line ending the file already uses, and a new file uses CRLF. Text that Windows-1252 can
    // encode keeps the file single-byte. Any other character re-encodes the whole file as UTF-8,
    // with no BOM.
    const CasoEscritura casos[] = {
        {"clave existente", base, "general", "PERFIL", "7",
         "; ajustes\r\n[General]\r\nPerfil =7\r\n; nota\r\n\r\n[Otra]\r\nA=1"},
        {"clave nueva al final de su seccion", base, "General", "Nueva", "x",
         "; ajustes\r\n[General]\r\nPerfil = 3\r\n; nota\r\nNueva=x\r\n\r\n[Otra]\r\nA=1"},
        {"ultima linea sin salto", base, "Otra", "B", "2",
         "; ajustes\r\n[General]\r\nPerfil = 3\r\n; nota\r\n\r\n[Otra]\r\nA=1\r\nB=2\r\n"},
        {"seccion nueva", "[A]\nx=1\n", "C:\\Datos\\img.jpg", "K", "v", "[A]\nx=1\n[C:\\Datos\\img.jpg]\nK=v\n"},
        {"fichero nuevo", "", "S", "K", "v", "[S]\r\nK=v\r\n"},
        {"windows-1252 se conserva",
         "[S]\nA=Pe\xF1"
         "a\n",
         "S", "B", "Ñu",
         "[S]\nA=Pe\xF1"
         "a\nB=\xD1u\n"},
        {"texto fuera de windows-1252 pasa el fichero a utf-8",
         "[S]\nA=Pe\xF1"
         "a\n",
         "S", "B", "Ω", "[S]\nA=Peña\nB=Ω\n"},
    };
    for (const CasoEscritura& c : casos) {
        // Each case writes to its own file named after the case, so the cases cannot affect one
        // another.
        const QString fichero = ruta(QString("%1.ini").arg(c.nombre));
        // An empty "antes" means the file is not created, which the "fichero nuevo" case relies
        // on.
        if (!c.antes.isEmpty())
            writeText(fichero, c.antes);
        EscribeIni(fichero, c.seccion, c.clave, c.valor);
        EXPECT_EQ(readAll(fichero), c.despues) << c.nombre;
        // Every value written must also read back unchanged through LeeIni.
        EXPECT_EQ(LeeIni(fichero, c.seccion, c.clave), QString::fromUtf8(c.valor)) << c.nombre;
    }
}

TEST_F(FicheroIniTest, RechazaLoQueNoCabeEnUnaLineaYNoTocaElFichero)
{
    const QByteArray antes = "[S]\nA=1\n";
    writeText(ruta(), antes);
    // The inputs, in order: a value with a newline, a section name with ']', a key with '=', a key
    // that would read as a comment, and a blank section name.
    const char* const malos[][3] = {
        {"S", "A", "dos\nlineas"}, {"S]", "A", "1"}, {"S", "A=B", "1"}, {"S", ";A", "1"}, {" ", "A", "1"},
    };
    for (const auto& m : malos) {
        EXPECT_THROW(EscribeIni(ruta(), m[0], m[1], m[2]), ErrorIni) << m[0] << " " << m[1];
        // After each rejection the file must still hold exactly its first bytes.
        EXPECT_EQ(readAll(ruta()), antes);
    }
}

TEST_F(FicheroIniTest, UnFicheroMayorQueUnIniNoSeLeeNiSeCambia)
{
    // The filler alone is kAmanoMaximoIni bytes, so the whole file is larger than the limit even
    // though its first section is ordinary.
    const QByteArray grande = "[S]\nA=1\n[relleno]\nB=" + QByteArray(kTamanoMaximoIni, 'x') + "\n";
    writeText(ruta(), grande);
    // Over the limit the file is treated as unreadable: the key gets the default and the section
    // is reported as missing.
    EXPECT_EQ(LeeIni(ruta(), "S", "A", kPorDefecto), kPorDefecto);
    EXPECT_FALSE(ExisteSeccionIni(ruta(), "S"));
    EXPECT_THROW(EscribeIni(ruta(), "S", "A", "2"), ErrorIni);
    // The failed write must leave the large file byte for byte as it was.
    EXPECT_EQ(readAll(ruta()), grande);
}

TEST_F(FicheroIniTest, ElCambioDeOtroEscritorSeVeEnLaLecturaSiguiente)
{
    writeText(ruta(), "[S]\nA=1\n");
    ASSERT_EQ(LeeIni(ruta(), "S", "A"), "1");
    writeText(ruta(), "[S]\nA=22\n"); // edited in place
    EXPECT_EQ(LeeIni(ruta(), "S", "A"), "22");
    EscribeIni(ruta(), "S", "A", "33"); // replaced by rename, same size
    EXPECT_EQ(LeeIni(ruta(), "S", "A"), "33");
    QFile::remove(ruta());
    EXPECT_EQ(LeeIni(ruta(), "S", "A", kPorDefecto), kPorDefecto);
}

// Settings may hold the installer's password: a written file is the user's alone, even when it was
// readable by others before, and a folder made for it is too.
TEST_F(FicheroIniTest, LaConfiguracionEscritaEsSoloDelUsuario)
{
    // The folder is opened to group and others and the file is made 0644 first, so the test shows
    // that the write takes those permissions away.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    writeText(ruta(), "[S]\nA=1\n");
    ASSERT_EQ(::chmod(QFile::encodeName(ruta()).constData(), 0644), 0);
    // This path is in a folder that does not exist yet, which checks that the folder EscribeIni
    // creates is private as well.
    const QString nueva = ruta("nueva/Velmora.ini");
    for (const QString& fichero : {ruta(), nueva})
        EscribeIni(fichero, "S", "A", "2");
    for (const QString& fichero : {ruta(), nueva, QFileInfo(nueva).path()}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(fichero).constData(), &st), 0);
        // Masking with 0077 keeps only the group and other permission bits, and all of them must
        // be clear.
        EXPECT_EQ(st.st_mode & 0077, 0u) << fichero.toStdString();
    }
    // Comparing with optional(true) accepts both false and an empty result, for when the helper
    // cannot check as another user.
    EXPECT_NE(testsupport::otherUserCanRead(ruta()), std::optional<bool>(true));
}

// Another program rewriting the file in place within one clock tick leaves size and time as they were.
TEST_F(FicheroIniTest, UnaReescrituraDelMismoTamanoEnElMismoInstanteSeVe)
{
    // Twenty rounds make it likely that some rewrites fall within the same clock tick as the read
    // before them.
    for (int vuelta = 0; vuelta < 20; ++vuelta) {
        writeText(ruta(), "[S]\nA=10\n");
        struct stat antes {};
        ASSERT_EQ(::stat(QFile::encodeName(ruta()).constData(), &antes), 0);
        ASSERT_EQ(LeeIni(ruta(), "S", "A"), "10");
        QFile fichero(ruta());
        ASSERT_TRUE(fichero.open(QIODevice::ReadWrite));
        // The new value is always 20 to 29, two digits like "10", so the file keeps exactly the
        // same size.
        fichero.write("[S]\nA=" + QByteArray::number(20 + vuelta % 10) + "\n");
        fichero.close();
        // Putting back the access and modification times from before the rewrite leaves size and
        // time as they were at the earlier read. The new value must still be seen.
        const timespec tiempos[2] = {antes.st_atim, antes.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ruta()).constData(), tiempos, 0), 0);
        EXPECT_EQ(LeeIni(ruta(), "S", "A"), QString::number(20 + vuelta % 10)) << vuelta;
    }
}

// Run only as a child of the next test: writes its share of keys into the file it is given.
TEST(EscritorIniHijo, DISABLED_EscribeSusClaves)
{
    // The file path and key prefix come from the environment that the parent test sets.
    const QString fichero = qEnvironmentVariable("VELMORA_INI_HIJO_FICHERO");
    const QString prefijo = qEnvironmentVariable("VELMORA_INI_HIJO_PREFIJO");
    ASSERT_FALSE(fichero.isEmpty());
    // Writes 25 keys, prefix0 to prefix24, each holding its own index, through 25 separate
    // EscribeIni calls.
    for (int i = 0; i < 25; ++i)
        EscribeIni(fichero, "Compartida", QString("%1%2").arg(prefijo).arg(i), QString::number(i));
}

TEST_F(FicheroIniTest, DosProcesosEscribiendoALaVezNoPierdenClaves)
{
    QList<QProcess*> hijos;
    for (const QString& prefijo : QStringList{"uno_", "dos_"}) {
        // Each child runs this same test binary, filtered to the disabled child test, which it is
        // allowed to run; both children run at the same time.
        auto* hijo = new QProcess;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert("VELMORA_INI_HIJO_FICHERO", ruta());
        entorno.insert("VELMORA_INI_HIJO_PREFIJO", prefijo);
        hijo->setProcessEnvironment(entorno);
        hijo->start(QCoreApplication::applicationFilePath(),
                    {"--gtest_also_run_disabled_tests", "--gtest_filter=EscritorIniHijo.*"});
        hijos.append(hijo);
    }
    for (QProcess* hijo : hijos) {
        // Each child gets up to 120000 ms. On a non-zero exit, its output is printed with the
        // failure.
        EXPECT_TRUE(hijo->waitForFinished(120000));
        EXPECT_EQ(hijo->exitCode(), 0) << hijo->readAllStandardOutput().toStdString();
        delete hijo;
    }
    // All 50 keys from both children must be present. The section is looked up in lower case,
    // relying on case-insensitive matching.
    for (const QString& prefijo : QStringList{"uno_", "dos_"})
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(LeeIni(ruta(), "compartida", prefijo + QString::number(i)), QString::number(i));
}

} // namespace
