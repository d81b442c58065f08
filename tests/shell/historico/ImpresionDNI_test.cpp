/*
 * Exercises the identity-document print reports by rendering them to PDF and reading the result
 * back. The tests cover the title line built from holder name and document number, the left margin
 * taken from the settings, and one or two pages depending on whether a back image exists. They
 * also cover the receipt passed to the report viewer, the print preview dialog, and the copies
 * list in its three layout modes. The fixture's pdf() saves a report under informes/, and the
 * tests inspect it with textoPDF and paginasPDF, or with bordeIzquierdoMm, which runs the external
 * pdftotext tool. anadeFila appends rows one at a time to the list report's client dataset.
 */
#include "identity/informes/ImpresionDNI.h"

#include "EstacionHistorico.h"
#include "identity/informes/ImpresionDNIs.h"

#include "TestSupport.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QTimer>

namespace {

class ImpresionDNITest : public EstacionHistorico {
protected:
    QString pdf(TInformeImprimible& informe, const QString& nombre)
    {
        // Every report goes to informes/ under the given name, so a name reused inside a loop
        // overwrites the previous file; each iteration reads its file before the next one writes.
        const QString fichero = ruta("informes/" + nombre + ".pdf");
        GuardaInformePDF(informe, fichero);
        return fichero;
    }
    // Left edge of the first word of the PDF, in millimetres from the paper's edge.
    static double bordeIzquierdoMm(const QString& fichero)
    {
        QProcess pdftotext;
        // With -bbox and "-" as the output, pdftotext writes every word with its bounding box to
        // standard output, and only the first <word> element is matched below.
        pdftotext.start("pdftotext", {"-bbox", fichero, "-"});
        // A hung or missing tool fails this expectation after 30 seconds, but the function goes on
        // and parses whatever output there is.
        EXPECT_TRUE(pdftotext.waitForFinished(30000));
        const auto encontrado = QRegularExpression(R"re(<word xMin="([0-9.]+)")re")
                                    .match(QString::fromUtf8(pdftotext.readAllStandardOutput()));
        EXPECT_TRUE(encontrado.hasMatch());
        return encontrado.captured(1).toDouble() * 25.4 / 72;
    }
    // A row of the copies report.
    static void anadeFila(TQRImpresionDNIs& informe, int tipo, const QString& fichero, const QString& dni)
    {
        // Append opens one record and Post stores it, so each call adds exactly one row; only
        // type, file and number vary, while name and address are the same in every row.
        informe.CDSCliente.Append();
        informe.CDSCliente.FieldByName("TIPO_DOC")->SetAsInteger(tipo);
        informe.CDSCliente.FieldByName("FICHERO")->SetAsString(fichero);
        informe.CDSCliente.FieldByName("DNI")->SetAsString(dni);
        informe.CDSCliente.FieldByName("NOMBRE")->SetAsString("ANA");
        informe.CDSCliente.FieldByName("APELLIDOS")->SetAsString("GARCÍA LÓPEZ");
        informe.CDSCliente.FieldByName("TIPO_VIA")->SetAsString("CL");
        informe.CDSCliente.FieldByName("DOMICILIO")->SetAsString("MAYOR");
        informe.CDSCliente.Post();
    }
};

TEST_F(ImpresionDNITest, LaLineaDeTituloJuntaNombreYDocumento)
{
    // Each case drops one part: with no holder name only the bare "Documento: ..." form remains,
    // without dash or parentheses, and with no number the name stands alone.
    const struct {
        QString titulo, documento, linea;
    } casos[] = {
        {"GARCÍA LÓPEZ, ANA", "12345678Z", "GARCÍA LÓPEZ, ANA - (Documento: 12345678Z)"},
        {"", "12345678Z", "Documento: 12345678Z"},
        {"GARCÍA LÓPEZ, ANA", "", "GARCÍA LÓPEZ, ANA"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(TQRImpresionDNI(nullptr, false, caso.titulo, caso.documento, {}, {}).TextoNombreCompleto(),
                  caso.linea);

    // Rendered with both images, the joined line must appear in the PDF text and front and back
    // together must fit on a single page.
    TQRImpresionDNI informe(nullptr, false, "GARCÍA LÓPEZ, ANA", "12345678Z", imagen("anverso", Qt::cyan),
                            imagen("reverso", Qt::yellow));
    const QString fichero = pdf(informe, "dni");
    EXPECT_TRUE(textoPDF(fichero).contains("GARCÍA LÓPEZ, ANA - (Documento: 12345678Z)"));
    EXPECT_EQ(paginasPDF(fichero), 1);
}

TEST_F(ImpresionDNITest, LosMargenesVienenDeLaConfiguracion)
{
    // Each report is built after its margin is written, and its text must start about a millimetre
    // inside it: margin 10 expects 10 to 12 mm, margin 35 expects 35 to 37 mm.
    for (int margen : {10, 35}) {
        configuracion().Escribe(Ajuste::MargenDNIIzquierdo, QString::number(margen));
        TQRImpresionDNI informe(nullptr, false, "TITULAR", "1", {}, {});
        EXPECT_NEAR(bordeIzquierdoMm(pdf(informe, "margen")), margen + 1, 1.0) << margen;
    }
}

TEST_F(ImpresionDNITest, UnPasaporteSinReversoOcupaUnaPaginaYConReversoDos)
{
    const QString anverso = imagen("pasaporte", Qt::green);
    // A back path naming no file counts as no back, so the passport takes one page; a real back
    // image adds a second page.
    TQRImpresionDNI soloAnverso(nullptr, true, "", "AB123", anverso, ruta("no-existe.jpg"));
    EXPECT_EQ(paginasPDF(pdf(soloAnverso, "pasaporte1")), 1);
    TQRImpresionDNI conReverso(nullptr, true, "", "AB123", anverso, imagen("reverso", Qt::yellow));
    EXPECT_EQ(paginasPDF(pdf(conReverso, "pasaporte2")), 2);
}

TEST_F(ImpresionDNITest, ElReciboSeVisualizaConElNumeroDelDocumento)
{
    QString titulo;
    // The viewer hook captures the report object that ImprimeRecibo built, so its title line can
    // be checked directly as well as in the saved PDF.
    visor_.alVisualizar = [&titulo](TInformeImprimible& informe) {
        titulo = dynamic_cast<TQRImpresionDNI&>(informe).TextoNombreCompleto();
    };
    // The receipt is given only the document number, with no holder name, so its line takes the
    // bare "Documento: ..." form.
    ImprimeRecibo(nullptr, false, imagen("anverso", Qt::cyan), imagen("reverso", Qt::yellow), "12345678Z");
    EXPECT_EQ(titulo, "Documento: 12345678Z");
    ASSERT_EQ(visor_.ficheros().size(), 1);
    EXPECT_TRUE(textoPDF(visor_.ficheros()[0]).contains("Documento: 12345678Z"));
}

TEST_F(ImpresionDNITest, LaVistaPreviaLlevaElNombreDelInformeYCerrarlaNoCambiaLaImpresora)
{
    configuracion().Escribe(Ajuste::IndiceImpresora, "3");
    // InstalaServicioVisorInformes returns the service it replaces, and that service is put back
    // after Visualiza; with nullptr installed, the report reaches a real QPrintPreviewDialog.
    ServicioVisorInformes* guion = InstalaServicioVisorInformes(nullptr);
    QString vista;
    // The zero-delay timer fires inside the preview's event loop. It records the dialog's object
    // name and rejects the dialog, which makes Visualiza return false with the stored printer
    // index untouched.
    QTimer::singleShot(0, [&vista] {
        for (QWidget* ventana : QApplication::topLevelWidgets())
            if (auto* dialogo = qobject_cast<QPrintPreviewDialog*>(ventana)) {
                vista = dialogo->objectName();
                dialogo->reject();
            }
    });
    TQRImpresionDNI informe(nullptr, false, "TITULAR", "1", imagen("anverso", Qt::cyan), {});
    EXPECT_FALSE(Visualiza(nullptr, informe));
    InstalaServicioVisorInformes(guion);
    EXPECT_EQ(vista, "TQRImpresionDNI");
    EXPECT_EQ(configuracion().GetIndiceImpresora(), 3);
}

TEST_F(ImpresionDNITest, LosModosDeLaListaColocanLasBandas)
{
    // One container built for 12345678Z serves the first two rows; the third row has no file, so
    // its images are reported missing.
    const QString principal = contenedor(0, "12345678Z");
    // Expected page counts for these three rows: Continua puts everything on one page, Separados
    // gives one page per row, and Detalle gives two pages that also carry the address and contact
    // block.
    const struct {
        ModoImpresionDNIs modo;
        int paginas;
        bool conDatos;
    } casos[] = {
        {ModoImpresionDNIs::Continua, 1, false},
        {ModoImpresionDNIs::Separados, 3, false},
        {ModoImpresionDNIs::Detalle, 2, true},
    };
    for (const auto& caso : casos) {
        TQRImpresionDNIs informe(nullptr, true, caso.modo);
        anadeFila(informe, kTipoDocDNI, principal, "12345678Z");
        anadeFila(informe, kTipoDocPasaporte, principal, "AB123");
        anadeFila(informe, kTipoDocDNI, "", "00000001R");
        const QString fichero = pdf(informe, "lista" + QString::number(int(caso.modo)));
        const QString texto = textoPDF(fichero);
        EXPECT_EQ(paginasPDF(fichero), caso.paginas) << int(caso.modo);
        // In every mode the missing-image notice appears exactly twice for the row without a file,
        // and never for the row whose container exists.
        EXPECT_EQ(texto.count("NO SE ENCUENTRA LA IMAGEN DE 00000001R"), 2);
        EXPECT_FALSE(texto.contains("NO SE ENCUENTRA LA IMAGEN DE 12345678Z"));
        // The pattern accepts one or more spaces between "Dirección:" and "CL MAYOR".
        EXPECT_EQ(texto.contains(QRegularExpression("Dirección: +CL MAYOR")), caso.conDatos) << texto.toStdString();
        EXPECT_EQ(texto.contains("Datos de contacto:"), caso.conDatos);
    }
}

TEST_F(ImpresionDNITest, UnContenedorDanadoSeDiceComoAusenteYNoSeToca)
{
    // A container with unparsable content must read as a missing image, shown twice, and its bytes
    // must still be exactly "roto" afterwards.
    testsupport::writeText(xml("Prev/D12345678Z.XML"), "roto");
    TQRImpresionDNIs informe(nullptr, true, ModoImpresionDNIs::Continua);
    anadeFila(informe, kTipoDocDNI, xml("Prev/D12345678Z.XML"), "12345678Z");
    EXPECT_EQ(textoPDF(pdf(informe, "danado")).count("NO SE ENCUENTRA LA IMAGEN DE 12345678Z"), 2);
    EXPECT_EQ(testsupport::readAll(xml("Prev/D12345678Z.XML")), "roto");
}

} // namespace
