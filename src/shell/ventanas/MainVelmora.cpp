/*
 * Builds and runs the main window. It wires the intake (incorporacion_), the intake state
 * (estado_), the ribbon and its actions, the history panel, the pending tray and the remote-mode
 * switch, all reading the shared settings held by TDatosEstacion. Files and profile changes from
 * other processes are handed to estado_ through Recibe, and the callback given to estado_ routes
 * each one to processing, to the tray or to a profile change. A one-second timer asks estado_ to
 * attend to pending items. Long operations hold a TEstadoIntake::Ocupacion, and each change of
 * state enables or disables actions through SetLibre.
 */
#include "shell/ventanas/MainVelmora.h"

#include "clients/ventanas/ListadoClientes.h"
#include "intake/EscaneoDocumentos.h"
#include "intake/EstadoIntake.h"
#include "intake/IncorporaArchivoElectronico.h"
#include "intake/IncorporaFincas.h"
#include "intake/IncorporaIdentidad.h"
#include "intake/IncorporaListaArchivos.h"
#include "outside/config/ConfEscaner.h"
#include "outside/config/ConfNorvel.h"
#include "outside/configwindow/ActualizacionWeb.h"
#include "outside/configwindow/FichaConfiguracion.h"
#include "outside/messages/Rmensaje.h"
#include "outside/tables/Ruttb.h"
#include "outside/tables/UbicacionTabla.h"
#include "reference/Postales.h"
#include "shell/CanalMensajes.h"
#include "shell/historico/Historico.h"
#include "shell/historico/PanelHistorico.h"
#include "shell/ventanas/AccionesBandeja.h"
#include "shell/ventanas/AccionesHistorico.h"
#include "shell/ventanas/AccionesVelmora.h"
#include "shell/ventanas/BandejaPendientes.h"
#include "shell/ventanas/BotonModoRemoto.h"
#include "shell/ventanas/CintaVelmora.h"
#include "shell/ventanas/DatosEstacion.h"
#include "shell/ventanas/RutVelmoraShell.h"
#include "ui_MainVelmora.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <array>

namespace {

const QString kVersion = QStringLiteral("Versión: 19/01/2022");
const char* const kTag = "Tag";
constexpr int kIntervaloPerfilesMs = 1000;
constexpr int kDiasEntreComprobaciones = 3;
constexpr std::array<int, 4> kAnchosPaneles{575, 143, 85, 50};
constexpr std::array<int, 3> kAnchosHistorico{125, 125, 90};
} // namespace

TFMainVelmora::TFMainVelmora(TDatosEstacion& datos, const QString& ficheroHistorico, QWidget* parent)
        : QMainWindow(parent), datos_(datos), config_(&datos.Configuracion()),
          ui_(std::make_unique<Ui::TFMainVelmora>())
{
    historico_ = std::make_unique<THistorico>(this, ficheroHistorico);
    incorporacion_ = std::make_unique<TIncorporacion>(*this);
    // The intakes are registered with incorporacion_ before estado_ exists, so nothing can deliver
    // files to it before that.
    RegistraIntakesDeIdentidad(*this, *incorporacion_);
    RegistraIntakeArchivosElectronicos(*this, *incorporacion_);
    RegistraIntakeFincas(*this, *incorporacion_);
    // estado_ is parented to the window, which deletes it. Its callback routes by destination:
    // Procesar goes to full processing, Bandeja goes to the tray unprocessed, and any other
    // destination carries a profile number as text, read back with toInt.
    estado_ = new TEstadoIntake(
        [this](TEstadoIntake::Destino destino, const QString& texto) {
            if (destino == TEstadoIntake::Destino::Procesar)
                incorporacion_->Recibe_Archivos(texto);
            else if (destino == TEstadoIntake::Destino::Bandeja)
                incorporacion_->Recibe_Archivos_NoProcesar(texto);
            else
                SeleccionaPerfil(PerfilDeNumero(texto.toInt()));
        },
        this);
    // Each change of intake state enables or disables the actions according to whether the intake
    // is free.
    connect(estado_, &TEstadoIntake::cambiado, this, [this] { acciones_->SetLibre(estado_->Libre()); });

    // setupUi must run before anything that reads ui_ widgets: the ribbon, the remote-mode buttons
    // and the tray's scroll box.
    ui_->setupUi(this);
    cinta_ = ui_->RMainVelmora;
    modoRemoto_ = std::make_unique<TBotonModoRemoto>(*ui_->advSBModoRemoto, *ui_->advSBModoRemotoPerfil, *config_);
    acciones_ = std::make_unique<TAccionesVelmora>(*this);
    // CreaMenus and CreaCinta need acciones_, made just above. The hover handlers of CreaCinta
    // read the status panels, which CreaBarraEstado adds before any hover can reach them.
    CreaMenus();
    CreaCinta();
    CreaPaneles();
    CreaBarraEstado();
    CreaAtajos();

    // The tray is made before ConectaAcciones because that call wires the tray's actions to it.
    bandeja_ = new TBandejaPendientes(*ui_->advSBContenedorImagenes, *config_, this);
    ConectaAcciones();
    escaneoDocumentos_ = std::make_unique<EscaneoDocumentos>(
        this, *config_, [this](const QStringList& archivos, bool pasaporteConDosCaras) {
            incorporacion_->IncorporaEscaneados(archivos, pasaporteConDosCaras);
        });
    // escaneo_ is the default scan routine. SetEscaneo can replace it, and while it is empty the
    // per-profile scan actions stay disabled.
    escaneo_ = [this](TipoEscaner tipo) { Escanea(tipo); };

    TPerfiles_ = new QTimer(this);
    TPerfiles_->setObjectName(QStringLiteral("TPerfiles"));
    TPerfiles_->setInterval(kIntervaloPerfilesMs);
    connect(TPerfiles_, &QTimer::timeout, this, &TFMainVelmora::TPerfilesTimer);
    TPerfiles_->start();

    // Scanner settings come first, then the tray drops discarded entries, the history loads, and
    // the actions are enabled from the settings; only then is the profile caption shown.
    LanzaConfiguracionEscaner();
    bandeja_->InicializaContenedorImagenes(true);
    CargaHistorico();
    ActivaOpcionesConfiguradas();
    cinta_->SetTituloPagina(TituloPerfilActivado(config_->GetPerfil()));
}

