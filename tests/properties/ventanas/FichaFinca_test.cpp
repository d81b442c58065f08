// The finca window on the demo database: what the operator sees of a record, what the type and
// reference rules change, and a store that leaves a row and its description files.
#include "properties/ventanas/FichaFinca.h"

#include "properties/AlmacenFincas.h"

#include "outside/dataset/ClientDataSet.h"
#include "outside/messages/ServicioMensajesGuion.h"
#include "outside/rtf/Rtf.h"
#include "outside/rtf/TextoRico.h"
#include "outside/tables/Ruttb.h"

#include "../ConFincas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// Each test starts from a fresh ConFincas base. The fincas table is open, and CDSFinca holds one
// new record that has already been posted, so any window the test builds always has a current
// record to load.
class FichaFincaTest : public ConFincas {
protected:
    // The order matters: the base setup runs first, then the table is opened, then the new record
    // is created and posted. CDSFinca is therefore out of edit mode when a test begins.
    void SetUp() override
    {
        ConFincas::SetUp();
        modulo().TBFincas.Open();
        registroNuevo();
        modulo().CDSFinca.Post();
    }
    // Undoes SetUp in reverse: the table is closed before the base teardown runs.
    void TearDown() override
    {
        modulo().TBFincas.Close();
        ConFincas::TearDown();
    }
    // Each call is one edit–set–post round, so CDSFinca is never left in edit mode between calls.
    // Tests call it before abre so the values are already stored when the window is created.
    void pon(const char* nombre, const QString& valor)
    {
        modulo().CDSFinca.Edit();
        campo(nombre).SetAsString(valor);
        modulo().CDSFinca.Post();
    }
    // The window shown, with the record loaded into it.
    std::unique_ptr<TFFichaFinca> abre(const QString& descripcion = {}, const QString& anejos = {})
    {
        // ShowsRecordRegistryAndCaption expects this fixed text in RETextoReconocido. The
        // description and annex texts are passed straight through, and both default to empty.
        auto ficha = std::make_unique<TFFichaFinca>(nullptr, QStringLiteral("TEXTO LEÍDO"), descripcion, anejos);
        ficha->show();
        // The window is made active and the test waits for it, because later steps depend on focus
        // changes and key clicks reaching it. A failed wait is reported, but the window is still
        // returned.
        QApplication::setActiveWindow(ficha.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(ficha.get()));
        return ficha;
    }
    // A control that is missing, or has the wrong type, fails the test with its object name, and
    // the pointer returned is then null.
    template <typename T>
    static T* w(const TFFichaFinca& ficha, const char* nombre)
    {
        T* control = ficha.findChild<T*>(QLatin1String(nombre));
        EXPECT_NE(control, nullptr) << nombre;
        return control;
    }
    // The parent folder is created first, so the helper also works for a finca whose folder does
    // not exist yet. Because ASSERT_TRUE sits inside a void helper, a failed open ends only this
    // helper, not the calling test.
    static void escribeDescripcion(const QString& fichero, const QString& texto)
    {
        QDir().mkpath(QFileInfo(fichero).path());
        QFile f(fichero);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(EscribeRtf(DocumentoDeTexto(texto)));
    }

    // Answers queued with responde are used, in order, by the questions the window asks. Tests
    // check that none are left over with respuestasPendientes, that no wait is still open with
    // esperasAbiertas, and read what was shown through mensajes.
    ServicioMensajesGuion guion;
};

// The window is built but never shown, and it gets empty texts, so this checks only the form's
// structure. Every control named in EnlacesFichaFinca must exist, type index 12 is the garage
// entry, the floor list has 10 items, and the fourth of four pages is the recognised text.
TEST_F(FichaFincaTest, EveryBoundControlAndFixedListIsInTheForm)
{
    TFFichaFinca ficha(nullptr, {}, {}, {});
    for (const EnlaceFinca& enlace : EnlacesFichaFinca())
        EXPECT_NE(ficha.findChild<QWidget*>(QLatin1String(enlace.control)), nullptr) << enlace.control;
    EXPECT_EQ(w<QComboBox>(ficha, "advCBTipoFinca")->itemText(12), QStringLiteral("12.   GARAJE."));
    EXPECT_EQ(w<QComboBox>(ficha, "advCBPlanta")->count(), 10);
    const auto* paginas = w<QTabWidget>(ficha, "advOPFichaFinca");
    ASSERT_EQ(paginas->count(), 4);
    EXPECT_EQ(paginas->tabText(3), QStringLiteral("Texto reconocido - F4"));
}

