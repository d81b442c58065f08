/*
 * Scans identity documents with SANE and writes, for each image, a section of the reader's INI
 * result file keyed by the image path. Reconoce reads each image's machine-readable zone and keeps
 * the readings in parallel lists for the session. Images pair up as front and back, so when only
 * one face of a pair has a zone, the other face also gets that face's data. The first image of a
 * session empties the result file first.
 */
#include "intake/QrvICAR.h"

#include "identity/reconocimiento/ReconocedorIdentidad.h"
#include "intake/EscaneadoConICAR.h"
#include "outside/config/FicheroIni.h"

#include <QDir>
#include <QFile>

namespace {

// A scan at this resolution keeps the zone's characters large enough to read.
constexpr int kResolucionLector = 300;

QString TipoDocumento(ClaseDocumentoZona clase)
{
    switch (clase) {
    case ClaseDocumentoZona::Pasaporte:
        return QStringLiteral("PASAPORTE");
    case ClaseDocumentoZona::NIE:
        return QStringLiteral("NIE");
    case ClaseDocumentoZona::DNI:
        return QStringLiteral("DNI");
    case ClaseDocumentoZona::Desconocido:
        break;
    }
    return QStringLiteral("DOCUMENTO");
}

QString Fecha(const QDate& fecha)
{
    return fecha.toString(QStringLiteral("dd/MM/yyyy"));
}

// Locality and province as the result file gives them, "|" between them.
QString LugarNacimiento(const DatosImpresos& impresos)
{
    if (impresos.localidadNacimiento.isEmpty() && impresos.provinciaNacimiento.isEmpty())
        return {};
    return impresos.localidadNacimiento + u'|' + impresos.provinciaNacimiento;
}

} // namespace

TQrvICAR::TQrvICAR(QString carpeta, QString modelo, ReconocedorIdentidad* reconocedor)
        : carpeta_(std::move(carpeta)), modelo_(std::move(modelo)),
          reconocedor_(reconocedor ? *reconocedor : ReconocedorPorDefecto())
{
}

bool TQrvICAR::process()
{
    error_.clear();
    const PeticionEscaneo peticion{modelo_, kResolucionLector, OrigenHojas::Plano, carpeta_, opciones_};
    // Passed where a cancel flag is expected; it stays false, so the scan runs to the end.
    const std::atomic_bool nuncaCancelar = false;
    const ResultadoEscaneo resultado = EscaneaConSane(peticion, nuncaCancelar);
    // No files, or a failed scan, makes the result false even when every image is written.
    bool escrito = resultado.correcto() && !resultado.ficheros.isEmpty();
    if (!resultado.correcto())
        error_ = resultado.error;
    for (const QString& imagen : resultado.ficheros)
        escrito = Reconoce(imagen) && escrito;
    return escrito;
}

bool TQrvICAR::Reconoce(const QString& imagen)
{
    // A session starts from an empty result file: a section left by an earlier one could name the
    // same image file and lend it another person's data.
    if (ficheros_.isEmpty() && QFile::exists(FicheroResultadoICAR()) && !QFile::remove(FicheroResultadoICAR())) {
        error_ = QStringLiteral("%1: no se puede vaciar el fichero de resultados del lector")
                     .arg(QDir::toNativeSeparators(FicheroResultadoICAR()));
        return false;
    }
    QString error;
    DatosZona zona = reconocedor_.LeeZona(imagen, &error);
    // A failed reading is reset whole, so no partly read field reaches the file.
    if (!zona.reconocido)
        zona = DatosZona{};
    ficheros_ << imagen;
    lecturas_ << zona;
    bool escrito = escribe(imagen, zona, zona.reconocido);
    // The second face of a pair: the face without the zone takes the person's data from the other.
    const qsizetype i = ficheros_.size() - 1;
    // At an odd index the pair is complete. With i = 3 and the zone on index 2, sinZona = 3 + 2 −
    // 2 = 3; with the zone on 3, sinZona = 2.
    if (i % 2 == 1 && lecturas_.at(i).reconocido != lecturas_.at(i - 1).reconocido) {
        const qsizetype conZona = lecturas_.at(i).reconocido ? i : i - 1;
        const qsizetype sinZona = i + i - 1 - conZona;
        // Written without caraConZona, the copied face is marked ANVERSO and has an empty TEXTO,
        // while it gets the person's fields from the face with the zone.
        escrito = escribe(ficheros_.at(sinZona), lecturas_.at(conZona), false) && escrito;
    }
    if (!error.isEmpty())
        error_ = error;
    return escrito;
}

bool TQrvICAR::escribe(const QString& imagen, const DatosZona& zona, bool caraConZona)
{
    // Any class other than Pasaporte, including Desconocido, counts as a card.
    const bool tarjeta = zona.clase != ClaseDocumentoZona::Pasaporte;
    const DatosImpresos& impresos = zona.impresos;
    QList<std::pair<const char*, QString>> claves = {
        {"CARA", caraConZona && tarjeta ? QStringLiteral("REVERSO") : QStringLiteral("ANVERSO")},
        {"TEXTO", caraConZona ? zona.lineas.join(u'#') : QString()},
    };
    if (zona.reconocido) {
        claves += {{"TIPO_DOC", TipoDocumento(zona.clase)},
                   {"NUM_IDENTI", zona.neto},
                   {"SEXO", zona.sexo.isNull() ? QString() : QString(zona.sexo)},
                   {"NOMBRE", zona.nombre},
                   {"APELLIDOS", zona.apellidos},
                   {"NOMBRE_DUDOSO", zona.nombreDudoso ? QStringLiteral("1") : QStringLiteral("0")},
                   {"NACIONALIDAD", zona.nacionalidad},
                   {"FECHA_NAC", Fecha(zona.nacimiento)},
                   {"FECHA_VAL", Fecha(zona.caducidad)},
                   {"DIRECCION", impresos.domicilio},
                   {"CIUDAD", impresos.localidad},
                   {"PROVINCIA", impresos.provincia},
                   {"LUGAR_NAC", LugarNacimiento(impresos)},
                   {"PADRE", impresos.padre},
                   {"MADRE", impresos.madre}};
    }
    // Keys are written one at a time, so a failure leaves the keys before it in the file and stops
    // the rest.
    try {
        for (const auto& [clave, valor] : claves)
            EscribeIni(FicheroResultadoICAR(), imagen, QString::fromLatin1(clave), valor);
    } catch (const ErrorIni& fallo) {
        error_ = QString::fromUtf8(fallo.what());
        return false;
    }
    return true;
}
