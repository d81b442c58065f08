#pragma once
// The station's settings. Every setting is described once in a table (INI section and key, kind,
// default, and the group and label under which the settings window shows it); the getters are thin
// lookups of that table that read the settings file at each call, because the companion settings
// program may change it while this program runs.
//
// Folders: a relative configured folder lives under the user's data folder (the program's own
// folder is not writable); an absolute one is used as it is.
#include "outside/config/NumeroPerfil.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <span>

class TClaseConfNorvel;

// ---- Program constants ---------------------------------------------------------------------------

// The folder holding the program's executables (and the companion programs beside it).
QString VAR_ESCANER_APLICACION_PATH();
// The settings file: the file named by the environment variable VELMORA_CONFIG when set, else
// <user config folder>/Velmora/Velmora.ini.
QString VAR_ESCANER_CONFIG_INI();
// Where the client summaries are left for the practice suite to take in.
QString VAR_ESCANER_DATOS_XML_PATH();
// Where the identity-document reader leaves its result file.
QString VAR_ESCANER_PERFIL_DNI_PATH();
// The history file.
QString VAR_ESCANER_HISTORICO_XML();
// Name of the channel through which file lists are handed between instances.
inline constexpr const char* VAR_ESCANER_MAP_NOMBRE_ARCHIVOS = "VelmoraArchivos";

// The user's data folder of the program (<generic data folder>/Velmora): default home of images,
// history, temporary folders and the demo data.
QString CarpetaDatosUsuario();

// ---- The settings table --------------------------------------------------------------------------

enum class Ajuste {
    Perfil,
    // folders and programs
    PathImagenes,
    PathImagenesXML,
    PathTablaClientes,
    PathScan2PDF,
    PathVivo2Radu,
    CarpetaZovar,
    CarpetaDocumentosUnidosNorvel,
    AvisionUltimaCarpetaEscaneada,
    ScanAllPro,
    AnalizadorNotasSimples,
    // devices
    Twain,
    ICARBox,
    FI6130,
    I940,
    P208,
    ScanSnap,
    TwainModelo,
    TwainResolucion,
    TwainDNIOpcion,
    TwainPasaportesOpcion,
    TwainPasaportesGiro,
    ICARBoxModelo,
    ICARBoxDNIOpcion,
    ICARBoxPasaportesOpcion,
    LoteDispositivo,
    LoteVelmora,
    // practice suite
    Norvel,
    EnviarANorvel,
    Norvelia,
    AliasEscaner,
    AliasNorvel,
    ActivarCodigosPostales,
    // processing
    AnadirDocumentosABD,
    CerrarVelmora,
    EliminarDocumentoEscaneado,
    OCRAutomaticamente,
    ReconocerTodo,
    MostrarSiemopreFichaDNI,
    AvisarDNICaducado,
    ReciboEscaneoDNIs,
    ReciboEscaneoPasaportes,
    Historico,
    MostrarHistorico,
    TamanoGrande,
    VisualizacionPDFSiempre,
    // ZOVAR
    bZOVAR,
    bZOVARPrioridad,
    PasarelaZovar,
    FicheroPasarelaZovar,
    EspacioNombresZovar,
    CertificadoZovar,
    ClaveZovar,
    AutoridadZovar,
    TiempoMaximoZovar,
    // printing
    IndiceImpresora,
    MargenDNIIzquierdo,
    MargenDNIDerecho,
    MargenDNISuperior,
    MargenDNIInferior,
    MargenDNIDistancia,
    // remote mode
    ConexionRemotaServidor,
    ConexionRemotaCliente,
    ConexionRemotaServidorSimpreActiva,
    ConexionRemotaServidorPerfil,
    OrigenPasaportesServidor,
    OrigenDNIServidor,
    OrigenDNI_NuevosServidor,
    OrigenArchivosElectronicosServidor,
    OrigenDocumentosUnidosServidor,
    OrigenOCRServidor,
    OrigenFincasServidor,
    OrigenPDFServidor,
    OrigenJPGServidor,
    OrigenPasaportesCliente,
    OrigenDNICliente,
    OrigenDNI_NuevosCliente,
    OrigenArchivosElectronicosCliente,
    OrigenDocumentosUnidosCliente,
    OrigenOCRCliente,
    OrigenFincasCliente,
    OrigenPDFCliente,
    OrigenJPGCliente,
    DestinoPasaportesCliente,
    DestinoDNICliente,
    DestinoArchivosElectronicosCliente,
    DestinoDocumentosUnidosCliente,
    DestinoOCRCliente,
    DestinoFincasCliente,
    DestinoPDFCliente,
    DestinoJPGCliente,
    // web update
    ComprobarVersion,
    ServidorActualizaciones,
    PasswordInstalador,
    // cadastre
    ServidorCatastro,
    // database aliases
    AliasDemoNorvel,
    Cuenta
};

