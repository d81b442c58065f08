/*
 * Routes each incoming file list to its processing. IncorporaListaArchivos clears the record of
 * returned files, then either moves the list to the share folder in remote mode or dispatches it
 * by the active profile. Record-window profiles call an intake registered per profile. Joined
 * documents, PDF and JPG go to the suite's program through PasaANorvel, and OCR goes to the
 * recogniser or to the OCR-to-Word program. Any file left unhandled is drawn back into the tray
 * through DevuelveABandeja, which records it in devueltos_ so that the i940 batch deletes only the
 * other files.
 */
#include "intake/IncorporaListaArchivos.h"

#include "intake/EnvioNorvel.h"
#include "intake/ListaParaPrograma.h"
#include "intake/ModoRemoto.h"
#include "intake/PoderOCR.h"
#include "intake/VentanaIntake.h"
#include "outside/config/ConfEscaner.h"
#include "outside/config/Perfiles.h"
#include "outside/files/Rficheros.h"
#include "outside/messages/DialogosFichero.h"
#include "outside/messages/Rmensaje.h"
#include "outside/privados/FicherosPrivados.h"
#include "outside/text/ListaArchivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

const QString kDemasiadosFicheros = QStringLiteral("Demasiados ficheros para pasar a Norvelia");

// Compares both paths after cleanPath and without regard to case, so "C:/Img/" and "c:/img" count
// as the same folder.
bool MismaCarpeta(const QString& a, const QString& b)
{
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

const QString kPendientes = QStringLiteral("Documentos pendientes");

} // namespace

QStringList CopiaListaArchivosOriginal(const QStringList& lista)
{
    QStringList copias;
    for (const QString& archivo : lista) {
        const QString carpeta = SlashSep(QFileInfo(archivo).absolutePath(), CARPETA_ORIGINALES);
        // The folder is created for each file because the files of one list may sit in different
        // folders.
        CreaCarpetaPrivada(carpeta);
        const QString copia =
            SiguienteNombreSinRepetir(carpeta, PREFIJO_IMAGEN, QFileInfo(archivo).suffix(), DIGITOS_COPIA_ORIGINAL);
        CopiaFichero(archivo, copia, true);
        copias.append(copia);
    }
    return copias;
}

bool UsaLoteI940(const TClaseConfEscaner& config)
{
    if (!config.GetI940())
        return false;
    const bool otroEscaner =
        config.GetScanSnap() || config.GetFI6130() || config.GetP208() || config.GetICARBox() || config.GetTwain();
    // With the i940 and a TWAIN scanner both enabled, a non-identity profile gives false and the
    // list is processed file by file; an identity profile gives true.
    return !otroEscaner || EsPerfilDeIdentidad(config.GetPerfil());
}

void AvisaArchivosNoEncontrados(const QStringList& archivos)
{
    if (archivos.isEmpty())
        return;
    QStringList nativos;
    for (const QString& archivo : archivos)
        nativos.append(QDir::toNativeSeparators(archivo));
    // Each missing file goes on its own line, with native separators.
    Mensaje_Emergente(QStringLiteral("Velmora"),
                      QStringLiteral("No se han encontrado los ficheros:\r") + nativos.join(u'\r'),
                      QStringLiteral("Fichero no encontrado"));
}

TIncorporacion::TIncorporacion(VentanaIntake& ventana)
        : ventana_(ventana), reconocedorTexto_([this](const QStringList& imagenes) {
              return TClassPoderOCR(imagenes, Config().GetPathScan2PDF()).AnalizaPoder();
          })
{
}

TClaseConfEscaner& TIncorporacion::Config() const
{
    return ventana_.Configuracion();
}

void TIncorporacion::SetIntakeDeFicha(NumeroPerfil perfil, IntakeDeFicha intake)
{
    // QHash::insert replaces any intake registered earlier for the same profile.
    intakesDeFicha_.insert(perfil, std::move(intake));
}

void TIncorporacion::SetReconocedorTexto(ReconocedorTexto reconocedor)
{
    reconocedorTexto_ = std::move(reconocedor);
}

// ---- Dispatch ------------------------------------------------------------------------------------

void TIncorporacion::IncorporaListaArchivos(const QStringList& lista)
{
    ventana_.CuentaProceso();
    // Cleared on every run, so EliminaNoDevueltos sees only the files returned by this list's
    // processing.
    devueltos_.clear();
    // In remote mode the list is only moved to the share folder and nothing is processed here.
    if (ventana_.TagModoRemoto() == kModoRemoto)
        CompartePorCarpeta(ventana_, lista);
    else
        IncorporaPorPerfil(Config().GetPerfil(), lista);
}

