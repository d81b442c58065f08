#include "shell/ventanas/MainVelmora.h"

#include "clients/DMEscanerClientes.h"
#include "clients/EstructuraClientes.h"
#include "intake/EscaneoDocumentos.h"
#include "intake/IncorporaListaArchivos.h"
#include "outside/config/ConfEscaner.h"
#include "outside/config/ConfNorvel.h"
#include "outside/configwindow/ActualizacionWeb.h"
#include "outside/configwindow/FichaConfiguracion.h"
#include "outside/messages/Rmensaje.h"
#include "outside/tables/Ruttb.h"
#include "outside/tables/UbicacionTabla.h"
#include "reference/DMEscanerFincas.h"
#include "reference/Postales.h"
#include "reference/TablasReferencia.h"
#include "shell/historico/Historico.h"
#include "shell/historico/PanelHistorico.h"
#include "shell/ventanas/BandejaPendientes.h"
#include "shell/ventanas/CintaVelmora.h"
#include "shell/ventanas/RutVelmoraShell.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

TFMainVelmora* FMainVelmora = nullptr;

namespace {

const QString kTitulo = QStringLiteral("Velmora");
const QString kVersion = QStringLiteral("Versión: 19/01/2022");
const QString kHistoricoApagado = QStringLiteral("El histórico está desactivado en la configuración");
const QString kTextoModoLocal = QStringLiteral("Activar el modo de archivos para uso remoto del escáner (Ctrl+R)");
const QString kTextoModoRemoto = QStringLiteral("Activado el modo de archivos para uso remoto del escáner (Ctrl+R)");
const char* const kTag = "Tag";
constexpr int kIntervaloPerfilesMs = 1000;
constexpr int kEsperaFincasMs = 500;
constexpr int kDiasEntreComprobaciones = 3;
constexpr std::array<int, 4> kAnchosPaneles{575, 143, 85, 50};
constexpr std::array<int, 3> kAnchosHistorico{125, 125, 90};
const char* const kAccionesHistorico[] = {"acHistoricoQuitar", "acHistoricoQuitarTodos", "acHistoricoImprimir"};
// The property batch waits for the other documents of the same hand-off.
constexpr std::array<int, NUMERO_PERFILES> kOrdenProceso{1, 2, 3, 4, 5, 6, 8, 7, 9};

// The record windows that keep the program open after a batch.
const QStringList kVentanasDeFicha{QStringLiteral("TFFICHADNI"),
                                   QStringLiteral("TFFICHAFINCA"),
                                   QStringLiteral("TFLISTADOCLIENTES"),
                                   QStringLiteral("TFPREGUNTAIMAGENPRINCIPAL"),
                                   QStringLiteral("TQRIMPRESIONDNIS"),
                                   QStringLiteral("TQRIMPRESIONDNI"),
                                   QStringLiteral("TFFICHAARCHIVOELECTRONICO")};

struct DefinicionAccion {
    const char* nombre;
    const char* titulo;
    const char* pista;
};

constexpr DefinicionAccion kAcciones[] = {
    {"acTwainTwain", "Twain", "Escanear con Twain (FI60)"},
    {"acTwainICAR", "ICAR", "Escanear con ICAR"},
    {"acTwainFi6130", "Fi6130", "Escanear con Fi6130"},
    {"acArchivosLocal", "Archivo local", "Selecciona una imagen del disco para procesarla"},
    {"acArchivosRemoto", "Archivos remotos", "Procesa los archivos escaneados en el equipo remoto"},
    {"acPerfilCambiar", "Cambiar perfil", "Cambiar el perfil seleccionado"},
    {"acPendientesProcesar", "Procesar", "Procesa todas las imágenes pendientes"},
    {"acPendientesProcesar2", "Procesar", "Procesa todas las imágenes pendientes"},
    {"acPendientesRefrescar", "Refrescar", "Refresca el listado de imágenes pendientes"},
    {"acPendientesRefrescar2", "Refrescar", "Refresca el listado de imágenes pendientes"},
    {"acPendientesGuardar", "Guardar", "Guarda en disco las imagenes seleccionadas"},
    {"acPendientesGuardarComo", "&Guardar como", "Guarda en disco la imagen seleccionada"},
    {"acPendientesGuardaTodas", "Guardar &Todas", "Guarda en disco todas las imágenes mostradas"},
    {"acPendientesEliminar", "Marcar / Desmarcar", "Marca/Desmarca la imagen seleccionada"},
    {"acPendientesEliminar2", "Marcar / Desmarcar", "Marca/Desmarca la imagen seleccionada"},
    {"acPendientesDescartar", "Descartar", "Descarta imágenes pendientes de procesar"},
    {"acPendientesDescartarMarcadas", "Descartar &Marcadas", "Descarta las imágenes marcadas como DESCARTADA"},
    {"acPendientesDescartarTodas", "Descartar &Todas", "Descarta todas las imágenes pendientes de procesar"},
    {"acHistoricoQuitar", "Quitar", "Quitar del histórico los elementos seleccionados"},
    {"acHistoricoQuitarTodos", "Quitar todos", "Quitar del histórico todos los elementos"},
    {"acHistoricoImprimir", "Imprimir", "Imprime el documento asociado al elemento seleccionado"},
    {"acGeneralConfiguracion", "Configuración", "Abrir la configuración del programa"},
    {"acGeneralSalir", "Salir", "Cerrar la aplicación"},
    {"acDatosClientes", "Lista clientes", "Listado de clientes con DNIs escaneado"},
};

struct DefinicionGrupo {
    const char* nombre;
    const char* titulo;
    QStringList acciones;
};

const DefinicionGrupo kGrupos[] = {
    {"RBTwain", "Escáner Twain", {"acTwainTwain", "acTwainICAR", "acTwainFi6130"}},
    {"RGArchivos", "Archivos", {"acArchivosLocal", "acArchivosRemoto"}},
    {"RGPerfil", "Perfiles", {"acPerfilCambiar"}},
    {"RGArchivosPendientes",
     "Archivos pendientes",
     {"acPendientesProcesar", "acPendientesRefrescar", "acPendientesGuardar", "acPendientesEliminar",
      "acPendientesDescartar"}},
    {"RGHistorico", "Histórico", {"acHistoricoQuitar", "acHistoricoQuitarTodos", "acHistoricoImprimir"}},
    {"RGGeneral", "General", {"acGeneralConfiguracion", "acDatosClientes", "acGeneralSalir"}},
};

const QHash<QString, QStyle::StandardPixmap>& IconosAcciones()
{
    static const QHash<QString, QStyle::StandardPixmap> iconos{
        {"acTwainTwain", QStyle::SP_DesktopIcon},
        {"acTwainICAR", QStyle::SP_FileDialogContentsView},
        {"acTwainFi6130", QStyle::SP_DriveFDIcon},
        {"acArchivosLocal", QStyle::SP_DialogOpenButton},
        {"acArchivosRemoto", QStyle::SP_DriveNetIcon},
        {"acPerfilCambiar", QStyle::SP_FileDialogDetailedView},
        {"acPendientesProcesar", QStyle::SP_MediaPlay},
        {"acPendientesRefrescar", QStyle::SP_BrowserReload},
        {"acPendientesGuardar", QStyle::SP_DialogSaveButton},
        {"acPendientesEliminar", QStyle::SP_DialogApplyButton},
        {"acPendientesDescartar", QStyle::SP_TrashIcon},
        {"acHistoricoQuitar", QStyle::SP_DialogDiscardButton},
        {"acHistoricoQuitarTodos", QStyle::SP_DialogResetButton},
        {"acHistoricoImprimir", QStyle::SP_FileIcon},
        {"acGeneralConfiguracion", QStyle::SP_FileDialogInfoView},
        {"acGeneralSalir", QStyle::SP_DialogCloseButton},
        {"acDatosClientes", QStyle::SP_DirHomeIcon},
    };
    return iconos;
}

} // namespace

