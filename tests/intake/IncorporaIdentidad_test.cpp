// The identity intake on a copy of the demo database: which documents are stored silently and which
// are shown, the pairs of a batch, the faces found the other way round, what is sent to the suite,
// entered in the history, copied for ZOVAR, deleted or put back into the tray, and a scan handed to
// an open client record window.
#include "VentanaIntakePrueba.h"

#include "clients/DMEscanerClientes.h"
#include "clients/EstructuraClientes.h"
#include "dbase/Table.h"
#include "identity/reconocimiento/ReconocedorIdentidad.h"
#include "intake/IncorporaIdentidad.h"
#include "intake/IncorporaListaArchivos.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/messages/ServicioMensajesGuion.h"
#include "outside/text/Rvarias.h"
#include "reference/BaseDemo.h"
#include "reference/TablasReferencia.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QListWidget>
#include <QTest>
#include <optional>

namespace {

// Reads what the test wrote into the image: "zona:<number>:<surnames>:<expiry>[:dudoso]" is a card
// back with a readable zone, anything else a face without one.
class ReconocedorPrueba : public ReconocedorIdentidad {
public:
    // Parses the image file's text: "zona:12345678Z:PRUEBA  NUEVA:2031-01-01" gives neto
    // 12345678Z, apellidos "PRUEBA  NUEVA" and expiry 2031-01-01. Fewer than four parts, or a
    // first part other than "zona", returns a default DatosZona with reconocido unset; all other
    // fields are fixed values.
    DatosZona LeeZona(const QString& imagen, QString*) override
    {
        const QStringList partes = QString::fromUtf8(testsupport::readAll(imagen)).split(u':');
        DatosZona zona;
        if (partes.size() < 4 || partes[0] != "zona")
            return zona;
        zona.reconocido = true;
        zona.clase = ClaseDocumentoZona::DNI;
        zona.neto = partes[1];
        zona.numeroDocumento = "BAA000589";
        zona.apellidos = partes[2];
        zona.nombre = "ANA";
        zona.sexo = u'F';
        zona.nacimiento = QDate(1980, 5, 14);
        zona.caducidad = QDate::fromString(partes[3], Qt::ISODate);
        zona.nacionalidad = "ESP";
        // value(4) is empty when there is no fifth part, so only an explicit ":dudoso" marks the
        // names as doubtful.
        zona.nombreDudoso = partes.value(4) == "dudoso";
        return zona;
    }
};

// One call of the scripted window, with the arguments it received.
struct LlamadaFicha {
    bool reconocimiento;
    TDNIStruct registro;
    QString anverso;
    QString reverso;
    bool esDNI;
};

// Fixture on a demo database under Ruta("norvel"). Documents are not added to the database, the
// window is not forced, the expiry warning is on, and the day's CarpetaZovar folder is created.
// The scripted window records each call and answers from respuestas_.
class IncorporaIdentidad : public IntakePrueba {
protected:
    void SetUp() override
    {
        IntakePrueba::SetUp();
        RegistraEstructuraClientes();
        RegistraTablasReferencia();
        QDir().mkpath(Ruta("norvel"));
        ConstruyeBaseDemo(Ruta("norvel"));
        Ajusta(Ajuste::AliasNorvel, Ruta("norvel"));
        Ajusta(Ajuste::PathImagenesXML, Ruta("xml"));
        Ajusta(Ajuste::AnadirDocumentosABD, "0");
        Ajusta(Ajuste::MostrarSiemopreFichaDNI, "0");
        Ajusta(Ajuste::AvisarDNICaducado, "1");
        Ajusta(Ajuste::CarpetaZovar, Ruta("zovar"));
        // The day's folder is created up front so that the copies expected by the tests have a
        // place to go.
        QDir().mkpath(Config().GetCarpetaZovarDia(QDate::currentDate()));
        // Created only after all the settings above, which the configuration in use then reflects.
        enUso_.emplace(Config());
        // Run after AliasNorvel is set, so the module's tables point at the demo database just
        // built.
        modulo_.ActualizaAlias();
        intake_ = std::make_unique<TIncorporacion>(*ventana_);
        identidad_ = std::make_unique<TIncorporacionIdentidad>(*ventana_, *intake_, &reconocedor_);
        identidad_->SetMuestraFicha([this](QWidget*, bool reconocimiento, const TDNIStruct& registro,
                                           const QString& anverso, const QString& reverso, bool esDNI) {
            fichas_.append({reconocimiento, registro, anverso, reverso, esDNI});
            // Once the queue is empty every window answers Rejected, so any further document is
            // stored nowhere and its scans wait in the tray.
            return respuestas_.isEmpty() ? ResultadoFichaDNI{QDialog::Rejected, {}} : respuestas_.takeFirst();
        });
        intake_->SetIntakeDeFicha(NumeroPerfil::DNINuevo,
                                  [this](const QStringList& lista) { identidad_->IncorporaDNIs(lista, false); });
        intake_->SetIntakeDeFicha(NumeroPerfil::Pasaportes,
                                  [this](const QStringList& lista) { identidad_->IncorporaPasaportes(lista); });
    }