enum class TipoAjuste {
    Logico, // "1" / "0"
    Entero,
    Texto,
    Secreto,  // text the settings window masks
    Carpeta,  // relative → under the user's data folder
    Fichero,  // as Carpeta
    Programa, // a program path or a name found on the PATH; never resolved
};

struct DefinicionAjuste {
    Ajuste id;
    const char* seccion;
    const char* clave;
    TipoAjuste tipo;
    const char* porDefecto;
    const char* grupo;    // page of the settings window
    const char* etiqueta; // its label there (UTF-8)
};

// Every setting, in the order of Ajuste.
std::span<const DefinicionAjuste> TablaAjustes();
const DefinicionAjuste& DefinicionDe(Ajuste ajuste);

// A configured folder or file made absolute (see the top of this file); empty stays empty.
QString ResuelveRuta(const QString& valor);

// Roles of the remote-mode folders.
enum class RolRemoto { Servidor, OrigenCliente, DestinoCliente };

// A remote profile of the server role (section "PERFILES"): the client station it shares with.
struct TPerfilConexionRemota {
    QString sNombre;
    QString sArchivos; // folder of shared files
    QString sDU;       // folder of joined documents
};

// ---- The configuration object --------------------------------------------------------------------

class TClaseConfEscaner {
public:
    explicit TClaseConfEscaner(QString ficheroIni = VAR_ESCANER_CONFIG_INI());
    ~TClaseConfEscaner();
    TClaseConfEscaner(const TClaseConfEscaner&) = delete;
    TClaseConfEscaner& operator=(const TClaseConfEscaner&) = delete;

    const QString& FicheroIni() const { return ficheroIni_; }

    // Table access (the settings window and the getters). Valor is the text as stored, or the
    // default; Ruta resolves it (a blank folder is the default one); Escribe stores a text and
    // throws ErrorIni when it cannot.
    QString Valor(Ajuste ajuste) const;
    QString Ruta(Ajuste ajuste) const;
    bool Logico(Ajuste ajuste) const;
    int Entero(Ajuste ajuste) const;
    void Escribe(Ajuste ajuste, const QString& valor);

    // The practice suite's settings, present only while its tables are in use (GetNorvel).
    const TClaseConfNorvel* ConfNorvel() const;
    TClaseConfNorvel* ConfNorvel();

    // The folder of a database alias (section "ALIAS"); a text that is itself an existing folder
    // passes through; empty for an unknown alias.
    QString RutaDelAlias(const QString& alias) const;

    // Remote-mode folder of a profile and role. The server share of no profile is that of the
    // identity cards; with a remote profile selected, its folders take the place of the server
    // shares (joined documents for that profile, shared files for the rest).
    QString CarpetaRemota(NumeroPerfil perfil, RolRemoto rol) const;
    int NumeroPerfilesRemotos() const;
    TPerfilConexionRemota PerfilRemoto(int numero) const;

    NumeroPerfil GetPerfil() const { return PerfilDeNumero(Entero(Ajuste::Perfil)); }
    void SetPerfil(NumeroPerfil perfil) { Escribe(Ajuste::Perfil, QString::number(NumeroDe(perfil))); }