TFMainVelmora::TFMainVelmora(const QString& ficheroHistorico, QWidget* parent)
        : QMainWindow(parent), config_(std::make_unique<TClaseConfEscaner>())
{
    setObjectName(QStringLiteral("FMainVelmora"));
    setWindowTitle(kTitulo);
    setMinimumSize(800, 600);
    resize(984, 600);
    oConfigEscaner = config_.get();
    FMainVelmora = this;
    CargaDatos();
    historico_ = std::make_unique<THistorico>(this, ficheroHistorico);
    incorporacion_ = std::make_unique<TIncorporacion>(*this);

    CreaAcciones();
    CreaMenus();
    auto* central = new QWidget;
    auto* columna = new QVBoxLayout(central);
    columna->setContentsMargins(4, 4, 4, 4);
    CreaCinta();
    columna->addWidget(cinta_);
    auto* cuerpo = new QHBoxLayout;
    cuerpo->addWidget(CreaPanelHistorico());
    cuerpo->addWidget(CreaPanelImagenes(), 1);
    columna->addLayout(cuerpo, 1);
    setCentralWidget(central);
    CreaBarraEstado();
    CreaAtajos();

    bandeja_ = new TBandejaPendientes(*advSBContenedorImagenes_, *config_, this);
    bandeja_->SetMenuMiniatura(advPMPendientesGuardar_);
    ConectaAcciones();
    escaneoDocumentos_ = std::make_unique<EscaneoDocumentos>(
        this, *config_, [this](const QStringList& archivos, bool pasaporteConDosCaras) {
            bPasaporteConDosCaras = pasaporteConDosCaras;
            IncorporaListaArchivos(archivos);
        });
    escaneo_ = [this](TipoEscaner tipo) { Escanea(tipo); };

    TPerfiles_ = new QTimer(this);
    TPerfiles_->setObjectName(QStringLiteral("TPerfiles"));
    TPerfiles_->setInterval(kIntervaloPerfilesMs);
    connect(TPerfiles_, &QTimer::timeout, this, &TFMainVelmora::TPerfilesTimer);
    TPerfiles_->start();
    // Started by the property import once the note's text recognition is under way.
    TFincas_ = new QTimer(this);
    TFincas_->setObjectName(QStringLiteral("TFincas"));
    TFincas_->setSingleShot(true);
    TFincas_->setInterval(kEsperaFincasMs);

    LanzaConfiguracionEscaner();
    bandeja_->InicializaContenedorImagenes(true);
    CargaHistorico();
    ActivaOpcionesConfiguradas();
    cinta_->SetTituloPagina(TituloPerfilActivado(config_->GetPerfil()));
}