    void TearDown() override
    {
        // intake_ is released before the configuration in use.
        intake_.reset();
        enUso_.reset();
        IntakePrueba::TearDown();
    }

    // Sets the profile before the batch, because the intake dispatches on the current profile;
    // dosCaras is passed through as given.
    void Incorpora(NumeroPerfil perfil, const QStringList& lista, bool dosCaras = false)
    {
        Config().SetPerfil(perfil);
        intake_->IncorporaEscaneados(lista, dosCaras);
    }

    // Reads CLIENTES.DBF again from disk and seeks on DNI_NETO; it returns nullopt when no client
    // has that number.
    std::optional<dbase::Record> Cliente(const QString& neto) const
    {
        const auto tabla = dbase::Table::open(Ruta("norvel/CLIENTES.DBF").toStdString());
        return tabla.seek("DNI_NETO", {dbase::Value(neto.toStdString())});
    }

    QString DiaZovar(const QString& nombre)
    {
        return QDir(Config().GetCarpetaZovarDia(QDate::currentDate())).filePath(nombre);
    }

    // Only the wait notices' texts, in the order they were shown.
    QStringList Esperas() const
    {
        QStringList textos;
        for (const Mensaje& m : mensajes_.mensajes())
            if (m.tipo == TipoMensaje::Espera)
                textos.append(m.texto);
        return textos;
    }

