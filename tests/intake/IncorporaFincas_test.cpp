// The finca intake on the demo database with our analyzer on an invented registry-note PDF: a stored
// finca goes into the history and to the suite, a note not stored or not readable back into the tray, and a finca
// already in the table is offered before the window opens.
#include "VentanaIntakePrueba.h"

#include "clients/EstructuraClientes.h"
#include "intake/IncorporaFincas.h"
#include "intake/IncorporaListaArchivos.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/config/FicheroIni.h"
#include "outside/messages/ServicioMensajesGuion.h"
#include "properties/AlmacenFincas.h"
#include "properties/DMEscanerFincas.h"
#include "properties/EstructuraFincas.h"
#include "reference/BaseDemo.h"

#include "GeneradorNotas.h"
#include "ServidorHttpPrueba.h"

#include <QTextDocument>

namespace {

// Fixture on a demo database built under Ruta("base"), which serves both as the scanner alias and
// as the database of the module that the global DMEscanerFincas points to. The scripted window
// records what it was shown and stores the finca unless guarda_ is false.
class IncorporaFincas : public IntakePrueba {
protected:
    void SetUp() override
    {
        IntakePrueba::SetUp();
        RegistraEstructuraClientes();
        RegistraEstructuraFincas();
        const QString base = Ruta("base");
        ConstruyeBaseDemo(base);
        Ajusta(Ajuste::AliasEscaner, base);
        Ajusta(Ajuste::Historico, "1");
        Ajusta(Ajuste::OCRAutomaticamente, "1");
        // The CATASTRO Servidor key points at the local HTTP server catastro_, so any lookup made
        // during the intake goes there.
        EscribeIni(Ruta("Velmora.ini"), QStringLiteral("CATASTRO"), QStringLiteral("Servidor"), catastro_.direccion());
        Config().SetPerfil(NumeroPerfil::Fincas);
        enUso_ = std::make_unique<ConfiguracionEnUso>(Config());
        modulo_ = std::make_unique<TDMEscanerFincas>(base);
        // The intake reaches the finca module only through this global, so it has to be set before
        // any batch runs; TearDown clears it again.
        DMEscanerFincas = modulo_.get();

        intake_ = std::make_unique<TIncorporacion>(*ventana_);
        fincas_ = std::make_unique<TIncorporacionFincas>(*ventana_, *intake_);
        // The operator stores the finca as the note gave it, or leaves.
        fincas_->SetMuestraFicha([this](QWidget*, const QString& reconocido, const QString&, const QString&) {
            reconocidos_.append(reconocido);
            referencias_.append(campo("REFERENCIA").trimmed());
            // Read before anything is stored: it is 0 for a new finca and holds the stored finca's
            // code when an existing one was loaded (1 in
            // LaFincaYaGuardadaSeOfreceAntesDeLaVentana).
            codigosMostrados_.append(DMEscanerFincas->CDSFinca.FieldByName(QStringLiteral("CODFINCA"))->AsInteger());
            // With guarda_ false the window returns 0 and stores nothing, which the intake treats
            // as a note not stored.
            if (!guarda_)
                return 0;
            const QTextDocument vacio;
            GuardaFincaEnNorvel(vacio, vacio);
            // Returns the code that GuardaFincaEnNorvel left in the current record.
            return DMEscanerFincas->CDSFinca.FieldByName(QStringLiteral("CODFINCA"))->AsInteger();
        });
        intake_->SetIntakeDeFicha(NumeroPerfil::Fincas,
                                  [this](const QStringList& lista) { fincas_->IncorporaFincas(lista); });
    }
    void TearDown() override
    {
        // The intake objects are destroyed before the global pointer is cleared and the module
        // released, since they work on that module.
        fincas_.reset();
        intake_.reset();
        DMEscanerFincas = nullptr;
        modulo_.reset();
        enUso_.reset();
        IntakePrueba::TearDown();
    }

    // Reads a field of the current record of CDSFinca, the record the window is showing.
    QString campo(const char* nombre) const
    {
        return DMEscanerFincas->CDSFinca.FieldByName(QLatin1String(nombre))->AsString();
    }
    // The invented note as the PDF a scan profile hands over.
    QString NotaPdf(const QString& nombre)
    {
        const QString pdf = Ruta(QStringLiteral("Imagenes/") + nombre);
        QDir().mkpath(QFileInfo(pdf).path());
        EscribeNotaPdf(nota_, pdf);
        return pdf;
    }
    // The boxes the operator saw, the wait notices left out.
    QList<Mensaje> Cajas() const
    {
        QList<Mensaje> cajas;
        for (const Mensaje& m : mensajes_.mensajes())
            if (m.tipo != TipoMensaje::Espera)
                cajas.append(m);
        return cajas;
    }
    // Opens and closes the table itself, so the table is left closed whatever state it was in
    // before the call.
    int FilasDeFincas() const
    {
        TTabla& tabla = DMEscanerFincas->TBFincas;
        tabla.Open();
        const int filas = tabla.RecordCount();
        tabla.Close();
        return filas;
    }