// Registry, reference and description are posted before the window opens. The registry combo holds
// several entries and selects the stored name, with 2 as that item's data. The long description is
// shown from its first character, and no wait is left open once the window is up.
TEST_F(FichaFincaTest, ShowsRecordRegistryAndCaption)
{
    pon("NOMBREREGISTRO", QStringLiteral("MADRID 2"));
    pon("REFERENCIA", QStringLiteral("9872023VH5797S0001WX"));
    const QString descripcion = QStringLiteral("VIVIENDA EN PLANTA CUARTA, PUERTA B, DEL EDIFICIO EN CALLE MAYOR");
    pon("DESCRIPCION", descripcion);
    auto ficha = abre();
    EXPECT_EQ(ficha->windowTitle(), QStringLiteral("Datos de la finca"));
    const auto* registro = w<QComboBox>(*ficha, "advCBRegistro");
    EXPECT_GT(registro->count(), 3);
    EXPECT_EQ(registro->currentText(), QStringLiteral("MADRID 2"));
    EXPECT_EQ(registro->currentData().toInt(), 2);
    EXPECT_EQ(w<QLineEdit>(*ficha, "advERefCatastral")->text(), QStringLiteral("9872023VH5797S0001WX"));
    const auto* caja = w<QLineEdit>(*ficha, "advEDescripcion");
    EXPECT_EQ(caja->text(), descripcion);
    EXPECT_EQ(caja->cursorPosition(), 0) << "a long value reads from its start";
    EXPECT_EQ(w<QTextEdit>(*ficha, "RETextoReconocido")->toPlainText(), QStringLiteral("TEXTO LEÍDO"));
    EXPECT_EQ(guion.esperasAbiertas(), 0);
}

// After each setCurrentIndex the test calls ActualizaEstado explicitly, and only then checks the
// controls. Type 12 allows VPO and the address, and labels the boundary "Frente:". Type 3 turns
// VPO off and clears it, disables the address, enables the subparcel, sets orientation index 1 and
// labels "Este:". Type 8 disables the parking and storage-room boxes.
TEST_F(FichaFincaTest, TypeDrivesEnablementAndBoundaryLabels)
{
    auto ficha = abre();
    auto* tipo = w<QComboBox>(*ficha, "advCBTipoFinca");
    auto* vpo = w<QCheckBox>(*ficha, "advOCBVPO");

    tipo->setCurrentIndex(12); // GARAJE
    ficha->ActualizaEstado();
    EXPECT_TRUE(vpo->isEnabled());
    // The VPO box is ticked by hand while it is enabled. This is what makes the regime field
    // editable, and the next check expects exactly that.
    vpo->setChecked(true);
    EXPECT_TRUE(w<QLineEdit>(*ficha, "advERegimenVPO")->isEnabled());
    EXPECT_TRUE(w<QLineEdit>(*ficha, "advEDomicilio")->isEnabled());
    EXPECT_FALSE(w<QLineEdit>(*ficha, "advEPoligono")->isEnabled());
    EXPECT_EQ(w<QLabel>(*ficha, "LFrente")->text(), QStringLiteral("Frente:"));

    tipo->setCurrentIndex(3); // VIVIENDA RÚSTICA
    ficha->ActualizaEstado();
    EXPECT_FALSE(vpo->isEnabled());
    // Disabling the VPO box also clears it, so the tick made under type 12 does not survive the
    // change to type 3.
    EXPECT_FALSE(vpo->isChecked());
    EXPECT_FALSE(w<QLineEdit>(*ficha, "advERegimenVPO")->isEnabled());
    EXPECT_FALSE(w<QLineEdit>(*ficha, "advEDomicilio")->isEnabled());
    EXPECT_TRUE(w<QLineEdit>(*ficha, "advESubparcela")->isEnabled());
    EXPECT_EQ(w<QComboBox>(*ficha, "advCBTipoOrientacion")->currentIndex(), 1);
    EXPECT_EQ(w<QLabel>(*ficha, "LDerecha")->text(), QStringLiteral("Este:"));

    tipo->setCurrentIndex(8); // SIN ANEJOS
    ficha->ActualizaEstado();
    EXPECT_FALSE(w<QCheckBox>(*ficha, "advOCBAparcamiento")->isEnabled());
    EXPECT_FALSE(w<QCheckBox>(*ficha, "advOCBTrastero")->isEnabled());
}