    ServicioMensajesGuion mensajes_;
    ReconocedorPrueba reconocedor_;
    std::optional<ConfiguracionEnUso> enUso_;
    TDMEscanerClientes modulo_;
    std::unique_ptr<TIncorporacion> intake_;
    std::unique_ptr<TIncorporacionIdentidad> identidad_;
    QList<LlamadaFicha> fichas_;
    QList<ResultadoFichaDNI> respuestas_;
};

TEST_F(IncorporaIdentidad, UnaTarjetaNuevaYCompletaSeGuardaSinVentana)
{
    ArrancaSuite();
    Ajusta(Ajuste::EliminarDocumentoEscaneado, "1");
    const QStringList lista{Fichero("Imagenes/IMAGEN0001.jpg", "anverso"),
                            Fichero("Imagenes/IMAGEN0002.jpg", "zona:12345678Z:PRUEBA  NUEVA:2031-01-01")};
    Incorpora(NumeroPerfil::DNINuevo, lista);

    EXPECT_TRUE(fichas_.isEmpty());
    const auto cliente = Cliente("12345678Z");
    ASSERT_TRUE(cliente.has_value());
    // The recognised surnames "PRUEBA  NUEVA" are stored with the double space reduced to one.
    EXPECT_EQ(cliente->text("APELLIDOS"), "PRUEBA NUEVA") << "inner spaces cleaned";
    const qint64 codigo = cliente->integer("CODCLIENTE").value_or(0);
    // The XML written for the new client is named D<CODCLIENTE>.XML under PathImagenesXML.
    EXPECT_TRUE(QFileInfo::exists(Ruta("xml/D%1.XML").arg(codigo)));
    const QString numero = FormateaDNI("12345678Z");
    EXPECT_EQ(ventana_->historico, QStringList{"DNI " + numero});
    EXPECT_EQ(Llamadas(1).value(0), (QStringList{"/SCND", numero + ";"}));
    // The front is copied as <number>_A.jpg with its content unchanged, and the back as
    // <number>_R.jpg.
    EXPECT_EQ(testsupport::readAll(DiaZovar("12345678Z_A.jpg")), "anverso");
    EXPECT_TRUE(QFileInfo::exists(DiaZovar("12345678Z_R.jpg")));
    EXPECT_FALSE(QFileInfo::exists(lista[0]) || QFileInfo::exists(lista[1])) << "processed scans deleted";
    EXPECT_TRUE(ventana_->bandeja.isEmpty());
    // One document gives one wait notice, and every notice opened is closed again.
    EXPECT_EQ(Esperas(), QStringList{"Leyendo el documento..."});
    EXPECT_EQ(mensajes_.esperasAbiertas(), 0);
}

// One row of the window table: a label, the back's text, one setting with its value, and whether
// the window must open.
struct CasoVentana {
    const char* caso;
    const char* zona;
    Ajuste ajuste;
    const char* valor;
    bool conVentana;
};

TEST_F(IncorporaIdentidad, LaVentanaSeAbreCuandoElOperadorDebeVerElDocumento)
{
    // Historico "1" works as a neutral setting for rows that change nothing. The "expired, no
    // warning" row uses a number not stored by the "complete" row, so the known-client rule cannot
    // open the window. The "known client" row uses 99999901H, a client the demo database already
    // holds.
    const CasoVentana casos[] = {
        {"complete", "zona:12345678Z:PRUEBA:2031-01-01", Ajuste::Historico, "1", false},
        {"expired", "zona:12345678Z:PRUEBA:2020-01-01", Ajuste::Historico, "1", true},
        {"expired, no warning", "zona:00000001R:PRUEBA:2020-01-01", Ajuste::AvisarDNICaducado, "0", false},
        {"always shown", "zona:12345678Z:PRUEBA:2031-01-01", Ajuste::MostrarSiemopreFichaDNI, "1", true},
        {"doubtful names", "zona:12345678Z:PRUEBA:2031-01-01:dudoso", Ajuste::Historico, "1", true},
        {"known client", "zona:99999901H:DEMOSTRACION:2031-01-01", Ajuste::Historico, "1", true},
        {"no zone", "borroso", Ajuste::Historico, "1", true},
    };
    for (const CasoVentana& caso : casos) {
        // Restores the two settings that rows change before each row applies its own, so no row
        // carries over into the next.
        Ajusta(Ajuste::AvisarDNICaducado, "1");
        Ajusta(Ajuste::MostrarSiemopreFichaDNI, "0");
        Ajusta(caso.ajuste, caso.valor);
        fichas_.clear();
        ventana_->bandeja.clear();
        const QStringList lista{Fichero("Imagenes/a.jpg", "anverso"), Fichero("Imagenes/r.jpg", caso.zona)};
        Incorpora(NumeroPerfil::DNINuevo, lista);
        EXPECT_EQ(fichas_.size(), caso.conVentana ? 1 : 0) << caso.caso;
        if (caso.conVentana) {
            // Refused in the window: nothing stored, the scans wait in the tray.
            EXPECT_TRUE(fichas_[0].reconocimiento && fichas_[0].esDNI) << caso.caso;
            EXPECT_EQ(ventana_->bandeja, lista) << caso.caso;
        } else {
            // section(':', 1, 1) takes the number out of the zone text; for example,
            // "zona:12345678Z:PRUEBA:2031-01-01" gives 12345678Z.
            EXPECT_TRUE(Cliente(QString::fromLatin1(caso.zona).section(u':', 1, 1)).has_value()) << caso.caso;
        }
    }
}

TEST_F(IncorporaIdentidad, TresFicherosSonUnParYUnaCaraSolaYLasCarasSiguenALaZona)
{
    ArrancaSuite();
    Ajusta(Ajuste::MostrarSiemopreFichaDNI, "1");
    // Only the first window is accepted, with the number "12345678-Z"; the second gets the default
    // Rejected.
    respuestas_ = {{QDialog::Accepted, "12345678-Z"}};
    // The zone face was scanned first: it is the back.
    const QStringList lista{Fichero("Imagenes/IMAGEN0001.jpg", "zona:12345678Z:PRUEBA:2031-01-01"),
                            Fichero("Imagenes/IMAGEN0002.jpg", "anverso"), Fichero("Imagenes/IMAGEN0003.jpg", "sola")};
    Incorpora(NumeroPerfil::DNINuevo, lista);

    // Three files give two documents: the pair formed by the zone face and the face after it, and
    // the third file on its own.
    ASSERT_EQ(fichas_.size(), 2);
    EXPECT_EQ(fichas_[0].anverso, lista[1]);
    EXPECT_EQ(fichas_[0].reverso, lista[0]);
    EXPECT_EQ(fichas_[0].registro.ImagenAnverso, lista[1]) << "the record names the scans, not their copies";
    EXPECT_EQ(fichas_[0].registro.DNI, "12345678Z");
    EXPECT_EQ(fichas_[1].anverso, lista[2]);
    EXPECT_EQ(fichas_[1].reverso, QString());
    // The notices count documents, not files: "1 de 2" and "2 de 2" for three scans.
    EXPECT_EQ(Esperas(), (QStringList{"Leyendo el documento 1 de 2...", "Leyendo el documento 2 de 2..."}));
    EXPECT_EQ(ventana_->bandeja, QStringList{lista[2]});
    EXPECT_TRUE(QFileInfo::exists(lista[0])) << "scans are kept unless so configured";
    // The history and the suite both use the number the window returned, with its dash, not the
    // recognised one.
    EXPECT_EQ(ventana_->historico, QStringList{"DNI 12345678-Z"});
    EXPECT_EQ(Llamadas(1).value(0), (QStringList{"/SCND", "12345678-Z;"}));
    // The ZOVAR copies follow the faces.
    EXPECT_EQ(testsupport::readAll(DiaZovar("12345678Z_A.jpg")), "anverso");
}

TEST_F(IncorporaIdentidad, CincoPasaportesADosCarasSonDosParesYUnoSolo)
{
    ArrancaSuite();
    // Answers for the three documents in order: the second is refused and its two pages go back to
    // the tray.
    respuestas_ = {{QDialog::Accepted, "P1"}, {QDialog::Rejected, {}}, {QDialog::Accepted, "P3"}};
    QStringList lista;
    for (int i = 1; i <= 5; ++i)
        lista.append(Fichero(QStringLiteral("Imagenes/p%1.jpg").arg(i), "pagina"));
    // Two-sided passports pair the files in order: (1,2), (3,4), and the fifth alone with an empty
    // back.
    Incorpora(NumeroPerfil::Pasaportes, lista, true);

    ASSERT_EQ(fichas_.size(), 3);
    const QList<std::pair<QString, QString>> caras{{lista[0], lista[1]}, {lista[2], lista[3]}, {lista[4], {}}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::pair(fichas_[i].anverso, fichas_[i].reverso), caras[i]) << i;
        EXPECT_FALSE(fichas_[i].esDNI);
    }
    EXPECT_EQ(ventana_->bandeja, (QStringList{lista[2], lista[3]}));
    EXPECT_EQ(ventana_->historico, (QStringList{"Pasaporte P1", "Pasaporte P3"}));
    // Only the accepted numbers are passed, each followed by ";".
    EXPECT_EQ(Llamadas(1).value(0), (QStringList{"/SCND", "P1;P3;"}));
    EXPECT_FALSE(QFileInfo::exists(DiaZovar("P1_A.jpg"))) << "passports are not copied for ZOVAR";
}