    QString GetPathImagenes() const { return Ruta(Ajuste::PathImagenes); }
    QString GetPathImagenesXML() const { return Ruta(Ajuste::PathImagenesXML); }
    QString GetPathTablaClientes() const { return Ruta(Ajuste::PathTablaClientes); }
    QString GetPathScan2PDF() const { return Ruta(Ajuste::PathScan2PDF); }
    QString GetPathVivo2Radu() const { return Ruta(Ajuste::PathVivo2Radu); }
    QString GetCarpetaDocumentosUnidosNorvel() const { return Ruta(Ajuste::CarpetaDocumentosUnidosNorvel); }
    QString GetAnalizadorNotasSimples() const { return Valor(Ajuste::AnalizadorNotasSimples); }
    QString GetAliasEscaner() const { return Valor(Ajuste::AliasEscaner); }
    QString GetCarpetaZovar() const { return Ruta(Ajuste::CarpetaZovar); }
    // The folder of one day inside the ZOVAR folder, named YYMMDD (empty without a ZOVAR folder).
    QString GetCarpetaZovarDia(const QDate& fecha) const;
    QString GetAvisionUltimaCarpetaEscaneada() const { return Valor(Ajuste::AvisionUltimaCarpetaEscaneada); }
    void SetAvisionUltimaCarpetaEscaneada(const QString& carpeta)
    {
        Escribe(Ajuste::AvisionUltimaCarpetaEscaneada, carpeta);
    }

    bool GetTwain() const { return Logico(Ajuste::Twain); }
    bool GetICARBox() const { return Logico(Ajuste::ICARBox); }
    bool GetFI6130() const { return Logico(Ajuste::FI6130); }
    bool GetI940() const { return Logico(Ajuste::I940); }
    bool GetP208() const { return Logico(Ajuste::P208); }
    bool GetScanSnap() const { return Logico(Ajuste::ScanSnap); }
    QString GetTwainModelo() const { return Valor(Ajuste::TwainModelo); }
    QString GetICARBoxModelo() const { return Valor(Ajuste::ICARBoxModelo); }
    int GetTwainResolucion() const { return Entero(Ajuste::TwainResolucion); }
    int GetTwainDNIOpcion() const { return Entero(Ajuste::TwainDNIOpcion); }
    int GetTwainPasaportesOpcion() const { return Entero(Ajuste::TwainPasaportesOpcion); }
    int GetTwainPasaportesGiro() const { return Entero(Ajuste::TwainPasaportesGiro); }
    int GetICARBoxDNIOpcion() const { return Entero(Ajuste::ICARBoxDNIOpcion); }
    int GetICARBoxPasaportesOpcion() const { return Entero(Ajuste::ICARBoxPasaportesOpcion); }
    QString GetScanAllPro() const { return Valor(Ajuste::ScanAllPro); }
    // The feeder our batch-capture program scans with (empty: the Twain device) and the program it
    // hands the sheets to (empty: velmora beside it).
    QString GetLoteDispositivo() const { return Valor(Ajuste::LoteDispositivo); }
    QString GetLoteVelmora() const { return Valor(Ajuste::LoteVelmora); }

    bool GetNorvel() const { return Logico(Ajuste::Norvel); }
    bool GetEnviarANorvel() const { return Logico(Ajuste::EnviarANorvel); }
    QString GetNorvelia() const { return Valor(Ajuste::Norvelia); }

    bool GetAnadirDocumentosABD() const { return Logico(Ajuste::AnadirDocumentosABD); }
    bool GetCerrarVelmora() const { return Logico(Ajuste::CerrarVelmora); }
    bool GetEliminarDocumentoEscaneado() const { return Logico(Ajuste::EliminarDocumentoEscaneado); }
    bool GetOCRAutomaticamente() const { return Logico(Ajuste::OCRAutomaticamente); }
    bool GetReconocerTodo() const { return Logico(Ajuste::ReconocerTodo); }
    bool GetMostrarSiemopreFichaDNI() const { return Logico(Ajuste::MostrarSiemopreFichaDNI); }
    bool GetAvisarDNICaducado() const { return Logico(Ajuste::AvisarDNICaducado); }
    bool GetReciboEscaneoDNIs() const { return Logico(Ajuste::ReciboEscaneoDNIs); }
    bool GetReciboEscaneoPasaportes() const { return Logico(Ajuste::ReciboEscaneoPasaportes); }
    bool GetHistorico() const { return Logico(Ajuste::Historico); }
    bool GetMostrarHistorico() const { return Logico(Ajuste::MostrarHistorico); }
    bool GetTamanoGrande() const { return Logico(Ajuste::TamanoGrande); }
    bool GetVisualizacionPDFSiempre() const { return Logico(Ajuste::VisualizacionPDFSiempre); }

