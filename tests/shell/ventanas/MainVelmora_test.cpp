// The main window in this process: settings applied to the actions, the close-after-batch rule, the
// remote-mode toggle, profile changes told to the companion, and the error handler's filter.
#include "TestSupport.h"

#include "identity/ventanas/PreguntaImagenPrincipal.h"
#include "intake/EstadoIntake.h"
#include "intake/IncorporaListaArchivos.h"
#include "outside/config/FicheroIni.h"
#include "outside/messages/DialogosFicheroGuion.h"
#include "outside/messages/ServicioMensajesGuion.h"
#include "outside/text/ListaArchivos.h"
#include "shell/CanalMensajes.h"
#include "shell/historico/Historico.h"
#include "shell/ventanas/AplicacionVelmora.h"
#include "shell/ventanas/BandejaPendientes.h"
#include "shell/ventanas/DatosEstacion.h"
#include "shell/ventanas/MainVelmora.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>

namespace {

// Each test gets a fresh temporary folder holding an owner-only run folder and a settings file,
// with XDG_RUNTIME_DIR and VELMORA_CONFIG pointed at them. The window is opened through Abre, and
// mensajes_ collects the messages the code under test shows so the tests can read them back.
class Ventana : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath("run");
        // The XDG base directory rules require the runtime folder to be accessible to its owner
        // only, so the folder is restricted before it is used as XDG_RUNTIME_DIR.
        QFile(Ruta("run")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ini_ = Ruta("Velmora.ini");
        // Previous values are saved before being overridden so TearDown can restore them; an unset
        // variable is saved as an empty array and comes back set to empty, not unset.
        for (const auto& [nombre, valor] : {std::pair{"XDG_RUNTIME_DIR", Ruta("run")}, {"VELMORA_CONFIG", ini_}}) {
            anteriores_.append({nombre, qgetenv(nombre)});
            qputenv(nombre, QFile::encodeName(valor));
        }
    }

    void TearDown() override
    {
        // The window is destroyed before the station data, because TFMainVelmora was constructed
        // with a reference to *datos_.
        ventana_.reset();
        datos_.reset();
        for (const auto& [nombre, valor] : anteriores_)
            qputenv(nombre, valor);
    }

    QString Ruta(const QString& relativa) const { return QDir(dir_.path()).filePath(relativa); }

    static bool EsperaHasta(const std::function<bool()>& hecho)
    {
        // Polls every 20 ms for up to 10 s, with QTest::qWait keeping the event loop running; the
        // result is one final check, so a condition met right at the deadline still counts.
        QDeadlineTimer plazo(10000);
        while (!hecho() && !plazo.hasExpired())
            QTest::qWait(20);
        return hecho();
    }

    TFMainVelmora& Abre(const QByteArray& ajustes = "[GENERAL]\nPerfil=3\n")
    {
        // Any previous window and data go first, in the same order as TearDown. The settings file
        // is then rewritten, so the new window reads only the given text; the default text sets
        // Perfil=3.
        ventana_.reset();
        datos_.reset();
        testsupport::writeText(ini_, ajustes);
        datos_ = std::make_unique<TDatosEstacion>(ini_);
        // The history file path is handed to the window, but no file is written here, so each test
        // starts with an empty history under its own folder.
        ventana_ = std::make_unique<TFMainVelmora>(*datos_, Ruta("Historico.xml"));
        return *ventana_;
    }

    QString Imagen(const QString& nombre, const char* formato = "JPG")
    {
        const QString ruta = Ruta(nombre);
        QImage imagen(60, 40, QImage::Format_RGB32);
        imagen.fill(Qt::darkYellow);
        EXPECT_TRUE(imagen.save(ruta, formato)) << ruta.toStdString();
        return ruta;
    }

    // Adds the files to the tray, each under its profile.
    TBandejaPendientes& Bandeja(const QList<std::pair<QString, NumeroPerfil>>& archivos)
    {
        // The profile is written to the settings before each file is drawn, so each entry takes
        // the profile current when it arrives; the settings are left holding the last one.
        for (const auto& [archivo, perfil] : archivos) {
            EscribeIni(ini_, "GENERAL", "Perfil", QString::number(NumeroDe(perfil)));
            EXPECT_TRUE(ventana_->Bandeja().DibujaNuevoArchivoEscaneado(archivo));
        }
        return ventana_->Bandeja();
    }

    // Accion throws std::logic_error for an unknown name, so a misspelt name here fails the test
    // instead of dereferencing null.
    bool Habilitada(const char* accion) const { return ventana_->Accion(accion)->isEnabled(); }

