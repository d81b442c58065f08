/*
 * Gathers the notary's codes from the suite's settings or its common-values table, and writes the
 * person-query document. CargaDatosNotario prefers the first notary listed; datosDeVaComun scans
 * the table for two named rows under one program section.
 */
#include "identity/zovar/PeticionZovar.h"

#include "outside/config/ConfEscaner.h"
#include "outside/config/ConfNorvel.h"
#include "outside/tables/Ruttb.h"

#include <QXmlStreamWriter>

namespace {

// The common-values table holds one row per program section and name; DESCRIP carries the value.
DatosNotario datosDeVaComun(const QString& alias, bool sinNotarios)
{
    const QString programa = sinNotarios ? QStringLiteral("DATOS") : QStringLiteral("DATOS 1");
    auto tabla = CreaTabla(alias, QStringLiteral("VA_COMUN.DBF"), QString(), false, true);
    DatosNotario datos;
    // Every row is scanned; a later matching row overwrites an earlier one, and a name not found
    // leaves its field empty.
    for (tabla->First(); !tabla->Eof(); tabla->Next()) {
        if (tabla->FieldByName(QStringLiteral("PROGRAMA"))->AsString().trimmed() != programa)
            continue;
        const QString nombre = tabla->FieldByName(QStringLiteral("NOMBRE"))->AsString().trimmed();
        const QString valor = tabla->FieldByName(QStringLiteral("DESCRIP"))->AsString().trimmed();
        if (nombre == QLatin1String("clave"))
            datos.codigo = valor;
        else if (nombre == QLatin1String("codigo_catastro"))
            datos.emisor = valor;
    }
    return datos;
}

} // namespace

DatosNotario CargaDatosNotario(const TClaseConfEscaner& configuracion)
{
    const TClaseConfNorvel* norvel = configuracion.ConfNorvel();
    const QList<Notario> notarios = norvel ? norvel->Notarios() : QList<Notario>();
    // Codes from the settings are trimmed here, as the table's values are in datosDeVaComun.
    if (!notarios.isEmpty())
        return {notarios.first().codigo.trimmed(), notarios.first().emisor.trimmed()};
    // The suite keeps the codes of its first notary under "DATOS 1", or under "DATOS" when it has
    // no list of notaries.
    return datosDeVaComun(configuracion.RutaDelAlias(configuracion.Valor(Ajuste::AliasNorvel)), norvel != nullptr);
}

bool EsNumeroConsultable(const QString& numero)
{
    // Example: "  " and "dni_0001" are refused, as "DNI_" is matched anywhere and in any case,
    // while "X1234" passes.
    return !numero.trimmed().isEmpty() && !numero.contains(QLatin1String("DNI_"), Qt::CaseInsensitive);
}

QByteArray DocumentoConsultaPersona(const DatosNotario& notario, const QString& numero, const QString& espacioNombres)
{
    QByteArray documento;
    // The writer fills the byte array in UTF-8.
    QXmlStreamWriter xml(&documento);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeDefaultNamespace(espacioNombres);
    xml.writeStartElement(espacioNombres, QStringLiteral("CONSULTA_PERSONA_REQUEST"));
    xml.writeTextElement(QStringLiteral("CUV"), notario.codigo);
    xml.writeTextElement(QStringLiteral("CODIGO_CATASTRO"), notario.emisor);
    xml.writeStartElement(QStringLiteral("DATOS_CONSULTA"));
    xml.writeStartElement(QStringLiteral("IDENTIFICACION_PERSONA"));
    // The document type is fixed at 1; only the number varies.
    xml.writeTextElement(QStringLiteral("TIPO_DOCUMENTO_IDENTIFICACION"), QStringLiteral("1"));
    xml.writeTextElement(QStringLiteral("NUMERO_DOCUMENTO_IDENTIFICACION"), numero.trimmed());
    // Closes the three elements still open: IDENTIFICACION_PERSONA, DATOS_CONSULTA and the root.
    xml.writeEndDocument();
    return documento;
}