TFMainVelmora::~TFMainVelmora()
{
    DescargaDatos();
    // The grid reads the history until it goes.
    delete panelHistorico_;
    delete bandeja_;
    bandeja_ = nullptr;
    oConfigEscaner = nullptr;
    FMainVelmora = nullptr;
}

// ---- Building the window -------------------------------------------------------------------------

QAction* TFMainVelmora::CreaAccion(const QString& nombre, const QString& titulo, const QString& pista)
{
    auto* accion = new QAction(titulo, this);
    accion->setObjectName(nombre);
    accion->setToolTip(pista);
    accion->setStatusTip(pista);
    accion->setEnabled(false);
    if (IconosAcciones().contains(nombre))
        accion->setIcon(style()->standardIcon(IconosAcciones().value(nombre)));
    connect(accion, &QAction::hovered, this, [this, accion] { paneles_.value(0)->setText(accion->statusTip()); });
    acciones_.insert(nombre, accion);
    return accion;
}

void TFMainVelmora::CreaAcciones()
{
    for (const DefinicionAccion& d : kAcciones)
        CreaAccion(QString::fromLatin1(d.nombre), QString::fromUtf8(d.titulo), QString::fromUtf8(d.pista));
    CreaAccionesPerfiles();
}

void TFMainVelmora::CreaAccionesPerfiles()
{
    for (const Perfil& perfil : TablaPerfiles()) {
        QAction* escanea =
            CreaAccion(QStringLiteral("acTwain") + perfil.sufijoNombres, perfil.tituloEscanear, perfil.pista);
        escanea->setProperty(kTag, perfil.numero);
        QAction* elige =
            CreaAccion(QStringLiteral("acPerfiles") + perfil.sufijoNombres, perfil.tituloPerfil, perfil.pista);
        elige->setProperty(kTag, perfil.numero);
    }
}

void TFMainVelmora::CreaMenus()
{
    const auto menu = [this](const QString& nombre) {
        auto* nuevo = new QMenu(this);
        nuevo->setObjectName(nombre);
        return nuevo;
    };
    advPMEscanerTwain_ = menu(QStringLiteral("advPMEscanerTwain"));
    advPMEscanerTwain_->setProperty(kTag, 0);
    advPMEscanerPerfiles_ = menu(QStringLiteral("advPMEscanerPerfiles"));
    for (const Perfil& perfil : TablaPerfiles()) {
        advPMEscanerTwain_->addAction(Accion(QStringLiteral("acTwain") + perfil.sufijoNombres));
        advPMEscanerPerfiles_->addAction(Accion(QStringLiteral("acPerfiles") + perfil.sufijoNombres));
    }
    advPMConexionRemotaPerfil_ = menu(QStringLiteral("advPMConexionRemotaPerfil"));
    advPMPendientes_ = menu(QStringLiteral("advPMPendientes"));
    for (const char* nombre :
         {"acPendientesProcesar2", "acPendientesRefrescar2", "acPendientesGuardarComo", "acPendientesGuardaTodas",
          "acPendientesEliminar2", "acPendientesDescartarMarcadas", "acPendientesDescartarTodas"})
        advPMPendientes_->addAction(Accion(QString::fromLatin1(nombre)));
    advPMPendientesGuardar_ = menu(QStringLiteral("advPMPendientesGuardar"));
    advPMPendientesGuardar_->addActions({Accion("acPendientesGuardarComo"), Accion("acPendientesGuardaTodas")});
    advPMPendientesDescartar_ = menu(QStringLiteral("advPMPendientesDescartar"));
    advPMPendientesDescartar_->addActions(
        {Accion("acPendientesDescartarMarcadas"), Accion("acPendientesDescartarTodas")});
}