    bool GetbZOVAR() const { return Logico(Ajuste::bZOVAR); }
    bool GetbZOVARPrioridad() const { return Logico(Ajuste::bZOVARPrioridad); }
    QString GetPasarelaZovar() const { return Valor(Ajuste::PasarelaZovar); }
    QString GetFicheroPasarelaZovar() const { return Ruta(Ajuste::FicheroPasarelaZovar); }
    QString GetEspacioNombresZovar() const { return Valor(Ajuste::EspacioNombresZovar); }
    // The office's certificate and its private key (PEM files) for an HTTPS gateway, and the
    // authorities it trusts beside the system's (empty: the system's only).
    QString GetCertificadoZovar() const { return Ruta(Ajuste::CertificadoZovar); }
    QString GetClaveZovar() const { return Ruta(Ajuste::ClaveZovar); }
    QString GetAutoridadZovar() const { return Ruta(Ajuste::AutoridadZovar); }
    // Seconds a query may take before it counts as failed.
    int GetTiempoMaximoZovar() const { return Entero(Ajuste::TiempoMaximoZovar); }

    int GetIndiceImpresora() const { return Entero(Ajuste::IndiceImpresora); }
    void SetIndiceImpresora(int indice) { Escribe(Ajuste::IndiceImpresora, QString::number(indice)); }
    // Margins of the identity-document copies, in millimetres.
    int GetMargenDNIIzquierdo() const { return Entero(Ajuste::MargenDNIIzquierdo); }
    int GetMargenDNIDerecho() const { return Entero(Ajuste::MargenDNIDerecho); }
    int GetMargenDNISuperior() const { return Entero(Ajuste::MargenDNISuperior); }
    int GetMargenDNIInferior() const { return Entero(Ajuste::MargenDNIInferior); }
    int GetMargenDNIDistancia() const { return Entero(Ajuste::MargenDNIDistancia); }

    bool GetConexionRemotaServidor() const { return Logico(Ajuste::ConexionRemotaServidor); }
    bool GetConexionRemotaCliente() const { return Logico(Ajuste::ConexionRemotaCliente); }
    bool GetConexionRemotaServidorSimpreActiva() const { return Logico(Ajuste::ConexionRemotaServidorSimpreActiva); }
    int GetConexionRemotaServidorPerfil() const { return Entero(Ajuste::ConexionRemotaServidorPerfil); }
    void SetConexionRemotaServidorPerfil(int perfil)
    {
        Escribe(Ajuste::ConexionRemotaServidorPerfil, QString::number(perfil));
    }

    QString GetConexionRemotaOrigenPasaportesServidor() const
    {
        return CarpetaRemota(NumeroPerfil::Pasaportes, RolRemoto::Servidor);
    }
    QString GetConexionRemotaOrigenDNIServidor() const { return CarpetaRemota(NumeroPerfil::DNI, RolRemoto::Servidor); }
    QString GetConexionRemotaOrigenDNI_NuevosServidor() const
    {
        return CarpetaRemota(NumeroPerfil::DNINuevo, RolRemoto::Servidor);
    }
    QString GetConexionRemotaOrigenArchivosElectronicosServidor() const
    {
        return CarpetaRemota(NumeroPerfil::ArchivosElectronicos, RolRemoto::Servidor);
    }
    QString GetConexionRemotaOrigenDocumentosUnidosServidor() const
    {
        return CarpetaRemota(NumeroPerfil::DocumentosUnidos, RolRemoto::Servidor);
    }
    QString GetConexionRemotaOrigenOCRServidor() const { return CarpetaRemota(NumeroPerfil::OCR, RolRemoto::Servidor); }
    QString GetConexionRemotaOrigenFincasServidor() const
    {
        return CarpetaRemota(NumeroPerfil::Fincas, RolRemoto::Servidor);
    }
    QString GetConexionRemotaOrigenPDFServidor() const { return CarpetaRemota(NumeroPerfil::PDF, RolRemoto::Servidor); }
    QString GetConexionRemotaOrigenJPGServidor() const { return CarpetaRemota(NumeroPerfil::JPG, RolRemoto::Servidor); }