    template <typename T>
    T* Control(const char* nombre) const
    {
        return ventana_->findChild<T*>(nombre);
    }

    QTemporaryDir dir_;
    QString ini_;
    ServicioMensajesGuion mensajes_;
    std::unique_ptr<TDatosEstacion> datos_;
    std::unique_ptr<TFMainVelmora> ventana_;
    QList<std::pair<const char*, QByteArray>> anteriores_;
};

TEST_F(Ventana, ActionsAndPanelsFollowTheSettings)
{
    // Twain and FI6130 on with ICARBox off; history off, which disables its actions with the
    // reason as tooltip and hides its panel; only the server side of remote mode on; and exactly
    // one named profile.
    Abre("[ESCANERES]\nTwain=1\nICARBox=0\nFI6130=1\n[PROCESO]\nHistorico=0\n"
         "[CONEXION_REMOTA]\nServidor=1\nCliente=0\n"
         "[PERFILES]\nNUMERO=1\nPERFIL_1_NOMBRE=Despacho norte\n");
    EXPECT_TRUE(Habilitada("acTwainTwain"));
    EXPECT_FALSE(Habilitada("acTwainICAR"));
    EXPECT_TRUE(Habilitada("acTwainFi6130"));
    EXPECT_FALSE(Habilitada("acHistoricoQuitar"));
    EXPECT_EQ(ventana_->Accion("acHistoricoImprimir")->toolTip(), "El histórico está desactivado en la configuración");
    // A misspelt name is a programming error found at once, not a null action later.
    EXPECT_THROW(ventana_->Accion("acHistoricoImprime"), std::logic_error);
    // Panel visibility follows the same keys: history off hides its panel, server on shows its
    // panel, and client off hides the client panel.
    EXPECT_TRUE(Control<QWidget>("advPHistorico")->isHidden());
    EXPECT_FALSE(Control<QWidget>("advPModoRemotoServidor")->isHidden());
    EXPECT_TRUE(Control<QWidget>("advPModoRemotoCliente")->isHidden());
    // A single remote profile is chosen without asking and names the button.
    EXPECT_EQ(LeeIni(ini_, "CONEXION_REMOTA", "PerfilServidor", {}), "1");
    EXPECT_EQ(Control<QPushButton>("advSBModoRemotoPerfil")->text(), "Despacho norte");
    // The profile button shows the profile name but stays disabled, because remote mode is not
    // always on in these settings and the window starts in local mode.
    EXPECT_FALSE(Control<QPushButton>("advSBModoRemotoPerfil")->isEnabled()) << "local mode";
    // Nothing in the tray yet: only refreshing makes sense.
    EXPECT_TRUE(Habilitada("acPendientesRefrescar"));
    EXPECT_FALSE(Habilitada("acPendientesProcesar"));
    EXPECT_FALSE(Habilitada("acPendientesGuardarComo"));
}

TEST_F(Ventana, ClientListActionOpensTheListOrSaysWhyNot)
{
    QDir(dir_.path()).mkpath("sinTablas");
    // Norvel is on, but the alias points at an empty folder, so the client list opens and then
    // finds no table.
    Abre("[NORVEL]\nNorvel=1\nAlias=" + QFile::encodeName(Ruta("sinTablas")) + "\n");
    QString abierta;
    // The list is modal, so this zero-delay timer runs inside its event loop and records the
    // active modal widget's name before the list closes itself.
    QTimer::singleShot(0, ventana_.get(), [&] {
        if (QWidget* modal = QApplication::activeModalWidget())
            abierta = modal->objectName();
    });
    ventana_->Accion("acDatosClientes")->trigger();
    EXPECT_EQ(abierta, "TFListadoClientes");
    // Without the suite's client table the list says so, naming the file, and closes.
    ASSERT_FALSE(mensajes_.mensajes().isEmpty());
    EXPECT_TRUE(mensajes_.mensajes().last().texto.contains("CLIENTES.DBF"))
        << mensajes_.mensajes().last().texto.toStdString();
}

