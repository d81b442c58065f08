#include "intake/EscaneadoConICAR.h"

#include "identity/DNIStruct.h"
#include "outside/config/ConfEscaner.h"
#include "outside/config/FicheroIni.h"
#include "outside/files/Rficheros.h"
#include "outside/text/Rnumcad.h"
#include "outside/text/Rvarias.h"

#include <QFileInfo>
#include <cmath>

namespace {

// Document types of the record's coding.
constexpr int kTipoNIF = 1;
constexpr int kTipoNIE = 3;
constexpr int kTipoPasaporte = 4;

// One section of the result file.
class SeccionICAR {
public:
    SeccionICAR(QString fichero, QString seccion) : fichero_(std::move(fichero)), seccion_(std::move(seccion)) {}

    bool tiene(const char* clave) const
    {
        // No value can hold a line break, so this default is never a real value.
        const QString ausente = QStringLiteral("\n");
        return texto(clave, ausente) != ausente;
    }

    QString texto(const char* clave, const QString& porDefecto = {}) const
    {
        return LeeIni(fichero_, seccion_, QString::fromLatin1(clave), porDefecto);
    }

    // Read the way the reader's platform reads an INI boolean: a number, non-zero being true;
    // anything else gives the default.
    bool logico(const char* clave, bool porDefecto) const
    {
        const QString valor = texto(clave);
        bool numero = false;
        const qlonglong entero = valor.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)
            ? valor.mid(2).toLongLong(&numero, 16)
            : valor.toLongLong(&numero);
        return numero ? entero != 0 : porDefecto;
    }

    TFechaHora fecha(const char* clave) const { return Cad_Date(texto(clave)); }

private:
    QString fichero_;
    QString seccion_;
};

QString SexoDe(const QString& sexo)
{
    if (sexo.isEmpty())
        return {};
    const bool hombre = sexo == QStringLiteral("M") || sexo == QStringLiteral("V") || sexo == QStringLiteral("V-M");
    return hombre ? QStringLiteral("H") : QStringLiteral("M");
}

void LeeLugarNacimiento(const QString& lugar, TDNIStruct& Dni)
{
    const qsizetype barra = lugar.indexOf(QChar('|'));
    Dni.LocalidadNacimiento = barra < 0 ? lugar : lugar.left(barra);
    Dni.ProvinciaNacimiento = barra < 0 ? lugar : lugar.mid(barra + 1);
}

// A passport by the reader's word; otherwise an identity card, of a foreigner when its number is an
// N.I.E.
int TipoDe(const QString& tipo, const QString& numero)
{
    if (tipo == QStringLiteral("PASAPORTE"))
        return kTipoPasaporte;
    return tipo == QStringLiteral("NIE") || EsUnNie(DNI_Neto(numero)) ? kTipoNIE : kTipoNIF;
}

void LeeDatos(const SeccionICAR& seccion, TDNIStruct& Dni)
{
    Dni.Autenticidad = seccion.logico("AUTENTICIDAD", true);
    Dni.DNI = seccion.texto("NUM_IDENTI");
    Dni.TipoDocumento = TipoDe(seccion.texto("TIPO_DOC"), Dni.DNI);
    Dni.Sexo = SexoDe(seccion.texto("SEXO"));
    Dni.Nombre = seccion.texto("NOMBRE");
    Dni.Apellido1 = seccion.texto("APELLIDOS");
    Dni.Domicilio = seccion.texto("DIRECCION");
    Dni.Localidad = seccion.texto("CIUDAD");
    Dni.Provincia = seccion.texto("PROVINCIA");
    Dni.CodPostal = seccion.texto("CP");
    LeeLugarNacimiento(seccion.texto("LUGAR_NAC"), Dni);
    Dni.FechaNacimiento = seccion.fecha("FECHA_NAC");
    Dni.Padre = seccion.texto("PADRE");
    Dni.Madre = seccion.texto("MADRE");
    Dni.FechaExpedicion = seccion.fecha("FECHA_EXPE");
    Dni.FechaValidez = seccion.fecha("FECHA_VAL");
    // Our own reader also tells a nationality (empty when in doubt) and names read without confidence.
    if (seccion.tiene("NACIONALIDAD"))
        Dni.Nacionalidad = seccion.texto("NACIONALIDAD");
    Dni.NombreDudoso = seccion.logico("NOMBRE_DUDOSO", false);
}

