/*
 * Copies a successful answer into the identity record field by field through Relleno, which
 * decides whether each value is kept or overwritten. Place codes from the answer become names
 * through the reference lookups, with the answer's own names as the fallback. The Spanish and the
 * foreign address are applied independently, so one answer can fill both. The issue date is the
 * exception: a non-zero one is taken whatever the record holds.
 */
#include "identity/zovar/RegistroZovar.h"

#include "reference/BusquedasCodigos.h"

namespace {

class Relleno {
public:
    explicit Relleno(bool prioridad) : prioridad_(prioridad) {}

    // Example: with prioridad false a Nombre of ANA stays ANA against ANA MARIA and is filled only
    // when empty; with prioridad true it becomes ANA MARIA; an empty value leaves either
    // unchanged.
    void operator()(QString& campo, const QString& valor) const
    {
        if (!valor.isEmpty() && (prioridad_ || campo.isEmpty()))
            campo = valor;
    }
    // Dates follow the same rule with 0 as empty.
    void operator()(TFechaHora& campo, TFechaHora valor) const
    {
        if (valor != 0 && (prioridad_ || campo == 0))
            campo = valor;
    }

private:
    const bool prioridad_;
};

QString oSiNo(const QString& hallado, const QString& alternativa)
{
    return hallado.isEmpty() ? alternativa : hallado;
}

QString codIne(const QString& alias, const LugarIneZovar& lugar)
{
    // Both codes are needed; with either missing no lookup is made and the result is empty.
    return lugar.codigoProvincia.isEmpty() || lugar.codigoMunicipio.isEmpty()
        ? QString()
        : BusquedaCodIne(alias, lugar.codigoProvincia, lugar.codigoMunicipio);
}

QString municipio(const QString& alias, const QString& codigoIne)
{
    return codigoIne.isEmpty() ? QString() : BusquedaMunicipio(alias, codigoIne);
}

void completaNacimiento(TDNIStruct& registro, const ResultadoZovar& zovar, const Relleno& rellena, const QString& alias)
{
    rellena(registro.FechaNacimiento, zovar.nacimiento);
    rellena(registro.PaisNacimiento, BusquedaPaisPorISO(alias, zovar.paisNacimientoISO));
    const LugarIneZovar& lugar = zovar.lugarNacimiento;
    // The province takes the lookup first and the answer's name second, while the locality takes
    // the answer's name first and the lookup only when that is empty.
    rellena(registro.ProvinciaNacimiento,
            oSiNo(BusquedaProvincia(alias, lugar.codigoProvincia), lugar.nombreProvincia));
    rellena(registro.LocalidadNacimiento, oSiNo(lugar.nombreMunicipio, municipio(alias, codIne(alias, lugar))));
}

void completaDomicilio(TDNIStruct& registro, const DomicilioEspanyaZovar& domicilio, const Relleno& rellena,
                       const QString& alias)
{
    rellena(registro.CodProvincia, domicilio.lugar.codigoProvincia);
    rellena(registro.Provincia, BusquedaProvincia(alias, domicilio.lugar.codigoProvincia));
    // The INE code is looked up once and used both for CodINE and for naming the locality.
    const QString ine = codIne(alias, domicilio.lugar);
    rellena(registro.CodINE, ine);
    rellena(registro.Localidad, municipio(alias, ine));
    rellena(registro.TipoVia, domicilio.tipoVia);
    rellena(registro.Domicilio, domicilio.via);
    rellena(registro.Numero, domicilio.numero);
    rellena(registro.Duplicado, domicilio.duplicado);
    rellena(registro.Bloque, domicilio.bloque);
    rellena(registro.Escalera, domicilio.escalera);
    rellena(registro.Planta, domicilio.planta);
    rellena(registro.Puerta, domicilio.puerta);
    rellena(registro.AproximacionKM, domicilio.aproximacionKM);
    rellena(registro.Resto, domicilio.resto);
    rellena(registro.CodPostal, domicilio.codigoPostal);
}

void completaExtranjero(TDNIStruct& registro, const DomicilioExtranjeroZovar& domicilio, const Relleno& rellena,
                        const QString& alias)
{
    // Set even when prioridad is false and the record already had data; only the fields below obey
    // Relleno.
    registro.NoResidente = true;
    rellena(registro.NoResidentePais, BusquedaPaisPorISO(alias, domicilio.codigoPais));
    rellena(registro.NoResidenteCodPais, domicilio.codigoPais);
    rellena(registro.NoResidenteEstado, domicilio.estado);
    rellena(registro.NoResidentePoblacion, domicilio.poblacion);
    rellena(registro.NoResidenteDireccion, domicilio.via);
    rellena(registro.NoResidenteNumero, domicilio.numero);
    rellena(registro.NoResidenteDistritoPostal, domicilio.distritoPostal);
}

} // namespace

void CompletaRegistroZovar(TDNIStruct& registro, const ResultadoZovar& zovar, bool prioridad, const QString& alias)
{
    if (!zovar.exito)
        return;
    const Relleno rellena(prioridad);
    // Taken whenever the answer has one, without the Relleno rule.
    if (zovar.expedicion != 0)
        registro.FechaExpedicion = zovar.expedicion;
    rellena(registro.FechaValidez, zovar.caducidad);
    rellena(registro.Nombre, zovar.nombre);
    rellena(registro.Apellido1, zovar.apellido1);
    rellena(registro.Apellido2, zovar.apellido2);
    if (!zovar.genero.isEmpty())
        rellena(registro.Sexo,
                zovar.genero == QLatin1String("V") || zovar.genero == QLatin1String("H") ? QStringLiteral("H")
                                                                                         : QStringLiteral("M"));
    rellena(registro.Nacionalidad, oSiNo(BusquedaPaisPorISO(alias, zovar.nacionalidadISO), zovar.nacionalidadNombre));
    completaNacimiento(registro, zovar, rellena, alias);
    rellena(registro.Padre, zovar.padre);
    rellena(registro.Madre, zovar.madre);
    if (zovar.conDomicilioEspanya)
        completaDomicilio(registro, zovar.domicilioEspanya, rellena, alias);
    if (zovar.conDomicilioExtranjero)
        completaExtranjero(registro, zovar.domicilioExtranjero, rellena, alias);
}
