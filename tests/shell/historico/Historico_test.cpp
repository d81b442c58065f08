#include "shell/historico/Historico.h"

#include "EstacionHistorico.h"
#include "identity/informes/ImpresionDNIs.h"
#include "outside/text/Rnumcad.h"
#include "shell/historico/ModeloHistorico.h"
#include "shell/historico/PanelHistorico.h"

#include "TestSupport.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

class HistoricoTest : public EstacionHistorico {
protected:
    void SetUp() override
    {
        EstacionHistorico::SetUp();
        FijaAhora(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 30)));
        QObject::connect(&historico_, &THistorico::HabilitaHistorico, [this](bool activo) { habilitado_ = activo; });
        historico_.CargaHistorico();
    }
    void TearDown() override
    {
        FijaAhora({});
        EstacionHistorico::TearDown();
    }

    // The rows the copies report was given, as "kind|container|number".
    QStringList filasImpresas()
    {
        QStringList filas;
        visor_.alVisualizar = [&filas](TInformeImprimible& informe) {
            auto& copias = dynamic_cast<TQRImpresionDNIs&>(informe);
            for (copias.CDSCliente.First(); !copias.CDSCliente.Eof(); copias.CDSCliente.Next())
                filas.append(QStringList{copias.CDSCliente.FieldByName("TIPO_DOC")->AsString(),
                                         copias.CDSCliente.FieldByName("FICHERO")->AsString(),
                                         copias.CDSCliente.FieldByName("DNI")->AsString()}
                                 .join('|'));
        };
        return filas;
    }

    QString fichero() const { return ruta("Historico.xml"); }

    THistorico historico_{nullptr, ruta("Historico.xml")};
    std::optional<bool> habilitado_;
};

TEST_F(HistoricoTest, GuardaElNumeroNetoDeDNIsYPasaportesYElRestoTalCual)
{
    const struct {
        QString tipo, documento, guardado;
    } casos[] = {
        {"Pasaporte", "X-1234567-L", "X1234567L"},
        {"DNI", "12.345.678-z", "12345678Z"},
        {"pasaporte", "ab 123", "AB123"},
        {"Finca: 27", "REGISTRO 3 - 1.234 / 2", "REGISTRO 3 - 1.234 / 2"},
        {"Archivo Electrónico", "Protocolo: 12 / 2024", "Protocolo: 12 / 2024"},
    };
    for (const auto& caso : casos)
        historico_.AnadeAHistorico(caso.tipo, caso.documento);
    EXPECT_EQ(habilitado_, true);

    // What is written loads back into a fresh history, moment included.
    THistorico otro(nullptr, fichero());
    otro.CargaHistorico();
    const QList<EntradaHistorico> entradas = otro.Entradas();
    ASSERT_EQ(entradas.size(), std::size(casos));
    for (int i = 0; i < entradas.size(); ++i) {
        EXPECT_EQ(entradas[i].TipoDocumento, casos[i].tipo);
        EXPECT_EQ(entradas[i].Documento, casos[i].guardado);
        EXPECT_EQ(entradas[i].FechaHora, QDateTime(QDate(2024, 3, 5), QTime(9, 7, 30)));
    }
    EXPECT_EQ(otro.Actual(), 4) << "the last entry is the current one";
    EXPECT_EQ(TModeloHistorico(otro).Texto(0, 2), "05/03/24 - 09:07");
    EXPECT_TRUE(guion_.mensajes().isEmpty());
}

TEST_F(HistoricoTest, QuitarElUltimoDeshabilitaLasAccionesYGuardaElFichero)
{
    historico_.AnadeAHistorico("DNI", "12345678Z");
    historico_.AnadeAHistorico("Pasaporte", "AB123");
    historico_.Quitar({0});
    EXPECT_EQ(habilitado_, true);
    historico_.Quitar({0});
    EXPECT_EQ(habilitado_, false);

    THistorico otro(nullptr, fichero());
    otro.CargaHistorico();
    EXPECT_TRUE(otro.Entradas().isEmpty());

    historico_.AnadeAHistorico("DNI", "12345678Z");
    historico_.QuitarTodos();
    EXPECT_EQ(habilitado_, false);
    otro.CargaHistorico();
    EXPECT_TRUE(otro.Entradas().isEmpty());
}

TEST_F(HistoricoTest, UnFicheroIlegibleSeApartaSeAvisaYNoSeSobrescribe)
{
    testsupport::writeText(fichero(), "esto no es un histórico");
    historico_.CargaHistorico();

    ASSERT_EQ(guion_.mensajes().size(), 1);
    EXPECT_TRUE(guion_.mensajes()[0].texto.startsWith("No se puede leer el histórico"))
        << guion_.mensajes()[0].texto.toStdString();
    EXPECT_TRUE(historico_.Entradas().isEmpty());
    const QString aparte = fichero() + ".danado-20240305-090730";
    EXPECT_EQ(testsupport::readAll(aparte), QByteArray("esto no es un histórico"));

    historico_.AnadeAHistorico("DNI", "12345678Z");
    EXPECT_EQ(testsupport::readAll(aparte), QByteArray("esto no es un histórico"));
    THistorico otro(nullptr, fichero());
    otro.CargaHistorico();
    EXPECT_EQ(otro.Entradas().size(), 1);
}

