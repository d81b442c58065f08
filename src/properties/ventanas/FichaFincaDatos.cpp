/*
 * Links each form control to a field of the finca record, with the kind and rule that say how the
 * value moves between them. ValoresDeFinca turns the record into a map from control name to value,
 * and GuardaValoresEnFinca writes such a map back between Edit and Post. The window's Valores and
 * muestraValores move the same map to and from the controls. The registry code travels in that map
 * under kCodigoRegistro, outside the links. The remaining functions give the combo entries and the
 * rules derived from the type, compliance and orientation indexes.
 */
#include "properties/ventanas/FichaFincaDatos.h"

#include "identity/FichaDNIDatos.h"
#include "outside/dataset/ClientDataSet.h"
#include "outside/text/Rnumcad.h"
#include "outside/text/TextoOCR.h"

#include <array>

namespace {

using C = ClaseControlFinca;
using R = ReglaFinca;

// Each entry gives a control objectName, a record field, a kind and an optional rule, and each one
// is read and written in this order. Every field named here must exist in the record.
constexpr std::array<EnlaceFinca, 51> kEnlaces{{
    {"advCBTipoFinca", "TIPOFINCA", C::Indice},
    {"advEOtroTipo", "OTROTIPO", C::Texto, R::SiNoVacio},
    {"advEDescripcion", "DESCRIPCION", C::Texto},
    {"advOCBVPO", "VPO", C::Casilla},
    {"advERegimenVPO", "REGIMENVPO", C::Texto},
    {"advOCBAparcamiento", "APARCAMIENTO", C::Casilla},
    {"advOCBTrastero", "TRASTERO", C::Casilla},
    {"advETotalTerreno", "SUPTERRENO", C::Decimal},
    {"advEEdificada", "SUPEDIFICADA", C::Decimal},
    {"advEConstruida", "SUPCONSTRUIDA", C::Decimal},
    {"advEUtil", "SUPUTIL", C::Decimal},
    {"advERefCatastral", "REFERENCIA", C::Texto},
    {"advCBCumplimiento", "CUMPLIMIENTO", C::Indice},
    {"advEMotivoAusencia", "MOTIVOAUSENCIA", C::Texto},
    {"advCBTipoConstruccion", "TIPOCONSTRUCCION", C::Indice},
    {"advEIdufir", "IDUFIR", C::Texto},
    {"advCBProvincia", "CODPROVINCIA", C::Provincia},
    {"advELocalidad", "LOCALIDAD", C::Texto, R::CerosPorO},
    {"advECodPostal", "CODPOSTAL", C::Texto},
    {"advECodINE", "CODINE", C::Texto},
    {"advCBTipoVia", "TIPOVIA", C::ListaTexto, R::DosLetras},
    {"advEDomicilio", "VIA", C::Texto, R::CerosPorO},
    {"advENumero", "NUMERO", C::Entero},
    {"advEDuplicado", "DUPLICADO", C::Texto},
    {"advCBBloque", "BLOQUE", C::ListaTexto},
    {"advCBEscalera", "ESCALERA", C::ListaTexto},
    {"advCBPlanta", "PLANTA", C::ListaTexto},
    {"advEPiso", "PUERTA", C::Texto},
    {"advEResto", "RESTO", C::Texto},
    {"advEAproximacionKM", "KILOMETRO", C::Decimal},
    {"advEPoligono", "POLIGONO", C::Entero},
    {"advEParcela", "PARCELA", C::Decimal},
    {"advESubparcela", "SUBPARCELA", C::Entero},
    {"advEParaje", "PARAJE", C::Texto},
    {"advENombreFinca", "NOMBREFINCA", C::Texto},
    {"advELocalizacion", "LOCALIZACION", C::Texto},
    {"advCBRegistro", "NOMBREREGISTRO", C::Registro},
    {"advEPueblo", "SECCION", C::Texto},
    {"advENumFincaRegistral", "NUMFINCA", C::Decimal},
    {"advESubfinca", "SUBFINCA", C::Texto},
    {"advEDuplicadoInfoReg", "DUPLICADOREG", C::Texto},
    {"advETomo", "TOMO", C::Decimal},
    {"advELibro", "LIBRO", C::Decimal},
    {"advEFolio", "FOLIO", C::Entero},
    {"advEInscripcion", "INSCRIPCION", C::Texto},
    {"advCBTipoOrientacion", "TIPOORIENTACION", C::IndiceTexto},
    {"advEFrente", "FRENTE", C::Texto},
    {"advEDerecha", "DERECHA", C::Texto},
    {"advEIzquierda", "IZQUIERDA", C::Texto},
    {"advEFondo", "FONDO", C::Texto},
    {"advEObservacion", "LINDEROS", C::Texto},
}};

// Combo-index kinds give the number (IndiceTexto parses it from text). Entero and Decimal give the
// number as the text a line edit shows. Every other kind gives the field's text, passed through
// CambiaCerosPorO for CerosPorO and DosLetras.
QVariant valorDeCampo(const EnlaceFinca& enlace, const TField& campo)
{
    switch (enlace.clase) {
    case C::Indice:
        return campo.AsInteger();
    case C::IndiceTexto:
        return Cad_Int(campo.AsString());
    case C::Casilla:
        return campo.AsBoolean();
    case C::Entero:
        return Int_Cad(campo.AsInteger());
    case C::Decimal:
        return Float_Cad(campo.AsFloat());
    default:
        break;
    }
    const QString texto = campo.AsString();
    const bool ceros = enlace.regla == R::CerosPorO || enlace.regla == R::DosLetras;
    return ceros ? CambiaCerosPorO(texto) : texto;
}

// CerosPorO text is stored trimmed; DosLetras keeps only its first two characters, so "ABCD"
// becomes "AB".
QString textoAGuardar(const EnlaceFinca& enlace, const QString& texto)
{
    switch (enlace.regla) {
    case R::CerosPorO:
        return texto.trimmed();
    case R::DosLetras:
        return texto.left(2);
    default:
        return texto;
    }
}

// Reverses valorDeCampo. Numeric text is parsed back with Cad_Int or Cad_Float, and IndiceTexto
// stores the index as digits.
void guardaValor(const EnlaceFinca& enlace, const QVariant& valor, TField& campo)
{
    switch (enlace.clase) {
    case C::Indice:
        campo.SetAsInteger(valor.toInt());
        return;
    case C::IndiceTexto:
        campo.SetAsString(Int_Cad(valor.toInt()));
        return;
    case C::Casilla:
        campo.SetAsBoolean(valor.toBool());
        return;
    case C::Entero:
        campo.SetAsInteger(Cad_Int(valor.toString()));
        return;
    case C::Decimal:
        campo.SetAsFloat(Cad_Float(valor.toString()));
        return;
    default:
        break;
    }
    // An empty SiNoVacio value is not written, so the stored text stays; together with its skip in
    // ValoresDeFinca, the field is never overwritten with blanks.
    if (enlace.regla == R::SiNoVacio && valor.toString().trimmed().isEmpty())
        return;
    campo.SetAsString(textoAGuardar(enlace, valor.toString()));
}

} // namespace

