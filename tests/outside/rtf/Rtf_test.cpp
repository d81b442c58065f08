// The rich-text codec: exact round trips, the formatting it keeps, lenient reading of what it does
// not use, bounded input, and files a second, independent reader understands.
#include "outside/rtf/Rtf.h"
#include "outside/rtf/TextoRicoQt.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

QString textoDe(const QByteArray& rtf)
{
    // If parsing fails, a test failure is recorded and an empty string is returned, so the
    // caller's comparison fails as well.
    const auto documento = LeeRtf(rtf);
    EXPECT_TRUE(documento.has_value()) << rtf.toStdString();
    return documento ? TextoDeDocumento(*documento) : QString();
}

TEST(Rtf, TextRoundTripsExactly)
{
    // The cases cover an empty text, leading and trailing newlines, braces and backslashes that
    // need escaping, characters outside code page 1252 including a surrogate pair, and bare
    // carriage returns, which must come back as they were.
    const char* const textos[] = {
        "",
        "UNA LÍNEA",
        "DOS\nLÍNEAS",
        "TERMINA EN SALTO\n",
        "\n\nVACÍAS AL PRINCIPIO",
        "Llaves {} y barra \\ y\ttabulador",
        "Comillas “así” — guion, € y ñ",
        "Fuera de 1252: Ł ő Ω 漢字 😀",
        "\rRETORNO DE CARRO\r\nY OTRO",
        " espacios  al borde ",
    };
    for (const char* texto : textos) {
        const QString original = QString::fromUtf8(texto);
        const QByteArray rtf = EscribeRtf(DocumentoDeTexto(original));
        EXPECT_EQ(textoDe(rtf), original) << rtf.toStdString();
        for (const char c : rtf) // 7-bit: the code page travels in escapes
            ASSERT_LT(static_cast<unsigned char>(c), 0x80) << rtf.toStdString();
    }
}

TEST(Rtf, FormattingRoundTrips)
{
    // Three paragraphs, the last one empty. medioPuntos is the \fs value, so 28 written comes back
    // as 28.
    const DocumentoRico documento{
        {{{.texto = "FINCA "}, {.texto = "URBANA", .negrita = true}, {.texto = ": vivienda", .cursiva = true}}},
        {{{.texto = "anejos", .subrayado = true, .medioPuntos = 24},
          {.texto = " y todo", .negrita = true, .cursiva = true, .subrayado = true, .medioPuntos = 18}}},
        {},
    };
    // The whole structure must compare equal after writing and reading, run by run.
    EXPECT_EQ(LeeRtf(EscribeRtf(documento)), documento);
}