void TFMainVelmora::CreaCinta()
{
    cinta_ = new TCintaVelmora;
    for (const DefinicionGrupo& grupo : kGrupos) {
        QList<QAction*> acciones;
        for (const QString& nombre : grupo.acciones)
            acciones.append(Accion(nombre));
        cinta_->AnadeGrupo(QString::fromLatin1(grupo.nombre), QString::fromUtf8(grupo.titulo), acciones);
    }
}

QWidget* TFMainVelmora::CreaPanelHistorico()
{
    advPHistorico_ = new QFrame;
    advPHistorico_->setObjectName(QStringLiteral("advPHistorico"));
    advPHistorico_->setToolTip(QStringLiteral("Listado de las operaciones hechas con el escáner"));
    panelHistorico_ = new TPanelHistorico(*historico_);
    QTableView* rejilla = panelHistorico_->Rejilla();
    rejilla->setToolTip(advPHistorico_->toolTip());
    auto* columna = new QVBoxLayout(advPHistorico_);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->addWidget(panelHistorico_);
    int ancho = 0;
    for (int columnaAncho : kAnchosHistorico)
        ancho += columnaAncho;
    advPHistorico_->setFixedWidth(ancho + 2 * rejilla->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    advPHistorico_->installEventFilter(this);
    rejilla->installEventFilter(this);
    return advPHistorico_;
}

QWidget* TFMainVelmora::CreaPanelServidor()
{
    advPModoRemotoServidor_ = new QFrame;
    advPModoRemotoServidor_->setObjectName(QStringLiteral("advPModoRemotoServidor"));
    advSBModoRemoto_ = new QPushButton(kTextoModoLocal);
    advSBModoRemoto_->setObjectName(QStringLiteral("advSBModoRemoto"));
    advSBModoRemoto_->setToolTip(
        QStringLiteral("Activar el modo en el que se archivan los documentos escaneados pero no se procesan"));
    advSBModoRemoto_->setProperty(kTag, kModoLocal);
    advSBModoRemoto_->setStyleSheet(QStringLiteral("background-color: white; color: black;"));
    advSBModoRemotoPerfil_ = new QPushButton(QStringLiteral("Perfil remoto"));
    advSBModoRemotoPerfil_->setObjectName(QStringLiteral("advSBModoRemotoPerfil"));
    advSBModoRemotoPerfil_->setEnabled(false);
    connect(advSBModoRemoto_, &QPushButton::clicked, this, &TFMainVelmora::advSBModoRemotoClick);
    connect(advSBModoRemotoPerfil_, &QPushButton::clicked, this, &TFMainVelmora::advSBModoRemotoPerfilClick);
    auto* fila = new QHBoxLayout(advPModoRemotoServidor_);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(advSBModoRemoto_, 1);
    fila->addWidget(advSBModoRemotoPerfil_);
    return advPModoRemotoServidor_;
}

QWidget* TFMainVelmora::CreaPanelImagenes()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("advPContenedorImagenes"));
    advSBContenedorImagenes_ = new QScrollArea;
    advSBContenedorImagenes_->setObjectName(QStringLiteral("advSBContenedorImagenes"));
    advSBContenedorImagenes_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    advSBContenedorImagenes_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(advSBContenedorImagenes_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& punto) { advPMPendientes_->popup(advSBContenedorImagenes_->mapToGlobal(punto)); });
    advSBContenedorImagenes_->installEventFilter(this);
    advPModoRemotoCliente_ = new QFrame;
    advPModoRemotoCliente_->setObjectName(QStringLiteral("advPModoRemotoCliente"));
    auto* remotos = new QToolButton;
    remotos->setDefaultAction(Accion("acArchivosRemoto"));
    remotos->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* filaCliente = new QHBoxLayout(advPModoRemotoCliente_);
    filaCliente->setContentsMargins(0, 0, 0, 0);
    filaCliente->addWidget(remotos);
    filaCliente->addStretch();
    auto* columna = new QVBoxLayout(panel);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->addWidget(CreaPanelServidor());
    columna->addWidget(advSBContenedorImagenes_, 1);
    columna->addWidget(advPModoRemotoCliente_);
    return panel;
}