void CompletaTexto(QString& destino, const QString& origen)
{
    if (destino.isEmpty())
        destino = origen;
}

void CompletaFecha(TFechaHora& destino, TFechaHora origen)
{
    if (std::trunc(destino) == 0)
        destino = std::trunc(origen);
}

} // namespace

QString FicheroResultadoICAR()
{
    return SlashSep(VAR_ESCANER_PERFIL_DNI_PATH(), QStringLiteral("ICAR.INI"));
}

bool LeeFichero(const QString& Imagen, TDNIStruct& Dni)
{
    InicializaStructDNI(Dni);
    const QString fichero = FicheroResultadoICAR();
    // The reader writes a few lines per image; the INI reader reads no file much larger.
    if (!ExisteSeccionIni(fichero, Imagen))
        return false;
    const SeccionICAR seccion(fichero, Imagen);
    LeeDatos(seccion, Dni);
    const QString texto = SustituyeCaracter(seccion.texto("TEXTO"), QStringLiteral("\r\n"), QStringLiteral("#"));
    if (seccion.texto("CARA", QStringLiteral("ANVERSO")) == QStringLiteral("ANVERSO")) {
        Dni.TextoAnverso = texto;
        Dni.ImagenAnverso = Imagen;
        Dni.ImagenReverso.clear();
    } else {
        Dni.TextoReverso = texto;
        Dni.ImagenReverso = Imagen;
        Dni.ImagenAnverso.clear();
    }
    return true;
}

void Mezcla(TDNIStruct& R, const TDNIStruct& B)
{
    R.Autenticidad = R.Autenticidad && B.Autenticidad;
    R.NombreDudoso = R.NombreDudoso || B.NombreDudoso;
    for (auto campo : {&TDNIStruct::DNI, &TDNIStruct::Sexo, &TDNIStruct::Domicilio, &TDNIStruct::Localidad,
                       &TDNIStruct::Provincia, &TDNIStruct::CodPostal, &TDNIStruct::LocalidadNacimiento,
                       &TDNIStruct::ProvinciaNacimiento, &TDNIStruct::Padre, &TDNIStruct::Madre})
        CompletaTexto(R.*campo, B.*campo);
    for (auto campo : {&TDNIStruct::FechaNacimiento, &TDNIStruct::FechaExpedicion, &TDNIStruct::FechaValidez})
        CompletaFecha(R.*campo, B.*campo);
    if (!R.ImagenAnverso.isEmpty()) {
        R.TextoReverso = B.TextoReverso;
        R.ImagenReverso = B.ImagenReverso;
        return;
    }
    // R was read from a back face: the names printed on the front win.
    if (!B.Nombre.isEmpty())
        R.Nombre = B.Nombre;
    if (!B.Apellido1.isEmpty())
        R.Apellido1 = B.Apellido1;
    R.TextoAnverso = B.TextoAnverso;
    R.ImagenAnverso = B.ImagenAnverso;
}

bool EscaneadoConICAR(TDNIStruct& Dni, const QString& Anverso, const QString& Reverso)
{
    bool leido = false;
    if (QFileInfo::exists(FicheroResultadoICAR())) {
        leido = LeeFichero(Anverso, Dni);
        if (leido && !Reverso.isEmpty()) {
            TDNIStruct reverso;
            leido = LeeFichero(Reverso, reverso);
            if (leido)
                Mezcla(Dni, reverso);
        }
        // A face the reader did not read still reaches the intake by its image.
        if (!leido) {
            Dni.ImagenAnverso = Anverso;
            Dni.ImagenReverso = Reverso;
        }
    }
    Dni.NumeroDocumento = FormateaDNI(Dni.DNI);
    return leido;
}

QString SustituyeCaracter(const QString& Texto, const QString& PorCaracter, const QString& Busca)
{
    // One pass from the left: a replacement that contains what is sought is not searched again.
    return Busca.isEmpty() ? Texto : QString(Texto).replace(Busca, PorCaracter);
}
