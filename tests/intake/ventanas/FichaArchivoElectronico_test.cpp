// The filing window on a suite's folder of its own: what the form starts with, the notary list and the
// kinds, a document filed under a typed name, a name in use or leaving the folder refused with the
// window left open, the PDF shown from a temporary copy, and leaving only after the question.
#include "intake/ventanas/FichaArchivoElectronico.h"

#include "TestSupport.h"

#include "outside/config/ConfEscaner.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/config/FicheroIni.h"
#include "outside/messages/ServicioMensajesGuion.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Each test gets a suite folder, a temporary folder set as TMPDIR, an ini with two notaries, the
// configuration registered as the one in use, and a one-page scanned PDF.
class FichaArchivoElectronicoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath("norvel");
        QDir(dir_.path()).mkpath("tmp");
        antiguoTmp_ = qgetenv("TMPDIR");
        // TMPDIR points into the test's folder so that the viewed copy can be found and checked,
        // and it is restored in TearDown.
        qputenv("TMPDIR", QFile::encodeName(dir_.filePath("tmp")));
        configuracion_ = std::make_unique<TClaseConfEscaner>(dir_.filePath("Velmora.ini"));
        configuracion_->Escribe(Ajuste::Norvel, "1");
        configuracion_->Escribe(Ajuste::AliasNorvel, dir_.filePath("norvel"));
        Notarios({{"Notaría Primera", "N01"}, {"Notaría Segunda", "N02"}});
        // ConfiguracionEnUso makes this configuration the one ConfiguracionActual returns for as
        // long as the optional holds it.
        enUso_.emplace(*configuracion_);
        pdf_ = dir_.filePath("escaneado.pdf");
        // The painter is declared after the writer, so it is destroyed first. That ends painting
        // and completes the PDF when SetUp returns.
        QPdfWriter escritor(pdf_);
        QPainter pintor(&escritor);
        pintor.drawText(QPointF(200, 400), QStringLiteral("Escritura de compraventa"));
    }
    void TearDown() override
    {
        // The window is destroyed before the configuration is released, so the configuration stays
        // registered for the window's whole life. Destroying the window also deletes the viewed
        // copy.
        ficha_.reset();
        enUso_.reset();
        qputenv("TMPDIR", antiguoTmp_);
    }

    // Writes NUMERO and 1-based NOTARIO_n_NOMBRE and NOTARIO_n_CARPETA keys. A second call
    // rewrites NUMERO and the first entries, and older entries past the new count stay in the
    // file.
    void Notarios(const QList<std::pair<QString, QString>>& notarios)
    {
        const QString& ini = configuracion_->FicheroIni();
        EscribeIni(ini, "NOTARIOS", "NUMERO", QString::number(notarios.size()));
        for (int i = 0; i < notarios.size(); ++i) {
            EscribeIni(ini, "NOTARIOS", QStringLiteral("NOTARIO_%1_NOMBRE").arg(i + 1), notarios[i].first);
            EscribeIni(ini, "NOTARIOS", QStringLiteral("NOTARIO_%1_CARPETA").arg(i + 1), notarios[i].second);
        }
    }

    // Opens a fresh window on the scanned PDF with no parent, replacing any earlier one. Tests
    // call it after changing the settings, so the form starts from them.
    TFFichaArchivoElectronico& Abre()
    {
        ficha_ = std::make_unique<TFFichaArchivoElectronico>(nullptr, pdf_);
        ficha_->show();
        return *ficha_;
    }
    // Looks a child up by object name. A missing control is reported with its name and nullptr is
    // returned.
    template <typename W>
    W* Control(const char* nombre) const
    {
        W* w = ficha_->findChild<W*>(QString::fromLatin1(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    void Escribe(const char* caja, const QString& texto) { Control<QLineEdit>(caja)->setText(texto); }
    // A click on the radio's circle: a radio stretched by the layout takes no click beyond its text.
    void Elige(const char* tipo)
    {
        auto* radio = Control<QRadioButton>(tipo);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
        EXPECT_TRUE(radio->isChecked()) << tipo;
    }
    void Acepta() { QTest::mouseClick(Control<QPushButton>("advGBAceptar"), Qt::LeftButton); }
    QString Suite(const QString& relativa) const { return dir_.filePath("norvel/" + relativa); }
    // Titles of the messages the scripted message service recorded, in order. Tests compare the
    // whole list, so an extra message also fails.
    QStringList Titulos() const
    {
        QStringList titulos;
        for (const Mensaje& m : mensajes_.mensajes())
            titulos.append(m.titulo);
        return titulos;
    }

    QTemporaryDir dir_;
    QByteArray antiguoTmp_;
    std::unique_ptr<TClaseConfEscaner> configuracion_;
    std::optional<ConfiguracionEnUso> enUso_;
    ServicioMensajesGuion mensajes_;
    QString pdf_;
    std::unique_ptr<TFFichaArchivoElectronico> ficha_;
};

TEST_F(FichaArchivoElectronicoTest, EmpiezaConElFicheroElNumeroUnoYElAnoEnCurso)
{
    Abre();
    EXPECT_EQ(Control<QLineEdit>("advENombreFichero")->text(), "escaneado.pdf");
    EXPECT_EQ(Control<QLineEdit>("advENumero")->text(), "1");
    EXPECT_EQ(Control<QLineEdit>("advEAno")->text(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(Control<QComboBox>("advCBBis")->currentText(), "No");
    EXPECT_TRUE(Control<QRadioButton>("advORBProtocolo")->isChecked());
    auto* notarios = Control<QComboBox>("advCBNotarios");
    EXPECT_EQ(notarios->count(), 2);
    EXPECT_EQ(notarios->currentText(), "Notaría Primera");
    EXPECT_TRUE(notarios->isEnabled());
    // Letters never get into the number boxes.
    Control<QLineEdit>("advENumero")->clear();
    QTest::keyClicks(Control<QLineEdit>("advENumero"), "1a2345");
    EXPECT_EQ(Control<QLineEdit>("advENumero")->text(), "1234");
}

TEST_F(FichaArchivoElectronicoTest, UnExpedienteNoTieneNotarioNiBis)
{
    Abre();
    auto* notarios = Control<QComboBox>("advCBNotarios");
    auto* bis = Control<QComboBox>("advCBBis");
    // A case file disables both notary and bis, and choosing a policy kind enables them again.
    Elige("advORBExpedientePoliza");
    EXPECT_FALSE(notarios->isEnabled());
    EXPECT_FALSE(bis->isEnabled());
    Elige("advORBPolizaB");
    EXPECT_TRUE(notarios->isEnabled());
    EXPECT_TRUE(bis->isEnabled());
}

// With a single notary the list stays disabled, whichever kind is chosen.
TEST_F(FichaArchivoElectronicoTest, ConUnSoloNotarioLaListaQuedaDesactivadaSiempre)
{
    Notarios({{"Notaría Única", "N07"}});
    Abre();
    auto* notarios = Control<QComboBox>("advCBNotarios");
    EXPECT_FALSE(notarios->isEnabled());
    EXPECT_EQ(notarios->currentText(), "Notaría Única");
    for (const char* tipo : {"advORBExpedienteProtocolo", "advORBPolizaA"}) {
        Elige(tipo);
        EXPECT_FALSE(notarios->isEnabled()) << tipo;
    }
}

TEST_F(FichaArchivoElectronicoTest, ElDocumentoSeArchivaEnSuCarpetaConElNombreEscrito)
{
    auto& ficha = Abre();
    // Index 1 selects the second notary, N02, and bis index 1 becomes "1Bis" in the folder. The
    // expected code matches the one in the data tests.
    Control<QComboBox>("advCBNotarios")->setCurrentIndex(1);
    Escribe("advENumero", "37");
    Escribe("advEAno", "2021");
    Control<QComboBox>("advCBBis")->setCurrentIndex(1);
    Escribe("advENombreFichero", "escritura");
    Acepta();
    EXPECT_EQ(ficha.result(), QDialog::Accepted) << Titulos().join(", ").toStdString();
    const QString filed = Suite("Archivos/Protocolo/2021/N02/00037-1Bis/escritura.pdf");
    EXPECT_EQ(testsupport::readAll(filed), testsupport::readAll(pdf_));
    // RutaArchivo is the folder the document went to, not the file. The scan is copied, not moved.
    EXPECT_EQ(ficha.RutaArchivo(), QFileInfo(filed).path());
    EXPECT_DOUBLE_EQ(ficha.CodNumero(), 202100037.3);
    EXPECT_EQ(ficha.Tipo(), TipoArchivoElectronico::Protocolo);
    EXPECT_TRUE(QFileInfo::exists(pdf_)) << "the scan stays where it was";
}

TEST_F(FichaArchivoElectronicoTest, UnNombreEnUsoSeRechazaYLaVentanaSigueAbierta)
{
    // The policy has no bis, because the form keeps "No", so the folder ends in "00005" plus
    // "Electronicos". The occupied name keeps its uppercase suffix, as NombreEnCarpeta leaves it.
    QDir().mkpath(Suite("Archivos/Poliza/2022/N01/00005/Electronicos"));
    const QString ocupado = Suite("Archivos/Poliza/2022/N01/00005/Electronicos/poliza.PDF");
    testsupport::writeText(ocupado, "%PDF-anterior");
    auto& ficha = Abre();
    Elige("advORBPolizaA");
    Escribe("advENumero", "5");
    Escribe("advEAno", "2022");
    Escribe("advENombreFichero", "poliza.PDF");
    Acepta();
    EXPECT_EQ(Titulos(), QStringList{"El nombre está siendo utilizado"});
    EXPECT_TRUE(ficha.isVisible());
    EXPECT_EQ(testsupport::readAll(ocupado), "%PDF-anterior");
    // Another name files it.
    Escribe("advENombreFichero", "poliza-2");
    Acepta();
    EXPECT_EQ(ficha.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo::exists(Suite("Archivos/Poliza/2022/N01/00005/Electronicos/poliza-2.pdf")));
}

TEST_F(FichaArchivoElectronicoTest, UnNombreQueSaleDeLaCarpetaSeRechazaSinCrearNada)
{
    auto& ficha = Abre();
    for (const char* nombre : {"../../robado", "/tmp/robado", "C:\\robado", "sub/robado"}) {
        // Messages are cleared on each pass, so Titulos lists only this attempt's message.
        mensajes_.olvidaMensajes();
        Escribe("advENombreFichero", nombre);
        Acepta();
        EXPECT_EQ(Titulos(), QStringList{"Nombre de fichero no válido"}) << nombre;
        EXPECT_TRUE(ficha.isVisible());
    }
    // No Archivos folder exists, so the name is checked before any destination folder is created.
    EXPECT_FALSE(QFileInfo::exists(Suite("Archivos")));
}

TEST_F(FichaArchivoElectronicoTest, SinLaCarpetaDeLaSuiteSeAvisaYNoSeArchiva)
{
    // The suite alias points at a missing folder. The window warns, stays open and does not create
    // that folder.
    configuracion_->Escribe(Ajuste::AliasNorvel, dir_.filePath("no-existe"));
    auto& ficha = Abre();
    Acepta();
    EXPECT_EQ(Titulos(), QStringList{"Inténtelo de nuevo"});
    EXPECT_TRUE(ficha.isVisible());
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("no-existe")));
}

TEST_F(FichaArchivoElectronicoTest, ElPDFSeVeDesdeUnaCopiaQueSeBorraAlCerrar)
{
    // With this setting on, the viewer loads as soon as the window opens. It loads from a copy
    // named with "ARE" in TMPDIR, and the message panel is hidden.
    configuracion_->Escribe(Ajuste::VisualizacionPDFSiempre, "1");
    auto& ficha = Abre();
    const QString copia = ficha.CopiaVisualizada();
    EXPECT_TRUE(QFileInfo(copia).fileName().startsWith("ARE"));
    EXPECT_EQ(QFileInfo(copia).dir(), QDir(dir_.filePath("tmp")));
    EXPECT_EQ(Control<QPdfView>("XPDFVisor")->document()->pageCount(), 1);
    EXPECT_FALSE(Control<QWidget>("advPPDFMensaje")->isVisible());
    ficha_.reset();
    EXPECT_FALSE(QFileInfo::exists(copia));
}

TEST_F(FichaArchivoElectronicoTest, SinVerloSiempreUnDobleClicEnElIconoLoMuestra)
{
    // Without the setting, the message panel shows and no copy exists until the icon is
    // double-clicked.
    auto& ficha = Abre();
    EXPECT_TRUE(Control<QWidget>("advPPDFMensaje")->isVisible());
    EXPECT_EQ(ficha.CopiaVisualizada(), QString());
    QTest::mouseDClick(Control<QLabel>("IPDF"), Qt::LeftButton);
    EXPECT_FALSE(Control<QWidget>("advPPDFMensaje")->isVisible());
    EXPECT_EQ(Control<QPdfView>("XPDFVisor")->document()->pageCount(), 1);
}

TEST_F(FichaArchivoElectronicoTest, EscapePreguntaAntesDeSalir)
{
    auto& ficha = Abre();
    // The scripted answer "no" keeps the window open after Escape. The answer "yes" closes it as
    // rejected.
    mensajes_.responde(false);
    QTest::keyClick(Control<QLineEdit>("advENumero"), Qt::Key_Escape);
    EXPECT_TRUE(ficha.isVisible());
    EXPECT_EQ(Titulos(), QStringList{"Salir de la ventan"});
    mensajes_.responde(true);
    QTest::keyClick(Control<QLineEdit>("advENumero"), Qt::Key_Escape);
    EXPECT_FALSE(ficha.isVisible());
    EXPECT_EQ(ficha.result(), QDialog::Rejected);
}

TEST_F(FichaArchivoElectronicoTest, IntroPasaAlControlSiguiente)
{
    Abre();
    // The window must be active for focus and key presses to reach its controls.
    QApplication::setActiveWindow(ficha_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(ficha_.get()));
    Control<QLineEdit>("advENumero")->setFocus();
    QTest::keyClick(Control<QLineEdit>("advENumero"), Qt::Key_Return);
    // Return moves focus to the year box and does not accept the dialog, which stays visible.
    EXPECT_TRUE(Control<QLineEdit>("advEAno")->hasFocus());
    EXPECT_TRUE(ficha_->isVisible());
}

} // namespace
