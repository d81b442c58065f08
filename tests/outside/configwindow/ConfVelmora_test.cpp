/*
 * Checks the profile window and its companion program. The first test builds TFConfVelmora over a
 * TClaseConfEscaner read from a temporary ini file. It shows that CambiaPerfil rewrites the
 * advLPerfil label and the window title, and that a profile change made while AbreConfiguracion's
 * settings form is open reaches that form's Perfil spin box. The ProgramaConfVelmora fixture
 * starts the built program with a private runtime folder and reaches it with HandleConfVelmora and
 * MandaMensajeCadena. It then starts a second copy, which must exit with code 0 while the first
 * keeps running.
 */
#include "outside/configwindow/VentanaConfVelmora.h"

#include "outside/configwindow/EditorAjuste.h"
#include "outside/configwindow/FichaConfiguracion.h"
#include "shell/CanalMensajes.h"

#include "TestSupport.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::writeText;

namespace {

TEST(VentanaConfVelmora, ShowsTheProfileItIsToldAndRefreshesAnOpenSettingsWindow)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Velmora.ini");
    writeText(ini, "[GENERAL]\nPerfil=2\n");
    TClaseConfEscaner configuracion(ini);
    TFConfVelmora ventana(configuracion);
    // Perfil=2 in the file is shown as DNIs straight after construction, so the window reads the
    // stored profile when it is built.
    EXPECT_EQ(ventana.findChild<QLabel*>("advLPerfil")->text(), "Perfil activado: DNIs");

    ventana.CambiaPerfil(NumeroPerfil::DocumentosUnidos);
    EXPECT_EQ(ventana.findChild<QLabel*>("advLPerfil")->text(), "Perfil activado: Documentos Unidos");
    EXPECT_TRUE(ventana.windowTitle().endsWith("Perfil activado: Documentos Unidos"));

    // While the settings window is open, Velmora stores the property profile and tells the companion.
    int perfilMostrado = 0;
    // AbreConfiguracion blocks in the form's modal loop, so the checks run from a zero-delay timer
    // queued before the call. The lambda ends that loop by clicking Cancelar.
    QTimer::singleShot(0, [&] {
        configuracion.SetPerfil(NumeroPerfil::Fincas);
        ventana.CambiaPerfil(NumeroPerfil::Fincas);
        perfilMostrado = ventana.Ficha()->findChild<QSpinBox*>(NombreEditor(DefinicionDe(Ajuste::Perfil)))->value();
        ventana.Ficha()->findChild<QPushButton*>("advGBCancelar")->click();
    });
    EXPECT_FALSE(ventana.AbreConfiguracion());
    EXPECT_EQ(PerfilDeNumero(perfilMostrado), NumeroPerfil::Fincas);
    // After the modal call returns, the form is gone and Ficha() reports null.
    EXPECT_EQ(ventana.Ficha(), nullptr);
}

// The companion program itself: one per user, reached through its channel.
class ProgramaConfVelmora : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A runtime folder of the test's own, so that no companion of a real session answers.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(canales.path()));
        writeText(ini, "[GENERAL]\nPerfil=3\n");
    }
    void TearDown() override
    {
        for (QProcess* p : {&primero, &segundo}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                // Asks the program to stop first and kills it only if it has not finished within 5
                // seconds. The second wait collects the killed process.
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(5000);
            }
        }
        qunsetenv("XDG_RUNTIME_DIR");
    }
    void arranca(QProcess& programa)
    {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert("QT_QPA_PLATFORM", "offscreen");
        entorno.insert("VELMORA_CONFIG", ini);
        programa.setProcessEnvironment(entorno);
        programa.start(CONFVELMORA_PROGRAM, {});
        ASSERT_TRUE(programa.waitForStarted(10000));
    }

    QTemporaryDir canales;
    QTemporaryDir dir;
    QString ini = dir.filePath("Velmora.ini");
    QProcess primero;
    QProcess segundo;
};

TEST_F(ProgramaConfVelmora, TakesTheProfileMessageAndRunsOncePerUser)
{
    EXPECT_FALSE(HandleConfVelmora());
    arranca(primero);
    // Polls up to 200 times at 100 ms each, about 20 seconds, for the started program to become
    // reachable through its channel.
    for (int espera = 0; espera < 200 && !HandleConfVelmora(); ++espera)
        QTest::qWait(100);
    ASSERT_TRUE(HandleConfVelmora());

    EXPECT_TRUE(MandaMensajeCadena(PROGRAMA_CONF_VELMORA, MENSAJE_CAMBIA_PERFIL, {}, 7));

    arranca(segundo);
    ASSERT_TRUE(segundo.waitForFinished(20000));
    EXPECT_EQ(segundo.exitCode(), 0);
    EXPECT_TRUE(segundo.readAllStandardError().contains("ya se está ejecutando"));
    EXPECT_EQ(primero.state(), QProcess::Running);
    EXPECT_TRUE(MandaMensajeCadena(PROGRAMA_CONF_VELMORA, MENSAJE_CAMBIA_PERFIL, {}, 1));
}

} // namespace