void TIncorporacion::IncorporaPorPerfil(NumeroPerfil perfil, const QStringList& lista)
{
    switch (perfil) {
    case NumeroPerfil::Pasaportes:
    case NumeroPerfil::DNI:
    case NumeroPerfil::DNINuevo:
    case NumeroPerfil::ArchivosElectronicos:
    case NumeroPerfil::Fincas:
        IncorporaConFicha(perfil, lista);
        break;
    case NumeroPerfil::DocumentosUnidos:
        IncorporaDocumentosUnidos(lista);
        break;
    case NumeroPerfil::OCR:
        IncorporaOCR(lista);
        break;
    case NumeroPerfil::PDF:
        IncorporaPDF(lista);
        break;
    case NumeroPerfil::JPG:
        IncorporaJPG(lista);
        break;
    case NumeroPerfil::Ninguno:
    // Any profile value not listed above, not just Ninguno, sends the files back into the tray.
    default:
        IncorporaOtrosDocumentos(lista);
    }
}

void TIncorporacion::IncorporaConFicha(NumeroPerfil perfil, const QStringList& lista)
{
    // value() gives an empty std::function when nothing was registered for the profile, which the
    // next test catches.
    const IntakeDeFicha intake = intakesDeFicha_.value(perfil);
    if (!intake) {
        // Nothing in this build reads these documents yet: they wait in the tray, and the operator
        // knows why they are still there.
        DejaEnBandeja(
            lista,
            QStringLiteral("Este puesto todavía no procesa los documentos del perfil «%1»").arg(NombrePerfil(perfil)));
        return;
    }
    // The copies are made before the intake runs, so the intake can read them through
    // ListaArchivosOriginales.
    if (EsPerfilDeIdentidad(perfil))
        oListaArchivosOriginales_ = CopiaListaArchivosOriginal(lista);
    intake(lista);
}

void TIncorporacion::IncorporaEscaneados(const QStringList& lista, bool pasaporteConDosCaras)
{
    bPasaporteConDosCaras_ = pasaporteConDosCaras;
    // The unique_ptr frees nothing; its deleter only resets the flag to false when this scope
    // ends, even if processing throws, so the next list never inherits the two-face setting.
    const std::unique_ptr<bool, void (*)(bool*)> limpia(&bPasaporteConDosCaras_, [](bool* flag) { *flag = false; });
    IncorporaListaArchivos(lista);
}

void TIncorporacion::IncorporaListaArchivosi940(const QString& ficheroInicial)
{
    // Only the first file's folder counts: every JPG/JPEG and PDF in it is taken, whatever other
    // names the hand-off carried.
    const QString carpeta = QFileInfo(ficheroInicial).absolutePath();
    QStringList lista;
    if (QFileInfo(carpeta).isDir()) {
        FindFileNoRecursivo(SlashSep(carpeta, QStringLiteral("*.JP*G")), lista, true);
        FindFileNoRecursivo(SlashSep(carpeta, QStringLiteral("*.PDF")), lista, true);
    }
    // A file that could not be moved stays in the list under its original path.
    lista = MueveAlLoteDeImagenes(lista);
    if (lista.isEmpty())
        return;
    IncorporaListaArchivos(lista);
    // Deletion runs after processing, and it spares the files that went back into the tray.
    if (Config().GetEliminarDocumentoEscaneado())
        EliminaNoDevueltos(lista);
}

// The batch's files go into the image folder under "IMAGEN" names; an entry follows its file.
QStringList TIncorporacion::MueveAlLoteDeImagenes(QStringList lista)
{
    const QString imagenes = Config().GetPathImagenes();
    CreaCarpetaPrivada(imagenes);
    for (QString& archivo : lista) {
        // Files already in the image folder keep their names.
        if (MismaCarpeta(QFileInfo(archivo).absolutePath(), imagenes))
            continue;
        const QString destino =
            SiguienteNombreSinRepetir(imagenes, PREFIJO_IMAGEN, QFileInfo(archivo).suffix(), DIGITOS_LOTE_I940);
        QString movido;
        // The new path replaces the entry only when the move reports success and the reported file
        // exists.
        if (MueveUnArchivo(ventana_.Propietario(), archivo, destino, false, QString(), &movido)
            && QFileInfo::exists(movido))
            archivo = movido;
    }
    return lista;
}

// Files that went back into the tray are the user's to keep.
void TIncorporacion::EliminaNoDevueltos(const QStringList& lista)
{
    // Matching is by exact path string, as recorded by DevuelveABandeja.
    for (const QString& archivo : lista)
        if (!devueltos_.contains(archivo) && QFileInfo::exists(archivo))
            QFile::remove(archivo);
}