void TFMainVelmora::CreaBarraEstado()
{
    auto* barra = new QStatusBar;
    barra->setObjectName(QStringLiteral("advOSBAyuda"));
    barra->setSizeGripEnabled(false);
    for (std::size_t i = 0; i < kAnchosPaneles.size(); ++i) {
        auto* panel = new QLabel;
        panel->setObjectName(QStringLiteral("advOSBAyudaPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumWidth(kAnchosPaneles[i] / 4);
        barra->addWidget(panel, kAnchosPaneles[i]);
        paneles_.append(panel);
    }
    setStatusBar(barra);
}

void TFMainVelmora::CreaAtajos()
{
    for (const QKeySequence& tecla : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(tecla, this), &QShortcut::activated, this, [this] { focusNextChild(); });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this), &QShortcut::activated, this,
            &TFMainVelmora::advSBModoRemotoClick);
}

// ---- Actions -------------------------------------------------------------------------------------

void TFMainVelmora::Atiende(QAction* accion, std::function<void()> manejador)
{
    connect(accion, &QAction::triggered, this, [manejador = std::move(manejador)] { manejador(); });
    atendidas_.insert(accion);
}

void TFMainVelmora::Habilita(const QString& nombre, bool configurada)
{
    QAction* accion = Accion(nombre);
    accion->setEnabled(configurada && atendidas_.contains(accion));
}

void TFMainVelmora::ConectaAcciones()
{
    Atiende(Accion("acTwainTwain"), [this] { EligeTipoEscaner(TipoEscaner::Twain); });
    Atiende(Accion("acTwainICAR"), [this] { EligeTipoEscaner(TipoEscaner::ICAR); });
    Atiende(Accion("acTwainFi6130"), [this] { EligeTipoEscaner(TipoEscaner::Fi6130); });
    for (const Perfil& perfil : TablaPerfiles()) {
        const int numero = perfil.numero;
        Atiende(Accion(QStringLiteral("acTwain") + perfil.sufijoNombres), [this, numero] { EscaneaPerfil(numero); });
        Atiende(Accion(QStringLiteral("acPerfiles") + perfil.sufijoNombres),
                [this, numero] { SeleccionaPerfil(numero); });
    }
    Atiende(Accion("acPerfilCambiar"),
            [this] { cinta_->AbreMenuBajo(*advPMEscanerPerfiles_, Accion("acPerfilCambiar")); });
    connect(advPMEscanerPerfiles_, &QMenu::aboutToShow, this, &TFMainVelmora::MarcaPerfilActivo);
    Atiende(Accion("acGeneralSalir"), [this] { close(); });
    Atiende(Accion("acGeneralConfiguracion"), [this] {
        FichaConfiguracion(this, *config_);
        ActualizaAlias();
        CargaHistorico();
        ActivaOpcionesConfiguradas();
    });
    Atiende(Accion("acArchivosLocal"), [this] { incorporacion_->acArchivosLocalExecute(); });
    Atiende(Accion("acArchivosRemoto"), [this] { incorporacion_->acArchivosRemotoExecute(); });
    ConectaAccionesPendientes();
    ConectaHistorico();
}

void TFMainVelmora::ConectaHistorico()
{
    Atiende(Accion("acHistoricoQuitar"), [this] { panelHistorico_->Quitar(); });
    Atiende(Accion("acHistoricoQuitarTodos"), [this] { panelHistorico_->QuitarTodos(); });
    Atiende(Accion("acHistoricoImprimir"), [this] { panelHistorico_->Imprimir(); });
    QList<QAction*> acciones;
    for (const char* nombre : kAccionesHistorico)
        acciones.append(Accion(QString::fromLatin1(nombre)));
    panelHistorico_->PonAccionesMenu(acciones);
    connect(historico_.get(), &THistorico::HabilitaHistorico, this, &TFMainVelmora::HabilitaHistorico);
}

void TFMainVelmora::ConectaAccionesPendientes()
{
    for (const char* sufijo : {"", "2"}) {
        Atiende(Accion(QStringLiteral("acPendientesProcesar") + sufijo), [this] { PendientesProcesar(); });
        Atiende(Accion(QStringLiteral("acPendientesRefrescar") + sufijo), [this] { bandeja_->Refresca(); });
        Atiende(Accion(QStringLiteral("acPendientesEliminar") + sufijo), [this] { bandeja_->MarcaSeleccionada(); });
    }
    Atiende(Accion("acPendientesGuardar"),
            [this] { cinta_->AbreMenuBajo(*advPMPendientesGuardar_, Accion("acPendientesGuardar")); });
    Atiende(Accion("acPendientesDescartar"),
            [this] { cinta_->AbreMenuBajo(*advPMPendientesDescartar_, Accion("acPendientesDescartar")); });
    Atiende(Accion("acPendientesGuardarComo"), [this] { bandeja_->GuardaSeleccionadaComo(this); });
    Atiende(Accion("acPendientesGuardaTodas"), [this] { bandeja_->GuardaTodas(this); });
    Atiende(Accion("acPendientesDescartarMarcadas"), [this] { bandeja_->InicializaContenedorImagenes(true); });
    Atiende(Accion("acPendientesDescartarTodas"), [this] { bandeja_->InicializaContenedorImagenes(false); });
    connect(bandeja_, &TBandejaPendientes::cambiada, this, &TFMainVelmora::ActualizaAccionesPendientes);
}

