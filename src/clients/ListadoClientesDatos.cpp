/*
 * Builds a client's one-line address and contact line from a ColumnaDeCliente lookup, and turns a
 * search box and the typed text into the index and key values the list positions on.
 * DomicilioCompleto picks the resident or the foreign layout from RESIDENTE. The resident layout
 * turns block, staircase and floor codes into words through the three code tables and EnPalabras.
 * Each part is added only when its column has a value. Nothing here reads a table directly: every
 * value comes through the caller's lookup function.
 */
#include "clients/ListadoClientesDatos.h"

#include "outside/text/Rnumcad.h"
#include "outside/text/Rvarias.h"

#include <QStringList>

#include <array>
#include <utility>

namespace {

// Text columns are trimmed here, so a column of blanks counts as empty for every caller below.
QString Texto(const ColumnaDeCliente& columna, const char* nombre)
{
    return columna(QString::fromLatin1(nombre)).toString().trimmed();
}

// A block, staircase or floor column in words. The codes are those the client window offers, whose
// entries begin with them; a value found inside the list of codes without being one (a single letter,
// a fragment of two) gives nothing, the way the suite has always shown it.
struct TextoDeCodigos {
    const char* prefijo;
    const char* lista;
    // There are eight slots, but the block and staircase tables have seven codes each, so their
    // last pair is empty and EnPalabras skips it.
    std::array<std::pair<const char*, const char*>, 8> codigos;
};

constexpr TextoDeCodigos kBloque{", Bloque: ",
                                 "CN DR IZ ES NO OE SU",
                                 {{{"CN", ", Bloque centro"},
                                   {"DR", ", Bloque drcha"},
                                   {"IZ", ", Bloque iqz"},
                                   {"NO", ", Bloque norte"},
                                   {"ES", ", Bloque este"},
                                   {"OE", ", Bloque oeste"},
                                   {"SU", ", Bloque sur"},
                                   {"", ""}}}};
constexpr TextoDeCodigos kEscalera{", Esc.: ",
                                   "CN DR IZ ES NO OE SU",
                                   {{{"CN", ", Esc. centro"},
                                     {"DR", ", Esc. drcha"},
                                     {"IZ", ", Esc. iqz"},
                                     {"NO", ", Esc. norte"},
                                     {"ES", ", Esc. este"},
                                     {"OE", ", Esc. oeste"},
                                     {"SU", ", Esc. sur"},
                                     {"", ""}}}};
constexpr TextoDeCodigos kPlanta{", Planta: ",
                                 "+1 +2 00 -1 -2 EN PR SS",
                                 {{{"+1", ", Ático"},
                                   {"+2", ", Sobreático"},
                                   {"00", ", Planta baja"},
                                   {"-1", ", Sótano 1º"},
                                   {"-2", ", Sótano 2º"},
                                   {"EN", ", Entreplanta"},
                                   {"PR", ", Principal"},
                                   {"SS", ", Semisótano"}}}};

QString EnPalabras(const ColumnaDeCliente& columna, const char* nombre, const TextoDeCodigos& codigos)
{
    const QString valor = columna(QString::fromLatin1(nombre)).toString();
    if (valor.trimmed().isEmpty())
        return {};
    // A value found nowhere in the list is shown as written after the prefix, e.g. PLANTA "3"
    // gives ", Planta: 3".
    if (!QString::fromLatin1(codigos.lista).contains(valor))
        return (QString::fromUtf8(codigos.prefijo) + valor).trimmed();
    for (const auto& [codigo, texto] : codigos.codigos) {
        // Empty codes are the unused slots and never match.
        if (*codigo && valor == QLatin1String(codigo))
            return QString::fromUtf8(texto);
    }
    return {};
}

void AnadeSiHay(QString& domicilio, const QString& separador, const QString& valor)
{
    if (!valor.isEmpty())
        domicilio += separador + valor;
}

QString DomicilioEnEspana(const ColumnaDeCliente& columna)
{
    const QString tipoVia = Texto(columna, "TIPO_VIA");
    // TIPO_VIA "C/", DOMICILIO "Mayor", NUMERO "5" and DUPLICADO "B" give "C/ Mayor, Nº 5-B";
    // without a number, the duplicate is not shown.
    QString domicilio = tipoVia.isEmpty() ? Texto(columna, "DOMICILIO") : tipoVia + ' ' + Texto(columna, "DOMICILIO");
    const QString numero = Texto(columna, "NUMERO");
    if (!numero.isEmpty()) {
        domicilio += QStringLiteral(", Nº ") + numero;
        AnadeSiHay(domicilio, QStringLiteral("-"), Texto(columna, "DUPLICADO"));
    }
    const QString planta = EnPalabras(columna, "PLANTA", kPlanta);
    // The block, staircase and floor texts each bring their own leading ", ", so they join
    // directly, e.g. ", Bloque norte, Planta baja".
    const QString bloqueEscaleraPlanta =
        EnPalabras(columna, "BLOQUE", kBloque) + EnPalabras(columna, "ESCALERA", kEscalera) + planta;
    domicilio += bloqueEscaleraPlanta;
    const QString puerta = Texto(columna, "PISO");
    if (!puerta.isEmpty()) {
        // The door's separator depends on what came before it. With no block, staircase or floor
        // it gives ", 2". With a floor it gives "-2", as in ", Planta baja-2". With a block or
        // staircase but no floor it gives ", Puerta: 2".
        if (bloqueEscaleraPlanta.isEmpty())
            domicilio += QStringLiteral(", ") + puerta;
        else
            domicilio += (planta.isEmpty() ? QStringLiteral(", Puerta: ") : QStringLiteral("-")) + puerta;
    }
    AnadeSiHay(domicilio, QStringLiteral(", "), Texto(columna, "RESTO"));
    const double kilometro = columna(QStringLiteral("APROX_KM")).toDouble();
    // A kilometre of 0 counts as none; any other value is added without a label.
    if (kilometro != 0)
        domicilio += QStringLiteral(", ") + Float_Cad(kilometro, 2, true);
    AnadeSiHay(domicilio, QStringLiteral(", "), Texto(columna, "PEDANIA"));
    AnadeSiHay(domicilio, QStringLiteral(", CP: "), Texto(columna, "CODPOSTAL"));
    const QString localidad = Texto(columna, "VECINDAD");
    AnadeSiHay(domicilio, QStringLiteral(", "), localidad);
    const QString provincia = Texto(columna, "PROV");
    // The province is left out when it equals the locality ignoring case, so "Madrid" and "MADRID"
    // appear once.
    if (provincia.compare(localidad, Qt::CaseInsensitive) != 0)
        AnadeSiHay(domicilio, QStringLiteral(", "), provincia);
    return domicilio;
}

QString DomicilioEnElExtranjero(const ColumnaDeCliente& columna)
{
    QStringList partes;
    // The five foreign columns are taken in this order, joined with ", ", and empty ones are left
    // out.
    for (const char* nombre : {"EST_NO_NOR", "POB_NO_NOR", "DIR_NO_NOR", "NUM_NO_NOR", "DIS_NO_NOR"}) {
        const QString parte = Texto(columna, nombre);
        if (!parte.isEmpty())
            partes << parte;
    }
    QString domicilio = partes.join(QStringLiteral(", "));
    const QString pais = Texto(columna, "PAIS");
    if (!pais.isEmpty())
        domicilio += (domicilio.isEmpty() ? QString() : QStringLiteral(", ")) + '(' + pais + ')';
    return domicilio;
}

} // namespace