// ---- Documents passed on -------------------------------------------------------------------------

// A name that cannot travel on the command line stops the whole hand-off before anything goes: the
// operator is told which, and the batch waits in the tray.
bool TIncorporacion::NombresTransmisibles(const QStringList& lista)
{
    const QStringList rechazados = NombresNoTransmisibles(lista);
    if (rechazados.isEmpty())
        return true;
    Mensaje_Error(ventana_.Propietario(), AvisoNombresNoTransmisibles(rechazados), QStringLiteral("Velmora"));
    // The whole list, including names that could travel, goes back into the tray.
    IncorporaOtrosDocumentos(lista);
    return false;
}

void TIncorporacion::IncorporaDocumentosUnidos(const QStringList& lista)
{
    PasaANorvel(lista, [this](const QStringList& documentos) {
        const ListaParaPrograma paraNorvel = ConstruyeListaArchivos(documentos, FormatoLista::PuntoYComa);
        // A list that fits goes as names. Otherwise the suite is given the configured
        // joined-documents folder, after the operator is told which files were left out.
        if (!paraNorvel.cortada())
            return EjecutaNorvelia(Config(), {QStringLiteral("/SCNU"), UneListaArchivos(paraNorvel.archivos)});
        const QString carpeta = Config().GetCarpetaDocumentosUnidosNorvel();
        Mensaje_Info(ventana_.Propietario(), paraNorvel.aviso,
                     QStringLiteral("Demasiados ficheros para pasar directamente a Norvelia. Se procederán a "
                                    "procesar todos los documentos contenidos en la carpeta ")
                         + QDir::toNativeSeparators(carpeta));
        return EjecutaNorvelia(Config(), {QStringLiteral("/SCNU"), carpeta});
    });
}

void TIncorporacion::IncorporaPDF(const QStringList& lista)
{
    PasaDocumentosANorvel(lista);
}

void TIncorporacion::IncorporaJPG(const QStringList& lista)
{
    PasaDocumentosANorvel(lista);
}

void TIncorporacion::PasaDocumentosANorvel(const QStringList& lista)
{
    PasaANorvel(lista, [this](const QStringList& documentos) {
        const ListaParaPrograma paraNorvel = ConstruyeListaArchivos(documentos, FormatoLista::PuntoYComa);
        // When the list is cut, only the files that fit are passed; the rest are only named in the
        // notice.
        if (paraNorvel.cortada())
            Mensaje_Info(ventana_.Propietario(), paraNorvel.aviso, kDemasiadosFicheros);
        return EjecutaNorvelia(Config(), {QStringLiteral("/SCNA"), UneListaArchivos(paraNorvel.archivos)});
    });
}

void TIncorporacion::PasaANorvel(const QStringList& lista, const std::function<bool(const QStringList&)>& pasa)
{
    // An empty list hands nothing on but still applies the close rule.
    if (lista.isEmpty())
        return AplicaReglaCierre();
    // The check of whether the suite can receive comes before the name check, so an unavailable
    // suite is reported without a second notice about names.
    const QString motivo = MotivoNorvelNoRecibe(Config());
    if (!motivo.isEmpty())
        return DejaEnBandeja(lista, QStringLiteral("No se pueden pasar los documentos: %1").arg(motivo));
    if (!NombresTransmisibles(lista))
        return;
    // A suite program that could not be started has been told already.
    if (!pasa(lista))
        return IncorporaOtrosDocumentos(lista);
    AplicaReglaCierre();
}

void TIncorporacion::DejaEnBandeja(const QStringList& lista, const QString& motivo)
{
    Mensaje_Info(ventana_.Propietario(), motivo + QStringLiteral("; quedan en la bandeja de pendientes."), kPendientes);
    IncorporaOtrosDocumentos(lista);
}

void TIncorporacion::IncorporaOCR(const QStringList& lista)
{
    // Short-circuit order: the recognised text goes to the suite first. Only when that is declined
    // or fails, the list is not empty and every name can travel are the images sent to the
    // OCR-to-Word program, each name quoted.
    if (!PasaTextoReconocidoANorvel(lista) && !lista.isEmpty() && NombresTransmisibles(lista)) {
        const ListaParaPrograma paraWord = ConstruyeListaArchivos(lista, FormatoLista::Entrecomillado);
        if (paraWord.cortada())
            Mensaje_Info(ventana_.Propietario(), paraWord.aviso, kDemasiadosFicheros);
        // A converter that could not be started has been told; its images stay.
        if (!EjecutaVivo2Radu(Config(), paraWord.archivos))
            return IncorporaOtrosDocumentos(lista);
    }
    // Reached also after untransmissible names sent the list to the tray.
    AplicaReglaCierre();
}

