// The command-line tool: a registry-note XML into the 60 fields and the three texts; its exit
// statuses.
#include "ConFincas.h"

#include "TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

class VelmoraFinca : public ConFincas {
protected:
    // Runs the built tool with VELMORA_CONFIG set to the fixture's settings file, so the tool uses
    // the demo database alias. It keeps stdout and stderr for the checks and returns the exit
    // code. A run still going after 60 s only records a failure.
    int ejecuta(const QStringList& argumentos)
    {
        QProcess programa;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("VELMORA_CONFIG"), ficheroAjustes());
        programa.setProcessEnvironment(entorno);
        programa.start(testsupport::builtProgram(QStringLiteral("velmora-finca")), argumentos);
        EXPECT_TRUE(programa.waitForFinished(60000));
        salida_ = QString::fromUtf8(programa.readAllStandardOutput());
        errores_ = QString::fromUtf8(programa.readAllStandardError());
        return programa.exitCode();
    }
    // Writes the given content into the test's temporary folder and returns its path, which is
    // passed on the command line.
    QString xml(const QString& nombre, const QByteArray& contenido)
    {
        const QString fichero = carpeta_.filePath(nombre);
        testsupport::writeText(fichero, contenido);
        return fichero;
    }

    QTemporaryDir carpeta_;
    QString salida_;
    QString errores_;
};

TEST_F(VelmoraFinca, ImportPrintsTheFieldsAndTheTexts)
{
    const QString nota = xml(QStringLiteral("nota.xml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<NotaSimple>
  <ListaPaginas><Pagina><ContenidoPagina>PÁGINA UNO</ContenidoPagina></Pagina></ListaPaginas>
  <ListaSecciones><Seccion><ContenidoSeccion>A</ContenidoSeccion></Seccion>
    <Seccion><ContenidoSeccion>URBANA: PISO</ContenidoSeccion></Seccion></ListaSecciones>
  <DatosRegistrales><ReferenciaCatastral>9872023VH5797S0001WX</ReferenciaCatastral>
    <PlazaRegistro>MOTRIL</PlazaRegistro><NumeroRegistro>1</NumeroRegistro><Folio>12</Folio></DatosRegistrales>
  <Finca><TipoFinca>U</TipoFinca><DescripcionFinca>LOCAL COMERCIAL</DescripcionFinca><Anejos>TRASTERO</Anejos>
    <SuperficieUtil>85,50</SuperficieUtil></Finca>
</NotaSimple>)");
    ASSERT_EQ(ejecuta({QStringLiteral("importa"), nota}), 0) << errores_.toStdString();
    const QStringList lineas = salida_.split(u'\n');
    // Sixty field lines (0 to 59) are followed by three texts, each with a header line. That makes
    // at least 66 lines.
    ASSERT_GE(lineas.size(), 66);
    EXPECT_EQ(lineas[0], QStringLiteral("CODFINCA=0"));
    // The note's TipoFinca U comes out as type 11.
    EXPECT_EQ(lineas[1], QStringLiteral("TIPOFINCA=11"));
    EXPECT_EQ(lineas[5], QStringLiteral("REFERENCIA=9872023VH5797S0001WX"));
    // PlazaRegistro and NumeroRegistro are resolved through the registry table, as in the
    // RegistroFinca tests.
    EXPECT_EQ(lineas[40], QStringLiteral("NOMBREREGISTRO=MOTRIL 1"));
    EXPECT_EQ(lineas[59], QStringLiteral("MOTIVOAUSENCIA="));
    // The page text is printed after a leading carriage return. The description is the second
    // section, not the first "A", and the annexes come from Anejos.
    EXPECT_EQ(lineas.mid(60, 6),
              QStringList({QStringLiteral("--- recognised"), QStringLiteral("\rPÁGINA UNO"),
                           QStringLiteral("--- description"), QStringLiteral("URBANA: PISO"),
                           QStringLiteral("--- annexes"), QStringLiteral("TRASTERO")}));
}

TEST_F(VelmoraFinca, ExitStatuses)
{
    // Code 2 marks a command line without a command, without a file, or with an unknown command
    // such as "exporta".
    EXPECT_EQ(ejecuta({}), 2);
    EXPECT_EQ(ejecuta({QStringLiteral("importa")}), 2);
    EXPECT_EQ(ejecuta({QStringLiteral("exporta"), QStringLiteral("x.xml")}), 2);
    // Code 1 is returned for a missing input, whose name then appears on stderr, and for a note
    // with no content, which prints nothing.
    EXPECT_EQ(ejecuta({QStringLiteral("importa"), carpeta_.filePath(QStringLiteral("no-existe.xml"))}), 1);
    EXPECT_TRUE(errores_.contains(QStringLiteral("no-existe.xml")));
    EXPECT_EQ(ejecuta({QStringLiteral("importa"), xml(QStringLiteral("vacia.xml"), "<NotaSimple/>")}), 1);
    EXPECT_EQ(salida_, QString());
    EXPECT_EQ(ejecuta({QStringLiteral("analiza"), carpeta_.filePath(QStringLiteral("no-existe.pdf"))}), 1);
}

} // namespace
