#pragma once
// What the electronic-archive filing window decides, without the window: where a deed of the
// protocol, a policy or a case file goes in the practice suite's document tree, the filed number as
// a code and as the history shows it, whether a typed file name stays inside the document's folder,
// and the copy that never writes over a file already there.
#include <QString>

enum class TipoArchivoElectronico { Protocolo, PolizaA, PolizaB, ExpedienteProtocolo, ExpedientePoliza };

// Case files have no notary level and no bis suffix.
bool EsExpediente(TipoArchivoElectronico tipo);

// What the operator stated in the window.
struct DatosArchivoElectronico {
    TipoArchivoElectronico tipo = TipoArchivoElectronico::Protocolo;
    QString carpetaNotario; // the folder name the selected notary carries
    QString numero;         // digits, as typed
    QString ano;            // digits, as typed
    int bis = 0;            // 0 none, 1 to 3 for "1º" to "3º"
};

// Why the statement cannot be filed (no number, a year without four digits, no usable notary
// folder); empty when it can.
QString MotivoDatosNoValidos(const DatosArchivoElectronico& datos);

// The number and year as one code, the bis as its fraction (0.3, 0.6, 0.9). Valid data only.
double CodNumeroArchivo(const DatosArchivoElectronico& datos);

// "Protocolo: 37 / 2021": the kind and the number and year of the code, for the history.
QString TextoHistoricoArchivo(TipoArchivoElectronico tipo, double codNumero);

// The document's folder below the suite's database folder, e.g. "Archivos/Protocolo/2021/N01/00037-1Bis".
QString CarpetaRelativaArchivo(const DatosArchivoElectronico& datos);

// The document's folder in the suite's tree, made when missing (policies file into its sub-folder
// "Electronicos"). When the suite's folder itself is missing it comes back unchanged, and a folder
// that could not be made comes back missing: the caller checks that the result exists.
QString RutaArchivoElectronico(const QString& rutaNorvel, const DatosArchivoElectronico& datos);

// Why a typed name cannot name a file of the document's folder (a folder separator, a drive, "..",
// a control character, too long); empty when it can. An empty name is allowed: the file keeps its own.
QString MotivoNombreNoValido(const QString& nombre);

// The name the document takes in its folder: the typed one with ".pdf" added when it lacks ".PDF", or
// the filed file's own name when none was typed.
QString NombreEnCarpeta(const QString& escrito, const QString& fichero);

enum class ResultadoCopia { Copiado, Existe, Fallo };

// Copies the file to `destino`, which is created exclusively: a name already in use, or a link
// planted under it, is never written through. On a failure nothing is left at `destino` and `motivo`
// says why.
ResultadoCopia CopiaSinSobrescribir(const QString& origen, const QString& destino, QString& motivo);