    testsupport::ServidorHttpPrueba catastro_;
    // Every NotaPdf call writes this same note, so a second or third PDF describes the finca
    // stored from the first one; this is what makes the intake offer the stored finca.
    const NotaInventada nota_ = NotasInventadas().at(0);
    ServicioMensajesGuion mensajes_;
    std::unique_ptr<ConfiguracionEnUso> enUso_;
    std::unique_ptr<TDMEscanerFincas> modulo_;
    std::unique_ptr<TIncorporacion> intake_;
    std::unique_ptr<TIncorporacionFincas> fincas_;
    bool guarda_ = true;
    QStringList reconocidos_;
    QStringList referencias_;
    QList<int> codigosMostrados_;
};

TEST_F(IncorporaFincas, UnaNotaGuardadaVaAlHistoricoYLaRechazadaALaBandeja)
{
    // The suite is started here only so its command line is recorded and checked at the end of the
    // first half.
    ArrancaSuite();
    const QString pdf = NotaPdf(QStringLiteral("IMAGEN0001.pdf"));
    intake_->IncorporaListaArchivos({pdf});
    ASSERT_EQ(reconocidos_.size(), 1) << mensajes_.mensajes().size();
    EXPECT_TRUE(reconocidos_[0].contains(QStringLiteral("NOTA SIMPLE INFORMATIVA")));
    EXPECT_EQ(referencias_[0], nota_.verdad.referenciaCatastral);
    ASSERT_EQ(ventana_->historico.size(), 1);
    EXPECT_TRUE(ventana_->historico[0].startsWith(QStringLiteral("Finca: 1 "))) << ventana_->historico[0].toStdString();
    EXPECT_TRUE(ventana_->bandeja.isEmpty());
    EXPECT_EQ(FilasDeFincas(), 1);
    EXPECT_FALSE(DMEscanerFincas->TBFincas.Active());
    // The first recorded call of the suite's program carries the stored finca's code, 1.
    EXPECT_EQ(Llamadas(1).value(0), (QStringList{"/SCNF", "1"}));

    // Second half: the window now refuses. The same finca is already stored, so the queued "no"
    // answers the offer to load it.
    guarda_ = false;
    const QString otra = NotaPdf(QStringLiteral("IMAGEN0002.pdf"));
    mensajes_.responde(false);
    intake_->IncorporaListaArchivos({otra});
    EXPECT_EQ(ventana_->bandeja, QStringList{otra});
    EXPECT_EQ(ventana_->historico.size(), 1);
    // The refused note adds no row, keeps the single history entry and goes back to the tray.
    EXPECT_EQ(FilasDeFincas(), 1);
}

TEST_F(IncorporaFincas, LaFincaYaGuardadaSeOfreceAntesDeLaVentana)
{
    // The suite is not started; this first batch only stores finca 1 so that the next notes find
    // it.
    intake_->IncorporaListaArchivos({NotaPdf(QStringLiteral("IMAGEN0001.pdf"))});
    ASSERT_EQ(FilasDeFincas(), 1);
    // Clears the first batch's messages so Cajas() counts only the boxes of the next batch.
    mensajes_.olvidaMensajes();

    // Yes: the window shows the stored finca (its code), which is stored again, not duplicated.
    mensajes_.responde(true);
    intake_->IncorporaListaArchivos({NotaPdf(QStringLiteral("IMAGEN0002.pdf"))});
    // No answer left pending means the yes/no question was actually asked and consumed.
    EXPECT_EQ(mensajes_.respuestasPendientes(), 0);
    ASSERT_EQ(Cajas().size(), 1);
    EXPECT_EQ(Cajas()[0].tipo, TipoMensaje::SiNo);
    EXPECT_EQ(Cajas()[0].titulo, "Finca encontrada");
    EXPECT_EQ(Cajas()[0].texto, "¿Desea cargar los datos de la finca de Norvel?");
    EXPECT_TRUE(Cajas()[0].segundoTexto.startsWith("Se ha encontrado una finca en Norvel"));
    ASSERT_EQ(codigosMostrados_.size(), 2);
    EXPECT_EQ(codigosMostrados_[1], 1);
    // Loading the stored finca and storing it again keeps one row instead of adding a duplicate.
    EXPECT_EQ(FilasDeFincas(), 1);

    // No: the note's data, a finca of its own.
    mensajes_.responde(false);
    intake_->IncorporaListaArchivos({NotaPdf(QStringLiteral("IMAGEN0003.pdf"))});
    EXPECT_EQ(mensajes_.respuestasPendientes(), 0);
    ASSERT_EQ(codigosMostrados_.size(), 3);
    // Answering no shows the note's own data with code 0, and storing it adds a second row.
    EXPECT_EQ(codigosMostrados_[2], 0);
    EXPECT_EQ(FilasDeFincas(), 2);
}

TEST_F(IncorporaFincas, UnaNotaQueNoSeLeeOSinReconocimientoVuelveALaBandeja)
{
    // A file with text content that cannot be read as a PDF: the window never opens, the file
    // returns to the tray, and one box names the file.
    const QString roto = Fichero(QStringLiteral("Imagenes/IMAGEN0001.pdf"), "no es un pdf");
    intake_->IncorporaListaArchivos({roto});
    EXPECT_TRUE(reconocidos_.isEmpty());
    EXPECT_EQ(ventana_->bandeja, QStringList{roto});
    ASSERT_EQ(Cajas().size(), 1);
    EXPECT_TRUE(Cajas()[0].texto.contains(QStringLiteral("IMAGEN0001.pdf"))) << Cajas()[0].texto.toStdString();

    ventana_->bandeja.clear();
    // With OCRAutomaticamente at "0", even a readable note is not recognised and goes back to the
    // tray without opening the window.
    Ajusta(Ajuste::OCRAutomaticamente, "0");
    const QString pdf = NotaPdf(QStringLiteral("IMAGEN0002.pdf"));
    intake_->IncorporaListaArchivos({pdf});
    EXPECT_TRUE(reconocidos_.isEmpty());
    EXPECT_EQ(ventana_->bandeja, QStringList{pdf});
}

} // namespace