TEST_F(IncorporaIdentidad, SinTablasDeClientesLosEscaneosEsperanEnLaBandeja)
{
    ArrancaSuite();
    // With the Norvel setting at "0", no window opens, both scans go to the tray with one message,
    // and the suite's program is never called.
    Ajusta(Ajuste::Norvel, "0");
    const QStringList lista{Fichero("Imagenes/a.jpg", "anverso"), Fichero("Imagenes/r.jpg", "borroso")};
    Incorpora(NumeroPerfil::DNINuevo, lista);
    EXPECT_TRUE(fichas_.isEmpty());
    EXPECT_EQ(ventana_->bandeja, lista);
    ASSERT_EQ(mensajes_.mensajes().size(), 1);
    EXPECT_EQ(mensajes_.mensajes()[0].texto, "Esta opción solo funciona si tiene Norvel instalado");
    EXPECT_TRUE(Llamadas(0).isEmpty());
}

// Shows a real TFFichaDNI for 99999901H and counts the entries of its LBDNIArchivados list before
// and after handing it new scans.
TEST_F(IncorporaIdentidad, UnaFichaAbiertaSeQuedaConElEscaneoNuevo)
{
    TDNIStruct registro;
    InicializaStructDNI(registro);
    registro.DNI = "99999901H";
    const QString anverso = Fichero("ficha/a.jpg");
    const QString reverso = Fichero("ficha/r.jpg");
    ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB888).save(anverso, "JPG"));
    ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB888).save(reverso, "JPG"));
    TFFichaDNI ficha(nullptr, true, anverso, reverso, registro, true);
    ficha.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ficha));
    auto* archivados = ficha.findChild<QListWidget*>("LBDNIArchivados");
    ASSERT_NE(archivados, nullptr);
    const int antes = archivados->count();
    const QString nuevo = Fichero("Imagenes/nuevo.jpg");
    ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB888).save(nuevo, "JPG"));
    mensajes_.olvidaMensajes();

    Config().SetPerfil(NumeroPerfil::PDF);
    // Under a profile that is not an identity profile the scan is not offered; no answer is queued
    // for this call.
    EXPECT_FALSE(IncorporaEnFichaAbierta(*ventana_, nuevo + ";")) << "not an identity profile";
    Config().SetPerfil(NumeroPerfil::DNINuevo);
    mensajes_.responde(false);
    EXPECT_FALSE(IncorporaEnFichaAbierta(*ventana_, nuevo + ";")) << "the operator said no";
    mensajes_.responde(true);
    EXPECT_TRUE(IncorporaEnFichaAbierta(*ventana_, nuevo + ";"));
    EXPECT_EQ(archivados->count(), antes + 1);
    // Both queued answers were used, one by the refusal and one by the acceptance.
    EXPECT_EQ(mensajes_.respuestasPendientes(), 0);
    // A batch under an identity profile goes the same way, and no other window opens.
    mensajes_.responde(true);
    // Under an identity profile, with a "yes" queued, the batch goes to the open window as well;
    // no window of the scripted kind is opened.
    Incorpora(NumeroPerfil::DNINuevo, {nuevo});
    EXPECT_EQ(archivados->count(), antes + 2);
    EXPECT_TRUE(fichas_.isEmpty());
    ficha.hide();
}

} // namespace