std::span<const EnlaceFinca> EnlacesFichaFinca()
{
    return kEnlaces;
}

QStringList ListaTiposFinca()
{
    return {QString(),
            QStringLiteral("1.    SECANO"),
            QStringLiteral("2.    REGADÍO."),
            QStringLiteral("3.    VIVIENDA RÚSTICA."),
            QStringLiteral("4.    EDIFICIO AGRÍCOLA RÚSTICO."),
            QStringLiteral("5.    EXPLOTACIÓN AGRÍCOLA."),
            QStringLiteral("6.    OTROS RÚSTICA."),
            QStringLiteral("7.    VIVIENDA PISO CON ANEJOS."),
            QStringLiteral("8.    VIVIENDA PISO SIN ANEJOS."),
            QStringLiteral("9.    VIVIENDA ADOSADA."),
            QStringLiteral("10.   VIVIENDA AISLADA."),
            QStringLiteral("11.   LOCAL COMERCIAL."),
            QStringLiteral("12.   GARAJE."),
            QStringLiteral("13.   OFICINA."),
            QStringLiteral("14.   TRASTERO."),
            QStringLiteral("15.   TERRENO NO EDIFICADO."),
            QStringLiteral("16.   NAVE INDUSTRIAL."),
            QStringLiteral("17.   OTRAS EDIFICACIONES."),
            QStringLiteral("18.   APROVECHAMIENTO URBANÍSTICO."),
            QStringLiteral("19.   OTROS URBANAS."),
            QStringLiteral("20.   CONCESIÓN ADMINISTRATIVA."),
            QStringLiteral("21.   OTRAS NATURALEZAS.")};
}