TEST_F(Ventana, EnterInTheHistorySearchFindsTheNextMatchAndKeepsTheFocus)
{
    Abre();
    // Two entries share 11111111H, so the search has a second match to move to when Enter is
    // pressed.
    for (const char* documento : {"11111111H", "22222222J", "11111111H"})
        ventana_->Historico().AnadeAHistorico("DNI", documento);
    ventana_->show();
    ventana_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana_.get()));
    auto* caja = Control<QLineEdit>("advEBuscarHistorico");
    auto* rejilla = Control<QTableView>("DBadvGHIstorico");
    caja->setFocus();
    QTest::keyClicks(caja, "1111");
    // Typing alone already moves the grid's current row to a match. Enter must then move it to a
    // different row whose first or second column also contains the text, while focus stays in the
    // search box.
    const int hallada = rejilla->currentIndex().row();

    QTest::keyClick(caja, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), caja);
    EXPECT_NE(rejilla->currentIndex().row(), hallada);
    EXPECT_TRUE(rejilla->currentIndex().data().toString().contains("1111")
                || rejilla->currentIndex().siblingAtColumn(1).data().toString().contains("1111"));
}

TEST_F(Ventana, RibbonCaptionsGiveWayToIconsOnANarrowWindow)
{
    Abre("[CONEXION_REMOTA]\nServidor=1\n");
    // At 1280 pixels wide the captions fit beside the icons.
    ventana_->resize(1280, 800);
    ventana_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana_.get()));
    auto* boton = Control<QToolButton>("acPendientesProcesarBoton");
    ASSERT_NE(boton, nullptr);
    EXPECT_EQ(boton->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // At 800 pixels the captions would be cut: the icons stay, the caption is the tooltip.
    ventana_->resize(800, 600);
    // Layout does not follow a resize at once, so the window is polled until its minimum size hint
    // fits in 800 pixels before the button style is checked.
    EXPECT_TRUE(EsperaHasta([&] { return ventana_->minimumSizeHint().width() <= 800; }));
    EXPECT_EQ(boton->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_FALSE(boton->toolTip().isEmpty());
    // The remote-mode caption wraps instead of being cut.
    auto* modo = Control<QPushButton>("advSBModoRemoto");
    ASSERT_TRUE(modo->isVisible());
    // The caption is measured word-wrapped in the button's width less 12 pixels. It must fit
    // across at once, but its height is polled, since the button may grow only after the layout
    // settles.
    const QRect lineas = modo->fontMetrics().boundingRect(QRect(0, 0, modo->width() - 12, 10000),
                                                          Qt::AlignCenter | Qt::TextWordWrap, modo->text());
    EXPECT_LE(lineas.width(), modo->width());
    EXPECT_TRUE(EsperaHasta([&] { return lineas.height() <= modo->height(); }));
    ventana_->resize(1280, 800);
    // Widening back must restore the captions beside the icons, which again happens only once the
    // layout has run.
    EXPECT_TRUE(EsperaHasta([&] { return boton->toolButtonStyle() == Qt::ToolButtonTextBesideIcon; }));
}

TEST_F(Ventana, RemoteModeAlwaysOnStartsRemoteAndCtrlRTogglesIt)
{
    // With the server's remote mode always on, the window starts in the mode (Tag 2) with the
    // profile button enabled; Ctrl+R turns the mode off (Tag 1) and disables the button.
    Abre("[CONEXION_REMOTA]\nServidor=1\nServidorSiempreActiva=1\n");
    auto* modo = Control<QPushButton>("advSBModoRemoto");
    auto* perfil = Control<QPushButton>("advSBModoRemotoPerfil");
    EXPECT_EQ(modo->property("Tag").toInt(), 2);
    EXPECT_EQ(modo->text(), "Activado el modo de archivos para uso remoto del escáner (Ctrl+R)");
    EXPECT_TRUE(perfil->isEnabled());

    ventana_->show();
    ventana_->activateWindow();
    // The key presses below go to the window, so it must be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana_.get()));
    QTest::keyClick(ventana_.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(modo->property("Tag").toInt(), 1);
    EXPECT_EQ(modo->text(), "Activar el modo de archivos para uso remoto del escáner (Ctrl+R)");
    EXPECT_FALSE(perfil->isEnabled());
    // Ctrl+Shift+R leaves the mode unchanged; only the plain Ctrl chord toggles it, as the third
    // press shows by turning the mode back on.
    QTest::keyClick(ventana_.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(modo->property("Tag").toInt(), 1) << "only Ctrl may be held";
    QTest::keyClick(ventana_.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(modo->property("Tag").toInt(), 2);
}

TEST_F(Ventana, ClosesAfterABatchOnlyWithoutRecordWindowsOrOtherBatches)
{
    TFMainVelmora& ventana = Abre();
    // A record window as the intake opens them.
    TFPreguntaImagenPrincipal ficha(nullptr, {}, {}, {}, {});
    // A shown TFPreguntaImagenPrincipal is the open record window that makes the first close
    // request refuse.
    ficha.show();
    ventana.nNumeroProcesos = 1;
    EXPECT_FALSE(ventana.PuedeCerrarEscaner());
    EXPECT_EQ(ventana.nNumeroProcesos, 0) << "the batch counts as answered all the same";
    ficha.close();
    // With the record window closed, two pending batches need two calls: the first only counts
    // down and refuses, and the second allows closing.
    ventana.nNumeroProcesos = 2;
    EXPECT_FALSE(ventana.PuedeCerrarEscaner());
    EXPECT_TRUE(ventana.PuedeCerrarEscaner());
}

TEST_F(Ventana, ProfileActionStoresTheProfileAndTellsTheCompanion)
{
    QProcess companero;
    // The test companion listens on the companion channel and logs each message it receives into
    // companero.txt; its first output means it is ready.
    companero.start(testsupport::builtProgram("velmora-canal-prueba"), {PROGRAMA_CONF_VELMORA, Ruta("companero.txt")});
    ASSERT_TRUE(companero.waitForReadyRead(10000));
    Abre();
    // The action stores the Fincas profile number, retitles the first tab, and sends one message
    // that the companion logs as a single tab-separated line.
    ventana_->Accion("acPerfilesFincas")->trigger();
    EXPECT_EQ(LeeIni(ini_, "GENERAL", "Perfil", {}), QString::number(NumeroDe(NumeroPerfil::Fincas)));
    EXPECT_EQ(ventana_->findChild<QTabWidget*>()->tabText(0), "Perfil activado: Fincas");
    // The message arrives asynchronously, so the log file is polled for up to 10 s before its
    // exact content is compared.
    QDeadlineTimer plazo(10000);
    while (testsupport::readAll(Ruta("companero.txt")).isEmpty() && !plazo.hasExpired())
        QTest::qWait(50);
    EXPECT_EQ(testsupport::readAll(Ruta("companero.txt")), "852\t7\t\n");
    companero.kill();
    companero.waitForFinished();
}

TEST_F(Ventana, StaysResponsiveWhileTheCompanionDoesNotAnswer)
{
    QProcess companero;
    companero.start(testsupport::builtProgram("velmora-canal-prueba"), {PROGRAMA_CONF_VELMORA, Ruta("companero.txt")});
    ASSERT_TRUE(companero.waitForReadyRead(10000));
    // Stopped, it still takes connections but answers nothing.
    const auto pid = pid_t(companero.processId());
    // SIGSTOP freezes the companion without closing its listening socket.
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    Abre();
    QElapsedTimer reloj;
    // The clock starts just before the trigger; the zero-delay timer queued after it can fire only
    // once control is back in the event loop, so firing proves the trigger did not block.
    reloj.start();
    ventana_->Accion("acPerfilesFincas")->trigger();
    bool atendido = false;
    QTimer::singleShot(0, ventana_.get(), [&] { atendido = true; });
    EXPECT_TRUE(EsperaHasta([&] { return atendido; }));
    // Far less than the half minute an answer is awaited: the window never waited for it.
    EXPECT_LT(reloj.elapsed(), 10000);
    EXPECT_EQ(ventana_->findChild<QTabWidget*>()->tabText(0), "Perfil activado: Fincas");
    // Once resumed, the companion still logs the same message, so the send was held back while the
    // window stayed responsive, and was not dropped.
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    EXPECT_TRUE(EsperaHasta([&] { return !testsupport::readAll(Ruta("companero.txt")).isEmpty(); }));
    EXPECT_EQ(testsupport::readAll(Ruta("companero.txt")), "852\t7\t\n");
    companero.kill();
    companero.waitForFinished();
}

TEST_F(Ventana, AListArrivingDuringABatchIsProcessedAfterItOnce)
{
    TFMainVelmora& ventana = Abre();
    CanalMensajes canal;
    // A real channel under the test's runtime folder, so the MandaMensajeCadena call below reaches
    // the window the way a message from another process would.
    ASSERT_EQ(canal.escucha(PROGRAMA_VELMORA), ResultadoEscucha::Escuchando);
    ventana.Escucha(canal);
    const QString primera = Imagen("a.jpg");
    const QString segunda = Imagen("b.jpg");
    QStringList orden;
    // The DNINuevo intake is replaced by a recorder that logs the start and end of each list and,
    // for the first file only, sends the second list while its batch is still running.
    ventana.Incorporacion().SetIntakeDeFicha(NumeroPerfil::DNINuevo, [&](const QStringList& lista) {
        const QString nombre = QFileInfo(lista.value(0)).fileName();
        orden.append("empieza " + nombre);
        if (lista.value(0) == primera) {
            // Another process hands over a list while this batch runs a nested loop (a question, a
            // progress window), which lets the message in.
            EXPECT_TRUE(MandaMensajeCadena(PROGRAMA_VELMORA, MENSAJE_RECIBE_ARCHIVOS, UneListaArchivos({segunda})));
            QTest::qWait(100);
            // While the first batch runs, the received list is only queued: one pending job, with
            // the local-files action disabled.
            EXPECT_EQ(ventana.EstadoTrabajo().Pendientes(), 1);
            EXPECT_FALSE(ventana.Accion("acArchivosLocal")->isEnabled());
        }
        orden.append("termina " + nombre);
    });
    ventana.IncorporaListaArchivos({primera});
    // Four log entries mean both batches ran; the extra 200 ms wait gives a duplicate run time to
    // appear before the exact order is checked.
    EXPECT_TRUE(EsperaHasta([&] { return orden.size() >= 4; }));
    QTest::qWait(200);
    EXPECT_EQ(orden, (QStringList{"empieza a.jpg", "termina a.jpg", "empieza b.jpg", "termina b.jpg"}));
    // Once the queue drains, the work state is free again and the action is enabled.
    EXPECT_TRUE(ventana.EstadoTrabajo().Libre());
    EXPECT_TRUE(ventana.Accion("acArchivosLocal")->isEnabled());
}

// One layout case: a client width and the top-left corners that successive thumbnails should
// receive, in order.
struct CasoPosicion {
    int anchoCliente;
    QList<QPoint> posiciones;
};

TEST(DisposicionBandeja, ThumbnailsFlowInRowsCountingTheScrollBar)
{
    // Columns step 221 pixels from x 15 and rows step 236 pixels from y 15. At 600 wide two fit
    // per row; at 647, one more than 663 minus the 17-pixel scroll bar, a third fits at x 457, so
    // only the fourth wraps.
    const CasoPosicion casos[] = {
        {600, {{15, 15}, {236, 15}, {15, 251}, {236, 251}}},
        {663 - 17 + 1, {{15, 15}, {236, 15}, {457, 15}, {15, 251}}},
    };
    for (const CasoPosicion& caso : casos) {
        // A new layout per case, because each CalculaPosicion call hands out the next slot after
        // the previous one.
        TDisposicionBandeja disposicion;
        disposicion.CalculaMedidas(17);
        for (const QPoint& esperada : caso.posiciones)
            EXPECT_EQ(disposicion.CalculaPosicion(caso.anchoCliente), esperada) << caso.anchoCliente;
    }
    // In a 206 by 221 cell, a 200 by 100 picture lands at x 3, y 53, above a 15-pixel label at y
    // 203, which leaves three pixels at the cell's sides and bottom.
    EXPECT_EQ(RectanguloImagen(QRect(0, 0, 206, 221), QSize(200, 100)), QRect(3, 53, 200, 100));
    EXPECT_EQ(RectanguloEtiqueta(QRect(0, 0, 206, 221)), QRect(3, 203, 200, 15));
}

TEST_F(Ventana, DiscardingTheMarkedEntryRenumbersTheRest)
{
    Abre();
    TBandejaPendientes& bandeja = Bandeja({{Imagen("a.jpg"), NumeroPerfil::DNINuevo},
                                           {Imagen("b.jpg"), NumeroPerfil::DNINuevo},
                                           {Imagen("c.jpg"), NumeroPerfil::DNINuevo}});
    // Clicking selects the second entry, Eliminar only marks it as deleted, and DescartarMarcadas
    // then removes marked entries from the tray.
    bandeja.ThumbnailClick(bandeja.Entradas()[1]->oImagen);
    ventana_->Accion("acPendientesEliminar")->trigger();
    EXPECT_TRUE(bandeja.Entradas()[1]->bBorrado);
    ventana_->Accion("acPendientesDescartarMarcadas")->trigger();
    ASSERT_EQ(bandeja.Entradas().size(), 2u);
    EXPECT_EQ(bandeja.Archivos(), QStringList({Ruta("a.jpg"), Ruta("c.jpg")}));
    // The two remaining entries are renumbered 0 and 1, and the selection moves to index 0.
    EXPECT_EQ(bandeja.Entradas()[0]->nIndice, 0);
    EXPECT_EQ(bandeja.Entradas()[1]->nIndice, 1);
    EXPECT_EQ(bandeja.nIndexArchivo, 0);
    EXPECT_TRUE(QFileInfo::exists(Ruta("b.jpg"))) << "discarding leaves the file on disk";
    // The entry the actions work on is the one drawn as selected, and a click on it deselects it.
    EXPECT_TRUE(bandeja.Entradas()[0]->bSeleccionada);
    EXPECT_FALSE(bandeja.Entradas()[1]->bSeleccionada);
    bandeja.ThumbnailClick(bandeja.Entradas()[0]->oImagen);
    EXPECT_FALSE(bandeja.HaySeleccion());
    EXPECT_FALSE(bandeja.Entradas()[0]->bSeleccionada);
}

TEST_F(Ventana, ATileWithoutAPictureSaysWhy)
{
    Abre();
    QFile enorme(Ruta("enorme.jpg"));
    ASSERT_TRUE(enorme.open(QIODevice::WriteOnly) && enorme.write("\xFF\xD8\xFF") == 3);
    ASSERT_TRUE(enorme.resize(qint64(4) << 30)); // sparse: nothing of it may be read
    enorme.close();
    testsupport::writeText(Ruta("roto.jpg"), "\xFF\xD8 not a picture");
    // Three tiles: a good picture, a sparse 4 GiB file refused by its size, and a file that cannot
    // be decoded.
    TBandejaPendientes& bandeja = Bandeja({{Imagen("a.jpg"), NumeroPerfil::JPG},
                                           {Ruta("enorme.jpg"), NumeroPerfil::JPG},
                                           {Ruta("roto.jpg"), NumeroPerfil::JPG}});
    const QStringList avisos{"", "Imagen demasiado grande para mostrarla", "No se puede leer la imagen"};
    for (qsizetype i = 0; i < avisos.size(); ++i) {
        const TThumbnailVelmora& entrada = *bandeja.Entradas()[std::size_t(i)];
        EXPECT_EQ(entrada.aviso, avisos[i]);
        // Each failing tile has a null image and a notice that ends its tooltip; the good tile has
        // an empty notice and a loaded image.
        EXPECT_EQ(entrada.imagen.isNull(), !avisos[i].isEmpty());
        EXPECT_TRUE(entrada.oImagen->toolTip().endsWith(avisos[i])) << entrada.oImagen->toolTip().toStdString();
    }
}

TEST_F(Ventana, ClickingTheSelectedThumbnailClearsTheSelection)
{
    Abre();
    ventana_->show();
    TBandejaPendientes& bandeja =
        Bandeja({{Imagen("a.jpg"), NumeroPerfil::DNINuevo}, {Imagen("b.jpg"), NumeroPerfil::DNINuevo}});
    QWidget* primera = bandeja.Entradas()[0]->oImagen;
    // Real mouse clicks this time, on a shown window: the first click selects entry 0 and enables
    // save-as, and clicking entry 1 moves the selection there.
    QTest::mouseClick(primera, Qt::LeftButton);
    EXPECT_EQ(bandeja.nIndexArchivo, 0);
    EXPECT_TRUE(Habilitada("acPendientesGuardarComo"));
    QTest::mouseClick(bandeja.Entradas()[1]->oImagen, Qt::LeftButton);
    EXPECT_EQ(bandeja.nIndexArchivo, 1);
    QTest::mouseClick(bandeja.Entradas()[1]->oImagen, Qt::LeftButton);
    // Clicking the selected entry again clears the index to -1 and disables save-as.
    EXPECT_EQ(bandeja.nIndexArchivo, -1);
    EXPECT_FALSE(Habilitada("acPendientesGuardarComo"));
    EXPECT_FALSE(bandeja.Entradas()[0]->bSeleccionada);
}

TEST_F(Ventana, SaveAsNeverReplacesAFileNorLosesThePendingOne)
{
    Abre();
    const QString a = Imagen("a.jpg");
    const QString ocupado = Imagen("ocupado.jpg", "PNG");
    const QByteArray original = testsupport::readAll(a);
    TBandejaPendientes& bandeja = Bandeja({{a, NumeroPerfil::DNINuevo}});
    bandeja.ThumbnailClick(bandeja.Entradas()[0]->oImagen);
    DialogosFicheroGuion dialogos;
    // The scripted dialog answers with a file that already exists, written as PNG data under a
    // .jpg name.
    dialogos.responde({ocupado});
    ventana_->Accion("acPendientesGuardarComo")->trigger();
    // For this JPG entry the dialog is expected to offer filter index 2.
    EXPECT_EQ(dialogos.peticiones()[0].indiceFiltro, 2) << "JPG";
    ASSERT_EQ(mensajes_.mensajes().size(), 1);
    // The refusal message names the existing target, while the source file's bytes and the entry's
    // path stay unchanged.
    EXPECT_TRUE(mensajes_.mensajes()[0].texto.contains("ocupado.jpg"));
    EXPECT_EQ(testsupport::readAll(a), original);
    EXPECT_EQ(bandeja.Entradas()[0]->FFichero, a);

    // A free name moves the file: the old path disappears, the new one holds the same bytes, and
    // the entry's name becomes the base name without extension.
    dialogos.responde({Ruta("nuevo.jpg")});
    ventana_->Accion("acPendientesGuardarComo")->trigger();
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(testsupport::readAll(Ruta("nuevo.jpg")), original);
    EXPECT_EQ(bandeja.Entradas()[0]->FNombre, "nuevo");

    // With the file behind the entry removed, the next save-as reports "Fichero no encontrado" and
    // consumes no scripted answer.
    QFile::remove(Ruta("nuevo.jpg"));
    ventana_->Accion("acPendientesGuardarComo")->trigger();
    EXPECT_EQ(mensajes_.mensajes().last().segundoTexto, "Fichero no encontrado");
    EXPECT_EQ(dialogos.respuestasPendientes(), 0) << "no dialog for a file that is gone";
}

TEST_F(Ventana, SaveAllNumbersTheKeptEntriesWithTheirOwnExtensions)
{
    Abre();
    TBandejaPendientes& bandeja = Bandeja({{Imagen("a.jpg"), NumeroPerfil::DNINuevo},
                                           {Imagen("b.jpg"), NumeroPerfil::DNINuevo},
                                           {Imagen("c.png", "PNG"), NumeroPerfil::DNINuevo}});
    // Entry a is marked deleted first, so only b and c are saved: the chosen lote.jpg becomes
    // lote_1.jpg and lote_2.png, each file keeping its own extension, and the entries point at the
    // new paths.
    bandeja.ThumbnailClick(bandeja.Entradas()[0]->oImagen);
    ventana_->Accion("acPendientesEliminar")->trigger();
    QDir(dir_.path()).mkpath("salida");
    DialogosFicheroGuion dialogos;
    dialogos.responde({Ruta("salida/lote.jpg")});
    ventana_->Accion("acPendientesGuardaTodas")->trigger();
    EXPECT_EQ(bandeja.Archivos(), QStringList({Ruta("a.jpg"), Ruta("salida/lote_1.jpg"), Ruta("salida/lote_2.png")}));
    EXPECT_FALSE(QFileInfo::exists(Ruta("b.jpg")));
    EXPECT_TRUE(QFileInfo::exists(Ruta("salida/lote_2.png")));
    EXPECT_TRUE(QFileInfo::exists(Ruta("a.jpg"))) << "a discarded entry is not saved";
}

TEST_F(Ventana, ProcessingHandsThePropertyBatchAfterThePdfOneAndKeepsTheProfile)
{
    Abre();
    const QString finca = Imagen("finca.jpg");
    const QString pdf = Imagen("documento.jpg");
    const QString gone = Imagen("borrado.jpg");
    // borrado.jpg is removed from disk after reaching the tray, so processing meets an entry whose
    // file is gone; the profile is then changed, so the test can see that processing leaves it as
    // written.
    Bandeja({{finca, NumeroPerfil::Fincas}, {gone, NumeroPerfil::DNI}, {pdf, NumeroPerfil::PDF}});
    QFile::remove(gone);
    EscribeIni(ini_, "GENERAL", "Perfil", QString::number(NumeroDe(NumeroPerfil::ArchivosElectronicos)));
    ventana_->Accion("acPendientesProcesar")->trigger();
    // The PDF goes first but no suite runs to take it, and the property batch has no record window
    // here: both wait in the tray under their profiles.
    TBandejaPendientes& bandeja = ventana_->Bandeja();
    // The gone entry drops out and the PDF entry moves ahead of the property entry; each keeps its
    // own profile, and the settings keep the profile written just before processing.
    ASSERT_EQ(bandeja.Archivos(), (QStringList{pdf, finca}));
    EXPECT_EQ(bandeja.Entradas()[0]->nPerfil, NumeroPerfil::PDF);
    EXPECT_EQ(bandeja.Entradas()[1]->nPerfil, NumeroPerfil::Fincas);
    EXPECT_EQ(LeeIni(ini_, "GENERAL", "Perfil", {}), "4");
}

TEST_F(Ventana, FilesReceivedGoToTheTrayAndMissingOnesAreReported)
{
    // Norvel off produces the second notice, and the scanned-folder key is preset so the test can
    // see that receiving files clears it.
    Abre("[GENERAL]\nPerfil=3\n[NORVEL]\nNorvel=0\n[ESCANERES]\nUltimaCarpetaEscaneada=/tmp/escaner/\n");
    const QString a = Imagen("a.jpg");
    // The semicolon-joined list names one existing file and two absent ones; only the existing
    // file reaches the tray, and only falta.jpg is named in the report.
    ventana_->Recibe_Archivos(a + ";" + Ruta("falta.jpg") + ";" + Ruta("sin-punto-y-coma.jpg"));
    EXPECT_EQ(ventana_->Bandeja().Archivos(), QStringList{a});
    // The missing file is reported; with no client table to store identity documents in, the notice
    // says why the file stays in the tray.
    ASSERT_EQ(mensajes_.mensajes().size(), 2);
    EXPECT_TRUE(mensajes_.mensajes()[0].texto.contains("falta.jpg"));
    EXPECT_FALSE(mensajes_.mensajes()[0].texto.contains("sin-punto-y-coma.jpg"));
    EXPECT_EQ(mensajes_.mensajes()[1].texto, "Esta opción solo funciona si tiene Norvel instalado");
    // Receiving files clears UltimaCarpetaEscaneada to empty; the "-" default would show if the
    // key were missing.
    EXPECT_EQ(LeeIni(ini_, "ESCANERES", "UltimaCarpetaEscaneada", "-"), "");
}

// One error text and the treatment ClasificaError is expected to give it.
struct CasoError {
    const char* mensaje;
    TratoError trato;
};

TEST(AEErrorException, ShowsValueAndGeneralErrorsAndSilencesConnectionKinds)
{
    // Only exact texts are silenced: the ShowCheckbox message with a trailing "!" is a general
    // error, shown as given in a popup, and the out-of-bounds text becomes the null-values notice
    // under its own title.
    const CasoError casos[] = {
        {"Translate error: value out of bounds", TratoError::ErrorEnValor},
        {"You must be in ShowCheckbox mode to set to this date", TratoError::Ignorado},
        {"Socket closed gracefully.", TratoError::Ignorado},
        {"Number of hosts exceeded", TratoError::Ignorado},
        {"Read timed out", TratoError::Ignorado},
        {"You must be in ShowCheckbox mode to set to this date!", TratoError::ErrorGeneral},
        {"/tmp/x.dbf: índice dañado", TratoError::ErrorGeneral},
    };
    for (const CasoError& caso : casos) {
        // A fresh recorder for each case, created before AEErrorException runs, so each case sees
        // only its own messages.
        ServicioMensajesGuion mensajes;
        AEErrorException(nullptr, QString::fromUtf8(caso.mensaje));
        // The classifier is checked on its own as well as through the messages AEErrorException
        // shows, so both must agree on every case.
        EXPECT_EQ(ClasificaError(QString::fromUtf8(caso.mensaje)), caso.trato) << caso.mensaje;
        switch (caso.trato) {
        case TratoError::Ignorado:
            EXPECT_TRUE(mensajes.mensajes().isEmpty()) << caso.mensaje;
            break;
        case TratoError::ErrorEnValor:
            ASSERT_EQ(mensajes.mensajes().size(), 1);
            EXPECT_EQ(mensajes.mensajes()[0].titulo, "Velmora - Error en valor");
            EXPECT_TRUE(mensajes.mensajes()[0].texto.startsWith("Se han encontrado valores nulos"));
            break;
        case TratoError::ErrorGeneral:
            ASSERT_EQ(mensajes.mensajes().size(), 1);
            EXPECT_EQ(mensajes.mensajes()[0].titulo, "Velmora - Error general");
            EXPECT_EQ(mensajes.mensajes()[0].texto, QString::fromUtf8(caso.mensaje));
            EXPECT_EQ(mensajes.mensajes()[0].tipo, TipoMensaje::Emergente);
            break;
        }
    }
}

} // namespace