QString DomicilioCompleto(const ColumnaDeCliente& columna)
{
    // A null RESIDENTE converts to false, so such a client gets the foreign layout.
    return columna(QStringLiteral("RESIDENTE")).toBool() ? DomicilioEnEspana(columna)
                                                         : DomicilioEnElExtranjero(columna);
}

QString LineaContacto(const ColumnaDeCliente& columna)
{
    static const std::pair<const char*, const char*> kPartes[] = {{"Tlf. 1: ", "TELEFONO"},
                                                                  {"Tlf. 2: ", "TELEFONO2"},
                                                                  {"FAX: ", "FAX"},
                                                                  {"Móvil: ", "MOVIL"},
                                                                  {"Mail: ", "EMAIL"}};
    QStringList partes;
    for (const auto& [etiqueta, nombre] : kPartes) {
        const QString valor = Texto(columna, nombre);
        if (!valor.isEmpty())
            partes << QString::fromUtf8(etiqueta) + valor;
    }
    // A client with only a mobile number gets "Móvil: " followed by it; a client with none of the
    // five columns gets an empty string.
    return partes.join(QStringLiteral(", ")).trimmed();
}

PosicionListado PosicionDeBusqueda(BusquedaListado busqueda, const QString& texto)
{
    switch (busqueda) {
    case BusquedaListado::Nombre: {
        // The typed text is split by ExtraeNombreyApellidos, and the list is positioned on
        // APELLIDOS and then NOMBRE over the APELLIDOS index.
        const NombreYApellidos partes = ExtraeNombreyApellidos(texto);
        return {QStringLiteral("APELLIDOS"),
                {QStringLiteral("APELLIDOS"), partes.apellidos, QStringLiteral("NOMBRE"), partes.nombre}};
    }
    case BusquedaListado::Documento1:
        // The typed document goes through DNI_Neto before the search, over the index that bears
        // the column's name.
        return {QStringLiteral("DNI_NETO"), {QStringLiteral("DNI_NETO"), DNI_Neto(texto)}};
    case BusquedaListado::Documento2:
        return {QStringLiteral("DNI_NETO2"), {QStringLiteral("DNI_NETO2"), DNI_Neto(texto)}};
    }
    // A tag outside the enum gives an empty index and no values.
    return {};
}