QStringList ListaCumplimiento()
{
    return {QString(),
            QStringLiteral("1.- REFERENCIA CATASTRAL DE LA FINCA INCORPORADA"),
            QStringLiteral("2.- REFERENCIA CATASTRAL INCORPORADA Y DUDOSA"),
            QStringLiteral("3.- REFERENCIA CATASTRAL INCORPORADA DE FINCA DE ORIGEN"),
            QStringLiteral("4.- REFERENCIA CATASTRAL PRESENTADA NO INCORPORADA"),
            QStringLiteral("5.- NO SE HA PRESENTADO REFERENCIA CATASTRAL")};
}

QStringList ListaTiposConstruccion()
{
    return {QStringLiteral("SIN CONSTRUCCIÓN"),
            QStringLiteral("NUEVA CONSTRUCCIÓN EN PROMOCIÓN PARA VENTA"),
            QStringLiteral("NUEVA CONSTRUCCIÓN EN PROMOCIÓN COOPERATIVA"),
            QStringLiteral("NUEVA CONSTRUCCIÓN EN RÉGIMEN DE COMUNIDAD"),
            QStringLiteral("DE SEGUNDA MANO"),
            QStringLiteral("EN CONSTRUCCIÓN")};
}

QStringList ListaOrientaciones()
{
    return {QStringLiteral("FRENTE, DERECHA, IZQUIERDA Y FONDO"), QStringLiteral("NORTE, SUR, ESTE Y OESTE")};
}

QStringList EntradasListaFinca(const QString& control)
{
    // Built once; a combo not named here gets an empty list, and Bloque and Escalera share the
    // same entries.
    static const QHash<QString, QStringList (*)()> listas{
        {QStringLiteral("advCBTipoFinca"), ListaTiposFinca},
        {QStringLiteral("advCBCumplimiento"), ListaCumplimiento},
        {QStringLiteral("advCBTipoConstruccion"), ListaTiposConstruccion},
        {QStringLiteral("advCBTipoOrientacion"), ListaOrientaciones},
        {QStringLiteral("advCBBloque"), ListaBloques},
        {QStringLiteral("advCBEscalera"), ListaBloques},
        {QStringLiteral("advCBPlanta"), ListaPlantas},
    };
    const auto lista = listas.constFind(control);
    return lista == listas.cend() ? QStringList() : (*lista)();
}

bool EsRustica(int tipo)
{
    // Types below kPrimerTipoUrbano are rustic; the empty type 0 is judged by the same comparison.
    return tipo < kPrimerTipoUrbano;
}

EstadoTipoFinca EstadoPorTipo(int tipo)
{
    const QStringList tipos = ListaTiposFinca();
    // Each label has a number and padding six characters long, and mid(6) drops them. For "8.
    // VIVIENDA PISO SIN ANEJOS." it leaves "VIVIENDA PISO SIN ANEJOS.", which gives VPO allowed,
    // no annexes and no other-type text. An index out of range gives empty text.
    const QString texto = tipo >= 0 && tipo < tipos.size() ? tipos.at(tipo).mid(6).toUpper() : QString();
    const bool vivienda = texto.contains(QLatin1String("VIVIENDA"));
    // A dwelling allows VPO unless it is a rustic dwelling (type 3). Among the rest, only garage,
    // storage room and undeveloped land allow it.
    const bool vpo = vivienda ? !texto.contains(QLatin1String("VIVIENDA R"))
                              : texto.contains(QLatin1String("GARAJE")) || texto.contains(QLatin1String("TRASTERO"))
            || texto.contains(QLatin1String("TERRENO NO E"));
    // "OTR" matches the four "OTROS/OTRAS" types. Only type 8 turns the annex flag off, so the
    // empty type leaves it on.
    return {texto.contains(QLatin1String("OTR")), !texto.contains(QLatin1String("SIN ANEJOS")), vpo, EsRustica(tipo)};
}

QStringList ControlesSoloUrbana()
{
    return {QStringLiteral("advEConstruida"), QStringLiteral("advEUtil"),      QStringLiteral("advCBTipoConstruccion"),
            QStringLiteral("advCBTipoVia"),   QStringLiteral("advEDomicilio"), QStringLiteral("advENumero"),
            QStringLiteral("advEDuplicado"),  QStringLiteral("advCBBloque"),   QStringLiteral("advCBEscalera"),
            QStringLiteral("advCBPlanta"),    QStringLiteral("advEPiso"),      QStringLiteral("advEResto")};
}