TFMainVelmora::~TFMainVelmora()
{
    // The grid reads the history until it goes.
    delete panelHistorico_;
    // Deleted here rather than left to QObject's child cleanup, which runs only after this body
    // and the member destructors.
    delete bandeja_;
    bandeja_ = nullptr;
}

// ---- Building the window -------------------------------------------------------------------------

void TFMainVelmora::CreaMenus()
{
    // Each menu is parented to the window, which owns and deletes it.
    const auto menu = [this](const QString& nombre) {
        auto* nuevo = new QMenu(this);
        nuevo->setObjectName(nombre);
        return nuevo;
    };
    advPMEscanerTwain_ = menu(QStringLiteral("advPMEscanerTwain"));
    // Tag 0 means no scanner kind has been chosen yet; EscaneaPerfil refuses to scan until
    // EligeTipoEscaner stores a kind.
    advPMEscanerTwain_->setProperty(kTag, 0);
    advPMEscanerPerfiles_ = menu(QStringLiteral("advPMEscanerPerfiles"));
    // Both menus list every profile in TablaPerfiles order: one menu scans under the profile, the
    // other makes it active.
    for (const Perfil& perfil : TablaPerfiles()) {
        advPMEscanerTwain_->addAction(acciones_->Escaneo(perfil));
        advPMEscanerPerfiles_->addAction(acciones_->Eleccion(perfil));
    }
}

void TFMainVelmora::CreaCinta()
{
    for (const GrupoCinta& grupo : GruposCinta())
        cinta_->AnadeGrupo(grupo.nombre, grupo.titulo, acciones_->Acciones(grupo.acciones));
    for (QAction* accion : acciones_->Todas())
        connect(accion, &QAction::hovered, this, [this, accion] { paneles_.value(0)->setText(accion->statusTip()); });
}