// Leaving an empty reference sets cumplimiento to index 5 and enables the absence reason. Leaving
// a 5-character reference asks one question. Answered No, the text stays as typed, cumplimiento
// becomes index 1, the reason field is disabled and focus returns to the reference.
TEST_F(FichaFincaTest, LeavingTheReference)
{
    auto ficha = abre();
    auto* referencia = w<QLineEdit>(*ficha, "advERefCatastral");
    auto* cumplimiento = w<QComboBox>(*ficha, "advCBCumplimiento");
    auto* siguiente = w<QLineEdit>(*ficha, "advEIdufir");

    // Focus is put on the reference first, so that moving it to advEIdufir counts as leaving the
    // reference. TabFocusReason imitates the operator tabbing out of the field.
    referencia->setFocus(Qt::TabFocusReason);
    siguiente->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(cumplimiento->currentIndex(), 5);
    EXPECT_TRUE(w<QLineEdit>(*ficha, "advEMotivoAusencia")->isEnabled());

    // A reference of the wrong length kept as typed: the focus goes back to it.
    guion.responde(false);
    referencia->setFocus(Qt::TabFocusReason);
    referencia->setText(QStringLiteral("12345"));
    siguiente->setFocus(Qt::TabFocusReason);
    // The single queued answer has been used, so leaving the short reference asked a question.
    EXPECT_EQ(guion.respuestasPendientes(), 0);
    EXPECT_EQ(referencia->text(), QStringLiteral("12345"));
    EXPECT_EQ(cumplimiento->currentIndex(), 1);
    EXPECT_FALSE(w<QLineEdit>(*ficha, "advEMotivoAusencia")->isEnabled());
    EXPECT_TRUE(referencia->hasFocus());
}

// Code 41 already has a stored annex file whose text differs from the one passed in. Opening the
// window asks one question; answered No, the stored text is shown. The caption gains the code. The
// file is removed at the end, so no later test with code 41 finds it.
TEST_F(FichaFincaTest, AnnexDescriptionKeptOnNo)
{
    pon("CODFINCA", QStringLiteral("41"));
    escribeDescripcion(FicheroAnejosFinca(41), QStringLiteral("TRASTERO ALMACENADO"));
    guion.responde(false);
    auto ficha = abre({}, QStringLiteral("TRASTERO LEÍDO"));
    EXPECT_EQ(guion.respuestasPendientes(), 0);
    EXPECT_EQ(w<QTextEdit>(*ficha, "REDescripcionAnejos")->toPlainText(), QStringLiteral("TRASTERO ALMACENADO"));
    EXPECT_EQ(ficha->windowTitle(), QStringLiteral("Datos de la finca Nº: 41"));
    QFile::remove(FicheroAnejosFinca(41));
}

// The description path for code 42 holds bytes that are not RTF. The window is shown without
// waiting for activation, because it hides itself. The test expects a Rejected result, a last
// message that names the file, and the file's bytes left exactly as written. The file is then
// removed.
TEST_F(FichaFincaTest, UnreadableStoredDescriptionClosesWithoutTouchingIt)
{
    pon("CODFINCA", QStringLiteral("42"));
    const QString fichero = FicheroDescripcionFinca(42);
    QDir().mkpath(QFileInfo(fichero).path());
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no es rtf");
    f.close();
    // It closes before it is ever active.
    auto ficha = std::make_unique<TFFichaFinca>(nullptr, QString(), QString(), QString());
    ficha->show();
    // qWaitFor polls until the window is hidden, or fails once its default timeout passes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ficha->isVisible(); }));
    EXPECT_EQ(ficha->result(), QDialog::Rejected);
    ASSERT_FALSE(guion.mensajes().isEmpty());
    EXPECT_TRUE(guion.mensajes().last().texto.contains(fichero)) << guion.mensajes().last().texto.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("no es rtf"));
    f.close();
    QFile::remove(fichero);
}