TEST_F(HistoricoTest, ImprimeSoloLasFilasDeDocumentosDeIdentidad)
{
    const QString principal = contenedor(0, "12345678Z");
    ASSERT_EQ(principal, xml("Prev/D12345678Z.XML"));
    historico_.AnadeAHistorico("Archivo Electrónico", "Protocolo: 12 / 2024");
    historico_.AnadeAHistorico("DNI", "12345678Z");
    historico_.AnadeAHistorico("Finca: 27", "REGISTRO 3");

    QStringList filas = filasImpresas();
    historico_.Imprimir({1, 0});
    EXPECT_EQ(filas, QStringList{"1|" + principal + "|12345678Z"});
    ASSERT_EQ(visor_.ficheros().size(), 1);
    EXPECT_EQ(paginasPDF(visor_.ficheros()[0]), 1);
    EXPECT_FALSE(textoPDF(visor_.ficheros()[0]).contains("NO SE ENCUENTRA"));

    historico_.Imprimir({0, 2});
    EXPECT_EQ(visor_.ficheros().size(), 1) << "nothing to print, no report";
    ASSERT_EQ(guion_.mensajes().size(), 1);
    const Mensaje& aviso = guion_.mensajes()[0];
    EXPECT_EQ(aviso.tipo, TipoMensaje::Emergente);
    EXPECT_EQ(aviso.titulo, "Imprimir histórico");
    EXPECT_EQ(aviso.texto,
              "No ha seleccionado elementos del histórico con imágenes de documentos de "
              "identificación asociados");
    EXPECT_EQ(aviso.segundoTexto, "Imágenes no encontradas");
}

TEST_F(HistoricoTest, SinSeleccionImprimeTodoYSinContenedorDePrevVaAlDelCodigoDeCliente)
{
    anadeCliente(57, "12345678Z");
    const QString porSCN = xml("Prev/SCNX1234567L.XML");
    testsupport::writeText(porSCN, "");
    historico_.AnadeAHistorico("DNI", "12345678Z");
    historico_.AnadeAHistorico("Pasaporte", "X-1234567-L");
    historico_.AnadeAHistorico("DNI", "00000001R");

    QStringList filas = filasImpresas();
    historico_.Imprimir({});
    EXPECT_EQ(filas,
              (QStringList{"1|" + xml("D57.XML") + "|12345678Z", "4|" + porSCN + "|X1234567L",
                           "1|" + xml("D.XML") + "|00000001R"}));

    // No container exists at all: each copy says so, twice, instead of the images.
    const QString texto = textoPDF(visor_.ficheros().value(0));
    EXPECT_EQ(texto.count("NO SE ENCUENTRA LA IMAGEN DE 12345678Z"), 2) << texto.toStdString();
    EXPECT_EQ(texto.count("NO SE ENCUENTRA LA IMAGEN DE X1234567L"), 2);
}

TEST_F(HistoricoTest, LaRejillaSeleccionaConClicYCtrlClicYBuscaEnElPie)
{
    TPanelHistorico panel(historico_);
    panel.resize(360, 300);
    panel.show();
    for (const char* dni : {"11111111H", "22222222J", "33333333P", "44444444A"})
        historico_.AnadeAHistorico("DNI", dni);
    QTableView* rejilla = panel.findChild<QTableView*>("DBadvGHIstorico");
    ASSERT_TRUE(rejilla);
    EXPECT_EQ(rejilla->currentIndex().row(), 3);
    EXPECT_TRUE(panel.FilasSeleccionadas().isEmpty()) << "moving to the last entry selects nothing";
    EXPECT_EQ(rejilla->columnWidth(0), 125);
    EXPECT_EQ(rejilla->columnWidth(2), 90);

    const auto clic = [&](int fila, Qt::KeyboardModifiers teclas) {
        const QRect celda = rejilla->visualRect(rejilla->model()->index(fila, 1));
        QTest::mouseClick(rejilla->viewport(), Qt::LeftButton, teclas, celda.center());
    };
    clic(2, Qt::NoModifier);
    clic(0, Qt::ControlModifier);
    EXPECT_EQ(panel.FilasSeleccionadas(), (QList<int>{2, 0}));
    clic(1, Qt::NoModifier);
    EXPECT_EQ(panel.FilasSeleccionadas(), QList<int>{1});
    clic(3, Qt::ControlModifier);
    panel.Quitar();
    ASSERT_EQ(historico_.Entradas().size(), 2);
    EXPECT_EQ(historico_.Entradas()[1].Documento, "33333333P");

    auto* buscar = panel.findChild<QLineEdit*>("advEBuscarHistorico");
    ASSERT_TRUE(buscar);
    QTest::keyClicks(buscar, "3333");
    EXPECT_EQ(rejilla->currentIndex().row(), 1);
    EXPECT_EQ(panel.FilasSeleccionadas(), QList<int>{1});
}

} // namespace