    QString GetConexionRemotaOrigenPasaportesCliente() const
    {
        return CarpetaRemota(NumeroPerfil::Pasaportes, RolRemoto::OrigenCliente);
    }
    QString GetConexionRemotaOrigenDNICliente() const
    {
        return CarpetaRemota(NumeroPerfil::DNI, RolRemoto::OrigenCliente);
    }
    QString GetConexionRemotaOrigenDNI_NuevosCliente() const
    {
        return CarpetaRemota(NumeroPerfil::DNINuevo, RolRemoto::OrigenCliente);
    }
    QString GetConexionRemotaOrigenArchivosElectronicosCliente() const
    {
        return CarpetaRemota(NumeroPerfil::ArchivosElectronicos, RolRemoto::OrigenCliente);
    }
    QString GetConexionRemotaOrigenDocumentosUnidosCliente() const
    {
        return CarpetaRemota(NumeroPerfil::DocumentosUnidos, RolRemoto::OrigenCliente);
    }
    QString GetConexionRemotaOrigenOCRCliente() const
    {
        return CarpetaRemota(NumeroPerfil::OCR, RolRemoto::OrigenCliente);
    }
    QString GetConexionRemotaOrigenFincasCliente() const
    {
        return CarpetaRemota(NumeroPerfil::Fincas, RolRemoto::OrigenCliente);
    }
    QString GetConexionRemotaOrigenPDFCliente() const
    {
        return CarpetaRemota(NumeroPerfil::PDF, RolRemoto::OrigenCliente);
    }
    QString GetConexionRemotaOrigenJPGCliente() const
    {
        return CarpetaRemota(NumeroPerfil::JPG, RolRemoto::OrigenCliente);
    }

    // The new identity cards share the passport destination, so there is no destination of its own.
    QString GetConexionRemotaDestinoPasaportesCliente() const
    {
        return CarpetaRemota(NumeroPerfil::Pasaportes, RolRemoto::DestinoCliente);
    }
    QString GetConexionRemotaDestinoDNICliente() const
    {
        return CarpetaRemota(NumeroPerfil::DNI, RolRemoto::DestinoCliente);
    }
    QString GetConexionRemotaDestinoArchivosElectronicosCliente() const
    {
        return CarpetaRemota(NumeroPerfil::ArchivosElectronicos, RolRemoto::DestinoCliente);
    }
    QString GetConexionRemotaDestinoDocumentosUnidosCliente() const
    {
        return CarpetaRemota(NumeroPerfil::DocumentosUnidos, RolRemoto::DestinoCliente);
    }
    QString GetConexionRemotaDestinoOCRCliente() const
    {
        return CarpetaRemota(NumeroPerfil::OCR, RolRemoto::DestinoCliente);
    }
    QString GetConexionRemotaDestinoFincasCliente() const
    {
        return CarpetaRemota(NumeroPerfil::Fincas, RolRemoto::DestinoCliente);
    }
    QString GetConexionRemotaDestinoPDFCliente() const
    {
        return CarpetaRemota(NumeroPerfil::PDF, RolRemoto::DestinoCliente);
    }
    QString GetConexionRemotaDestinoJPGCliente() const
    {
        return CarpetaRemota(NumeroPerfil::JPG, RolRemoto::DestinoCliente);
    }

    bool GetComprobarVersion() const { return Logico(Ajuste::ComprobarVersion); }
    QString GetServidorActualizaciones() const { return Valor(Ajuste::ServidorActualizaciones); }
    QString GetPasswordInstalador() const { return Valor(Ajuste::PasswordInstalador); }

    // Base address of the cadastre's web service (the public one unless another is set).
    QString GetServidorCatastro() const { return Valor(Ajuste::ServidorCatastro); }

private:
    QString ficheroIni_;
    std::unique_ptr<TClaseConfNorvel> confNorvel_;
};

// The text itself, cleaned, when it is the absolute path of an existing folder; empty otherwise.
QString CarpetaExistente(const QString& texto);
