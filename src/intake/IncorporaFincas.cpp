/*
 * Turns the files of a registry note into a stored finca. The analyzer from creaAnalizador_ yields
 * XML, and CargaNota loads it into the shared CDSFinca data set. OfreceFincaDeNorvel may swap in
 * the finca the suite already holds, and muestraFicha_ lets the operator store it and returns its
 * code. A non-zero code goes to the suite's program with /SCNF. A zero code, or running without
 * automatic recognition, sends the files back through IncorporaOtrosDocumentos.
 */
#include "intake/IncorporaFincas.h"

#include "intake/EnvioNorvel.h"
#include "intake/IncorporaListaArchivos.h"
#include "intake/VentanaIntake.h"
#include "outside/config/ConfEscaner.h"
#include "outside/messages/Rmensaje.h"
#include "properties/AlmacenFincas.h"
#include "properties/CargaFincaXML.h"
#include "properties/DMEscanerFincas.h"
#include "properties/analizador/AnalizadorPropio.h"
#include "properties/ventanas/FichaFinca.h"
#include "properties/ventanas/FichaFincaDatos.h"

#include <QScopeGuard>

#include <exception>

namespace {
const QString kAvisoCarga = QStringLiteral("Cargando datos en la ficha de la finca...");
} // namespace

TIncorporacionFincas::TIncorporacionFincas(VentanaIntake& ventana, TIncorporacion& incorporacion)
        : ventana_(ventana), incorporacion_(incorporacion),
          creaAnalizador_([](const QStringList& ficheros) -> std::unique_ptr<TAnalizadorNotasSimples> {
              return std::make_unique<TAnalizadorNotasPropio>(ficheros);
          }),
          muestraFicha_(::MuestraFinca)
{
}

TClaseConfEscaner& TIncorporacionFincas::Config() const
{
    return ventana_.Configuracion();
}

void TIncorporacionFincas::IncorporaFincas(const QStringList& Lista)
{
    // The closing rule runs on every path out, including the ConNorvel refusal and both zero-code
    // returns.
    const auto cierre = qScopeGuard([this] { incorporacion_.AplicaReglaCierre(); });
    // The finca is stored into the suite's table.
    if (!incorporacion_.ConNorvel(Lista))
        return;
    // Without automatic recognition nothing reads the note: it waits in the tray rather than vanish.
    if (!Config().GetOCRAutomaticamente() || Lista.isEmpty()) {
        incorporacion_.IncorporaOtrosDocumentos(Lista);
        return;
    }
    const int codigo = PasaOCR_Finca(Lista);
    // Zero stands for every failure in PasaOCR_Finca: an analyzer exception, empty XML, a note
    // without a finca, a table error, or the operator not storing the finca.
    if (codigo == 0) {
        incorporacion_.IncorporaOtrosDocumentos(Lista);
        return;
    }
    // When the suite's program cannot receive, the stored finca is kept but nobody is told of its
    // code.
    if (NorvelPuedeRecibir(Config()))
        EjecutaNorvelia(Config(), {QStringLiteral("/SCNF"), QString::number(codigo)});
}

int TIncorporacionFincas::PasaOCR_Finca(const QStringList& Lista)
{
    QString xml;
    // Analyzer errors are shown to the operator and turned into code 0, so no exception reaches
    // the intake loop.
    try {
        const std::unique_ptr<TAnalizadorNotasSimples> analizador = creaAnalizador_(Lista);
        xml = AnalizadorNotasSimplesRegistro(ventana_.Propietario(), *analizador);
    } catch (const std::exception& e) {
        Mensaje_Error(ventana_.Propietario(), QString::fromStdString(e.what()), QStringLiteral("Nota simple"));
        return 0;
    }
    if (xml.isEmpty())
        return 0;

    TTabla& tabla = DMEscanerFincas->TBFincas;
    // Both the finca table and the record data set are closed whether the finca was stored, the
    // note was rejected or an exception was thrown. Each note therefore starts from closed sets.
    const auto cierre = qScopeGuard([&tabla] {
        tabla.Close();
        DMEscanerFincas->CDSFinca.Close();
    });
    try {
        tabla.Open();
        QString reconocido;
        QString descripcion;
        QString anejos;
        if (!CargaNota(xml, reconocido, descripcion, anejos)) {
            Mensaje_Error(ventana_.Propietario(), QStringLiteral("La nota simple no contiene los datos de una finca"),
                          QStringLiteral("Nota simple"));
            return 0;
        }
        return MuestraFinca(reconocido, descripcion, anejos);
    } catch (const std::exception& e) {
        Mensaje_Error(ventana_.Propietario(), QString::fromStdString(e.what()), QStringLiteral("Fincas"));
        return 0;
    }
}

bool TIncorporacionFincas::CargaNota(const QString& xml, QString& reconocido, QString& descripcion, QString& anejos)
{
    TClientDataSet& finca = DMEscanerFincas->CDSFinca;
    // Closed first, so that a note without a finca is seen as the record it leaves untouched.
    finca.Close();
    {
        // The waiting notice is scoped to the XML load alone, so it is gone before the check and
        // before any question to the operator.
        const AvisoEspera aviso(kAvisoCarga, ventana_.Propietario());
        CargaFincaDeXML(xml, reconocido, descripcion, anejos);
    }
    // A set that is inactive or empty after the load means CargaFincaDeXML produced no finca.
    if (!finca.Active() || finca.IsEmpty())
        return false;
    OfreceFincaDeNorvel();
    return true;
}

// The note's finca may already be in the suite (same cadastral reference or IDUFIR): the operator
// chooses between the stored finca and the note's data.
void TIncorporacionFincas::OfreceFincaDeNorvel()
{
    QString mensaje;
    // BuscaFincaEnNorvel fills mensaje with the match it describes; false means no match, and the
    // note's data stay as loaded.
    if (!BuscaFincaEnNorvel(mensaje, 0))
        return;
    if (!Mensaje_SiNo(ventana_.Propietario(), QStringLiteral("¿Desea cargar los datos de la finca de Norvel?"), mensaje,
                      QStringLiteral("Finca encontrada")))
        return;
    const AvisoEspera aviso(kAvisoCarga, ventana_.Propietario());
    CargaFincaDeNorvel();
}

int TIncorporacionFincas::MuestraFinca(const QString& reconocido, const QString& descripcion, const QString& anejos)
{
    const int codigo = muestraFicha_(ventana_.Propietario(), reconocido, descripcion, anejos);
    // Only a positive code is logged. The history text reads CDSFinca, which still holds the
    // record here because the guard in PasaOCR_Finca closes it only after this returns.
    if (codigo > 0 && Config().GetHistorico())
        ventana_.AnadeAHistorico(QStringLiteral("Finca: ") + QString::number(codigo),
                                 TextoHistoricoFinca(DMEscanerFincas->CDSFinca));
    return codigo;
}

void RegistraIntakeFincas(VentanaIntake& ventana, TIncorporacion& incorporacion)
{
    const auto intake = std::make_shared<TIncorporacionFincas>(ventana, incorporacion);
    incorporacion.SetIntakeDeFicha(NumeroPerfil::Fincas,
                                   [intake](const QStringList& lista) { intake->IncorporaFincas(lista); });
}
