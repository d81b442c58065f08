/*
 * Holds a fixed table of the nine scan profiles, looked up by profile number. Each entry carries
 * two bitmasks of scanner types: one for the scanners that offer the profile and one for those
 * that scan with it. Numbers outside 1…9 get no entry and a fallback name. The file also maps file
 * extensions to indexes, collects the remote connection profiles from the configuration, and
 * builds zero-padded image file names.
 */
#include "outside/config/Perfiles.h"

namespace {

// Gives each scanner type its own bit, so a set of types fits one quint8. This needs int(tipo)
// below 8.
constexpr quint8 con(TipoEscaner tipo)
{
    return quint8(1u << int(tipo));
}
constexpr quint8 kTodos = con(TipoEscaner::Twain) | con(TipoEscaner::ICAR) | con(TipoEscaner::Fi6130);
constexpr quint8 kTwainYFi6130 = con(TipoEscaner::Twain) | con(TipoEscaner::Fi6130);
constexpr quint8 kSoloFi6130 = con(TipoEscaner::Fi6130);

const QString kSCND = QStringLiteral("/SCND ");
const QString kSCNA = QStringLiteral("/SCNA ");

// Entries must stay in the order of their numbers, since BuscaPerfil indexes by number minus one.
const std::array<Perfil, NUMERO_PERFILES> kPerfiles = {{
    {NumeroPerfil::Pasaportes, "Pasaportes", "Pasaportes", "&1. Escanear Pasaportes - (JPG)", "&1. Pasaportes - (JPG)",
     "Obtener datos de pasaportes", "JPG", "PASAPORTES", kSCND, kTodos, kTodos},
    {NumeroPerfil::DNI, "DNIs", "DNI", "&2. Escanear Documento Nacional de Identidad - (JPG)",
     "&2. Documento Nacional de Identidad - (JPG)", "Obtener datos de Documentos Nacionales de Identidad", "JPG",
     "DNIS", kSCND, kSoloFi6130, kTodos},
    {NumeroPerfil::DNINuevo, "DNIs Nuevos", "DNINuevo", "&3. Escanear Nuevo Documento Nacional de Identidad - (JPG)",
     "&3. Nuevo Documento Nacional de Identidad - (JPG)",
     "Obtener datos de Documentos Nacionales de Identidad con el actual formato", "JPG", "DNISNUEVOS", kSCND, kTodos,
     kTodos},
    {NumeroPerfil::ArchivosElectronicos, "Archivos Electrónicos", "ArchivosElectronicos",
     "&4. Escanear Archivos Electrónicos del Documento - (PDF)", "&4. Archivos electrónicos del documento - (PDF)",
     "Obtener archivos PDF e incorporarlos a documentos, clientes, etc de Norvel", "PDF", "ARCHIVOSELECTRONICOS",
     QString(), kSoloFi6130, kSoloFi6130},
    {NumeroPerfil::DocumentosUnidos, "Documentos Unidos", "DocumentosUnidos", "&5. Escanear Documentos Unidos - (JPG)",
     "&5. Documentos Unidos - (JPG)", "Pasar los archivos escaneados a la carpeta de Documentos Unidos", "JPG",
     "DOCUMENTOSUNIDOS", QStringLiteral("/SCNU "), kTwainYFi6130, kTwainYFi6130},
    {NumeroPerfil::OCR, "OCR para Word", "OCR", "&6. Escanear OCR para Word - (JPG)", "&6. OCR para Word - (JPG)",
     "Pasar OCR a los documentos escaneados pasando el contenido a Word", "JPG", "OCR", QStringLiteral("/SCNPR "),
     kSoloFi6130, kSoloFi6130},
    {NumeroPerfil::Fincas, "Fincas", "Fincas", "&7. Escanear Fincas - Analizador de Notas Simples - (JPG)",
     "&7. Fincas - Analizador de Notas Simples - (JPG)",
     "Analizar Notas Simples del Registro u otros documentos para obtener datos relacionados con fincas", "JPG",
     "FINCAS", QStringLiteral("/SCNF "), kSoloFi6130, kSoloFi6130},
    {NumeroPerfil::PDF, "Documentos PDF", "PDF", "&8. Escanear Documentos PDF - (PDF)", "&8. Documentos PDF - (PDF)",
     "Pasar los documentos escaneados a formato PDF", "PDF", "PDF", kSCNA, kSoloFi6130, kSoloFi6130},
    {NumeroPerfil::JPG, "Imágenes JPG", "JPG", "&9. Escanear Imágenes JPG - (JPG)", "&9. Imágenes JPG - (JPG)",
     "Pasar los documentos escaneados a formato JPG", "JPG", "JPG", kSCNA, kSoloFi6130, kSoloFi6130},
}};

const QString kNombrePerfilDesconocido = QStringLiteral("DNIs Nuevo");

} // namespace

bool Perfil::ofrecidoPor(TipoEscaner tipo) const
{
    // True when the type's bit is set in visibleCon.
    return (visibleCon & con(tipo)) != 0;
}

bool Perfil::escanea(TipoEscaner tipo) const
{
    return (escaneaCon & con(tipo)) != 0;
}

const std::array<Perfil, NUMERO_PERFILES>& TablaPerfiles()
{
    return kPerfiles;
}

const Perfil* BuscaPerfil(NumeroPerfil numero)
{
    if (!EsPerfilValido(numero))
        return nullptr;
    // For example, DNINuevo (3) reads entry 2.
    return &kPerfiles[std::size_t(NumeroDe(numero) - 1)];
}

QString NombrePerfil(NumeroPerfil numero)
{
    const Perfil* perfil = BuscaPerfil(numero);
    return perfil ? perfil->nombre : kNombrePerfilDesconocido;
}

QString TituloPerfilActivado(NumeroPerfil numero)
{
    return QStringLiteral("Perfil activado: ") + NombrePerfil(numero);
}

int ExtensionIndex(const QString& extension)
{
    // Every dot is removed, not only a leading one, and the case is ignored. For example, ".jpeg"
    // becomes "JPEG", which matches index 2.
    const QString tipo = QString(extension).remove(u'.').toUpper();
    static const QList<QStringList> kTipos = {
        {"PDF"}, {"JPG", "JPEG"}, {"BMP"}, {"TXT"}, {"DOC"}, {"XLS"}, {"HTM"},
    };
    for (qsizetype i = 0; i < kTipos.size(); ++i) {
        if (kTipos[i].contains(tipo))
            return int(i + 1);
    }
    // Any unlisted extension, the empty one included, gets 8, one past the seven known groups.
    return int(kTipos.size() + 1);
}

QList<TPerfilConexionRemota> LeePerfilesRemotos(const TClaseConfEscaner& configuracion)
{
    QList<TPerfilConexionRemota> perfiles;
    // Remote profiles are numbered from 1. A count of zero or less gives an empty list.
    const int numero = configuracion.NumeroPerfilesRemotos();
    for (int i = 1; i <= numero; ++i)
        perfiles.append(configuracion.PerfilRemoto(i));
    return perfiles;
}

QString NombreImagenNumerada(int contador, int digitos, const QString& extension)
{
    // A dot is added only for a non-empty extension without one. For example, contador 7, digitos
    // 4 and "jpg" give PREFIJO_IMAGEN + "0007.jpg". A counter longer than digitos is not cut:
    // 12345 stays "12345".
    const QString punto = extension.startsWith(u'.') || extension.isEmpty() ? QString() : QStringLiteral(".");
    return PREFIJO_IMAGEN + QStringLiteral("%1").arg(contador, digitos, 10, QLatin1Char('0')) + punto + extension;
}
