/*
 * Asks the cadastre's Consulta_DNPRC service about one cadastral reference and rewrites its
 * consulta_dnp answer as a DatosOVC element. ConsultaDatosOVC checks the reference and base
 * address, builds the URL, and has pide fetch it with a time and size limit. DatosOVCDeRespuesta
 * then picks the class, use, built area and urban or rustic location out of the answer. Each
 * failure ends as empty text rather than an error.
 */
#include "properties/ClienteCatastro.h"

#include "properties/AjustesFincas.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <pugixml.hpp>

#include <sstream>

namespace {

const QString kConsulta = QStringLiteral("/ovcservweb/OVCSWLocalizacionRC/OVCCallejero.asmx/Consulta_DNPRC");

bool esReferencia(const QString& referencia)
{
    // Exactly 20 characters, each a digit, a capital letter or Ñ; the caller trims and upper-cases
    // first.
    static const QRegularExpression forma(QStringLiteral("^[0-9A-ZÑ]{20}$"));
    return forma.match(referencia).hasMatch();
}

// Creates its own network manager and event loop, so it blocks only its own thread and needs no
// running loop from the caller.
QByteArray pide(const QUrl& url, const ServicioCatastro& servicio)
{
    QNetworkAccessManager red;
    QNetworkRequest peticion(url);
    peticion.setTransferTimeout(servicio.esperaMs);
    // Redirects are followed except those from https to http.
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* respuesta = red.get(peticion);
    // The transfer timeout restarts with every byte; a service that answers a drop at a time still
    // has only this long.
    QTimer::singleShot(servicio.esperaMs, respuesta, &QNetworkReply::abort);
    QEventLoop espera;
    QObject::connect(respuesta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    // Aborts as soon as the bytes received, or the size announced, pass the limit, without waiting
    // for the timer.
    QObject::connect(respuesta, &QNetworkReply::downloadProgress, respuesta, [&](qint64 recibidos, qint64 total) {
        if (recibidos > servicio.maximoBytes || total > servicio.maximoBytes)
            respuesta->abort();
    });
    espera.exec();
    const bool bien = respuesta->error() == QNetworkReply::NoError
        && respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    // Reads one byte beyond the limit, so that a body larger than the limit is noticed and dropped
    // below.
    const QByteArray cuerpo = bien ? respuesta->read(servicio.maximoBytes + 1) : QByteArray();
    respuesta->deleteLater();
    return cuerpo.size() > servicio.maximoBytes ? QByteArray() : cuerpo;
}

// The text of a path of the answer ("dt/locs/lous/lourb/dir/nv").
const char* valor(const pugi::xml_node& nodo, const char* ruta)
{
    // A missing path yields a null node, whose text pugixml reports as "", never null.
    return nodo.first_element_by_path(ruta).text().get();
}

// Empty values add no element, so DatosOVC only holds elements with text.
void anade(pugi::xml_node& padre, const char* nombre, const char* texto)
{
    if (*texto)
        padre.append_child(nombre).text().set(texto);
}

} // namespace

ServicioCatastro ServicioCatastro::Configurado()
{
    return {.direccion = ServidorCatastro()};
}

QString DatosOVCDeRespuesta(const QByteArray& respuesta)
{
    pugi::xml_document documento;
    // pugixml never loads a DTD nor expands an entity of its own; the declaration names the encoding.
    if (!documento.load_buffer(respuesta.constData(), size_t(respuesta.size()), pugi::parse_default))
        return {};
    const pugi::xml_node consulta = documento.child("consulta_dnp");
    const pugi::xml_node bien = consulta.first_element_by_path("bico/bi");
    // An answer carrying lerr, or without a bico/bi property, counts as no finca.
    if (!bien || consulta.child("lerr"))
        return {};
    pugi::xml_document salida;
    pugi::xml_node datos = salida.append_child("DatosOVC");
    const QByteArray clase = valor(bien, "idbi/cn");
    // "RU" becomes R and "UR" becomes U; any other class leaves TipoFinca out of the output.
    anade(datos, "TipoFinca", clase == "RU" ? "R" : clase == "UR" ? "U" : "");
    anade(datos, "DescripcionFinca", valor(bien, "debi/luso"));
    anade(datos, "SuperficieConstruida", valor(bien, "debi/sfc"));
    pugi::xml_node direccion = datos.append_child("Direccion");
    const pugi::xml_node dt = bien.child("dt");
    // Only one of the two locations is normally present; the fields of the other read "" and are
    // skipped.
    const pugi::xml_node urbana = dt.first_element_by_path("locs/lous/lourb");
    const pugi::xml_node rustica = dt.first_element_by_path("locs/lors/lorus");
    const std::pair<const char*, const char*> campos[] = {
        {"Provincia", valor(dt, "np")},           {"Municipio", valor(dt, "nm")},
        {"EntidadMenor", valor(dt, "nem")},       {"TipoVia", valor(urbana, "dir/tv")},
        {"Via", valor(urbana, "dir/nv")},         {"Numero1", valor(urbana, "dir/pnp")},
        {"Duplicado1", valor(urbana, "dir/plp")}, {"Kilometro", valor(urbana, "dir/km")},
        {"Bloque", valor(urbana, "loint/bq")},    {"Escalera", valor(urbana, "loint/es")},
        {"Planta", valor(urbana, "loint/pt")},    {"Puerta", valor(urbana, "loint/pu")},
        {"CodPostal", valor(urbana, "dp")},       {"Poligono", valor(rustica, "cpp/cpo")},
        {"Parcela", valor(rustica, "cpp/cpa")},   {"Paraje", valor(rustica, "npa")},
    };
    for (const auto& [nombre, texto] : campos)
        anade(direccion, nombre, texto);
    std::ostringstream texto;
    // Written raw and without a declaration, so it can be placed as an element inside the note's
    // XML.
    salida.save(texto, "", pugi::format_raw | pugi::format_no_declaration);
    return QString::fromStdString(texto.str());
}

QString ConsultaDatosOVC(const QString& referencia, const ServicioCatastro& servicio)
{
    const QString neta = referencia.trimmed().toUpper();
    QUrl url(servicio.direccion.trimmed());
    // Only an absolute http or https base address is accepted.
    if (!esReferencia(neta) || !url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http"))
        return {};
    url.setPath(url.path().chopped(url.path().endsWith(u'/') ? 1 : 0) + kConsulta);
    // The service wants its three parameters, the two it does not need empty.
    url.setQuery(QStringLiteral("Provincia=&Municipio=&RC=") + neta);
    return DatosOVCDeRespuesta(pide(url, servicio));
}
