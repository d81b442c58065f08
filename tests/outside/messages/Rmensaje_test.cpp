/*
 * Tests the message layer through its installable service. A ServicioMensajesGuion installs itself
 * when constructed and puts the previous service back when destroyed. While installed it records
 * every call as a Mensaje, counts open notices and answers questions from a queue. GuionConHilo
 * records which thread a box is asked on. The ServicioQt fixture installs the real Qt service for
 * one test, and timers close or press the real notices and boxes it shows.
 */
#include "outside/messages/Rmensaje.h"
#include "outside/messages/ServicioMensajesGuion.h"
#include "outside/messagesqt/ServicioMensajesQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(ServicioMensajesGuion, RecordsEveryMessageInOrderAndAnswersFromTheScript)
{
    ServicioMensajesGuion guion;
    // There are three answers for the three questions below: two yes/no and one accept/cancel,
    // whose true comes back as 1. The error, the info and the Aviso take none, which is why none
    // remain pending at the end.
    guion.responde(true);
    guion.responde(false);
    guion.responde(true);

    Mensaje_Error(nullptr, "No se pudo", "Error");
    Mensaje_Info(nullptr, "Hecho", "Mensaje");
    EXPECT_TRUE(Mensaje_SiNo(nullptr, "¿Seguro?", "Se perderá", "Salir"));
    EXPECT_FALSE(Mensaje_SiNo("¿Borrar?", "", "Fichero"));
    EXPECT_EQ(Mensajes(nullptr, TipoMensaje::AceptarCancelar, "Coloque el D.N.I.", IconoInformacion,
                       "Escanear documentos", "El escaner está preparado"),
              1);
    EXPECT_EQ(Mensajes(nullptr, TipoMensaje::Aviso, "No se ha podido insertar", IconoError, "Añadir"), 1);
    // No style is passed here, yet the notice is recorded with estilo "H", as checked below.
    Mensaje_Emergente("Compartir archivos", "Revise los perfiles", "Carpeta no encontrada", IconoAdvertencia);

    const QList<Mensaje>& m = guion.mensajes();
    ASSERT_EQ(m.size(), 7);
    EXPECT_EQ(m[0].tipo, TipoMensaje::Aviso);
    EXPECT_EQ(m[0].icono, IconoError);
    EXPECT_EQ(m[0].titulo, "Error");
    EXPECT_EQ(m[1].icono, IconoInformacion);
    EXPECT_EQ(m[2].tipo, TipoMensaje::SiNo);
    EXPECT_EQ(m[2].texto, "¿Seguro?");
    EXPECT_EQ(m[2].segundoTexto, "Se perderá");
    EXPECT_EQ(m[4].tipo, TipoMensaje::AceptarCancelar);
    EXPECT_EQ(m[4].segundoTexto, "El escaner está preparado");
    EXPECT_EQ(m[6].tipo, TipoMensaje::Emergente);
    EXPECT_EQ(m[6].titulo, "Compartir archivos");
    EXPECT_EQ(m[6].segundoTexto, "Carpeta no encontrada");
    EXPECT_EQ(m[6].estilo, "H");
    EXPECT_EQ(guion.respuestasPendientes(), 0);
}

TEST(ServicioMensajesGuion, QuestionWithoutScriptedAnswerFailsLoudly)
{
    ServicioMensajesGuion guion;
    // With nothing scripted, a question throws logic_error rather than making up a reply.
    EXPECT_THROW(Mensaje_SiNo("¿Desea cargar los datos?", "", "Finca encontrada"), std::logic_error);
}

TEST(ServicioMensajesGuion, CountsNoticesUntilTheyAreClosed)
{
    ServicioMensajesGuion guion;
    Mensaje_Emergente("A", "uno");
    Mensaje_Emergente("B", "dos");
    // The handle's numero identifies the open wait notice; CierraMensaje sets it to 0, so a second
    // close finds nothing to close.
    MensajeEspera espera = MuestraMensaje("Descargando ficheros...");
    {
        // AvisoEspera opens a wait notice for its scope and closes it when destroyed, so the count
        // goes back from 2 to 1 after the block.
        AvisoEspera otra("Cargando datos en la ficha del cliente...");
        EXPECT_EQ(guion.esperasAbiertas(), 2);
    }
    // Emergente notices stay counted as open until CierraMensajesEmergentes closes them.
    EXPECT_EQ(guion.emergentesAbiertos(), 2);
    EXPECT_EQ(guion.esperasAbiertas(), 1);

    CierraMensaje(espera);
    EXPECT_EQ(espera.numero, 0u);
    CierraMensaje(espera); // a closed handle is left alone
    EXPECT_EQ(guion.esperasAbiertas(), 0);

    // The handle is thrown away, yet CierraMensajesEmergentes also closes this wait notice, while
    // the record of it stays in mensajes.
    MuestraMensaje("sin cerrar");
    CierraMensajesEmergentes();
    EXPECT_EQ(guion.emergentesAbiertos(), 0);
    EXPECT_EQ(guion.esperasAbiertas(), 0);
    EXPECT_EQ(guion.mensajes().last().tipo, TipoMensaje::Espera);
}