// The recognised text goes to the suite when the user wants it attached to an open record there.
bool TIncorporacion::PasaTextoReconocidoANorvel(const QStringList& lista)
{
    // The user is asked only when the suite can receive, and declining means the images go to the
    // OCR-to-Word program instead.
    if (!NorvelPuedeRecibir(Config(), false)
        || !Mensaje_SiNo(ventana_.Propietario(), QStringLiteral("¿Desea pasar el texto reconocido a Norvel?"),
                         QStringLiteral("Para adjuntar el texto a un cliente o modelo abra la ficha correspondiente y "
                                        "responda SI a esta pregunta"),
                         QStringLiteral("Texto reconocido")))
        return false;
    const QString texto = reconocedorTexto_(lista);
    // No text, or a returned path that does not exist, counts as a failure, and the caller falls
    // back to the converter.
    if (texto.isEmpty() || !QFileInfo::exists(texto))
        return false;
    // Returns true once the command is issued, whatever EjecutaNorvelia returns.
    EjecutaNorvelia(Config(), {QStringLiteral("/SCNPR"), texto});
    return true;
}

void TIncorporacion::IncorporaOtrosDocumentos(const QStringList& lista)
{
    for (const QString& archivo : lista)
        DevuelveABandeja(archivo);
}

bool TIncorporacion::ConNorvel(const QStringList& lista)
{
    if (Config().GetNorvel())
        return true;
    Mensaje_Info(ventana_.Propietario(), QStringLiteral("Esta opción solo funciona si tiene Norvel instalado"),
                 QStringLiteral("Mensaje"));
    IncorporaOtrosDocumentos(lista);
    return false;
}

void TIncorporacion::DevuelveABandeja(const QString& archivo)
{
    // Only a file the window actually draws is recorded as returned.
    if (ventana_.DibujaNuevoArchivoEscaneado(archivo))
        devueltos_.insert(archivo);
}

void TIncorporacion::AplicaReglaCierre()
{
    // Both the setting and the window's consent are needed to close.
    if (Config().GetCerrarVelmora() && ventana_.PuedeCerrarEscaner())
        ventana_.Cierra();
}

// ---- Where the lists come from -------------------------------------------------------------------

void TIncorporacion::acArchivosLocalExecute()
{
    // The image folder is already absolute, so both the joined-documents profile and the others
    // open it as it is.
    const QStringList elegidos = DialogoAbrirFicheros(
        ventana_.Propietario(), QStringLiteral("Seleccione el fichero JPG ó PDF"), Config().GetPathImagenes(),
        QStringLiteral("Documentos JPG|*.jpg|Documentos JPEG|*.jpeg|Documentos PDF|*.pdf"));
    // A cancelled dialog yields an empty list and nothing happens.
    if (!elegidos.isEmpty())
        IncorporaListaArchivos(elegidos);
}

void TIncorporacion::acArchivosRemotoExecute()
{
    ArchivosRemotos(ventana_, [this](const QStringList& lista) { IncorporaListaArchivos(lista); });
}

void TIncorporacion::Recibe_Archivos(const QString& texto)
{
    // Blank text yields no names, but the last scanned folder is still reset below.
    const QStringList nombres = texto.trimmed().isEmpty() ? QStringList() : DivideListaArchivos(texto);
    if (!nombres.isEmpty()) {
        if (UsaLoteI940(Config())) {
            // For the i940 batch, only the first name matters; it points to the batch folder.
            IncorporaListaArchivosi940(nombres.first());
        } else {
            QStringList encontrados;
            QStringList perdidos;
            for (const QString& nombre : nombres)
                if (!nombre.isEmpty())
                    (QFileInfo(nombre).isFile() ? encontrados : perdidos).append(nombre);
            AvisaArchivosNoEncontrados(perdidos);
            if (!encontrados.isEmpty())
                IncorporaListaArchivos(encontrados);
        }
    }
    // Ends the hand-off the scanner button started.
    Config().SetAvisionUltimaCarpetaEscaneada(QString());
}

void TIncorporacion::Recibe_Archivos_NoProcesar(const QString& texto)
{
    QStringList perdidos;
    // Names are only drawn into the tray, not processed; a name the window cannot draw is reported
    // as not found.
    for (const QString& nombre : DivideListaArchivos(texto))
        if (!nombre.isEmpty() && !ventana_.DibujaNuevoArchivoEscaneado(nombre))
            perdidos.append(nombre);
    AvisaArchivosNoEncontrados(perdidos);
}