TEST(Rtf, ReadsWhatOtherEditorsWrite)
{
    struct Caso {
        const char* rtf;
        const char* texto;
    };
    const Caso casos[] = {
        // a font table, colours, a generator and unknown words are no text
        {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
         "{\\*\\generator Escritor 1.0;}\\viewkind4\\uc1\\pard\\sa200\\lang3082\\f0\\fs20 Hola\\par\r\n}",
         "Hola"},
        {"{\\rtf1 Ma\\'f1ana \\'80 \\u8364? \\u-10179?\\u-8704? fin}", "Mañana € € 😀 fin"},
        {"{\\rtf1\\uc2 A\\u241\\'f1\\'f1B}", "AñB"},
        {"{\\rtf1 uno\\line dos\\tab tres\\~cuatro\\emdash\\par}", "uno\ndos\ttres\u00a0cuatro\u2014"},
        {"{\\rtf1 {\\b negrita}\\b0  normal {\\*\\desconocido oculto}\\inventada12 visible}", "negrita normal visible"},
        {"{\\rtf1 a\\par\\par b}", "a\n\nb"},
        {"{\\rtf1 sin cierre", "sin cierre"},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(textoDe(caso.rtf), QString::fromUtf8(caso.texto)) << caso.rtf;

    const auto formateado = LeeRtf("{\\rtf1 {\\b\\fs28 A}\\i B\\plain C\\ul D\\ulnone E}");
    ASSERT_TRUE(formateado);
    const QList<TramoRico> tramos = formateado->first().tramos;
    ASSERT_EQ(tramos.size(), 5);
    EXPECT_TRUE(tramos[0].negrita);
    EXPECT_EQ(tramos[0].medioPuntos, 28);
    EXPECT_TRUE(tramos[1].cursiva && !tramos[1].negrita);
    EXPECT_EQ(tramos[2], TramoRico{.texto = "C"});
    EXPECT_TRUE(tramos[3].subrayado);
    EXPECT_FALSE(tramos[4].subrayado);
}

TEST(Rtf, RefusesWhatIsNotRtfOrTooMuch)
{
    QString motivo;
    // motivo receives the reason for each refusal.
    EXPECT_FALSE(LeeRtf("texto plano", &motivo));
    EXPECT_FALSE(motivo.isEmpty());
    // Nesting this deep is refused, although an unclosed group on its own is accepted, as the "sin
    // cierre" case shows.
    EXPECT_FALSE(LeeRtf("{\\rtf1 " + QByteArray(300, '{') + "x}", &motivo));
    // The body alone is kMaximoBytesRtf bytes, so with the header the input is over the limit, and
    // the reason names the limit.
    EXPECT_FALSE(LeeRtf("{\\rtf1 " + QByteArray(kMaximoBytesRtf, 'a') + "}", &motivo));
    EXPECT_TRUE(motivo.contains(QString::number(kMaximoBytesRtf)));
}

TEST(Rtf, EditorDocumentsKeepTextAndFormatting)
{
    const DocumentoRico rico{
        {{{.texto = "Título", .negrita = true, .medioPuntos = 28}, {.texto = " y texto"}}},
        {{{.texto = "segunda", .cursiva = true, .subrayado = true}}},
    };
    QTextDocument editor;
    // LlenaDocumento fills the editor from the runs; DocumentoRicoDe reads them back, and the
    // result must equal the source.
    LlenaDocumento(editor, rico);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("Título y texto\nsegunda"));
    EXPECT_EQ(DocumentoRicoDe(editor), rico);
}

// What we write, an independent reader (unrtf from Debian) reads to the same text.
TEST(Rtf, SecondReaderAgrees)
{
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    ASSERT_FALSE(unrtf.isEmpty()) << "unrtf is needed (scripts/install-deps installs it)";
    QTemporaryDir carpeta;
    const QString fichero = carpeta.filePath(QStringLiteral("FD1.rtf"));
    const QString texto = QStringLiteral("FINCA URBANA: VIVIENDA en calle Ñandú, nº 5 {bloque} \\ 100 €\n"
                                         "Linda: [NORTE] con calle “Mayor”\n"
                                         "Ω fuera de la página de códigos");
    DocumentoRico documento = DocumentoDeTexto(texto);
    // The bold on the first run must show up in unrtf's HTML as a <b> tag.
    documento[0].tramos[0].negrita = true;
    testsupport::writeText(fichero, EscribeRtf(documento));

    // Its HTML form keeps every character and the bold; Qt reads that HTML back to text.
    QProcess lector;
    lector.start(unrtf, {QStringLiteral("--html"), QStringLiteral("--nopict"), fichero});
    ASSERT_TRUE(lector.waitForFinished(30000));
    ASSERT_EQ(lector.exitCode(), 0) << lector.readAllStandardError().toStdString();
    const QString html = QString::fromUtf8(lector.readAllStandardOutput());
    QTextDocument leido;
    leido.setHtml(html);
    // Surrounding whitespace from the HTML layout is trimmed; every character in between must
    // match.
    EXPECT_EQ(leido.toPlainText().trimmed(), texto) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<b>FINCA URBANA"))) << html.toStdString();
}

} // namespace