void TFMainVelmora::ActualizaAccionesPendientes()
{
    const bool conImagenes = !bandeja_->Vacia();
    const bool conSeleccion = bandeja_->HaySeleccion();
    for (const char* nombre : {"acPendientesProcesar", "acPendientesProcesar2", "acPendientesGuardaTodas",
                               "acPendientesDescartar", "acPendientesDescartarMarcadas", "acPendientesDescartarTodas"})
        Habilita(QString::fromLatin1(nombre), conImagenes);
    for (const char* nombre :
         {"acPendientesGuardar", "acPendientesGuardarComo", "acPendientesEliminar", "acPendientesEliminar2"})
        Habilita(QString::fromLatin1(nombre), conSeleccion);
    Habilita(QStringLiteral("acPendientesRefrescar"), true);
    Habilita(QStringLiteral("acPendientesRefrescar2"), true);
}

void TFMainVelmora::HabilitaHistorico(bool activo)
{
    for (const char* nombre : kAccionesHistorico) {
        QAction* accion = Accion(QString::fromLatin1(nombre));
        Habilita(accion->objectName(), activo);
        accion->setToolTip(activo ? accion->statusTip() : kHistoricoApagado);
    }
}

void TFMainVelmora::ActivaOpcionesConfiguradas()
{
    TClaseConfEscaner& config = *config_;
    Habilita(QStringLiteral("acTwainTwain"), config.GetTwain());
    Habilita(QStringLiteral("acTwainICAR"), config.GetICARBox());
    Habilita(QStringLiteral("acTwainFi6130"), config.GetFI6130());
    Habilita(QStringLiteral("acArchivosRemoto"), config.GetConexionRemotaCliente());
    HabilitaHistorico(config.GetHistorico());
    for (const char* nombre :
         {"acArchivosLocal", "acPerfilCambiar", "acGeneralConfiguracion", "acGeneralSalir", "acDatosClientes"})
        Habilita(QString::fromLatin1(nombre), true);
    for (const Perfil& perfil : TablaPerfiles()) {
        Habilita(QStringLiteral("acTwain") + perfil.sufijoNombres, bool(escaneo_));
        Habilita(QStringLiteral("acPerfiles") + perfil.sufijoNombres, true);
    }
    ActualizaAccionesPendientes();

    advPHistorico_->setVisible(config.GetHistorico() && config.GetMostrarHistorico());
    advPModoRemotoCliente_->setVisible(config.GetConexionRemotaCliente());
    advPModoRemotoServidor_->setVisible(config.GetConexionRemotaServidor());
    advSBModoRemotoPerfil_->setEnabled(config.GetConexionRemotaServidor()
                                       && advSBModoRemoto_->property(kTag).toInt() == kModoRemoto);
    if (config.GetConexionRemotaServidor() && config.GetConexionRemotaServidorSimpreActiva()) {
        advSBModoRemoto_->setProperty(kTag, kModoLocal);
        advSBModoRemotoClick();
    }
    CargaPerfiles();
    const QList<QAction*> remotos = advPMConexionRemotaPerfil_->actions();
    const int elegido = config.GetConexionRemotaServidorPerfil();
    if (!remotos.isEmpty() && elegido >= 1 && elegido <= remotos.size())
        advSBModoRemotoPerfil_->setText(remotos[elegido - 1]->text());
}

// ---- Profiles and scanner kinds ------------------------------------------------------------------

void TFMainVelmora::SetEscaneo(std::function<void(TipoEscaner)> escaneo)
{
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
    for (const Perfil& perfil : TablaPerfiles())
        Accion(QStringLiteral("acTwain") + perfil.sufijoNombres)->setVisible(perfil.ofrecidoPor(tipo));
    advPMEscanerTwain_->setProperty(kTag, int(tipo));
    const QString nombres[] = {
        {}, QStringLiteral("acTwainTwain"), QStringLiteral("acTwainICAR"), QStringLiteral("acTwainFi6130")};
    cinta_->AbreMenuBajo(*advPMEscanerTwain_, Accion(nombres[int(tipo)]));
}

