/*
 * Reads identity documents from a batch of scans and stores them. Each document's record comes
 * from EscaneadoConICAR when that succeeds, otherwise from the recogniser run on temporary copies.
 * It is then either saved directly by AnadeDNI or shown through muestraFicha_. The faces travel by
 * reference inside Documento, so a swap found during recognition reaches the batch loop, which
 * uses it to pick the matching original copies and to return or delete the right files. Accepted
 * numbers are sent together with /SCND after the loop.
 */
#include "intake/IncorporaIdentidad.h"

#include "clients/BusquedaClientes.h"
#include "clients/ContenedoresCliente.h"
#include "clients/GuardadoClientes.h"
#include "identity/DNIStruct.h"
#include "identity/informes/ImpresionDNI.h"
#include "identity/reconocimiento/ClassDNIOCR.h"
#include "intake/CarpetaZovar.h"
#include "intake/EnvioNorvel.h"
#include "intake/EscaneadoConICAR.h"
#include "intake/IncorporaListaArchivos.h"
#include "intake/TrabajoSinBloqueo.h"
#include "intake/VentanaIntake.h"
#include "outside/config/ConfEscaner.h"
#include "outside/files/Rficheros.h"
#include "outside/messages/Rmensaje.h"
#include "outside/text/ListaArchivos.h"
#include "outside/text/Rnumcad.h"
#include "outside/text/Rvarias.h"
#include "outside/text/TextoOCR.h"
#include "reference/Postales.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <memory>