void TFMainVelmora::CreaPaneles()
{
    panelHistorico_ = new TPanelHistorico(*historico_);
    QTableView* rejilla = panelHistorico_->Rejilla();
    rejilla->setToolTip(ui_->advPHistorico->toolTip());
    ui_->advPHistorico->layout()->addWidget(panelHistorico_);
    // The history panel is as wide as its three columns (125 + 125 + 90 = 340), plus both frame
    // edges and the width of a vertical scroll bar.
    int ancho = 0;
    for (int columnaAncho : kAnchosHistorico)
        ancho += columnaAncho;
    ui_->advPHistorico->setFixedWidth(ancho + 2 * rejilla->frameWidth()
                                      + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // While the mouse is over these widgets their tooltip shows in the first status panel; see
    // eventFilter.
    for (QWidget* conAyuda : {static_cast<QWidget*>(ui_->advPHistorico), static_cast<QWidget*>(rejilla),
                              static_cast<QWidget*>(ui_->advSBContenedorImagenes)})
        conAyuda->installEventFilter(this);
    ui_->advSBArchivosRemoto->setDefaultAction(Accion("acArchivosRemoto"));
    connect(ui_->advSBModoRemoto, &QPushButton::clicked, this, &TFMainVelmora::advSBModoRemotoClick);
}

void TFMainVelmora::CreaBarraEstado()
{
    // Each width is both the panel's stretch factor and, divided by four, its minimum width: the
    // first panel stretches by 575 and is never narrower than 143.
    for (std::size_t i = 0; i < kAnchosPaneles.size(); ++i) {
        auto* panel = new QLabel;
        panel->setObjectName(QStringLiteral("advOSBAyudaPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumWidth(kAnchosPaneles[i] / 4);
        ui_->advOSBAyuda->addWidget(panel, kAnchosPaneles[i]);
        paneles_.append(panel);
    }
}

void TFMainVelmora::CreaAtajos()
{
    // Return and Enter move focus to the next field, Escape closes the window, and Ctrl+R toggles
    // remote mode like the button does.
    for (const QKeySequence& tecla : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(tecla, this), &QShortcut::activated, this, [this] { focusNextChild(); });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this), &QShortcut::activated, this,
            &TFMainVelmora::advSBModoRemotoClick);
}

// ---- Actions -------------------------------------------------------------------------------------

void TFMainVelmora::Atiende(QAction* accion, std::function<void()> manejador)
{
    acciones_->Atiende(accion, *this, std::move(manejador));
}

void TFMainVelmora::Habilita(const QString& nombre, bool configurada)
{
    acciones_->Habilita(nombre, configurada);
}

void TFMainVelmora::ConectaAcciones()
{
    // Choosing a scanner kind only opens the scan menu filtered to that kind; the scan starts from
    // the profile entry picked there.
    Atiende(Accion("acTwainTwain"), [this] { EligeTipoEscaner(TipoEscaner::Twain); });
    Atiende(Accion("acTwainICAR"), [this] { EligeTipoEscaner(TipoEscaner::ICAR); });
    Atiende(Accion("acTwainFi6130"), [this] { EligeTipoEscaner(TipoEscaner::Fi6130); });
    for (const Perfil& perfil : TablaPerfiles()) {
        const NumeroPerfil numero = perfil.numero;
        // numero is captured by value, so each lambda keeps its own profile.
        Atiende(acciones_->Escaneo(perfil), [this, numero] { EscaneaPerfil(numero); });
        Atiende(acciones_->Eleccion(perfil), [this, numero] { SeleccionaPerfil(numero); });
    }
    Atiende(Accion("acPerfilCambiar"),
            [this] { cinta_->AbreMenuBajo(*advPMEscanerPerfiles_, Accion("acPerfilCambiar")); });
    connect(advPMEscanerPerfiles_, &QMenu::aboutToShow, this, &TFMainVelmora::MarcaPerfilActivo);
    Atiende(Accion("acGeneralSalir"), [this] { close(); });
    Atiende(Accion("acDatosClientes"), [this] { TFListadoClientes(this).exec(); });
    // After the settings dialog, the database aliases, the history and the action states are all
    // reloaded from the settings as they now stand.
    Atiende(Accion("acGeneralConfiguracion"), [this] {
        FichaConfiguracion(this, *config_);
        datos_.ActualizaAlias();
        CargaHistorico();
        ActivaOpcionesConfiguradas();
    });
    Atiende(Accion("acArchivosLocal"), [this] {
        // ocupada marks the intake as Procesando while the local import runs, so other work sees
        // it as busy.
        const TEstadoIntake::Ocupacion ocupada(*estado_, EstadoIntake::Procesando);
        incorporacion_->acArchivosLocalExecute();
    });
    Atiende(Accion("acArchivosRemoto"), [this] {
        const TEstadoIntake::Ocupacion ocupada(*estado_, EstadoIntake::Procesando);
        incorporacion_->acArchivosRemotoExecute();
    });
    ConectaAccionesBandeja(*this, *acciones_, *cinta_, *bandeja_, *ui_->advSBContenedorImagenes,
                           [this] { PendientesProcesar(); });
    ConectaAccionesHistorico(*this, *acciones_, *panelHistorico_, *historico_);
}

void TFMainVelmora::ActivaOpcionesConfiguradas()
{
    TClaseConfEscaner& config = *config_;
    // Scanner kinds and the remote-files action follow their settings switches; the actions that
    // are always available are enabled unconditionally below.
    Habilita(QStringLiteral("acTwainTwain"), config.GetTwain());
    Habilita(QStringLiteral("acTwainICAR"), config.GetICARBox());
    Habilita(QStringLiteral("acTwainFi6130"), config.GetFI6130());
    Habilita(QStringLiteral("acArchivosRemoto"), config.GetConexionRemotaCliente());
    HabilitaAccionesHistorico(*acciones_, config.GetHistorico());
    for (const char* nombre :
         {"acArchivosLocal", "acPerfilCambiar", "acGeneralConfiguracion", "acGeneralSalir", "acDatosClientes"})
        Habilita(QString::fromLatin1(nombre), true);
    for (const Perfil& perfil : TablaPerfiles()) {
        // The scan-by-profile actions depend only on whether a scan routine is set, not on which
        // scanner kind is configured.
        Habilita(QStringLiteral("acTwain") + perfil.sufijoNombres, bool(escaneo_));
        Habilita(QStringLiteral("acPerfiles") + perfil.sufijoNombres, true);
    }
    ActualizaAccionesBandeja(*acciones_, *bandeja_);

    ui_->advPHistorico->setVisible(config.GetHistorico() && config.GetMostrarHistorico());
    ui_->advPModoRemotoCliente->setVisible(config.GetConexionRemotaCliente());
    ui_->advPModoRemotoServidor->setVisible(config.GetConexionRemotaServidor());
    // The profile button can be used only on a remote server, and only while remote mode is on.
    ui_->advSBModoRemotoPerfil->setEnabled(config.GetConexionRemotaServidor() && modoRemoto_->Remoto());
    // With the always-active setting, the switch is forced to local and then toggled, so it ends
    // remote whatever it was before; calling Alterna alone could turn it off.
    if (config.GetConexionRemotaServidor() && config.GetConexionRemotaServidorSimpreActiva()) {
        modoRemoto_->SetTag(kModoLocal);
        modoRemoto_->Alterna();
    }
    // MuestraPerfilElegido picks its caption from the menu that CargaPerfiles fills, so this order
    // matters.
    modoRemoto_->CargaPerfiles();
    modoRemoto_->MuestraPerfilElegido();
}

// ---- Profiles and scanner kinds ------------------------------------------------------------------

void TFMainVelmora::SetEscaneo(std::function<void(TipoEscaner)> escaneo)
{
    // Enabling the actions again is what turns the per-profile scan actions on or off for the new
    // routine.
    escaneo_ = std::move(escaneo);
    ActivaOpcionesConfiguradas();
}

void TFMainVelmora::Escanea(TipoEscaner tipo)
{
    switch (tipo) {
    case TipoEscaner::Twain:
        escaneoDocumentos_->TwainEscanear();
        break;
    case TipoEscaner::ICAR:
        escaneoDocumentos_->ICAREscanear();
        break;
    case TipoEscaner::Fi6130:
        escaneoDocumentos_->FI6130Escanear();
        break;
    }
}

void TFMainVelmora::EligeTipoEscaner(TipoEscaner tipo)
{
    // Only the profiles the chosen kind offers stay visible in the scan menu.
    for (const Perfil& perfil : TablaPerfiles())
        acciones_->Escaneo(perfil)->setVisible(perfil.ofrecidoPor(tipo));
    // The menu's Tag remembers the chosen kind as its number; EscaneaPerfil reads it back to
    // decide which scanner to run.
    advPMEscanerTwain_->setProperty(kTag, int(tipo));
    // Indexed by int(tipo); entry 0 is left empty.
    const QString nombres[] = {
        {}, QStringLiteral("acTwainTwain"), QStringLiteral("acTwainICAR"), QStringLiteral("acTwainFi6130")};
    cinta_->AbreMenuBajo(*advPMEscanerTwain_, Accion(nombres[int(tipo)]));
}

void TFMainVelmora::EscaneaPerfil(NumeroPerfil numero)
{
    const Perfil* perfil = BuscaPerfil(numero);
    // The profile becomes the active one even when no scan starts below, and identity profiles
    // also go through CambiaPerfil.
    config_->SetPerfil(numero);
    if (EsPerfilDeIdentidad(numero))
        CambiaPerfil(config_->GetPerfil());
    const int tipo = advPMEscanerTwain_->property(kTag).toInt();
    // Nothing is scanned without a chosen kind (Tag 0), a scan routine, or a profile that scans
    // with that kind.
    if (tipo == 0 || !escaneo_ || !perfil->escanea(TipoEscaner(tipo)))
        return;
    // ocupada marks the intake as Escaneando while the scan routine runs.
    const TEstadoIntake::Ocupacion ocupada(*estado_, EstadoIntake::Escaneando);
    escaneo_(TipoEscaner(tipo));
}

void TFMainVelmora::SeleccionaPerfil(NumeroPerfil perfil)
{
    config_->SetPerfil(perfil);
    CambiaPerfil(perfil);
    cinta_->SetTituloPagina(TituloPerfilActivado(perfil));
}

void TFMainVelmora::MarcaPerfilActivo()
{
    const Perfil* activo = BuscaPerfil(config_->GetPerfil());
    // The active profile's entry becomes the menu's default action; null clears it when the stored
    // number matches no profile.
    advPMEscanerPerfiles_->setDefaultAction(activo ? acciones_->Eleccion(*activo) : nullptr);
}

void TFMainVelmora::advSBModoRemotoClick()
{
    modoRemoto_->Alterna();
}

void TFMainVelmora::SetParametros(const QStringList& argumentos)
{
    argumentos_ = argumentos;
    // The arguments are not acted on here: the timer hands them over once, on its next tick.
    bProcesarParametros = !argumentos.isEmpty();
}

void TFMainVelmora::TPerfilesTimer()
{
    // Each tick refreshes the caption from the stored profile and lets estado_ attend to queued
    // items.
    cinta_->SetTituloPagina(TituloPerfilActivado(config_->GetPerfil()));
    estado_->AtiendePendientes();
    if (!bProcesarParametros || argumentos_.isEmpty())
        return;
    // The flag is cleared before the hand-off, so the arguments are passed only once.
    bProcesarParametros = false;
    EstaEjecutandose(QStringLiteral("Velmora no ha podido capturar los ficheros a tratar"), argumentos_, *config_);
}

// ---- Files from other processes and the tray -----------------------------------------------------

void TFMainVelmora::IncorporaListaArchivos(const QStringList& archivos)
{
    const TEstadoIntake::Ocupacion ocupada(*estado_, EstadoIntake::Procesando);
    incorporacion_->IncorporaListaArchivos(archivos);
}

void TFMainVelmora::Escucha(CanalMensajes& canal)
{
    // Files and profile changes from other processes arrive as numbered messages. Profile numbers
    // travel in wParam and are turned into text for estado_, whose callback converts them back
    // with toInt.
    connect(&canal, &CanalMensajes::mensajeRecibido, this, [this](const MensajeVentana& m) {
        if (m.numero == MENSAJE_RECIBE_ARCHIVOS)
            Recibe_Archivos(m.texto);
        else if (m.numero == MENSAJE_RECIBE_ARCHIVOS_NO_PROCESAR)
            Recibe_Archivos_NoProcesar(m.texto);
        else if (m.numero == MENSAJE_CAMBIA_PERFIL)
            estado_->Recibe(TEstadoIntake::Destino::Perfil, QString::number(m.wParam));
    });
}

void TFMainVelmora::Recibe_Archivos(const QString& texto)
{
    // A scan made while the client record window is open belongs to that window's client.
    if (!IncorporaEnFichaAbierta(*this, texto))
        estado_->Recibe(TEstadoIntake::Destino::Procesar, texto);
}

void TFMainVelmora::AnadeAHistorico(const QString& tipoDocumento, const QString& documento)
{
    historico_->AnadeAHistorico(tipoDocumento, documento);
}

void TFMainVelmora::Recibe_Archivos_NoProcesar(const QString& texto)
{
    estado_->Recibe(TEstadoIntake::Destino::Bandeja, texto);
}

int TFMainVelmora::TagModoRemoto() const
{
    return modoRemoto_->Tag();
}

void TFMainVelmora::SetTagModoRemoto(int tag)
{
    modoRemoto_->SetTag(tag);
}

bool TFMainVelmora::DibujaNuevoArchivoEscaneado(const QString& archivo)
{
    return bandeja_->DibujaNuevoArchivoEscaneado(archivo);
}

void TFMainVelmora::VaciaBandeja()
{
    bandeja_->InicializaContenedorImagenes(false);
}

void TFMainVelmora::CambiaPerfil(NumeroPerfil perfil)
{
    ::CambiaPerfil(perfil, *this);
}

void TFMainVelmora::PendientesProcesar()
{
    if (bandeja_->Vacia())
        return;
    const TEstadoIntake::Ocupacion ocupada(*estado_, EstadoIntake::Procesando);
    const NumeroPerfil perfilAnterior = config_->GetPerfil();
    // The files are collected by profile before the tray is emptied, since emptying drops the
    // entries they come from.
    const auto listas = bandeja_->ArchivosPorPerfil();
    bandeja_->InicializaContenedorImagenes(false);
    // Each group is incorporated with its own profile set as active, and the profile that was
    // active before is restored afterwards.
    for (const auto& [perfil, lista] : listas) {
        config_->SetPerfil(perfil);
        incorporacion_->IncorporaListaArchivos(lista);
    }
    config_->SetPerfil(perfilAnterior);
}

// ---- Life cycle ----------------------------------------------------------------------------------

bool TFMainVelmora::PuedeCerrarEscaner()
{
    // Each call counts one process as ended, even when a record window blocks closing. Starting
    // from 2, the first call leaves 1 and answers false; the second leaves 0 and answers true if
    // no record window is open.
    const bool puede = !HayVentanaDeFicha();
    --nNumeroProcesos;
    return puede && nNumeroProcesos < 1;
}

QAction* TFMainVelmora::Accion(const QString& nombre) const
{
    return acciones_->Accion(nombre);
}

QString TFMainVelmora::TextoPanel(int panel) const
{
    // An index with no panel gives an empty text instead of a null dereference.
    return paneles_.value(panel) ? paneles_.value(panel)->text() : QString();
}

void TFMainVelmora::showEvent(QShowEvent* evento)
{
    QMainWindow::showEvent(evento);
    // Showing the window also brings it to the front, writes the version into the second panel and
    // checks the postal table.
    raise();
    activateWindow();
    paneles_.value(1)->setText(kVersion);
    CompruebaTablaPostales(this);
}

void TFMainVelmora::changeEvent(QEvent* evento)
{
    QMainWindow::changeEvent(evento);
    // This work runs on the first activation only, guarded by bActivada: it extends the clients
    // table and checks for updates.
    if (evento->type() != QEvent::ActivationChange || !isActiveWindow() || bActivada)
        return;
    bActivada = true;
    AnadeCamposAClientes();
    CompruebaVersion();
}

void TFMainVelmora::AnadeCamposAClientes()
{
    // Runs only when documents are to be added to the database and SCNCLI.DBF exists. A leftover
    // RESTTEMP.DBF is removed, then CreaTabla is run on SCNCLI.DBF against the layouts registered
    // at startup.
    if (!config_->GetAnadirDocumentosABD())
        return;
    const QString carpeta = config_->GetPathTablaClientes();
    if (!QFileInfo::exists(FicheroEnCarpeta(carpeta, QStringLiteral("SCNCLI.DBF"))))
        return;
    EliminaTabla(carpeta, QStringLiteral("RESTTEMP.DBF"));
    CreaTabla(carpeta, QStringLiteral("SCNCLI.DBF"), QString(), false, false);
}

void TFMainVelmora::CargaHistorico()
{
    historico_->CargaHistorico();
}

void TFMainVelmora::CompruebaVersion()
{
    // The update settings are read fresh from the settings file on each call, and the check runs
    // only when that file asks for version checks.
    const QString fichero = VAR_ESCANER_CONFIG_INI();
    if (TClassConfWebUpdate(fichero).GetComprobarVersion())
        CompruebaActualizacion(this, kDiasEntreComprobaciones, RegistroAplicacionVelmora(fichero), true);
}

void TFMainVelmora::closeEvent(QCloseEvent* evento)
{
    // Pop-up messages are closed before the window itself closes.
    CierraMensajesEmergentes();
    QMainWindow::closeEvent(evento);
}

bool TFMainVelmora::eventFilter(QObject* objeto, QEvent* evento)
{
    // Enter shows the hovered widget's tooltip in the first panel and Leave clears it; either way
    // the event still goes on to the base filter.
    if (evento->type() == QEvent::Enter)
        paneles_.value(0)->setText(static_cast<QWidget*>(objeto)->toolTip());
    else if (evento->type() == QEvent::Leave)
        paneles_.value(0)->clear();
    return QMainWindow::eventFilter(objeto, evento);
}