void TFMainVelmora::EscaneaPerfil(int numero)
{
    const Perfil* perfil = BuscaPerfil(numero);
    config_->SetPerfil(numero);
    if (perfil->avisaCompanero)
        CambiaPerfil(config_->GetPerfil());
    const int tipo = advPMEscanerTwain_->property(kTag).toInt();
    if (tipo == 0 || !escaneo_ || !perfil->escanea(TipoEscaner(tipo)))
        return;
    escaneo_(TipoEscaner(tipo));
}

void TFMainVelmora::SeleccionaPerfil(int perfil)
{
    config_->SetPerfil(perfil);
    CambiaPerfil(perfil);
    cinta_->SetTituloPagina(TituloPerfilActivado(perfil));
}

void TFMainVelmora::MarcaPerfilActivo()
{
    const Perfil* activo = BuscaPerfil(config_->GetPerfil());
    advPMEscanerPerfiles_->setDefaultAction(activo ? Accion(QStringLiteral("acPerfiles") + activo->sufijoNombres)
                                                   : nullptr);
}

void TFMainVelmora::CargaPerfiles()
{
    const QList<TPerfilConexionRemota> perfiles = LeePerfilesRemotos(*config_);
    for (int i = 0; i < perfiles.size(); ++i) {
        const int numero = i + 1;
        QAction* item = advPMConexionRemotaPerfil_->addAction(perfiles[i].sNombre);
        item->setProperty(kTag, numero);
        connect(item, &QAction::triggered, this, [this, numero] { advMIPerfilOnClick(numero); });
    }
    if (perfiles.size() == 1)
        config_->SetConexionRemotaServidorPerfil(1);
}

void TFMainVelmora::DescargaPerfiles()
{
    for (QAction* item : advPMConexionRemotaPerfil_->actions()) {
        advPMConexionRemotaPerfil_->removeAction(item);
        delete item;
    }
}

void TFMainVelmora::advMIPerfilOnClick(int perfil)
{
    config_->SetConexionRemotaServidorPerfil(perfil);
    if (perfil > 0)
        advSBModoRemotoPerfil_->setText(config_->PerfilRemoto(perfil).sNombre);
}

void TFMainVelmora::advSBModoRemotoPerfilClick()
{
    DescargaPerfiles();
    CargaPerfiles();
    if (advPMConexionRemotaPerfil_->actions().size() > 1)
        advPMConexionRemotaPerfil_->popup(
            advSBModoRemotoPerfil_->mapToGlobal(advSBModoRemotoPerfil_->rect().bottomLeft()));
}

void TFMainVelmora::advSBModoRemotoClick()
{
    const bool aRemoto = advSBModoRemoto_->property(kTag).toInt() == kModoLocal;
    advSBModoRemoto_->setProperty(kTag, aRemoto ? kModoRemoto : kModoLocal);
    advSBModoRemoto_->setText(aRemoto ? kTextoModoRemoto : kTextoModoLocal);
    advSBModoRemoto_->setStyleSheet(aRemoto ? QStringLiteral("background-color: #008000; color: white;")
                                            : QStringLiteral("background-color: white; color: black;"));
    advSBModoRemotoPerfil_->setEnabled(aRemoto);
}

void TFMainVelmora::SetParametros(const QStringList& argumentos)
{
    argumentos_ = argumentos;
    bProcesarParametros = !argumentos.isEmpty();
}

void TFMainVelmora::TPerfilesTimer()
{
    cinta_->SetTituloPagina(TituloPerfilActivado(config_->GetPerfil()));
    if (!bProcesarParametros || argumentos_.isEmpty())
        return;
    bProcesarParametros = false;
    EstaEjecutandose(QStringLiteral("Velmora no ha podido capturar los ficheros a tratar"), argumentos_, *config_);
}

// ---- Files from other processes and the tray -----------------------------------------------------

void TFMainVelmora::IncorporaListaArchivos(const QStringList& archivos)
{
    incorporacion_->IncorporaListaArchivos(archivos);
}

void TFMainVelmora::Recibe_Archivos(const QString& texto)
{
    incorporacion_->Recibe_Archivos(texto);
}

void TFMainVelmora::Recibe_Archivos_NoProcesar(const QString& texto)
{
    incorporacion_->Recibe_Archivos_NoProcesar(texto);
}

int TFMainVelmora::TagModoRemoto() const
{
    return advSBModoRemoto_->property(kTag).toInt();
}

void TFMainVelmora::SetTagModoRemoto(int tag)
{
    advSBModoRemoto_->setProperty(kTag, tag);
}

