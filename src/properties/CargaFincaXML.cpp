/*
 * Maps a NotaSimple document into a fresh CDSFinca row. CargaFincaDeXML validates the document and
 * appends a record. It then fills the registry fields, the finca fields and the address in that
 * order, and posts the record. Later steps read fields set by earlier ones: superficies reads
 * TIPOFINCA, and BuscaDireccionFinca reads the province, locality and postcode. The cadastre data
 * runs last, so it only fills gaps. AltaEnCurso cancels the insert if anything throws before Post.
 */
#include "properties/CargaFincaXML.h"

#include "properties/AnalisisFinca.h"
#include "properties/DMEscanerFincas.h"
#include "properties/DatosOVC.h"
#include "properties/RegistroFinca.h"

#include "reference/BusquedasCodigos.h"

#include "outside/dataset/DataSetError.h"
#include "outside/text/Rnumcad.h"
#include "outside/xml/Rxml.h"

namespace {

// TIPOFINCA values below this are rustic types; this value and those above are urban.
constexpr int kPrimerUrbano = 7;

TField& campo(const char* nombre)
{
    return *DMEscanerFincas->CDSFinca.FieldByName(QLatin1String(nombre));
}

QString texto(const pugi::xml_node& padre, const char* ruta)
{
    return ValorNodoCadena(padre, ruta, 0);
}

// LINDEROS is stored on one line; each CR or LF becomes a space, so "A\r\nB" becomes "A  B".
QString sinSaltos(QString t)
{
    return t.replace(u'\n', u' ').replace(u'\r', u' ');
}

// Pages without ContenidoPagina add nothing; each page that has it contributes QChar(13) followed
// by its text.
QString textoDePaginas(const pugi::xml_node& nota)
{
    QString reconocido;
    for (const pugi::xml_node& pagina : nota.child("ListaPaginas").children()) {
        const pugi::xml_node contenido = pagina.child("ContenidoPagina");
        if (contenido)
            reconocido += QChar(13) + QString::fromUtf8(contenido.text().get());
    }
    return reconocido;
}

// Returns the ContenidoSeccion of the second child of ListaSecciones, and empty text when there
// are fewer than two sections.
QString descripcionDeSecciones(const pugi::xml_node& nota)
{
    int indice = 0;
    for (const pugi::xml_node& seccion : nota.child("ListaSecciones").children())
        if (indice++ == 1)
            return texto(seccion, "ContenidoSeccion");
    return {};
}

void datosRegistrales(const pugi::xml_node& registrales)
{
    campo("CODFINCA").SetAsInteger(0);
    campo("REFERENCIA").SetAsString(texto(registrales, "ReferenciaCatastral"));
    campo("MOTIVOAUSENCIA").SetAsString(QString());
    campo("CUMPLIMIENTO").SetAsInteger(0);
    campo("IDUFIR").SetAsString(texto(registrales, "IDUFIR"));
    campo("CAMPO07").SetAsString(QString());
    campo("CAMPO28").SetAsString(QString());
    BuscaRegistro(texto(registrales, "PlazaRegistro"), texto(registrales, "NumeroRegistro"));
    campo("NUMFINCA").SetAsInteger(ValorNodoEntero(registrales, "NumeroFinca", 6));
    campo("SUBFINCA").SetAsString(texto(registrales, "Subfinca"));
    campo("DUPLICADOREG").SetAsString(QString());
    campo("SECCION").SetAsInteger(ValorNodoEntero(registrales, "Seccion", 0));
    campo("TOMO").SetAsInteger(ValorNodoEntero(registrales, "Tomo", 5));
    campo("LIBRO").SetAsInteger(ValorNodoEntero(registrales, "Libro", 5));
    campo("FOLIO").SetAsInteger(ValorNodoEntero(registrales, "Folio", 3));
    campo("INSCRIPCION").SetAsString(QString());
}

// Clears all four areas first, so that only the pair matching the finca's kind holds a value. The
// rustic pair goes to SUPTERRENO and SUPEDIFICADA; the urban pair goes to SUPUTIL and
// SUPCONSTRUIDA.
void superficies(const pugi::xml_node& finca)
{
    for (const char* nombre : {"SUPTERRENO", "SUPEDIFICADA", "SUPUTIL", "SUPCONSTRUIDA"})
        campo(nombre).SetAsFloat(0);
    const QString util = texto(finca, "SuperficieUtil");
    const QString construida = texto(finca, "SuperficieConstruida");
    // Needs TIPOFINCA already decided by finca(), which calls this after BuscaFincaTipo.
    if (campo("TIPOFINCA").AsInteger() < kPrimerUrbano) {
        double superficie = 0;
        ExtraeSuperficiesRustica(util, superficie);
        campo("SUPTERRENO").SetAsFloat(superficie);
        ExtraeSuperficiesRustica(construida, superficie);
        campo("SUPEDIFICADA").SetAsFloat(superficie);
    } else {
        campo("SUPUTIL").SetAsFloat(NumeroUrbano(util));
        campo("SUPCONSTRUIDA").SetAsFloat(NumeroUrbano(construida));
    }
}

// Returns the annex text.
QString finca(const pugi::xml_node& finca)
{
    // "R" starts as type 1 and anything else as 7. A non-empty description then lets
    // BuscaFincaTipo decide; an empty one keeps this choice.
    campo("TIPOFINCA").SetAsInteger(texto(finca, "TipoFinca") == QLatin1String("R") ? 1 : 7);
    campo("OTROTIPO").SetAsString(QString());
    const QString descripcion = texto(finca, "DescripcionFinca");
    BuscaFincaTipo(descripcion);
    campo("DESCRIPCION").SetAsString(descripcion);
    campo("TIPOCONSTRUCCION").SetAsInteger(0);

    const QString anejos = texto(finca, "Anejos");
    bool aparcamiento = false;
    // The match is case-sensitive, so "GARAJE" or "PLAZA DE APARCAMIENTO" set the flag, but
    // "garaje" does not.
    for (const char* palabra : {"APAR", "COCH", "GAR", "PARK"})
        aparcamiento = aparcamiento || anejos.contains(QLatin1String(palabra));
    campo("APARCAMIENTO").SetAsBoolean(aparcamiento);
    campo("TRASTERO").SetAsBoolean(anejos.contains(QLatin1String("TRAST")));
    campo("VPO").SetAsBoolean(texto(finca, "VPO") == QLatin1String("S"));
    campo("REGIMENVPO").SetAsString(QString());

    superficies(finca);
    campo("TIPOORIENTACION").SetAsString(QString());
    const QString linderos = texto(finca, "Linderos");
    // BuscaFincaLinderos splits the sides into FRENTE, DERECHA, IZQUIERDA and FONDO; the whole
    // text is also kept in LINDEROS.
    BuscaFincaLinderos(linderos);
    campo("LINDEROS").SetAsString(sinSaltos(linderos));
    return anejos;
}

QString soloCifras(const pugi::xml_node& direccion, const char* ruta)
{
    return DejaSoloNumeros(texto(direccion, ruta), false);
}

void direccion(const pugi::xml_node& direccion, const pugi::xml_node& datosOVC)
{
    campo("CAMPO04").Clear();
    campo("CAMPO34").SetAsString(QString());
    // The province code is looked up by name in the database of the finca table.
    campo("CODPROVINCIA")
        .SetAsString(BusquedaCodProv(DMEscanerFincas->TBFincas.DatabaseName(), texto(direccion, "Provincia")));
    campo("LOCALIDAD").SetAsString(texto(direccion, "Municipio"));
    campo("CODPOSTAL").SetAsString(texto(direccion, "CodPostal"));
    // Runs after LOCALIDAD, CODPOSTAL and CODPROVINCIA are set, because it resolves the
    // municipality codes from them.
    BuscaDireccionFinca();
    campo("TIPOVIA").SetAsString(texto(direccion, "TipoVia"));
    campo("VIA").SetAsString(texto(direccion, "Via"));
    campo("NUMERO").SetAsInteger(ValorNodoEntero(direccion, "Numero", 4));
    campo("DUPLICADO").SetAsString(QString());
    // The field name is the element name in upper case: "Bloque" fills BLOQUE.
    for (const char* nombre : {"Bloque", "Escalera", "Puerta", "Planta"})
        campo(QByteArray(nombre).toUpper().constData()).SetAsString(texto(direccion, nombre));
    campo("RESTO").SetAsString(QString());
    campo("KILOMETRO").SetAsFloat(soloCifras(direccion, "Kilometro").toDouble());
    campo("POLIGONO").SetAsInteger(Cad_Int(soloCifras(direccion, "Poligono")));
    campo("PARCELA").SetAsInteger(Cad_Int(soloCifras(direccion, "Parcela")));
    campo("SUBPARCELA").Clear();
    campo("LOCALIZACION").SetAsString(QString());
    campo("NOMBREFINCA").SetAsString(QString());
    campo("PARAJE").SetAsString(texto(direccion, "Paraje"));
    // Goes last, so the cadastre only completes fields the note left empty or 0.
    if (datosOVC)
        BuscaDatosOVC(datosOVC);
}

// The record being filled is dropped when the import stops half way.
struct AltaEnCurso {
    // On normal exit Post has already left insert state, so only an exception that escapes between
    // Append and Post makes this cancel.
    TClientDataSet& registro;
    ~AltaEnCurso()
    {
        if (registro.State() == TDataSetState::dsInsert)
            registro.Cancel();
    }
};

} // namespace