QStringList ControlesSoloRustica()
{
    return {QStringLiteral("advEPoligono"),    QStringLiteral("advEParcela"), QStringLiteral("advESubparcela"),
            QStringLiteral("advENombreFinca"), QStringLiteral("advEParaje"),  QStringLiteral("advELocalizacion")};
}

bool PideMotivoAusencia(int cumplimiento)
{
    // Entries 4 and 5 of ListaCumplimiento: a reference presented but not incorporated, and no
    // reference presented.
    return cumplimiento == 4 || cumplimiento == 5;
}

int CumplimientoTrasReferencia(const QString& referencia, int cumplimiento)
{
    // With no reference, entries 0 to 3 become 5, and 4 and 5 stay. With a reference, 0, 4 and 5
    // become 1, and 1 to 3 stay.
    if (referencia.trimmed().isEmpty())
        return cumplimiento >= 0 && cumplimiento <= 3 ? 5 : cumplimiento;
    return cumplimiento == 0 || PideMotivoAusencia(cumplimiento) ? 1 : cumplimiento;
}

QStringList EtiquetasLinderos(int orientacion)
{
    if (orientacion == 1)
        return {QStringLiteral("Norte:"), QStringLiteral("Este:"), QStringLiteral("Oeste:"), QStringLiteral("Sur:")};
    return {QStringLiteral("Frente:"), QStringLiteral("Derecha:"), QStringLiteral("Izquierda:"),
            QStringLiteral("Fondo:")};
}

QString TituloFichaFinca(int codigoFinca)
{
    // Codes of 1 or more show the number; 0 or below give the plain title.
    return codigoFinca >= 1 ? QStringLiteral("Datos de la finca Nº: ") + Int_Cad(codigoFinca)
                            : QStringLiteral("Datos de la finca");
}

QString CodigoPlanta(const QString& texto)
{
    return texto.left(2);
}

ValoresFichaFinca ValoresDeFinca(const TClientDataSet& finca)
{
    ValoresFichaFinca valores;
    // Every field named in the links is read. An empty SiNoVacio field is left out, so its control
    // keeps what it had.
    for (const EnlaceFinca& enlace : kEnlaces) {
        const TField& campo = *finca.FieldByName(QLatin1String(enlace.campo));
        if (enlace.regla == R::SiNoVacio && campo.AsString().trimmed().isEmpty())
            continue;
        valores.insert(QLatin1String(enlace.control), valorDeCampo(enlace, campo));
    }
    const int codigoRegistro = finca.FieldByName(QStringLiteral("CODREGISTRO"))->AsInteger();
    // A code of 0 or below adds no key, so muestraValores can match the registry only by name.
    if (codigoRegistro > 0)
        valores.insert(kCodigoRegistro, codigoRegistro);
    return valores;
}

// Only names present in the map are written; their fields take the new values and the others keep
// theirs. VECINDAD is emptied on every store.
void GuardaValoresEnFinca(const ValoresFichaFinca& valores, TClientDataSet& finca)
{
    finca.Edit();
    for (const EnlaceFinca& enlace : kEnlaces) {
        const auto valor = valores.constFind(QLatin1String(enlace.control));
        if (valor == valores.cend())
            continue;
        guardaValor(enlace, *valor, *finca.FieldByName(QLatin1String(enlace.campo)));
    }
    if (const auto codigo = valores.constFind(kCodigoRegistro); codigo != valores.cend())
        finca.FieldByName(QStringLiteral("CODREGISTRO"))->SetAsInteger(codigo->toInt());
    finca.FieldByName(QStringLiteral("VECINDAD"))->SetAsString(QString());
    finca.Post();
}

QString TextoHistoricoFinca(const TClientDataSet& finca)
{
    // Builds "registry - number / subfinca", leaving out a zero number and an empty subfinca. With
    // no registry name, trimming leaves "- <number>".
    QString texto = finca.FieldByName(QStringLiteral("NOMBREREGISTRO"))->AsString().trimmed();
    const double numero = finca.FieldByName(QStringLiteral("NUMFINCA"))->AsFloat();
    if (numero != 0)
        texto = (texto + QStringLiteral(" - ") + Float_Cad(numero)).trimmed();
    const QString subfinca = finca.FieldByName(QStringLiteral("SUBFINCA"))->AsString().trimmed();
    if (!subfinca.isEmpty())
        texto = (texto + (texto.isEmpty() ? QString() : QStringLiteral(" / ")) + subfinca).trimmed();
    return texto;
}
