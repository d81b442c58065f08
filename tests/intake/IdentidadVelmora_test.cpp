// Identity documents through the running station, with real processes: the faces of an invented
// card, or a passport page, rendered and scanned, are handed to a running velmora with message
// 0x850; the client ends in the suite's table with its container, the history holds the document and
// the suite's program (played by record-args) gets "/SCND" with the number. A passport is always
// shown in the client record window: that station runs on an X display of the test's own (Xvfb),
// where xdotool plays the operator who accepts it. A scanned PDF under the electronic-archive
// profile is filed the same way, through the filing window, into the suite's document tree.
#include "EstacionEnMarcha.h"
#include "TestSupport.h"

#include "dbase/Table.h"
#include "outside/text/Rvarias.h"
#include "tools/documentos-prueba/DocumentosPrueba.h"

#include <QDate>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

namespace {

using namespace documentosprueba;
using namespace estacionprueba;

class IdentidadVelmora : public EstacionEnMarcha {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CargaFuenteZona()) << "the OCR-B font (fonts-ocr-b) is missing";
        ASSERT_NO_FATAL_FAILURE(EstacionEnMarcha::SetUp());
        Ajusta("PROCESO", "MostrarSiempreFichaDNI", QStringLiteral("0"));
        Ajusta("PROCESO", "AvisarDNICaducado", QStringLiteral("0"));
    }

    // A face as the scanner gives it, written into the scan folder.
    QString Escanea(const QString& nombre, const QImage& cara)
    {
        QRandomGenerator azar(7);
        const QString ruta = Ruta("escaner/" + nombre);
        testsupport::writeText(ruta, EscaneaEnCama(cara, Escaneo{}, azar));
        return ruta;
    }

    std::optional<dbase::Record> Cliente(const QString& neto) const
    {
        const auto tabla = dbase::Table::open(Ruta("norvel/CLIENTES.DBF").toStdString());
        return tabla.seek("DNI_NETO", {dbase::Value(neto.toStdString())});
    }

    void CompruebaCliente(const Documento& d, const QString& numero)
    {
        // The suite hears of the batch once it is over.
        EXPECT_EQ(LlamadasSuite(1), (QList<QStringList>{{"/SCND", numero + ";"}}));
        const auto cliente = Cliente(d.neto);
        ASSERT_TRUE(cliente.has_value()) << "messages: " << Mensajes().toStdString();
        EXPECT_EQ(cliente->text("APELLIDOS"), d.apellidosZona().replace(u'<', u' ').simplified().toStdString());
        const qint64 codigo = cliente->integer("CODCLIENTE").value_or(0);
        EXPECT_TRUE(QFileInfo::exists(Ruta("xml/D%1.XML").arg(codigo)));
        EXPECT_TRUE(Historico().contains(d.neto.toUtf8()));
    }
};

TEST_F(IdentidadVelmora, LasDosCarasDeUnaTarjetaNuevaSonUnClienteGuardado)
{
    QRandomGenerator azar(20261213);
    const Documento d = InventaDocumento(Clase::DNINuevo, azar);
    Arranca(NumeroPerfil::DNINuevo);
    Entrega({Escanea("anverso.jpg", DibujaAnverso(d, 300)), Escanea("reverso.jpg", DibujaCaraConZona(d, 300))});
    CompruebaCliente(d, FormateaDNI(d.neto));
    EXPECT_EQ(velmora_.state(), QProcess::Running);
}

TEST_F(IdentidadVelmora, UnaPaginaDePasaporteAceptadaEnLaFichaEsUnClienteGuardado)
{
    PantallaVirtual pantalla;
    const QString display = pantalla.Arranca();
    ASSERT_FALSE(display.isEmpty()) << "Xvfb (package xvfb) did not start";
    QRandomGenerator azar(20261214);
    const Documento d = InventaDocumento(Clase::Pasaporte, azar);
    ASSERT_NO_FATAL_FAILURE(Arranca(NumeroPerfil::Pasaportes, display));
    Entrega({Escanea("pasaporte.jpg", DibujaCaraConZona(d, 300))});
    ASSERT_TRUE(PulsaEnVentana(QStringLiteral("Documentos de identificaci"), {"alt+a"}))
        << "the client record window never showed, or xdotool (package xdotool) is missing";
    CompruebaCliente(d, d.numero);
    EXPECT_EQ(velmora_.state(), QProcess::Running);
}

TEST_F(IdentidadVelmora, UnPDFArchivadoEnSuVentanaQuedaEnLaCarpetaDelProtocolo)
{
    PantallaVirtual pantalla;
    const QString display = pantalla.Arranca();
    ASSERT_FALSE(display.isEmpty()) << "Xvfb (package xvfb) did not start";
    const QString pdf = Ruta("escaner/IMAGEN0001.pdf");
    {
        QPdfWriter escritor(pdf);
        QPainter pintor(&escritor);
        pintor.drawText(QPointF(300, 300), QStringLiteral("Escritura número 37"));
    }
    ASSERT_NO_FATAL_FAILURE(Arranca(NumeroPerfil::ArchivosElectronicos, display));
    Entrega({pdf});
    // The suite's lone notary leaves the focus on the number.
    ASSERT_TRUE(PulsaEnVentana(QStringLiteral("Archivo electr"), {"ctrl+a", "3", "7", "alt+a"}))
        << "the filing window never showed, or xdotool (package xdotool) is missing";
    const QString ano = QString::number(QDate::currentDate().year());
    const QString archivado = Ruta("norvel/Archivos/Protocolo/" + ano + "/N01/00037/IMAGEN0001.pdf");
    EXPECT_TRUE(EsperaHasta([&] { return Historico().contains(("Protocolo: 37 / " + ano).toUtf8()); }))
        << "messages: " << Mensajes().toStdString();
    EXPECT_EQ(testsupport::readAll(archivado), testsupport::readAll(pdf));
    EXPECT_EQ(velmora_.state(), QProcess::Running);
}

} // namespace
