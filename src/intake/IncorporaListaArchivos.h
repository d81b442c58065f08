#pragma once
// The intake of a batch of files: every list that reaches the program (scanner, open-file dialog,
// tray, command line, another station, another process) goes through IncorporaListaArchivos, which
// hands it to the share folder in remote mode or processes it by the active profile. The documents
// that are only passed on (joined documents, OCR text, PDF, JPG) are handed here to the practice
// suite's program or to the OCR-to-Word program.
#include "outside/config/NumeroPerfil.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class TClaseConfEscaner;
class VentanaIntake;

// A copy of every file in the sub-folder "Original" of its own folder, under the next free
// "IMAGEN" + six digits name; the copies in list order (a file that cannot be copied still takes
// its place, so the lists stay parallel).
QStringList CopiaListaArchivosOriginal(const QStringList& lista);

// Whether a received list stands for the i940 batch folder of its first file: the i940 is the only
// scanner, or it shares the station and an identity profile is active.
bool UsaLoteI940(const TClaseConfEscaner& config);

class TIncorporacion {
public:
    // An intake that needs a record window (identity documents, electronic archives, properties).
    // It ends with the close rule itself (AplicaReglaCierre) and returns unprocessed files with
    // DevuelveABandeja.
    using IntakeDeFicha = std::function<void(const QStringList& lista)>;
    // Recognises the text of the images and returns the text file written; empty on failure.
    using ReconocedorTexto = std::function<QString(const QStringList& imagenes)>;

    explicit TIncorporacion(VentanaIntake& ventana);
    TIncorporacion(const TIncorporacion&) = delete;
    TIncorporacion& operator=(const TIncorporacion&) = delete;

    // For profiles 1, 2, 3 (after the copies in "Original"), 4 and 7. A profile without one sends
    // its files back into the tray with a notice.
    void SetIntakeDeFicha(NumeroPerfil perfil, IntakeDeFicha intake);
    // Takes the place of the Tesseract recogniser (TClassPoderOCR).
    void SetReconocedorTexto(ReconocedorTexto reconocedor);

    void IncorporaListaArchivos(const QStringList& lista);
    // The files of a scan. With `pasaporteConDosCaras` they come in front/back pairs, which the
    // passport intake reads from PasaporteConDosCaras() while it runs.
    void IncorporaEscaneados(const QStringList& lista, bool pasaporteConDosCaras);
    bool PasaporteConDosCaras() const { return bPasaporteConDosCaras_; }
    void IncorporaListaArchivosi940(const QString& ficheroInicial);

    void IncorporaDocumentosUnidos(const QStringList& lista);
    void IncorporaOCR(const QStringList& lista);
    void IncorporaPDF(const QStringList& lista);
    void IncorporaJPG(const QStringList& lista);
    void IncorporaOtrosDocumentos(const QStringList& lista);

    // "Archivo local": files chosen in the open dialog.
    void acArchivosLocalExecute();
    // "Archivos remotos": the client takes the files the scanning station shared.
    void acArchivosRemotoExecute();

    // Message 0x850: process the files of the text. Message 0x851: put them into the tray.
    void Recibe_Archivos(const QString& texto);
    void Recibe_Archivos_NoProcesar(const QString& texto);

    // For the intakes that store into the suite's tables: whether the suite is in use; when it is
    // not, the operator is told and the files wait in the tray.
    bool ConNorvel(const QStringList& lista);
    // Puts a file the intake did not process back into the tray.
    void DevuelveABandeja(const QString& archivo);
    // Closes the program when so configured and nothing else is under way.
    void AplicaReglaCierre();

    // The copies in "Original" of the last passport or identity-card batch.
    const QStringList& ListaArchivosOriginales() const { return oListaArchivosOriginales_; }

private:
    TClaseConfEscaner& Config() const;
    void IncorporaPorPerfil(NumeroPerfil perfil, const QStringList& lista);
    void IncorporaConFicha(NumeroPerfil perfil, const QStringList& lista);
    bool NombresTransmisibles(const QStringList& lista);
    void PasaDocumentosANorvel(const QStringList& lista);
    // Hands the documents to the suite through `pasa` (false: its program could not be started).
    // Documents the suite cannot take now go back into the tray, and the operator is told why.
    void PasaANorvel(const QStringList& lista, const std::function<bool(const QStringList&)>& pasa);
    // Puts the files back into the tray with a notice that gives the reason.
    void DejaEnBandeja(const QStringList& lista, const QString& motivo);
    bool PasaTextoReconocidoANorvel(const QStringList& lista);
    QStringList MueveAlLoteDeImagenes(QStringList lista);
    void EliminaNoDevueltos(const QStringList& lista);

    VentanaIntake& ventana_;
    QStringList oListaArchivosOriginales_;
    QHash<NumeroPerfil, IntakeDeFicha> intakesDeFicha_;
    ReconocedorTexto reconocedorTexto_;
    QSet<QString> devueltos_;
    bool bPasaporteConDosCaras_ = false;
};

// The notice for the files of a hand-off that are not there.
void AvisaArchivosNoEncontrados(const QStringList& archivos);
