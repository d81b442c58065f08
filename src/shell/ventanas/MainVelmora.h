#pragma once
// The main window: ribbon, history panel, pending tray with the remote-mode panels, status bar, and
// the frame every document runs in (settings applied to the actions, profiles, messages from other
// processes, the rule that closes the program after a batch).
#include "intake/VentanaIntake.h"
#include "outside/config/ConfEscaner.h"
#include "outside/config/Perfiles.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QTimer;
namespace Ui {
class TFMainVelmora;
}
class EscaneoDocumentos;
class TAccionesVelmora;
class TBandejaPendientes;
class TBotonModoRemoto;
class TCintaVelmora;
class CanalMensajes;
class TDatosEstacion;
class TEstadoIntake;
class THistorico;
class TIncorporacion;
class TPanelHistorico;

class TFMainVelmora : public QMainWindow, public VentanaIntake {
    Q_OBJECT
public:
    // `datos`: the station's settings and data modules; `ficheroHistorico`: where it keeps its history.
    explicit TFMainVelmora(TDatosEstacion& datos, const QString& ficheroHistorico = VAR_ESCANER_HISTORICO_XML(),
                           QWidget* parent = nullptr);
    ~TFMainVelmora() override;

    // The start's own arguments, handed to this window on the first profile timer tick.
    void SetParametros(const QStringList& argumentos);

    // Starts a scan of the chosen kind under the active profile; the window's own scans hand their
    // files to the intake. Without one the scan items stay disabled.
    void SetEscaneo(std::function<void(TipoEscaner)> escaneo);

    // Makes an action work: connects the handler and lets the settings enable it. Actions nobody
    // handles in this build stay disabled instead of doing nothing.
    void Atiende(QAction* accion, std::function<void()> manejador);
    // Throws std::logic_error for a name the window has no action of.
    QAction* Accion(const QString& nombre) const;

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
    void CambiaPerfil(NumeroPerfil perfil) override;
    void CuentaProceso() override { ++nNumeroProcesos; }
    void Cierra() override { close(); }
    void AnadeAHistorico(const QString& tipoDocumento, const QString& documento) override;

    // Lists from other processes (messages 0x850 and 0x851), handled once the station is free.
    void Escucha(CanalMensajes& canal);
    void Recibe_Archivos(const QString& texto);
    void Recibe_Archivos_NoProcesar(const QString& texto);
    TEstadoIntake& EstadoTrabajo() const { return *estado_; }
    void advSBModoRemotoClick();
    void TPerfilesTimer();

    int nNumeroProcesos = 0;
    bool bActivada = false;
    bool bProcesarParametros = false;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    // The first activation brings the own client table to its structure and looks for updates.
    void changeEvent(QEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CreaCinta();
    void CreaPaneles();
    void CreaBarraEstado();
    void CreaMenus();
    void CreaAtajos();
    void ConectaAcciones();
    void Habilita(const QString& nombre, bool configurada);

    void EligeTipoEscaner(TipoEscaner tipo);
    void EscaneaPerfil(NumeroPerfil perfil);
    void SeleccionaPerfil(NumeroPerfil perfil);
    void MarcaPerfilActivo();
    void PendientesProcesar();
    void CargaHistorico();
    void Escanea(TipoEscaner tipo);
    void AnadeCamposAClientes();
    void CompruebaVersion();

    TDatosEstacion& datos_;
    TClaseConfEscaner* config_;
    std::unique_ptr<TIncorporacion> incorporacion_;
    std::unique_ptr<EscaneoDocumentos> escaneoDocumentos_;
    std::unique_ptr<THistorico> historico_;
    TPanelHistorico* panelHistorico_ = nullptr;
    std::unique_ptr<Ui::TFMainVelmora> ui_;
    std::unique_ptr<TAccionesVelmora> acciones_;
    std::unique_ptr<TBotonModoRemoto> modoRemoto_;
    std::function<void(TipoEscaner)> escaneo_;
    QStringList argumentos_;

    TCintaVelmora* cinta_ = nullptr;
    QList<QLabel*> paneles_;
    QMenu* advPMEscanerTwain_ = nullptr;
    QMenu* advPMEscanerPerfiles_ = nullptr;
    QTimer* TPerfiles_ = nullptr;
    TBandejaPendientes* bandeja_ = nullptr;
    TEstadoIntake* estado_ = nullptr;
};