bool TFMainVelmora::DibujaNuevoArchivoEscaneado(const QString& archivo)
{
    return bandeja_->DibujaNuevoArchivoEscaneado(archivo);
}

void TFMainVelmora::VaciaBandeja()
{
    bandeja_->InicializaContenedorImagenes(false);
}

void TFMainVelmora::CambiaPerfil(int perfil)
{
    ::CambiaPerfil(perfil);
}

void TFMainVelmora::PendientesProcesar()
{
    if (bandeja_->Vacia())
        return;
    const int perfilAnterior = config_->GetPerfil();
    const auto listas = bandeja_->ArchivosPorPerfil();
    bandeja_->InicializaContenedorImagenes(false);
    for (int perfil : kOrdenProceso) {
        const QStringList& lista = listas[std::size_t(perfil - 1)];
        if (lista.isEmpty())
            continue;
        config_->SetPerfil(perfil);
        IncorporaListaArchivos(lista);
    }
    config_->SetPerfil(perfilAnterior);
}

// ---- Life cycle ----------------------------------------------------------------------------------

bool TFMainVelmora::PuedeCerrarEscaner()
{
    bool puede = true;
    for (const QWidget* ventana : QApplication::topLevelWidgets())
        if (ventana->isVisible()
            && kVentanasDeFicha.contains(QString::fromLatin1(ventana->metaObject()->className()).toUpper()))
            puede = false;
    --nNumeroProcesos;
    return puede && nNumeroProcesos < 1;
}

QString TFMainVelmora::TextoPanel(int panel) const
{
    return paneles_.value(panel) ? paneles_.value(panel)->text() : QString();
}

void TFMainVelmora::showEvent(QShowEvent* evento)
{
    QMainWindow::showEvent(evento);
    raise();
    activateWindow();
    paneles_.value(1)->setText(kVersion);
    CompruebaTablaPostales(this);
}

void TFMainVelmora::changeEvent(QEvent* evento)
{
    QMainWindow::changeEvent(evento);
    if (evento->type() != QEvent::ActivationChange || !isActiveWindow() || bActivada)
        return;
    bActivada = true;
    AnadeCamposAClientes();
    CompruebaVersion();
}

void TFMainVelmora::AnadeCamposAClientes()
{
    if (!config_->GetAnadirDocumentosABD())
        return;
    const QString carpeta = config_->GetPathTablaClientes();
    if (!QFileInfo::exists(FicheroEnCarpeta(carpeta, QStringLiteral("SCNCLI.DBF"))))
        return;
    EliminaTabla(carpeta, QStringLiteral("RESTTEMP.DBF"));
    CreaTabla(carpeta, QStringLiteral("SCNCLI.DBF"), QString(), false, false);
}

void TFMainVelmora::CargaDatos()
{
    // CreaTabla brings an existing table to the registered layout, so it must be known before the
    // first activation touches SCNCLI.DBF.
    RegistraEstructuraClientes();
    RegistraTablasReferencia();
    dmClientes_ = std::make_unique<TDMEscanerClientes>();
    DMEscanerClientes = dmClientes_.get();
    dmFincas_ = std::make_unique<TDMEscanerFincas>(QString());
    DMEscanerFincas = dmFincas_.get();
    ActualizaAlias();
}

void TFMainVelmora::ActualizaAlias()
{
    if (dmClientes_)
        dmClientes_->ActualizaAlias();
    if (dmFincas_ && config_->ConfNorvel())
        dmFincas_->ApuntaTablas(config_->ConfNorvel()->AliasNorvel());
}

void TFMainVelmora::DescargaDatos()
{
    DMEscanerClientes = nullptr;
    dmClientes_.reset();
    DMEscanerFincas = nullptr;
    dmFincas_.reset();
}

void TFMainVelmora::CargaHistorico()
{
    historico_->CargaHistorico();
}

void TFMainVelmora::CompruebaVersion()
{
    const QString fichero = VAR_ESCANER_CONFIG_INI();
    if (TClassConfWebUpdate(fichero).GetComprobarVersion())
        CompruebaActualizacion(this, kDiasEntreComprobaciones, RegistroAplicacionVelmora(fichero), true);
}

void TFMainVelmora::closeEvent(QCloseEvent* evento)
{
    DescargaDatos();
    CierraMensajesEmergentes();
    QMainWindow::closeEvent(evento);
}

bool TFMainVelmora::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::Enter)
        paneles_.value(0)->setText(static_cast<QWidget*>(objeto)->toolTip());
    else if (evento->type() == QEvent::Leave)
        paneles_.value(0)->clear();
    return QMainWindow::eventFilter(objeto, evento);
}