TEST(ServicioMensajesGuion, PutsBackTheServiceItReplaced)
{
    ServicioMensajesGuion exterior;
    {
        // The inner script replaces the outer one only for this block; after it, calls reach the
        // outer script again, which never saw "dentro".
        ServicioMensajesGuion interior;
        Mensaje_Info(nullptr, "dentro", "T");
        EXPECT_EQ(interior.mensajes().size(), 1);
    }
    Mensaje_Info(nullptr, "fuera", "T");
    ASSERT_EQ(exterior.mensajes().size(), 1);
    EXPECT_EQ(exterior.mensajes()[0].texto, "fuera");
}

// Records the thread each box was asked on.
class GuionConHilo : public ServicioMensajesGuion {
public:
    int caja(QWidget* propietario, const Mensaje& mensaje) override
    {
        // Recorded before delegating, so the test can compare it with the application's own
        // thread.
        hilo = QThread::currentThread();
        return ServicioMensajesGuion::caja(propietario, mensaje);
    }
    QThread* hilo = nullptr;
};

TEST(Rmensaje, AMessageFromAnotherThreadIsShownOnTheInterfaceThread)
{
    GuionConHilo guion;
    guion.responde(true);
    bool respuesta = false;
    // The worker blocks in Mensaje_SiNo until the answer comes back. qWaitFor keeps this thread's
    // event loop running so that the question can be served here.
    QThread* trabajo = QThread::create([&] { respuesta = Mensaje_SiNo("¿Seguir?", "", "Hilo"); });
    trabajo->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return trabajo->isFinished(); }, 5000));
    trabajo->wait();
    delete trabajo;
    EXPECT_TRUE(respuesta);
    EXPECT_EQ(guion.hilo, QApplication::instance()->thread());
}

// The Qt service, installed for the life of one test.
class ServicioQt : public ::testing::Test {
protected:
    // InstalaServicioMensajes returns the service it replaces, kept so TearDown can put it back.
    void SetUp() override { anterior_ = InstalaServicioMensajes(&qt); }
    void TearDown() override
    {
        // Notices are closed while the Qt service is still installed, before the previous one
        // returns.
        qt.cierraEmergentes();
        InstalaServicioMensajes(anterior_);
        QTest::qWait(10); // lets the closed notices be deleted
    }
    ServicioMensajesQt qt{150};

private:
    ServicioMensajes* anterior_ = nullptr;
};

TEST_F(ServicioQt, NoticeAppearsBottomRightAndClosesByItself)
{
    // The first notice should sit in the lower-right quarter of the primary screen's free area,
    // and the second above it, its bottom higher than the first's top.
    Mensaje_Emergente("Velmora - Error general", "Algo falló", "", IconoInformacion, "H");
    Mensaje_Emergente("Segunda", "Encima de la primera");
    const QList<QWidget*> abiertas = qt.notasAbiertas();
    ASSERT_EQ(abiertas.size(), 2);
    const QRect zona = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GT(abiertas[0]->geometry().center().x(), zona.center().x());
    EXPECT_GT(abiertas[0]->geometry().center().y(), zona.center().y());
    EXPECT_LT(abiertas[1]->geometry().bottom(), abiertas[0]->geometry().top()); // stacked, not on top of each other

    // Plain notices close by themselves; the wait allows up to 3 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return qt.notasAbiertas().isEmpty(); }, 3000));
}

TEST_F(ServicioQt, WaitNoticeStaysUntilItsCallerClosesIt)
{
    MensajeEspera espera = MuestraMensaje("Analizando el documento, espere unos segundos...");
    // The pause shows that a wait notice does not close with time, only through CierraMensaje.
    QTest::qWait(400);
    ASSERT_EQ(qt.notasAbiertas().size(), 1);
    CierraMensaje(espera);
    EXPECT_TRUE(qt.notasAbiertas().isEmpty());
}

// Presses the button with the given text of the box that is open when the event loop next runs.
void pulsaEnLaCaja(const QString& boton, QString* textoVisto)
{
    // A zero-delay timer runs inside the modal box's event loop once the box is active. A failed
    // ASSERT here only leaves the lambda, and the test still records the failure.
    QTimer::singleShot(0, [boton, textoVisto] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(caja, nullptr);
        *textoVisto = caja->text();
        for (QAbstractButton* b : caja->buttons()) {
            // Button texts carry the & mnemonic, so callers pass "&Sí" or "&Cancelar".
            if (b->text() == boton)
                b->click();
        }
    });
}

TEST_F(ServicioQt, ModalBoxAnswersWithTheButtonPressed)
{
    QString visto;
    pulsaEnLaCaja("&Sí", &visto);
    // The carriage return in the text reaches the box as a newline.
    EXPECT_TRUE(Mensaje_SiNo(nullptr, "Primera\rSegunda", "Explicación", "Título"));
    EXPECT_EQ(visto, "Primera\nSegunda");

    pulsaEnLaCaja("&Cancelar", &visto);
    // Cancel answers 0, where accept answered 1 in the scripted test.
    EXPECT_EQ(Mensajes(nullptr, TipoMensaje::AceptarCancelar, "Coloque", IconoInformacion, "Escanear"), 0);
}

} // namespace
