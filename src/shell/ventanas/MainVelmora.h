#pragma once
// The main window: ribbon, history panel, pending tray with the remote-mode panels, status bar, and
// the frame every document runs in (settings applied to the actions, profiles, messages from other
// processes, the rule that closes the program after a batch).
#include "intake/VentanaIntake.h"
#include "outside/config/ConfEscaner.h"
#include "shell/Perfiles.h"

#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QTimer;
class EscaneoDocumentos;
class TBandejaPendientes;
class TCintaVelmora;
class TDMEscanerClientes;
class TDMEscanerFincas;
class THistorico;
class TIncorporacion;
class TPanelHistorico;

class TFMainVelmora : public QMainWindow, public VentanaIntake {
    Q_OBJECT
public:
    // `ficheroHistorico`: where this station keeps its history.
    explicit TFMainVelmora(const QString& ficheroHistorico = VAR_ESCANER_HISTORICO_XML(), QWidget* parent = nullptr);
    ~TFMainVelmora() override;

    // The start's own arguments, handed to this window on the first profile timer tick.
    void SetParametros(const QStringList& argumentos);

    // Starts a scan of the chosen kind under the active profile; the window's own scans hand their
    // files to the intake. Without one the scan items stay disabled.
    void SetEscaneo(std::function<void(TipoEscaner)> escaneo);

    // Makes an action work: connects the handler and lets the settings enable it. Actions nobody
    // handles in this build stay disabled instead of doing nothing.
    void Atiende(QAction* accion, std::function<void()> manejador);
    QAction* Accion(const QString& nombre) const { return acciones_.value(nombre); }

    TBandejaPendientes& Bandeja() const { return *bandeja_; }
    THistorico& Historico() const { return *historico_; }
    TIncorporacion& Incorporacion() const { return *incorporacion_; }
    QString TextoPanel(int panel) const;

    void ActivaOpcionesConfiguradas();
    // Whether the window may close itself after a batch: no record window open and no other batch
    // under way. Counts the batch as answered either way.
    bool PuedeCerrarEscaner() override;
    // Takes a file list to process (message 0x850 and the tray's "Procesar").
    void IncorporaListaArchivos(const QStringList& archivos);

    // What the intake asks of the window.
    TClaseConfEscaner& Configuracion() override { return *config_; }
    QWidget* Propietario() override { return this; }
    int TagModoRemoto() const override;
    void SetTagModoRemoto(int tag) override;
    bool DibujaNuevoArchivoEscaneado(const QString& archivo) override;
    void VaciaBandeja() override;
    void CambiaPerfil(int perfil) override;
    void CuentaProceso() override { ++nNumeroProcesos; }
    void Cierra() override { close(); }

    void Recibe_Archivos(const QString& texto);
    void Recibe_Archivos_NoProcesar(const QString& texto);
    void advSBModoRemotoClick();
    void TPerfilesTimer();

    int nNumeroProcesos = 0;
    bool bActivada = false;
    bool bPasaporteConDosCaras = false;
    bool bProcesarParametros = false;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    // The first activation brings the own client table to its structure and looks for updates.
    void changeEvent(QEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QAction* CreaAccion(const QString& nombre, const QString& titulo, const QString& pista);
    void CreaAcciones();
    void CreaAccionesPerfiles();
    QWidget* CreaPanelHistorico();
    QWidget* CreaPanelImagenes();
    QWidget* CreaPanelServidor();
    void CreaCinta();
    void CreaBarraEstado();
    void CreaMenus();
    void CreaAtajos();
    void ConectaAcciones();
    void ConectaAccionesPendientes();
    void Habilita(const QString& nombre, bool configurada);
    void HabilitaHistorico(bool activo);
    void ActualizaAccionesPendientes();

    void EligeTipoEscaner(TipoEscaner tipo);
    void EscaneaPerfil(int perfil);
    void SeleccionaPerfil(int perfil);
    void MarcaPerfilActivo();
    void CargaPerfiles();
    void DescargaPerfiles();
    void advMIPerfilOnClick(int perfil);
    void advSBModoRemotoPerfilClick();
    void PendientesProcesar();
    void CargaDatos();
    void ActualizaAlias();
    void DescargaDatos();
    void CargaHistorico();
    void ConectaHistorico();
    void Escanea(TipoEscaner tipo);
    void AnadeCamposAClientes();
    void CompruebaVersion();

    std::unique_ptr<TClaseConfEscaner> config_;
    std::unique_ptr<TDMEscanerClientes> dmClientes_;
    std::unique_ptr<TDMEscanerFincas> dmFincas_;
    std::unique_ptr<TIncorporacion> incorporacion_;
    std::unique_ptr<EscaneoDocumentos> escaneoDocumentos_;
    std::unique_ptr<THistorico> historico_;
    TPanelHistorico* panelHistorico_ = nullptr;
    QHash<QString, QAction*> acciones_;
    QSet<QAction*> atendidas_;
    std::function<void(TipoEscaner)> escaneo_;
    QStringList argumentos_;

    TCintaVelmora* cinta_ = nullptr;
    QWidget* advPHistorico_ = nullptr;
    QWidget* advPModoRemotoServidor_ = nullptr;
    QWidget* advPModoRemotoCliente_ = nullptr;
    QPushButton* advSBModoRemoto_ = nullptr;
    QPushButton* advSBModoRemotoPerfil_ = nullptr;
    QScrollArea* advSBContenedorImagenes_ = nullptr;
    QList<QLabel*> paneles_;
    QMenu* advPMEscanerTwain_ = nullptr;
    QMenu* advPMEscanerPerfiles_ = nullptr;
    QMenu* advPMConexionRemotaPerfil_ = nullptr;
    QMenu* advPMPendientes_ = nullptr;
    QMenu* advPMPendientesGuardar_ = nullptr;
    QMenu* advPMPendientesDescartar_ = nullptr;
    QTimer* TPerfiles_ = nullptr;
    QTimer* TFincas_ = nullptr;
    TBandejaPendientes* bandeja_ = nullptr;
};

// The window of the running program; null before it is created and after it is destroyed.
extern TFMainVelmora* FMainVelmora;
