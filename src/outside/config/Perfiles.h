#pragma once
// The nine scan profiles: each names a document type and fixes its texts, its output format, the
// batch of the sheet-fed scanner, how the practice suite is handed its documents, and which scanner
// kinds offer it. Also the remote-profile menu items and the file-naming rules that the
// intake routines share.
#include "outside/config/ConfEscaner.h"
#include "outside/config/NumeroPerfil.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>

// The scanner kind chosen with the three actions of the "Escáner Twain" group (kept in the Tag of
// the scan popup; 0 = none chosen yet).
enum class TipoEscaner { Twain = 1, ICAR = 2, Fi6130 = 3 };

struct Perfil {
    NumeroPerfil numero;
    QString nombre;         // shown after "Perfil activado: "
    QString sufijoNombres;  // object names: "acTwain" / "acPerfiles" / "MITwain" / "MIPerfiles" + this
    QString tituloEscanear; // caption of the scan action
    QString tituloPerfil;   // caption of the profile action
    QString pista;          // hint of the profile action
    QString formato;        // "JPG" or "PDF"
    QString loteFi6130;     // batch name given to the sheet-fed scanner's capture program
    QString envioNorvel;    // command the practice suite is handed the documents with; empty: filing window
    quint8 visibleCon;      // kinds whose scan popup shows this profile (see ofrecidoPor)
    quint8 escaneaCon;      // kinds with which this profile's scan action scans (see escanea)

    bool ofrecidoPor(TipoEscaner tipo) const;
    bool escanea(TipoEscaner tipo) const;
};

const std::array<Perfil, NUMERO_PERFILES>& TablaPerfiles();

// The profile of that number; nullptr for none.
const Perfil* BuscaPerfil(NumeroPerfil numero);

// The name of a profile; any number outside 1…9 is shown as "DNIs Nuevo".
QString NombrePerfil(NumeroPerfil numero);
// The caption of the ribbon page: "Perfil activado: " and the name.
QString TituloPerfilActivado(NumeroPerfil numero);

// The file type pre-selected in the save-as dialog: the extension with every "." removed, compared
// upper-cased: PDF 1, JPG or JPEG 2, BMP 3, TXT 4, DOC 5, XLS 6, HTM 7, anything else 8.
int ExtensionIndex(const QString& extension);

// ---- Remote profiles ----------------------------------------------------------------------------

// The remote profiles 1…NUMERO of the settings file, in order: the items of the remote-profile menu.
QList<TPerfilConexionRemota> LeePerfilesRemotos(const TClaseConfEscaner& configuracion);

// ---- Names of the files the intake makes --------------------------------------------------------

// Copies of a passport or identity-card batch go to this sub-folder of each file's folder.
inline const QString CARPETA_ORIGINALES = QStringLiteral("Original");
// Scanner output, copies of the originals and files taken from a batch folder.
inline const QString PREFIJO_IMAGEN = QStringLiteral("IMAGEN");
inline constexpr int DIGITOS_COPIA_ORIGINAL = 6;
inline constexpr int DIGITOS_LOTE_I940 = 4;
// Added to a file name that clashes when files are moved into a shared folder.
inline const QString MARCA_COPIA = QStringLiteral("_Copia_");
// Identity-card faces in the ZOVAR day folder: document number + "_A" / "_R" + extension, or
// "DNI_" and a free number when the document number is empty.
inline const QString SUFIJO_ANVERSO = QStringLiteral("_A");
inline const QString SUFIJO_REVERSO = QStringLiteral("_R");
inline const QString PREFIJO_DNI_SIN_NUMERO = QStringLiteral("DNI_");
// Temporary copies: the two faces handed to the identity-card recogniser, the electronic archive
// shown in the viewer.
inline const QString PREFIJO_CARA_A = QStringLiteral("OCA");
inline const QString PREFIJO_CARA_B = QStringLiteral("OCB");
inline const QString EXTENSION_CARAS = QStringLiteral("jpg");
inline const QString PREFIJO_ARCHIVO_VISOR = QStringLiteral("ARE");
inline const QString EXTENSION_ARCHIVO_VISOR = QStringLiteral("pdf");

// "IMAGEN" + the counter with that many digits + the extension (given with or without its ".").
QString NombreImagenNumerada(int contador, int digitos, const QString& extension);
