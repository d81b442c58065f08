// The electronic-archive intake: every document of the batch goes to the filing window, a filed one
// into the history, one not filed back into the tray; without the suite nothing is filed.
#include "VentanaIntakePrueba.h"

#include "intake/IncorporaArchivoElectronico.h"
#include "intake/IncorporaListaArchivos.h"
#include "outside/messages/ServicioMensajesGuion.h"
#include "outside/text/Rvarias.h"

namespace {

// Fixture that puts a scripted filing window in place of the real one. Each opened file is
// appended to abiertos_ and answered with the next queued entry of respuestas_, or with a
// default-constructed result once the queue is empty, so the queue must list answers in the
// batch's file order.
class IncorporaArchivoElectronico : public IntakePrueba {
protected:
    void SetUp() override
    {
        IntakePrueba::SetUp();
        // History on, so filed documents are entered in ventana_->historico; SinHistoricoNoSeAnota
        // turns it off again to check the opposite case.
        Ajusta(Ajuste::Historico, "1");
        Config().SetPerfil(NumeroPerfil::ArchivosElectronicos);
        intake_ = std::make_unique<TIncorporacion>(*ventana_);
        archivos_ = std::make_unique<TIncorporacionArchivoElectronico>(*ventana_, *intake_);
        archivos_->SetMuestraFicha([this](QWidget*, const QString& fichero) {
            abiertos_.append(fichero);
            return respuestas_.isEmpty() ? ResultadoArchivoElectronico{} : respuestas_.takeFirst();
        });
        // Routes the ArchivosElectronicos profile to this intake; a profile with no registered
        // intake sends its files back to the tray instead.
        intake_->SetIntakeDeFicha(NumeroPerfil::ArchivosElectronicos, [this](const QStringList& lista) {
            archivos_->IncorporaArchivosElectronicos(lista);
        });
    }

    ServicioMensajesGuion mensajes_;
    std::unique_ptr<TIncorporacion> intake_;
    std::unique_ptr<TIncorporacionArchivoElectronico> archivos_;
    QStringList abiertos_;
    QList<ResultadoArchivoElectronico> respuestas_;
};

TEST_F(IncorporaArchivoElectronico, ElArchivadoVaAlHistoricoYElRechazadoALaBandeja)
{
    const QStringList lista{Fichero("Imagenes/IMAGEN0001.pdf"), Fichero("Imagenes/IMAGEN0002.pdf"),
                            Fichero("Imagenes/IMAGEN0003.pdf")};
    // Three answers for three files: the first and third are filed and give the two history lines,
    // and the refused second is the only file expected back in the tray. The + 0.3 added to
    // EncodeCod(2021, 37) does not appear in the entry, which reads "37 / 2021".
    respuestas_ = {{true, TipoArchivoElectronico::PolizaB, EncodeCod(2021, 37) + 0.3},
                   {false, TipoArchivoElectronico::Protocolo, 0},
                   {true, TipoArchivoElectronico::ExpedientePoliza, EncodeCod6(2020, 12)}};
    intake_->IncorporaListaArchivos(lista);
    EXPECT_EQ(abiertos_, lista);
    EXPECT_EQ(ventana_->historico,
              (QStringList{QStringLiteral("Archivo Electrónico Póliza B: 37 / 2021"),
                           QStringLiteral("Archivo Electrónico Expediente: 12 / 2020")}));
    EXPECT_EQ(ventana_->bandeja, QStringList{lista[1]});
    // A batch with filed and refused documents raises no message box at all.
    EXPECT_TRUE(mensajes_.mensajes().isEmpty());
}

TEST_F(IncorporaArchivoElectronico, SinHistoricoNoSeAnota)
{
    // With history at "0", a filed document leaves no history entry and, being filed, nothing in
    // the tray either.
    Ajusta(Ajuste::Historico, "0");
    respuestas_ = {{true, TipoArchivoElectronico::Protocolo, EncodeCod(2021, 1)}};
    intake_->IncorporaListaArchivos({Fichero("Imagenes/IMAGEN0001.pdf")});
    EXPECT_TRUE(ventana_->historico.isEmpty());
    EXPECT_TRUE(ventana_->bandeja.isEmpty());
}

TEST_F(IncorporaArchivoElectronico, SinLaSuiteNoSeAbreLaVentanaYLosDocumentosEsperan)
{
    // With the Norvel setting at "0" the window is never opened, every file of the batch goes to
    // the tray, and exactly one message gives the reason.
    Ajusta(Ajuste::Norvel, "0");
    const QStringList lista{Fichero("Imagenes/IMAGEN0001.pdf"), Fichero("Imagenes/IMAGEN0002.pdf")};
    intake_->IncorporaListaArchivos(lista);
    EXPECT_TRUE(abiertos_.isEmpty());
    EXPECT_EQ(ventana_->bandeja, lista);
    ASSERT_EQ(mensajes_.mensajes().size(), 1);
    EXPECT_EQ(mensajes_.mensajes()[0].texto, "Esta opción solo funciona si tiene Norvel instalado");
}

TEST_F(IncorporaArchivoElectronico, AlAcabarSeCierraSiAsiSeConfigura)
{
    // With CerrarVelmora at "1", a batch that leaves nothing in the tray ends with
    // ventana_->cerrada set.
    Ajusta(Ajuste::CerrarVelmora, "1");
    respuestas_ = {{true, TipoArchivoElectronico::Protocolo, EncodeCod(2021, 1)}};
    intake_->IncorporaListaArchivos({Fichero("Imagenes/IMAGEN0001.pdf")});
    EXPECT_TRUE(ventana_->cerrada);
}

} // namespace
