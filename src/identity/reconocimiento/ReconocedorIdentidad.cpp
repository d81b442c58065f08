/*
 * Turns scanned pictures of an identity document into a filled record. Reconoce passes each
 * picture through LeeZona until one gives a recognised zone, then RellenaDNI copies that zone's
 * fields and printed fields into TDNIStruct, and the pictures are assigned to the front and back
 * faces. ReconocedorZona builds one LectorZona on first use, under its mutex, and reuses it, so
 * the recogniser's models are loaded once and readings never run at the same time.
 * ReconocedorPorDefecto hands out one shared instance that is never destroyed.
 */
#include "identity/reconocimiento/ReconocedorIdentidad.h"

#include "identity/DNIStruct.h"
#include "identity/reconocimiento/LectorZona.h"
#include "outside/text/Rvarias.h"

namespace {

// Document types of the record's coding.
constexpr int kTipoNIF = 1;
constexpr int kTipoNIE = 3;
constexpr int kTipoPasaporte = 4;

// A number starting with a digit counts as a NIF and anything else as a NIE, so "X1234567L" gives
// kTipoNIE. The number must not be empty, because front() is read unchecked; the caller checks
// this first.
int TipoDe(const QString& numero)
{
    return numero.front().isDigit() ? kTipoNIF : kTipoNIE;
}

QString TextoFecha(const QDate& fecha)
{
    return fecha.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QString AvisoNombreDudoso()
{
    return QStringLiteral("El nombre y los apellidos no se han leído con seguridad: compruébelos con el documento.");
}

void RellenaDNI(const DatosZona& zona, TDNIStruct& Dni)
{
    Dni.DNI = zona.neto;
    Dni.NumeroDocumento = FormateaDNI(zona.neto);
    Dni.NumeroLeido = zona.numeroDocumento;
    switch (zona.clase) {
    case ClaseDocumentoZona::DNI:
        Dni.TipoDocumento = kTipoNIF;
        break;
    case ClaseDocumentoZona::NIE:
        Dni.TipoDocumento = kTipoNIE;
        break;
    case ClaseDocumentoZona::Pasaporte:
        Dni.TipoDocumento = kTipoPasaporte;
        break;
    case ClaseDocumentoZona::Desconocido:
        Dni.TipoDocumento = 0;
        break;
    }
    if (!zona.numeroPersonal.isEmpty()) {
        Dni.DNI2 = zona.numeroPersonal;
        Dni.NumeroDocumento2 = FormateaDNI(zona.numeroPersonal);
        Dni.TipoDocumento2 = TipoDe(zona.numeroPersonal);
    }
    Dni.Nombre = zona.nombre;
    Dni.Apellido1 = zona.apellidos;
    // The zone gives all surnames as one field, so all of it goes to Apellido1.
    Dni.Apellido2.clear();
    Dni.NombreDudoso = zona.nombreDudoso;
    // The zone's 'M' becomes "H" and 'F' becomes "M". Any other character, such as a filler,
    // leaves the sex empty.
    Dni.Sexo = zona.sexo == u'M' ? QStringLiteral("H") : zona.sexo == u'F' ? QStringLiteral("M") : QString();
    Dni.FechaNacimiento = AFecha(zona.nacimiento);
    Dni.TextoFechaNacimiento = TextoFecha(zona.nacimiento);
    Dni.FechaValidez = AFecha(zona.caducidad);
    Dni.TextoFechaValidez = TextoFecha(zona.caducidad);
    // A nationality the zone leaves in doubt is no reason to assume the default one.
    if (!zona.nacionalidad.isEmpty() || zona.nacionalidadDudosa)
        Dni.Nacionalidad = zona.nacionalidad;
    const DatosImpresos& impresos = zona.impresos;
    Dni.Domicilio = impresos.domicilio;
    Dni.Localidad = impresos.localidad;
    Dni.Provincia = impresos.provincia;
    Dni.LocalidadNacimiento = impresos.localidadNacimiento;
    Dni.ProvinciaNacimiento = impresos.provinciaNacimiento;
    Dni.Padre = impresos.padre;
    Dni.Madre = impresos.madre;
}

LecturaIdentidad ReconocedorIdentidad::Reconoce(ClaseIdentidad clase, const QStringList& imagenes, TDNIStruct& Dni)
{
    InicializaStructDNI(Dni);
    const QString primera = imagenes.value(0);
    const QString segunda = imagenes.value(1);
    // A card's zone is usually on the second face scanned, a passport's on the first.
    QStringList orden =
        clase == ClaseIdentidad::Tarjeta ? QStringList{segunda, primera} : QStringList{primera, segunda};
    // Dropping empty names lets a single picture be tried on its own.
    orden.removeAll(QString());
    LecturaIdentidad lectura;
    for (const QString& imagen : std::as_const(orden)) {
        QString error;
        DatosZona zona = LeeZona(imagen, &error);
        // Errors from every picture tried are gathered one per line and kept even when a later
        // picture is recognised.
        if (!error.isEmpty())
            lectura.error = lectura.error.isEmpty() ? error : lectura.error + u'\n' + error;
        if (zona.reconocido) {
            lectura.reconocido = true;
            lectura.nombreDudoso = zona.nombreDudoso;
            lectura.imagenZona = imagen;
            lectura.zona = std::move(zona);
            break;
        }
    }
    // With only one picture, and the zone on it, the other face is the empty name.
    const QString otra = lectura.imagenZona == primera ? segunda : primera;
    // Every recognised class except passport, Desconocido included, puts the zone's picture on the
    // back face.
    const bool zonaDetras = lectura.reconocido && lectura.zona.clase != ClaseDocumentoZona::Pasaporte;
    // With no zone, the pictures keep their given order and no zone field is copied.
    if (!lectura.reconocido) {
        Dni.ImagenAnverso = primera;
        Dni.ImagenReverso = segunda;
        return lectura;
    }
    RellenaDNI(lectura.zona, Dni);
    const QString texto = lectura.zona.lineas.join(QStringLiteral("\r\n"));
    if (zonaDetras) {
        Dni.ImagenReverso = lectura.imagenZona;
        Dni.TextoReverso = texto;
        Dni.ImagenAnverso = otra;
    } else {
        Dni.ImagenAnverso = lectura.imagenZona;
        Dni.TextoAnverso = texto;
        Dni.ImagenReverso = otra;
    }
    return lectura;
}

ReconocedorZona::ReconocedorZona() = default;
ReconocedorZona::~ReconocedorZona() = default;

DatosZona ReconocedorZona::LeeZona(const QString& imagen, QString* error)
{
    // The lock is held for the whole reading, so concurrent calls wait for each other.
    const std::lock_guard cerrojo(mutex_);
    if (!lector_)
        lector_ = std::make_unique<LectorZona>();
    // A failed load is never retried: lector_ stays built, and each later call reports the same
    // error.
    if (!lector_->error().isEmpty()) {
        if (error)
            *error = lector_->error();
        return {};
    }
    const QImage pagina = CargaImagenDocumento(imagen, error);
    // Printed fields are always requested; LectorZona reads them only for a recognised three-line
    // card zone.
    return pagina.isNull() ? DatosZona{} : lector_->Lee(pagina, true);
}

ReconocedorIdentidad& ReconocedorPorDefecto()
{
    // Never destroyed: Tesseract's own caches are gone by the time static objects are destroyed.
    static ReconocedorZona* const reconocedor = new ReconocedorZona;
    return *reconocedor;
}