// The window opens with a description, and the test sets type 8, the usable area with a decimal
// comma, an address padded with spaces and an annex text. Three stores follow. Only the last value
// of the number field reaches the checks on the row, and both description files are then read back
// as RTF.
TEST_F(FichaFincaTest, StoresRowAndDescriptions)
{
    auto ficha = abre(QStringLiteral("URBANA: PISO EN MOTRIL"));
    w<QComboBox>(*ficha, "advCBTipoFinca")->setCurrentIndex(8);
    ficha->ActualizaEstado();
    w<QLineEdit>(*ficha, "advEUtil")->setText(QStringLiteral("85,5"));
    w<QLineEdit>(*ficha, "advEDomicilio")->setText(QStringLiteral(" MAYOR "));
    w<QTextEdit>(*ficha, "REDescripcionAnejos")->setPlainText(QStringLiteral("TRASTERO 4"));

    struct Caso {
        const char* escrito;
        const char* queda;
    };
    // Guarda runs three times on the same window, and each pass checks how it rewrites the number
    // field. "s/n" is kept, "12B" becomes "0", and "14" is kept. The last store, with 14, is the
    // one the table checks see.
    for (const Caso& c : {Caso{"s/n", "s/n"}, Caso{"12B", "0"}, Caso{"14", "14"}}) {
        auto* numero = w<QLineEdit>(*ficha, "advENumero");
        numero->setText(QLatin1String(c.escrito));
        ficha->Guarda();
        EXPECT_EQ(numero->text(), QLatin1String(c.queda));
    }
    // The code is read from the record after storing. A value of 1 or more shows that storing gave
    // the finca a code.
    const int codigo = campo("CODFINCA").AsInteger();
    ASSERT_GE(codigo, 1);
    QString mensaje;
    // The test reads TBFincas straight after this search, so the search is expected to leave the
    // table on the stored row.
    ASSERT_TRUE(BuscaFincaEnNorvel(mensaje, codigo));
    TTabla& tabla = modulo().TBFincas;
    // VIA holds the address box text " MAYOR " without its spaces, and SUPUTIL holds "85,5" read
    // as 85.5.
    EXPECT_EQ(tabla.FieldByName(QStringLiteral("VIA"))->AsString().trimmed(), QStringLiteral("MAYOR"));
    EXPECT_EQ(tabla.FieldByName(QStringLiteral("NUMERO"))->AsInteger(), 14);
    EXPECT_DOUBLE_EQ(tabla.FieldByName(QStringLiteral("SUPUTIL"))->AsFloat(), 85.5);
    EXPECT_EQ(tabla.FieldByName(QStringLiteral("TIPOFINCA"))->AsInteger(), 8);
    // The description file must hold the text given to abre, and the annex file the annex editor's
    // text. Both are compared after trimming.
    for (const auto& [fichero, texto] : {std::pair{FicheroDescripcionFinca(codigo), "URBANA: PISO EN MOTRIL"},
                                         std::pair{FicheroAnejosFinca(codigo), "TRASTERO 4"}}) {
        QFile f(fichero);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << fichero.toStdString();
        const auto documento = LeeRtf(f.readAll());
        ASSERT_TRUE(documento);
        EXPECT_EQ(TextoDeDocumento(*documento).trimmed(), QLatin1String(texto));
    }
}

// MuestraFinca runs the window modally and does not return until the window closes, so the button
// press is queued beforehand. Pressing Accept must return the stored code, which is 1 or more and
// equals CODFINCA. Pressing Cancel, with a Yes queued for the question it asks, must return 0.
TEST_F(FichaFincaTest, ShowFincaAnswersTheStoredCode)
{
    // Pressed once the modal window is up: the first time "Aceptar", the second "Cancelar", confirmed.
    const auto pulsaAlAbrir = [](const char* boton) {
        // A zero-delay timer only fires once an event loop spins, which here happens inside the
        // modal window's own loop. The callback then waits until the active modal widget is a
        // TFFichaFinca.
        QTimer::singleShot(0, [boton] {
            TFFichaFinca* ficha = nullptr;
            EXPECT_TRUE(QTest::qWaitFor([&] {
                ficha = qobject_cast<TFFichaFinca*>(QApplication::activeModalWidget());
                return ficha != nullptr;
            }));
            // If no window appears, qWaitFor has already failed the test, and nothing is clicked.
            if (ficha)
                ficha->findChild<QPushButton*>(QLatin1String(boton))->click();
        });
    };
    pulsaAlAbrir("advGBAceptar");
    const int codigo = MuestraFinca(nullptr, {}, {}, {});
    EXPECT_GE(codigo, 1);
    EXPECT_EQ(campo("CODFINCA").AsInteger(), codigo);
    // The Yes is queued before the second call, for the confirmation that Cancel asks. The final
    // check shows that the confirmation was asked.
    guion.responde(true);
    pulsaAlAbrir("advGBCancelar");
    EXPECT_EQ(MuestraFinca(nullptr, {}, {}, {}), 0);
    EXPECT_EQ(guion.respuestasPendientes(), 0);
}

// The keys go to the window itself, not to a control. F3, F2 and F1 select pages 2, 1 and 0.
TEST_F(FichaFincaTest, FunctionKeysChangePage)
{
    auto ficha = abre();
    auto* paginas = w<QTabWidget>(*ficha, "advOPFichaFinca");
    QTest::keyClick(ficha.get(), Qt::Key_F3);
    EXPECT_EQ(paginas->currentIndex(), 2);
    QTest::keyClick(ficha.get(), Qt::Key_F2);
    EXPECT_EQ(paginas->currentIndex(), 1);
    QTest::keyClick(ficha.get(), Qt::Key_F1);
    EXPECT_EQ(paginas->currentIndex(), 0);
}

} // namespace