namespace {

// Document types of the record's coding.
constexpr int kTipoNIF = 1;
// These types are applied only when the reader left TipoDocumento at 0, chosen by EsUnNie on the
// number.
constexpr int kTipoNIE = 3;

const QString kTipoHistoricoDNI = QStringLiteral("DNI");
const QString kTipoHistoricoPasaporte = QStringLiteral("Pasaporte");

// The comparison ignores letter case, so the same path written with different capitals counts as
// the same file.
bool MismoFichero(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void BorraSiExiste(const QString& fichero)
{
    // Empty names and files already gone are skipped.
    if (!fichero.isEmpty() && QFileInfo::exists(fichero))
        QFile::remove(fichero);
}

// Copies the faces to fresh temporary files for the recogniser; the copies that were made, in order.
QStringList CopiasParaReconocer(const QString& anverso, const QString& reverso)
{
    QStringList copias;
    // The front is copied under prefix OCA and the back under OCB, front first. A missing face is
    // skipped, so a one-sided document gives a single copy; Reconoce relies on this order when it
    // picks the copy expected to hold the zone.
    const std::pair<QString, QString> caras[] = {{anverso, QStringLiteral("OCA")}, {reverso, QStringLiteral("OCB")}};
    for (const auto& [cara, prefijo] : caras) {
        if (cara.isEmpty() || !QFileInfo::exists(cara))
            continue;
        const QString copia = FicheroTemporal_(QString(), prefijo, QStringLiteral("jpg"));
        // When the copy fails, its temporary file is removed so no partial file is left; an empty
        // temporary name is simply skipped.
        if (!copia.isEmpty() && CopiaFichero(cara, copia, true))
            copias.append(copia);
        else if (!copia.isEmpty())
            QFile::remove(copia);
    }
    return copias;
}

} // namespace

// One document on its way: its faces (swapped when the recogniser says so), the record read and the
// number stored.
struct TIncorporacionIdentidad::Documento {
    // These bind to the caller's strings, so a face swap or a stored number written here is seen
    // by the caller of PasaOCR_Pasaporte or PasaOCR_DNI.
    QString& anverso;
    QString& reverso;
    QString& codigo;
    TDNIStruct dni;
    bool reconocido = false;
    bool esDNI = true;
};

TIncorporacionIdentidad::TIncorporacionIdentidad(VentanaIntake& ventana, TIncorporacion& incorporacion,
                                                 ReconocedorIdentidad* reconocedor)
        : ventana_(ventana), incorporacion_(incorporacion), reconocedor_(reconocedor), muestraFicha_(AbreFichaDNI)
{
}

TClaseConfEscaner& TIncorporacionIdentidad::Config() const
{
    return ventana_.Configuracion();
}

// Identity documents are stored in the suite's tables or the program's own: without either there is
// nowhere to put them, and the scans wait in the tray.
bool TIncorporacionIdentidad::PuedeIncorporar(const QStringList& Lista)
{
    // Either setting is enough; without both, the whole list is sent back to the tray.
    if (Config().GetNorvel() || Config().GetAnadirDocumentosABD())
        return true;
    Mensaje_Info(ventana_.Propietario(), QStringLiteral("Esta opción solo funciona si tiene Norvel instalado"),
                 QStringLiteral("Mensaje"));
    incorporacion_.IncorporaOtrosDocumentos(Lista);
    return false;
}

void TIncorporacionIdentidad::IncorporaPasaportes(const QStringList& Lista)
{
    const auto cierre = qScopeGuard([this] { incorporacion_.AplicaReglaCierre(); });
    if (!PuedeIncorporar(Lista) || IncorporaDocumentoEnFichaDNI(Lista))
        return;
    // With two-sided passports the files are read in pairs. With 5 files and paso 2, documents
    // start at 0, 2 and 4, the total is (5+1)/2 = 3, and the last has no back because value(5) is
    // empty.
    const int paso = incorporacion_.PasaporteConDosCaras() ? 2 : 1;
    QStringList numeros;
    for (int i = 0; i < Lista.size(); i += paso) {
        // This only sets the text; Reconoce shows it while the recogniser runs.
        AvisaProgreso(i / paso + 1, int((Lista.size() + paso - 1) / paso));
        QString anverso = Lista.at(i);
        QString reverso = paso == 2 ? Lista.value(i + 1) : QString();
        QString codigo;
        const bool ok = PasaOCR_Pasaporte(anverso, reverso, codigo);
        Procesado(ok, anverso, reverso, codigo, numeros);
    }
    EnviaNumeros(numeros);
}

void TIncorporacionIdentidad::IncorporaDNIs(const QStringList& Lista, bool Antiguo)
{
    const auto cierre = qScopeGuard([this] { incorporacion_.AplicaReglaCierre(); });
    if (!PuedeIncorporar(Lista) || IncorporaDocumentoEnFichaDNI(Lista))
        return;
    // Indexed like Lista, so position i holds the original of Lista.at(i) for the daily folder
    // copy.
    const QStringList originales = incorporacion_.ListaArchivosOriginales();
    QStringList numeros;
    // Cards are always read in pairs. With 3 files, documents start at 0 and 2, the total is 2,
    // and the second has an empty back and no back copy.
    for (int i = 0; i < Lista.size(); i += 2) {
        AvisaProgreso(i / 2 + 1, int((Lista.size() + 1) / 2));
        QString anverso = Lista.at(i);
        QString reverso = Lista.value(i + 1);
        QString codigo;
        const bool ok = PasaOCR_DNI(anverso, reverso, codigo, Antiguo);
        // The copies follow the faces when the recogniser found them the other way round.
        const bool girado = anverso != Lista.at(i);
        // If the pair at 2 and 3 came back swapped, the front is Lista[3], so the daily copies
        // take originales[3] as front and originales[2] as back.
        const QString copiaAnverso = originales.value(girado ? i + 1 : i);
        const QString copiaReverso = reverso.isEmpty() ? QString() : originales.value(girado ? i : i + 1);
        GuardaCarpetaZovarDia(Config(), copiaAnverso, copiaReverso, codigo, Ahora());
        Procesado(ok, anverso, reverso, codigo, numeros);
    }
    EnviaNumeros(numeros);
}

void TIncorporacionIdentidad::AvisaProgreso(int documento, int total)
{
    // A batch of one shows no count.
    progreso_ = total > 1 ? QStringLiteral("Leyendo el documento %1 de %2...").arg(documento).arg(total)
                          : QStringLiteral("Leyendo el documento...");
}

void TIncorporacionIdentidad::Procesado(bool ok, const QString& anverso, const QString& reverso, const QString& codigo,
                                        QStringList& numeros)
{
    // A refused document returns both its faces to the tray and adds no number.
    if (!ok) {
        incorporacion_.DevuelveABandeja(anverso);
        if (!reverso.isEmpty())
            incorporacion_.DevuelveABandeja(reverso);
        return;
    }
    numeros.append(codigo);
    // Scans are deleted only after success, and only when so configured.
    if (Config().GetEliminarDocumentoEscaneado()) {
        BorraSiExiste(anverso);
        BorraSiExiste(reverso);
    }
}

// "/SCND " and every accepted number followed by ";" (the suite is told even of an empty batch).
void TIncorporacionIdentidad::EnviaNumeros(const QStringList& numeros)
{
    if (!NorvelPuedeRecibir(Config()))
        return;
    QString lista;
    for (const QString& numero : numeros)
        lista += numero + u';';
    // With no accepted numbers the suite gets /SCND alone. Numbers A and B give the arguments
    // /SCND and "A;B;".
    QStringList argumentos{QStringLiteral("/SCND")};
    if (!lista.isEmpty())
        argumentos.append(lista);
    EjecutaNorvelia(Config(), argumentos);
}

bool TIncorporacionIdentidad::PasaOCR_Pasaporte(QString& Anverso, QString& Reverso, QString& Codigo)
{
    // A passport is never saved silently: every route ends in the window. Without a reader result,
    // the record is initialised, and the recogniser runs only when automatic recognition is on.
    Documento documento{Anverso, Reverso, Codigo, {}, false, false};
    if (EscaneadoConICAR(documento.dni, Anverso, Reverso)) {
        documento.reconocido = true;
    } else {
        InicializaStructDNI(documento.dni);
        documento.reconocido = Config().GetOCRAutomaticamente();
        if (documento.reconocido)
            Reconoce(documento, true, false);
    }
    const bool ok = Muestra(documento, false);
    if (ok && Config().GetReciboEscaneoPasaportes())
        ImprimeRecibo(ventana_.Propietario(), true, Anverso, Reverso, Codigo);
    return ok;
}

bool TIncorporacionIdentidad::PasaOCR_DNI(QString& Anverso, QString& Reverso, QString& Codigo, bool Antiguo)
{
    // A card read by EscaneadoConICAR or by the recogniser goes through AplicaConfiguracion and
    // may be saved without the window. Otherwise the window opens with reconocido false.
    Documento documento{Anverso, Reverso, Codigo, {}, false, true};
    bool ok = false;
    if (EscaneadoConICAR(documento.dni, Anverso, Reverso)) {
        documento.reconocido = true;
        ok = AplicaConfiguracion(documento);
    } else if (Config().GetOCRAutomaticamente()) {
        documento.reconocido = true;
        Reconoce(documento, false, Antiguo);
        ok = AplicaConfiguracion(documento);
    } else {
        ok = Muestra(documento, true);
    }
    if (ok && Config().GetReciboEscaneoDNIs())
        ImprimeRecibo(ventana_.Propietario(), false, Anverso, Reverso, Codigo);
    return ok;
}

// Reads temporary copies of the faces on a worker thread while a notice tells the operator which
// document of the batch is being read. The record names the scanned files, not the copies.
void TIncorporacionIdentidad::Reconoce(Documento& documento, bool pasaporte, bool antiguo)
{
    // The guard deletes the copies on every exit, including an exception from the recogniser.
    const QStringList copias = CopiasParaReconocer(documento.anverso, documento.reverso);
    const auto borraCopias = qScopeGuard([&copias] {
        for (const QString& copia : copias)
            QFile::remove(copia);
    });
    LecturaIdentidad lectura;
    {
        // The generic text covers a call made before any batch set the progress text.
        const AvisoEspera aviso(progreso_.isEmpty() ? QStringLiteral("Leyendo el documento...") : progreso_,
                                ventana_.Propietario());
        TDNIStruct leido;
        // lectura and leido are captured by reference and read only after EjecutaSinBloquear
        // returns.
        EjecutaSinBloquear([&] {
            // A passport uses the passport reader. Otherwise antiguo chooses between the old and
            // the new card layout.
            if (pasaporte)
                lectura = TClassPasaporteOCR(copias, reconocedor_).Analiza(leido);
            else if (antiguo)
                lectura = TClassDNIOCR(copias, reconocedor_).Analiza(leido);
            else
                lectura = TClassDNINuevosOCR(copias, reconocedor_).Analiza(leido);
        });
        documento.dni = leido;
    }
    // A recognition error only raises a popup; the document goes on with whatever was read.
    if (!lectura.error.isEmpty())
        Mensaje_Emergente(QStringLiteral("Reconocimiento del documento"), lectura.error,
                          QStringLiteral("Complete los datos en la ficha del cliente"), IconoError);
    // A card's zone face is its back, a passport's its front: a zone found on the other scan means the
    // faces came the other way round.
    const QString caraZona = pasaporte ? documento.dni.ImagenAnverso : documento.dni.ImagenReverso;
    // For a card, the zone copy is the last copy: copias[1] with both faces, copias[0] with only a
    // front. If the zone is found in the OCA copy while the OCB copy was expected, the faces are
    // swapped.
    const QString copiaZona = pasaporte ? copias.value(0) : copias.value(copias.size() - 1);
    if (lectura.reconocido && !caraZona.isEmpty() && !MismoFichero(caraZona, copiaZona))
        std::swap(documento.anverso, documento.reverso);
    // The image fields are reset to the scanned files because the recogniser saw the copies, which
    // are deleted on return.
    documento.dni.ImagenAnverso = documento.anverso;
    documento.dni.ImagenReverso = documento.reverso;
}

// Whether the operator must see the document: an expired one (when so configured), one without a
// number or names, names read without confidence, or the settings say always.
bool TIncorporacionIdentidad::AplicaConfiguracion(Documento& documento)
{
    const TDNIStruct& dni = documento.dni;
    // A FechaValidez of 0 counts as no date, so it never makes the document expired.
    const bool caducado =
        Config().GetAvisarDNICaducado() && int(dni.FechaValidez) != 0 && dni.FechaValidez < AFecha(Ahora());
    // A valid card with a number is still shown when MostrarSiemopreFichaDNI is on.
    bool completo = !caducado && !dni.DNI.isEmpty() && !Config().GetMostrarSiemopreFichaDNI();
    if (Config().GetOCRAutomaticamente())
        completo = completo && !(dni.Apellido1 + dni.Apellido2).isEmpty() && !dni.NombreDudoso;
    return completo ? AnadeDNI(documento) : Muestra(documento, true);
}

// A new client stored without the window; a client already known is always shown.
bool TIncorporacionIdentidad::AnadeDNI(Documento& documento)
{
    TDNIStruct& dni = documento.dni;
    try {
        // A number already known to the suite or to the program's own store sends the document to
        // the window instead of adding a duplicate.
        if (Config().GetOCRAutomaticamente()
            && ((Config().GetNorvel() && BuscaClienteEnNorvel(dni.DNI))
                || (Config().GetAnadirDocumentosABD() && BuscaClienteEnEscaner(dni.DNI))))
            return Muestra(documento, true);
        // Spacing is normalised in each text field before the address check and the save.
        for (QString* campo : {&dni.Nombre, &dni.Apellido1, &dni.Apellido2, &dni.ProvinciaNacimiento,
                               &dni.LocalidadNacimiento, &dni.Padre, &dni.Madre, &dni.Provincia, &dni.Localidad})
            *campo = QuitaEspaciosIntermedios(*campo);
        CompruebaViasConocidas(dni);
        dni.Domicilio = QuitaEspaciosIntermedios(dni.Domicilio);
        dni.NumeroDocumento = FormateaDNI(dni.DNI);
        if (dni.TipoDocumento == 0)
            dni.TipoDocumento = EsUnNie(dni.DNI) ? kTipoNIE : kTipoNIF;
        // The formatted number becomes the code sent to the suite and written to the history.
        documento.codigo = dni.NumeroDocumento;
        int codigoCliente = 0;
        GuardarArchivoXML_DNI(codigoCliente, documento.anverso, documento.reverso, dni, false);
    } catch (const ClienteNoGuardado&) {
        return false; // the operator has been told why; the scans go back into the tray
    } catch (const std::exception& e) {
        Mensaje_Error(ventana_.Propietario(),
                      QStringLiteral("No se ha podido guardar el documento %1:\r%2")
                          .arg(dni.NumeroDocumento, QString::fromUtf8(e.what())),
                      QStringLiteral("Documento de identidad"));
        return false;
    }
    // The history entry is written only after the save succeeded.
    if (Config().GetHistorico())
        ventana_.AnadeAHistorico(kTipoHistoricoDNI, documento.codigo);
    return true;
}

bool TIncorporacionIdentidad::Muestra(Documento& documento, bool esDNI)
{
    if (documento.dni.NombreDudoso)
        Mensaje_Emergente(QStringLiteral("Documento de identidad"), AvisoNombreDudoso());
    const ResultadoFichaDNI resultado = muestraFicha_(ventana_.Propietario(), documento.reconocido, documento.dni,
                                                      documento.anverso, documento.reverso, esDNI);
    // Any result other than Accepted counts as refused. On acceptance, the window's number
    // replaces the code.
    if (resultado.resultado != QDialog::Accepted)
        return false;
    documento.codigo = resultado.numero;
    if (Config().GetHistorico())
        ventana_.AnadeAHistorico(esDNI ? kTipoHistoricoDNI : kTipoHistoricoPasaporte, documento.codigo);
    return true;
}

bool IncorporaDocumentoEnFichaDNI(const QStringList& Lista)
{
    TFFichaDNI* ficha = TFFichaDNI::Abierta();
    // An empty list is never handed to the window, so the caller receives false.
    return ficha && !Lista.isEmpty() && ficha->IncorporarNuevoDocumento(Lista);
}

bool IncorporaEnFichaAbierta(VentanaIntake& ventana, const QString& texto)
{
    // The window's question runs a loop of its own: a list arriving meanwhile waits like any other.
    static bool entregando = false;
    TClaseConfEscaner& config = ventana.Configuracion();
    if (entregando || !TFFichaDNI::Abierta() || ventana.TagModoRemoto() != kModoLocal
        || !EsPerfilDeIdentidad(config.GetPerfil()))
        return false;
    QStringList archivos;
    // Only names that are existing regular files pass. If none remain, the empty list makes the
    // handover fail.
    for (const QString& nombre : DivideListaArchivos(texto))
        if (QFileInfo(nombre).isFile())
            archivos.append(nombre);
    entregando = true;
    const auto fin = qScopeGuard([] { entregando = false; });
    if (!IncorporaDocumentoEnFichaDNI(archivos))
        return false;
    // Once the window has taken the files, they are recorded as the original list and the last
    // scanned folder is cleared.
    CopiaListaArchivosOriginal(archivos);
    config.SetAvisionUltimaCarpetaEscaneada(QString());
    return true;
}

void RegistraIntakesDeIdentidad(VentanaIntake& ventana, TIncorporacion& incorporacion)
{
    // One intake serves all three profiles: the DNI profile reads the old card layout, and
    // DNINuevo the new one.
    const auto intake = std::make_shared<TIncorporacionIdentidad>(ventana, incorporacion);
    incorporacion.SetIntakeDeFicha(NumeroPerfil::Pasaportes,
                                   [intake](const QStringList& lista) { intake->IncorporaPasaportes(lista); });
    incorporacion.SetIntakeDeFicha(NumeroPerfil::DNI,
                                   [intake](const QStringList& lista) { intake->IncorporaDNIs(lista, true); });
    incorporacion.SetIntakeDeFicha(NumeroPerfil::DNINuevo,
                                   [intake](const QStringList& lista) { intake->IncorporaDNIs(lista, false); });
}