// Example "1.234,56": the comma becomes a point, giving "1.234.56". The text after the first point
// is "234.56", which is cut at its own point to "234". That leaves "1.234", which is 1.234.
// "85,50" has one point and gives 85.5.
double NumeroUrbano(const QString& texto)
{
    QString numero = DejaSoloNumeros(texto, true).replace(u',', u'.');
    const qsizetype punto = numero.indexOf(u'.');
    if (punto >= 0) {
        QString decimales = numero.mid(punto + 1);
        const qsizetype otro = decimales.indexOf(u'.');
        if (otro >= 0)
            decimales.truncate(otro);
        numero = numero.left(punto + 1) + decimales;
    }
    return StrToFloat(numero);
}

void CargaFincaDeXML(const QString& xml, QString& reconocido, QString& descripcion, QString& anejos)
{
    // Blank XML returns before anything is checked or touched, even when the data module does not
    // exist.
    if (xml.trimmed().isEmpty())
        return;
    if (!DMEscanerFincas)
        throw DataSetError(QStringLiteral("CDSFinca"), QStringLiteral("el módulo de datos de fincas no está creado"));
    // Set to '.' because the XML numbers use points; the guard restores the previous separator on
    // every exit.
    const TSeparadorDecimal separador(u'.');
    // The text is already decoded, so whatever encoding the declaration names (the analyzer says
    // UTF-16) plays no part.
    pugi::xml_document documento;
    if (!CargaDocumentoXML(documento, xml))
        return;
    const pugi::xml_node nota = documento.child("NotaSimple");
    if (!nota)
        return;
    reconocido += textoDePaginas(nota);
    // descripcion is set even when the checks below then return without touching the record.
    descripcion = descripcionDeSecciones(nota);
    const pugi::xml_node registrales = nota.child("DatosRegistrales");
    const pugi::xml_node datosFinca = nota.child("Finca");
    // The emptiness check is on the accumulated text, so text already in reconocido from the
    // caller lets an import with no page text go ahead.
    if (reconocido.isEmpty() || !registrales || !datosFinca)
        return;

    TClientDataSet& registro = DMEscanerFincas->CDSFinca;
    // Closing and recreating the dataset drops whatever record it held before the new one is
    // appended.
    registro.Close();
    registro.CreateDataSet();
    registro.Append();
    // Declared after Append so that the guard only ever sees the record started here.
    const AltaEnCurso alta{registro};
    datosRegistrales(registrales);
    anejos = finca(datosFinca);
    const pugi::xml_node datosDireccion = datosFinca.child("Direccion");
    if (datosDireccion)
        direccion(datosDireccion, nota.child("DatosOVC"));
    campo("CAMPO29").Clear();
    registro.Post();
}
