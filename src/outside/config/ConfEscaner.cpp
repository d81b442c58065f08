/*
 * Describes every station setting once, in a compile-time table whose rows follow the order of
 * `Ajuste`, and reads them through `TClaseConfEscaner`. Each getter looks up its row with
 * `DefinicionDe`, reads the INI section and key through `LeeIni` on every call, and falls back to
 * the row's default. `Ruta`, `Logico` and `Entero` build on `Valor` to resolve folders, parse
 * booleans and parse integers. `CarpetaRemota` picks a remote-mode folder from a per-profile
 * table, or from a selected remote profile in section PERFILES. Relative folders resolve under the
 * user's data folder.
 */
#include "outside/config/ConfEscaner.h"

#include "outside/config/ConfNorvel.h"
#include "outside/config/FicheroIni.h"
#include "outside/config/NumeroPerfil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <array>
#include <optional>

namespace {

using enum Ajuste;
using T = TipoAjuste;

// Groups of the settings window.
constexpr const char* kGeneral = "General";
constexpr const char* kCarpetas = "Carpetas";
constexpr const char* kEscaneres = "Escáneres";
constexpr const char* kNorvel = "Norvel";
constexpr const char* kProceso = "Proceso";
constexpr const char* kZovar = "ZOVAR";
constexpr const char* kImpresion = "Impresión";
constexpr const char* kRemota = "Conexión remota";
constexpr const char* kActualizacion = "Actualizaciones";

// The INI section shared by every remote-mode row; it is separate from `kRemota`, which is only
// the page label in the settings window.
constexpr const char* kRemotaSec = "CONEXION_REMOTA";

// A profile number as the settings file writes it: one digit.
static_assert(NUMERO_PERFILES <= 9);
// Builds a one-digit, NUL-terminated string at compile time so a profile can serve as a table
// default; for example, a profile numbered 4 gives `{'4','\0'}`, i.e. "4". The `static_assert`
// above keeps the number to one digit.
template <NumeroPerfil perfil>
constexpr char kTextoDePerfil[] = {static_cast<char>('0' + NumeroDe(perfil)), '\0'};

// Each row holds id, INI section, key, kind, default, settings-window page and label. Rows must
// stay in enum order, which the check below enforces. A key is unique only together with its
// section: "Servidor" appears under CONEXION_REMOTA, ACTUALIZACION and CATASTRO. Every `Logico`
// row's default is "0" or "1", which `comoLogico` accepts.
constexpr DefinicionAjuste kAjustes[] = {
    {Perfil, "GENERAL", "Perfil", T::Entero, kTextoDePerfil<NumeroPerfil::DNINuevo>, kGeneral, "Perfil activo (1-9)"},

    {PathImagenes, "CARPETAS", "Imagenes", T::Carpeta, "Imagenes", kCarpetas, "Carpeta de las imágenes escaneadas"},
    {PathImagenesXML, "CARPETAS", "ImagenesXML", T::Carpeta, "ImagenesXML", kCarpetas,
     "Carpeta de los contenedores de documentos de identidad"},
    {PathTablaClientes, "CARPETAS", "TablaClientes", T::Carpeta, "Clientes", kCarpetas,
     "Carpeta de la tabla propia de clientes"},
    {PathScan2PDF, "CARPETAS", "Scan2PDF", T::Carpeta, "Scan2PDF", kCarpetas, "Carpeta del reconocedor de documentos"},
    {PathVivo2Radu, "CARPETAS", "Vivo2Radu", T::Carpeta, "Vivo2Radu", kCarpetas, "Carpeta del conversor de OCR a Word"},
    {CarpetaZovar, "CARPETAS", "Zovar", T::Carpeta, "Zovar", kCarpetas, "Carpeta de imágenes para ZOVAR"},
    {CarpetaDocumentosUnidosNorvel, "CARPETAS", "DocumentosUnidosNorvel", T::Carpeta, "WordQRV/DU", kCarpetas,
     "Carpeta de documentos unidos de Norvel"},
    {AvisionUltimaCarpetaEscaneada, "ESCANERES", "UltimaCarpetaEscaneada", T::Texto, "", kEscaneres,
     "Última carpeta escaneada por el escáner de hojas"},
    {ScanAllPro, "ESCANERES", "ScanAllPro", T::Programa, "", kEscaneres, "Programa de captura por lotes"},
    {AnalizadorNotasSimples, "CARPETAS", "AnalizadorNotasSimples", T::Programa, "", kCarpetas,
     "Programa analizador de notas simples (vacío: el propio)"},

    {Twain, "ESCANERES", "Twain", T::Logico, "0", kEscaneres, "Escáner Twain instalado"},
    {ICARBox, "ESCANERES", "ICARBox", T::Logico, "0", kEscaneres, "Lector ICAR instalado"},
    {FI6130, "ESCANERES", "FI6130", T::Logico, "0", kEscaneres, "Escáner fi-6130 instalado"},
    {I940, "ESCANERES", "I940", T::Logico, "0", kEscaneres, "Escáner i940 instalado"},
    {P208, "ESCANERES", "P208", T::Logico, "0", kEscaneres, "Escáner P208 instalado"},
    {ScanSnap, "ESCANERES", "ScanSnap", T::Logico, "0", kEscaneres, "Escáner ScanSnap instalado"},
    {TwainModelo, "ESCANERES", "TwainModelo", T::Texto, "", kEscaneres, "Dispositivo del escáner Twain"},
    {TwainResolucion, "ESCANERES", "TwainResolucion", T::Entero, "300", kEscaneres,
     "Resolución del escáner Twain (ppp)"},
    {TwainDNIOpcion, "ESCANERES", "TwainDNIOpcion", T::Entero, "2", kEscaneres, "Twain, hojas por DNI (1: continuo)"},
    {TwainPasaportesOpcion, "ESCANERES", "TwainPasaportesOpcion", T::Entero, "2", kEscaneres,
     "Twain, hojas por pasaporte (1: continuo)"},
    {TwainPasaportesGiro, "ESCANERES", "TwainPasaportesGiro", T::Entero, "0", kEscaneres,
     "Twain, giro de pasaportes (0 no, 1 horario, 2 antihorario)"},
    {ICARBoxModelo, "ESCANERES", "ICARBoxModelo", T::Texto, "", kEscaneres, "Dispositivo del lector ICAR"},
    {ICARBoxDNIOpcion, "ESCANERES", "ICARBoxDNIOpcion", T::Entero, "2", kEscaneres,
     "ICAR, hojas por DNI (1: continuo)"},
    {ICARBoxPasaportesOpcion, "ESCANERES", "ICARBoxPasaportesOpcion", T::Entero, "2", kEscaneres,
     "ICAR, hojas por pasaporte (1: continuo)"},
    {LoteDispositivo, "LOTE", "Dispositivo", T::Texto, "", kEscaneres,
     "Dispositivo del alimentador para la captura por lotes (vacío: el del escáner Twain)"},
    {LoteVelmora, "LOTE", "Velmora", T::Programa, "", kEscaneres,
     "Programa que recibe las hojas de la captura por lotes (vacío: velmora junto al capturador)"},

    {Norvel, "NORVEL", "Norvel", T::Logico, "1", kNorvel, "Usar las tablas de Norvel"},
    {EnviarANorvel, "NORVEL", "EnviarANorvel", T::Logico, "1", kNorvel, "Pasar los documentos a Norvel"},
    {Norvelia, "NORVEL", "Programa", T::Programa, "", kNorvel, "Programa de Norvel"},
    {AliasEscaner, "NORVEL", "AliasEscaner", T::Texto, "NORVEL", kNorvel, "Alias de las tablas de referencia"},
    {AliasNorvel, "NORVEL", "Alias", T::Texto, "NORVEL", kNorvel, "Alias de la base de datos de Norvel"},
    {ActivarCodigosPostales, "NORVEL", "CodigosPostales", T::Logico, "1", kNorvel,
     "Módulo de códigos postales activado"},

    {AnadirDocumentosABD, "PROCESO", "AnadirDocumentosABD", T::Logico, "0", kProceso,
     "Usar la tabla propia de clientes"},
    {CerrarVelmora, "PROCESO", "CerrarVelmora", T::Logico, "0", kProceso, "Cerrar Velmora al terminar un lote"},
    {EliminarDocumentoEscaneado, "PROCESO", "EliminarDocumentoEscaneado", T::Logico, "0", kProceso,
     "Eliminar los documentos escaneados procesados"},
    {OCRAutomaticamente, "PROCESO", "OCRAutomaticamente", T::Logico, "1", kProceso,
     "Reconocer los documentos al incorporarlos"},
    {ReconocerTodo, "PROCESO", "ReconocerTodo", T::Logico, "0", kProceso, "Reconocer todo"},
    {MostrarSiemopreFichaDNI, "PROCESO", "MostrarSiempreFichaDNI", T::Logico, "1", kProceso,
     "Mostrar siempre la ficha del cliente"},
    {AvisarDNICaducado, "PROCESO", "AvisarDNICaducado", T::Logico, "1", kProceso, "Avisar de documentos caducados"},
    {ReciboEscaneoDNIs, "PROCESO", "ReciboEscaneoDNIs", T::Logico, "0", kProceso, "Imprimir recibo al escanear DNIs"},
    {ReciboEscaneoPasaportes, "PROCESO", "ReciboEscaneoPasaportes", T::Logico, "0", kProceso,
     "Imprimir recibo al escanear pasaportes"},
    {Historico, "PROCESO", "Historico", T::Logico, "1", kProceso, "Guardar el histórico"},
    {MostrarHistorico, "PROCESO", "MostrarHistorico", T::Logico, "1", kProceso, "Mostrar el histórico"},
    {TamanoGrande, "PROCESO", "TamanoGrande", T::Logico, "0", kProceso, "Ventanas de tamaño grande"},
    {VisualizacionPDFSiempre, "PROCESO", "VisualizacionPDFSiempre", T::Logico, "0", kProceso,
     "Mostrar siempre el documento PDF"},

    {bZOVAR, "ZOVAR", "Consultar", T::Logico, "0", kZovar, "Consultar ZOVAR"},
    {bZOVARPrioridad, "ZOVAR", "Prioridad", T::Logico, "0", kZovar, "Los datos de ZOVAR prevalecen sobre el OCR"},
    {PasarelaZovar, "ZOVAR", "Pasarela", T::Programa, "", kZovar, "Pasarela de ZOVAR (programa o dirección)"},
    {FicheroPasarelaZovar, "ZOVAR", "FicheroPasarela", T::Fichero, "PasarelaWeb.ini", kZovar,
     "Fichero de configuración de la pasarela"},
    {EspacioNombresZovar, "ZOVAR", "EspacioNombres", T::Texto, "urn:zovar:digitalizacion:consulta-personas", kZovar,
     "Espacio de nombres de la consulta"},
    {CertificadoZovar, "ZOVAR", "Certificado", T::Fichero, "", kZovar, "Certificado de la notaría (PEM)"},
    {ClaveZovar, "ZOVAR", "Clave", T::Fichero, "", kZovar, "Clave privada del certificado (PEM)"},
    {AutoridadZovar, "ZOVAR", "Autoridad", T::Fichero, "", kZovar,
     "Autoridades de confianza además de las del sistema (PEM)"},
    {TiempoMaximoZovar, "ZOVAR", "TiempoMaximo", T::Entero, "10", kZovar, "Tiempo máximo de la consulta (s)"},

    {IndiceImpresora, "IMPRESION", "Impresora", T::Entero, "-1", kImpresion, "Impresora (-1: la predeterminada)"},
    {MargenDNIIzquierdo, "IMPRESION", "MargenIzquierdo", T::Entero, "10", kImpresion, "Margen izquierdo (mm)"},
    {MargenDNIDerecho, "IMPRESION", "MargenDerecho", T::Entero, "10", kImpresion, "Margen derecho (mm)"},
    {MargenDNISuperior, "IMPRESION", "MargenSuperior", T::Entero, "10", kImpresion, "Margen superior (mm)"},
    {MargenDNIInferior, "IMPRESION", "MargenInferior", T::Entero, "10", kImpresion, "Margen inferior (mm)"},
    {MargenDNIDistancia, "IMPRESION", "Distancia", T::Entero, "5", kImpresion,
     "Separación entre anverso y reverso (mm)"},

    {ConexionRemotaServidor, kRemotaSec, "Servidor", T::Logico, "0", kRemota, "Este equipo comparte su escáner"},
    {ConexionRemotaCliente, kRemotaSec, "Cliente", T::Logico, "0", kRemota, "Este equipo procesa archivos remotos"},
    {ConexionRemotaServidorSimpreActiva, kRemotaSec, "ServidorSiempreActiva", T::Logico, "0", kRemota,
     "Modo remoto activado al arrancar"},
    {ConexionRemotaServidorPerfil, kRemotaSec, "PerfilServidor", T::Entero, "0", kRemota, "Perfil remoto seleccionado"},
    {OrigenPasaportesServidor, kRemotaSec, "OrigenPasaportesServidor", T::Carpeta, "", kRemota, "Servidor: pasaportes"},
    {OrigenDNIServidor, kRemotaSec, "OrigenDNIServidor", T::Carpeta, "", kRemota, "Servidor: DNIs"},
    {OrigenDNI_NuevosServidor, kRemotaSec, "OrigenDNI_NuevosServidor", T::Carpeta, "", kRemota,
     "Servidor: DNIs nuevos"},
    {OrigenArchivosElectronicosServidor, kRemotaSec, "OrigenArchivosElectronicosServidor", T::Carpeta, "", kRemota,
     "Servidor: archivos electrónicos"},
    {OrigenDocumentosUnidosServidor, kRemotaSec, "OrigenDocumentosUnidosServidor", T::Carpeta, "", kRemota,
     "Servidor: documentos unidos"},
    {OrigenOCRServidor, kRemotaSec, "OrigenOCRServidor", T::Carpeta, "", kRemota, "Servidor: OCR para Word"},
    {OrigenFincasServidor, kRemotaSec, "OrigenFincasServidor", T::Carpeta, "", kRemota, "Servidor: fincas"},
    {OrigenPDFServidor, kRemotaSec, "OrigenPDFServidor", T::Carpeta, "", kRemota, "Servidor: documentos PDF"},
    {OrigenJPGServidor, kRemotaSec, "OrigenJPGServidor", T::Carpeta, "", kRemota, "Servidor: imágenes JPG"},
    {OrigenPasaportesCliente, kRemotaSec, "OrigenPasaportesCliente", T::Carpeta, "", kRemota,
     "Cliente, origen: pasaportes"},
    {OrigenDNICliente, kRemotaSec, "OrigenDNICliente", T::Carpeta, "", kRemota, "Cliente, origen: DNIs"},
    {OrigenDNI_NuevosCliente, kRemotaSec, "OrigenDNI_NuevosCliente", T::Carpeta, "", kRemota,
     "Cliente, origen: DNIs nuevos"},
    {OrigenArchivosElectronicosCliente, kRemotaSec, "OrigenArchivosElectronicosCliente", T::Carpeta, "", kRemota,
     "Cliente, origen: archivos electrónicos"},
    {OrigenDocumentosUnidosCliente, kRemotaSec, "OrigenDocumentosUnidosCliente", T::Carpeta, "", kRemota,
     "Cliente, origen: documentos unidos"},
    {OrigenOCRCliente, kRemotaSec, "OrigenOCRCliente", T::Carpeta, "", kRemota, "Cliente, origen: OCR para Word"},
    {OrigenFincasCliente, kRemotaSec, "OrigenFincasCliente", T::Carpeta, "", kRemota, "Cliente, origen: fincas"},
    {OrigenPDFCliente, kRemotaSec, "OrigenPDFCliente", T::Carpeta, "", kRemota, "Cliente, origen: documentos PDF"},
    {OrigenJPGCliente, kRemotaSec, "OrigenJPGCliente", T::Carpeta, "", kRemota, "Cliente, origen: imágenes JPG"},
    {DestinoPasaportesCliente, kRemotaSec, "DestinoPasaportesCliente", T::Carpeta, "", kRemota,
     "Cliente, destino: pasaportes y DNIs nuevos"},
    {DestinoDNICliente, kRemotaSec, "DestinoDNICliente", T::Carpeta, "", kRemota, "Cliente, destino: DNIs"},
    {DestinoArchivosElectronicosCliente, kRemotaSec, "DestinoArchivosElectronicosCliente", T::Carpeta, "", kRemota,
     "Cliente, destino: archivos electrónicos"},
    {DestinoDocumentosUnidosCliente, kRemotaSec, "DestinoDocumentosUnidosCliente", T::Carpeta, "", kRemota,
     "Cliente, destino: documentos unidos"},
    {DestinoOCRCliente, kRemotaSec, "DestinoOCRCliente", T::Carpeta, "", kRemota, "Cliente, destino: OCR para Word"},
    {DestinoFincasCliente, kRemotaSec, "DestinoFincasCliente", T::Carpeta, "", kRemota, "Cliente, destino: fincas"},
    {DestinoPDFCliente, kRemotaSec, "DestinoPDFCliente", T::Carpeta, "", kRemota, "Cliente, destino: documentos PDF"},
    {DestinoJPGCliente, kRemotaSec, "DestinoJPGCliente", T::Carpeta, "", kRemota, "Cliente, destino: imágenes JPG"},

    {ComprobarVersion, "ACTUALIZACION", "ComprobarVersion", T::Logico, "0", kActualizacion,
     "Comprobar si hay versiones nuevas"},
    {ServidorActualizaciones, "ACTUALIZACION", "Servidor", T::Texto, "", kActualizacion,
     "Dirección del servidor de actualizaciones"},
    {PasswordInstalador, "ACTUALIZACION", "PasswordInstalador", T::Secreto, "4719qzk", kActualizacion,
     "Contraseña del instalador"},

    {ServidorCatastro, "CATASTRO", "Servidor", T::Texto, "https://ovc.catastro.meh.es", kNorvel,
     "Dirección del servicio web del Catastro"},

    {AliasDemoNorvel, "ALIAS", "NORVEL", T::Carpeta, "demo/norvel", kNorvel, "Carpeta del alias NORVEL"},
};

// Checks that row i carries id i and that there are exactly `Cuenta` rows, so `DefinicionDe` can
// index the array directly. Adding a setting means adding its enum value and its row at the same
// position.
constexpr bool tablaEnOrden()
{
    for (std::size_t i = 0; i < std::size(kAjustes); ++i)
        if (kAjustes[i].id != static_cast<Ajuste>(i))
            return false;
    return std::size(kAjustes) == static_cast<std::size_t>(Cuenta);
}
// Fails the build when the table and the enum drift apart, instead of letting a getter read
// another setting's key.
static_assert(tablaEnOrden(), "kAjustes must list every Ajuste once, in the order of the enum");

// Remote-mode folders per profile (1-9) and role; profile 3 shares the passport destination.
constexpr std::array<std::array<Ajuste, 3>, NUMERO_PERFILES> kCarpetasRemotas{{
    {OrigenPasaportesServidor, OrigenPasaportesCliente, DestinoPasaportesCliente},
    {OrigenDNIServidor, OrigenDNICliente, DestinoDNICliente},
    {OrigenDNI_NuevosServidor, OrigenDNI_NuevosCliente, DestinoPasaportesCliente},
    {OrigenArchivosElectronicosServidor, OrigenArchivosElectronicosCliente, DestinoArchivosElectronicosCliente},
    {OrigenDocumentosUnidosServidor, OrigenDocumentosUnidosCliente, DestinoDocumentosUnidosCliente},
    {OrigenOCRServidor, OrigenOCRCliente, DestinoOCRCliente},
    {OrigenFincasServidor, OrigenFincasCliente, DestinoFincasCliente},
    {OrigenPDFServidor, OrigenPDFCliente, DestinoPDFCliente},
    {OrigenJPGServidor, OrigenJPGCliente, DestinoJPGCliente},
}};
// The profile used for the server share when `CarpetaRemota` receives a profile outside 1-9.
constexpr NumeroPerfil kPerfilPorDefectoServidor = NumeroPerfil::DNI;

// Section names kept as `QString` for the `LeeIni` calls that do not go through a table row.
const QString kSeccionPerfiles = QStringLiteral("PERFILES");
// Also compared against each row's `seccion` in `aliasConDefecto`, so it must match the section
// spelled in the table's ALIAS row.
const QString kSeccionAlias = QStringLiteral("ALIAS");

// Parses a stored boolean leniently and returns `nullopt` for anything unrecognised, so the caller
// can fall back to the default rather than guess.
std::optional<bool> comoLogico(const QString& valor)
{
    // Trimming and lowering make " YES " and "Sí" compare equal to "yes" and "sí".
    const QString v = valor.trimmed().toLower();
    if (v == "1" || v == "true" || v == "si" || v == QStringLiteral("sí") || v == "s" || v == "yes")
        return true;
    if (v == "0" || v == "false" || v == "no" || v == "n")
        return false;
    // For example "2" or "" lands here; `Logico` then uses the row's default.
    return std::nullopt;
}

// The table row of the alias, when the table gives that alias a default.
const DefinicionAjuste* aliasConDefecto(const QString& alias)
{
    // Only rows of section ALIAS can match, compared case-insensitively by key; for example
    // "norvel" matches the row with key "NORVEL".
    for (const DefinicionAjuste& d : kAjustes)
        if (kSeccionAlias == d.seccion && alias.compare(QLatin1String(d.clave), Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

} // namespace

// ---- Program constants ---------------------------------------------------------------------------

QString CarpetaDatosUsuario()
{
    // The data folder is `<generic data location>/Velmora`; `ResuelveRuta` puts every relative
    // configured path under it.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath("Velmora");
}

QString VAR_ESCANER_APLICACION_PATH()
{
    return QCoreApplication::applicationDirPath();
}

QString VAR_ESCANER_CONFIG_INI()
{
    // An explicit settings file named by `VELMORA_CONFIG` wins over the per-user one.
    const QString elegido = qEnvironmentVariable("VELMORA_CONFIG");
    // `QFileInfo::absoluteFilePath` makes a relative variable absolute against the current working
    // folder, so later changes of that folder do not move the file.
    if (!elegido.isEmpty())
        return QFileInfo(elegido).absoluteFilePath();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath("Velmora/Velmora.ini");
}

QString VAR_ESCANER_DATOS_XML_PATH()
{
    // A fixed relative name, so the result is always under the data folder, e.g.
    // `<data>/Velmora/DatosXML`.
    return ResuelveRuta(QStringLiteral("DatosXML"));
}

QString VAR_ESCANER_PERFIL_DNI_PATH()
{
    return ResuelveRuta(QStringLiteral("PerfilDNI"));
}

QString VAR_ESCANER_HISTORICO_XML()
{
    // Resolves to `<data>/Velmora/Historico.xml`.
    return ResuelveRuta(QStringLiteral("Historico.xml"));
}

// ---- The settings table --------------------------------------------------------------------------

std::span<const DefinicionAjuste> TablaAjustes()
{
    // A view over the whole table, in enum order, for callers that walk every setting, such as the
    // settings window.
    return kAjustes;
}

const DefinicionAjuste& DefinicionDe(Ajuste ajuste)
{
    // Direct indexing relies on the `tablaEnOrden` check; passing `Cuenta` itself would index one
    // past the end.
    return kAjustes[static_cast<std::size_t>(ajuste)];
}

QString ResuelveRuta(const QString& valor)
{
    // Empty stays empty, rather than becoming the data folder itself; callers use empty to mean
    // "no folder configured".
    if (valor.isEmpty())
        return {};
    // `cleanPath` collapses separators and ".." parts, so "C:/a/../b" becomes "C:/b".
    if (QDir::isAbsolutePath(valor))
        return QDir::cleanPath(valor);
    // A relative value such as "Imagenes" becomes `<data>/Velmora/Imagenes`.
    return QDir::cleanPath(QDir(CarpetaDatosUsuario()).filePath(valor));
}

// ---- The configuration object --------------------------------------------------------------------

TClaseConfEscaner::TClaseConfEscaner(QString ficheroIni)
        : ficheroIni_(std::move(ficheroIni)), confNorvel_(std::make_unique<TClaseConfNorvel>(*this))
{
}

// Defined here, where `TClaseConfNorvel` is a complete type, because the `unique_ptr` member needs
// the full type wherever it is destroyed.
TClaseConfEscaner::~TClaseConfEscaner() = default;

QString TClaseConfEscaner::Valor(Ajuste ajuste) const
{
    const DefinicionAjuste& d = DefinicionDe(ajuste);
    // Section and key go through `QLatin1String`, so they must stay plain ASCII in the table. The
    // default goes through `fromUtf8`. The file is read anew on each call, so changes made by the
    // settings program show up without a restart.
    return LeeIni(ficheroIni_, QLatin1String(d.seccion), QLatin1String(d.clave), QString::fromUtf8(d.porDefecto));
}

QString TClaseConfEscaner::Ruta(Ajuste ajuste) const
{
    // A folder left blank in the settings window means "the usual place", not the current folder.
    const QString valor = Valor(ajuste).trimmed();
    // A key that is present but blank makes `Valor` return blank, so the default is substituted
    // here. For example, a blank `PathImagenes` gives "Imagenes", which resolves to
    // `<data>/Velmora/Imagenes`. A row whose default is "" still yields empty.
    return ResuelveRuta(valor.isEmpty() ? QString::fromUtf8(DefinicionDe(ajuste).porDefecto) : valor);
}

bool TClaseConfEscaner::Logico(Ajuste ajuste) const
{
    const std::optional<bool> valor = comoLogico(Valor(ajuste));
    // An unparsable stored text, such as "maybe" for `Twain`, falls back to the default "0" and so
    // yields false.
    return valor ? *valor : *comoLogico(QString::fromUtf8(DefinicionDe(ajuste).porDefecto));
}

int TClaseConfEscaner::Entero(Ajuste ajuste) const
{
    bool ok = false;
    const int valor = Valor(ajuste).toInt(&ok);
    // A stored "600dpi" for `TwainResolucion` fails `toInt`, so the result is the default 300. A
    // non-numeric default would give 0.
    return ok ? valor : QString::fromUtf8(DefinicionDe(ajuste).porDefecto).toInt();
}

void TClaseConfEscaner::Escribe(Ajuste ajuste, const QString& valor)
{
    const DefinicionAjuste& d = DefinicionDe(ajuste);
    // Stores the text as given, with no check against the row's kind. Callers pass the stored form
    // themselves, e.g. `SetPerfil` writes the bare digit.
    EscribeIni(ficheroIni_, QLatin1String(d.seccion), QLatin1String(d.clave), valor);
}

const TClaseConfNorvel* TClaseConfEscaner::ConfNorvel() const
{
    // The object exists for the whole lifetime, but it is handed out only while the `Norvel`
    // setting reads true. That setting is re-read from the file on each call, so the result can
    // change between calls.
    return GetNorvel() ? confNorvel_.get() : nullptr;
}

TClaseConfNorvel* TClaseConfEscaner::ConfNorvel()
{
    return GetNorvel() ? confNorvel_.get() : nullptr;
}

QString TClaseConfEscaner::RutaDelAlias(const QString& alias) const
{
    // An absolute path to an existing folder is taken as the folder itself, without looking up any
    // alias.
    if (const QString carpeta = CarpetaExistente(alias); !carpeta.isEmpty())
        return carpeta;
    const DefinicionAjuste* conDefecto = aliasConDefecto(alias);
    // Only aliases listed in the table have a default. Any other alias defaults to empty, which
    // `ResuelveRuta` keeps empty when the file has no entry.
    const QString porDefecto = conDefecto ? QString::fromUtf8(conDefecto->porDefecto) : QString();
    // The key is the trimmed alias. A relative stored value, or the table default "demo/norvel",
    // resolves under the data folder.
    return ResuelveRuta(LeeIni(ficheroIni_, kSeccionAlias, alias.trimmed(), porDefecto));
}

QString TClaseConfEscaner::GetCarpetaZovarDia(const QDate& fecha) const
{
    const QString raiz = GetCarpetaZovar();
    // The day folder's name has six digits (two-digit year, month, day) and sits inside the
    // resolved ZOVAR folder. A blank ZOVAR root is not possible here unless its default were
    // empty, since `Ruta` substitutes "Zovar".
    return raiz.isEmpty() ? QString() : QDir(raiz).filePath(fecha.toString(QStringLiteral("yyMMdd")));
}

QString TClaseConfEscaner::CarpetaRemota(NumeroPerfil perfil, RolRemoto rol) const
{
    // Client roles have no folder for an invalid profile and return empty. The server role instead
    // falls back to the identity-card profile.
    if (!EsPerfilValido(perfil)) {
        if (rol != RolRemoto::Servidor)
            return {};
        perfil = kPerfilPorDefectoServidor;
    }
    if (rol == RolRemoto::Servidor) {
        const int seleccionado = GetConexionRemotaServidorPerfil();
        // A selected remote profile counts only when it lies between 1 and the count stored under
        // PERFILES/NUMERO; the stored 0 default disables it.
        if (seleccionado >= 1 && seleccionado <= NumeroPerfilesRemotos()) {
            const TPerfilConexionRemota remoto = PerfilRemoto(seleccionado);
            // The joined-documents profile takes the remote profile's `_DU` folder; every other
            // profile takes its `_ARCHIVOS` folder.
            const QString carpeta = perfil == NumeroPerfil::DocumentosUnidos ? remoto.sDU : remoto.sArchivos;
            // A blank remote folder falls through to the per-profile table below instead of
            // returning empty.
            if (!carpeta.isEmpty())
                return ResuelveRuta(carpeta);
        }
    }
    // The row is the profile number minus one and the column is the role (`Servidor` 0,
    // `OrigenCliente` 1, `DestinoCliente` 2). For example, the third row with `DestinoCliente`
    // gives `DestinoPasaportesCliente`, resolved by `Ruta`.
    return Ruta(kCarpetasRemotas[std::size_t(NumeroDe(perfil) - 1)][static_cast<std::size_t>(rol)]);
}

int TClaseConfEscaner::NumeroPerfilesRemotos() const
{
    // A missing or non-numeric count converts to 0, which leaves no remote profile selectable.
    return LeeIni(ficheroIni_, kSeccionPerfiles, QStringLiteral("NUMERO")).toInt();
}

TPerfilConexionRemota TClaseConfEscaner::PerfilRemoto(int numero) const
{
    auto lee = [&](const char* final) {
        // Keys are built as `PERFIL_<n><suffix>`; for example, numero 2 with "_DU" reads
        // `PERFIL_2_DU` in section PERFILES.
        return LeeIni(ficheroIni_, kSeccionPerfiles,
                      QStringLiteral("PERFIL_%1%2").arg(numero).arg(QLatin1String(final)));
    };
    // The three keys fill the name, shared-files folder and joined-documents folder in that order.
    // The folders are returned unresolved; `CarpetaRemota` resolves them.
    return {lee("_NOMBRE"), lee("_ARCHIVOS"), lee("_DU")};
}

QString CarpetaExistente(const QString& texto)
{
    // A relative text is rejected even when such a folder exists relative to the working folder,
    // so only absolute existing folders pass through.
    return QDir::isAbsolutePath(texto) && QFileInfo(texto).isDir() ? QDir::cleanPath(texto) : QString();
}
