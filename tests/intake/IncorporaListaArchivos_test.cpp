// The intake of a batch: the command lines the suite's program and the OCR-to-Word program get,
// the cut of long lists, the dispatch by profile, the i940 batch folder and the lists other
// processes hand over.
#include "VentanaIntakePrueba.h"

#include "intake/EnvioNorvel.h"
#include "intake/IncorporaListaArchivos.h"
#include "outside/config/Perfiles.h"
#include "outside/files/Rficheros.h"
#include "outside/messages/DialogosFicheroGuion.h"
#include "outside/messages/ServicioMensajesGuion.h"
#include "outside/text/ListaArchivos.h"

namespace {

// Fixture with no profile intake registered, so the identity, electronic-archive and finca
// profiles send their files back to the tray unless a test registers an intake itself.
class Incorporacion : public IntakePrueba {
protected:
    void SetUp() override
    {
        IntakePrueba::SetUp();
        intake_ = std::make_unique<TIncorporacion>(*ventana_);
    }

    void IncorporaConPerfil(NumeroPerfil perfil, const QStringList& lista)
    {
        Config().SetPerfil(perfil);
        intake_->IncorporaListaArchivos(lista);
    }

    // Names of exactly `largo` characters, so that the list's text grows by largo + 1 per file.
    static QStringList NombresDeLargo(int cuantos, int largo)
    {
        QStringList nombres;
        for (int i = 1; i <= cuantos; ++i) {
            const QString base = QStringLiteral("/docs/%1_").arg(i, 2, 10, QChar('0'));
            nombres.append(base + QString(largo - base.size() - 4, QChar('x')) + QStringLiteral(".jpg"));
        }
        return nombres;
    }

    ServicioMensajesGuion mensajes_;
    std::unique_ptr<TIncorporacion> intake_;
};

TEST_F(Incorporacion, ElProgramaDeLaSuiteSoloCuentaComoEnEjecucionMientrasCorre)
{
    // Before ArrancaSuite the suite's program is not found; after it, it is. An empty program name
    // never counts as running.
    EXPECT_FALSE(HandleNorvelia(Config()));
    ArrancaSuite();
    EXPECT_TRUE(HandleNorvelia(Config()));
    EXPECT_FALSE(ProgramaEnEjecucion(QString()));
}

TEST_F(Incorporacion, DocumentosUnidosPdfYJpgPasanSuListaALaSuite)
{
    ArrancaSuite();
    const QStringList lista{Ruta("a b.jpg"), Ruta("c.jpg")};
    // Every path, including the last, is followed by ";", and the space in "a b.jpg" stays inside
    // the single argument.
    const QString texto = Ruta("a b.jpg") + ";" + Ruta("c.jpg") + ";";
    IncorporaConPerfil(NumeroPerfil::DocumentosUnidos, lista);
    IncorporaConPerfil(NumeroPerfil::PDF, lista);
    IncorporaConPerfil(NumeroPerfil::JPG, lista);
    const QList<QStringList> llamadas = Llamadas(3);
    ASSERT_EQ(llamadas.size(), 3);
    // DocumentosUnidos uses /SCNU, while PDF and JPG both use /SCNA with the same list.
    EXPECT_EQ(llamadas[0], (QStringList{"/SCNU", texto}));
    EXPECT_EQ(llamadas[1], (QStringList{"/SCNA", texto}));
    EXPECT_EQ(llamadas[2], (QStringList{"/SCNA", texto}));
    EXPECT_TRUE(mensajes_.mensajes().isEmpty());
}

TEST_F(Incorporacion, LoQueLaSuiteNoPuedeRecibirQuedaEnLaBandejaYSeDicePorQue)
{
    // CerrarVelmora is on, yet the window must stay open while refused files remain in the tray.
    Ajusta(Ajuste::CerrarVelmora, "1");
    IncorporaConPerfil(NumeroPerfil::PDF, {Fichero("sin-suite.pdf")});
    ArrancaSuite();
    Ajusta(Ajuste::EnviarANorvel, "0");
    IncorporaConPerfil(NumeroPerfil::JPG, {Fichero("sin-envio.jpg")});
    Ajusta(Ajuste::EnviarANorvel, "1");
    Ajusta(Ajuste::Norvel, "0");
    IncorporaConPerfil(NumeroPerfil::DocumentosUnidos, {Fichero("sin-norvel.jpg")});
    EXPECT_FALSE(ventana_->cerrada) << "files still in the tray";
    Ajusta(Ajuste::Norvel, "1");
    IncorporaConPerfil(NumeroPerfil::PDF, {Ruta("enviado.pdf")});
    const QList<QStringList> llamadas = Llamadas(1);
    // Waits to make sure that none of the three refused batches starts the program late; the
    // record still holds only the one call.
    QThread::msleep(300);
    ASSERT_EQ(Llamadas(1).size(), 1);
    EXPECT_EQ(llamadas[0], (QStringList{"/SCNA", Ruta("enviado.pdf") + ";"}));

    EXPECT_EQ(ventana_->bandeja, (QStringList{Ruta("sin-suite.pdf"), Ruta("sin-envio.jpg"), Ruta("sin-norvel.jpg")}));
    QStringList avisos;
    for (const Mensaje& m : mensajes_.mensajes())
        avisos << m.texto;
    // Each refusal gives its reason followed by this tail, in the order the batches were tried.
    const QString queda = "; quedan en la bandeja de pendientes.";
    EXPECT_EQ(avisos,
              (QStringList{
                  "No se pueden pasar los documentos: Norvel no se está ejecutando" + queda,
                  "No se pueden pasar los documentos: el envío de documentos a Norvel está desactivado "
                  "en la configuración"
                      + queda,
                  "No se pueden pasar los documentos: Norvel no está activado en la configuración" + queda,
              }));
}

TEST_F(Incorporacion, UnaListaLargaDeDocumentosUnidosPasaLaCarpetaEntera)
{
    ArrancaSuite();
    // 48 characters a file: 40 files make 1920 and the 41st is the first left out.
    const QStringList lista = NombresDeLargo(45, 47);
    IncorporaConPerfil(NumeroPerfil::DocumentosUnidos, lista);

    const QString carpeta = Config().GetCarpetaDocumentosUnidosNorvel();
    EXPECT_TRUE(carpeta.endsWith(QStringLiteral("WordQRV/DU"))) << carpeta.toStdString();
    ASSERT_EQ(mensajes_.mensajes().size(), 1);
    const Mensaje& aviso = mensajes_.mensajes().first();
    // 45 names of 48 characters each, counting the separator. Names are added while the text built
    // so far is at most 1900, so the 40th still goes (39 × 48 = 1872) and lista[40] is the first
    // left out, with 45 − 41 = 4 after it.
    EXPECT_EQ(aviso.texto, "No se han podido pasar a Norvel desde el archivo " + lista[40] + " y los 4 siguientes");
    EXPECT_EQ(aviso.titulo,
              "Demasiados ficheros para pasar directamente a Norvelia. Se procederán a procesar todos "
              "los documentos contenidos en la carpeta "
                  + QDir::toNativeSeparators(carpeta));
    // For DocumentosUnidos the folder is passed in place of the truncated list.
    EXPECT_EQ(Llamadas(1), (QList<QStringList>{{"/SCNU", carpeta}}));
}

TEST_F(Incorporacion, UnaListaLargaDePdfPasaLosQueCaben)
{
    ArrancaSuite();
    const QStringList lista = NombresDeLargo(41, 47);
    IncorporaConPerfil(NumeroPerfil::PDF, lista);

    ASSERT_EQ(mensajes_.mensajes().size(), 1);
    EXPECT_EQ(mensajes_.mensajes().first().titulo, "Demasiados ficheros para pasar a Norvelia");
    EXPECT_EQ(mensajes_.mensajes().first().texto,
              "No se han podido pasar a Norvel desde el archivo " + lista[40] + " y los 0 siguientes");
    EXPECT_EQ(Llamadas(1), (QList<QStringList>{{"/SCNA", UneListaArchivos(lista.mid(0, 40))}}));
}

TEST_F(Incorporacion, ElLimiteSoloSeSuperaConMasDe1900Caracteres)
{
    // 38 files of 50 characters make exactly 1900: the 39th still goes.
    const QStringList lista = NombresDeLargo(39, 49);
    ArrancaSuite();
    IncorporaConPerfil(NumeroPerfil::JPG, lista);
    EXPECT_TRUE(mensajes_.mensajes().isEmpty());
    // The whole list, 1950 characters, goes in one call with no message.
    EXPECT_EQ(Llamadas(1), (QList<QStringList>{{"/SCNA", UneListaArchivos(lista)}}));
}

TEST_F(Incorporacion, UnNombreQueLaLineaDeComandosNoPuedeLlevarNoPasaNadaYElLoteSigueEnLaBandeja)
{
    ArrancaSuite();
    const QString bueno = Fichero("bueno.jpg");
    // ";" would add names to the suite's list, a quote would split its arguments.
    const QStringList malos{Fichero("a;secreto.pdf;z.jpg"), Fichero("x\" INYECTADO \"y.jpg"),
                            Fichero("linea\nnueva.jpg"), Fichero("retorno\r.jpg")};
    // Each profile is tried with each bad name; the whole batch, including the good file, stays in
    // the tray.
    for (const NumeroPerfil perfil :
         {NumeroPerfil::DocumentosUnidos, NumeroPerfil::OCR, NumeroPerfil::PDF, NumeroPerfil::JPG}) {
        for (const QString& malo : malos) {
            ventana_->bandeja.clear();
            mensajes_.olvidaMensajes();
            if (perfil == NumeroPerfil::OCR)
                mensajes_.responde(false); // the text is not for the suite: the images go to the converter
            IncorporaConPerfil(perfil, {bueno, malo});
            EXPECT_EQ(ventana_->bandeja, (QStringList{bueno, malo})) << NumeroDe(perfil);
            // Under OCR the question about the recognised text is a second message before the
            // refusal; the refusal is always the last message and ends with "\r" plus the bad
            // name.
            ASSERT_EQ(mensajes_.mensajes().size(), perfil == NumeroPerfil::OCR ? 2 : 1);
            EXPECT_TRUE(mensajes_.mensajes().last().texto.endsWith("\r" + malo))
                << mensajes_.mensajes().last().texto.toStdString();
        }
    }
    // The first call the stand-ins record is the one of the next good batch.
    IncorporaConPerfil(NumeroPerfil::PDF, {bueno});
    EXPECT_EQ(Llamadas(1), (QList<QStringList>{{"/SCNA", bueno + ";"}}));
}

TEST_F(Incorporacion, OCRVaAlConversorConCadaFicheroComoArgumento)
{
    const QStringList lista{Ruta("hoja 1.jpg"), Ruta("hoja2.jpg")};
    IncorporaConPerfil(NumeroPerfil::OCR, lista);
    // Without the suite running no question is asked, and the converter gets each file as a
    // separate argument.
    EXPECT_EQ(Llamadas(1), QList<QStringList>{lista});
}

TEST_F(Incorporacion, OCRConLaSuiteEnEjecucionPreguntaSiPasarElTexto)
{
    ArrancaSuite();
    const QString texto = Fichero("reconocido.txt", "texto");
    QStringList reconocidas;
    // Replaces the recogniser, so the returned file reconocido.txt is the text offered to the
    // suite.
    intake_->SetReconocedorTexto([&](const QStringList& imagenes) {
        reconocidas = imagenes;
        return texto;
    });
    const QStringList lista{Ruta("poder.jpg")};
    mensajes_.responde(true);
    IncorporaConPerfil(NumeroPerfil::OCR, lista);
    mensajes_.responde(false);
    IncorporaConPerfil(NumeroPerfil::OCR, lista);

    EXPECT_EQ(reconocidas, lista);
    ASSERT_EQ(mensajes_.mensajes().size(), 2);
    // Each batch asks once, so two batches give two questions.
    EXPECT_EQ(mensajes_.mensajes().first().texto, "¿Desea pasar el texto reconocido a Norvel?");
    EXPECT_EQ(mensajes_.mensajes().first().titulo, "Texto reconocido");
    // The two programs run at once, so their order in the record is not fixed.
    const QList<QStringList> llamadas = Llamadas(2);
    EXPECT_TRUE(llamadas.contains(QStringList{"/SCNPR", texto}));
    EXPECT_TRUE(llamadas.contains(lista));
}

TEST_F(Incorporacion, LaReglaDeCierreCierraAlTerminarElUltimoLote)
{
    ArrancaSuite();
    Ajusta(Ajuste::CerrarVelmora, "1");
    // nNumeroProcesos counts batches still under way; the window closes only when the count is
    // zero at the end of a batch.
    ventana_->nNumeroProcesos = 1; // another batch still under way
    IncorporaConPerfil(NumeroPerfil::JPG, {Ruta("a.jpg")});
    EXPECT_FALSE(ventana_->cerrada);
    ventana_->nNumeroProcesos = 0; // that one was answered
    IncorporaConPerfil(NumeroPerfil::JPG, {Ruta("b.jpg")});
    EXPECT_TRUE(ventana_->cerrada);
}

TEST_F(Incorporacion, LosPerfilesSinIntakeDevuelvenLosFicherosALaBandeja)
{
    Ajusta(Ajuste::CerrarVelmora, "1");
    const QStringList lista{Fichero("Imagenes/IMAGEN0001.jpg"), Fichero("Imagenes/IMAGEN0002.jpg")};
    for (NumeroPerfil perfil :
         {NumeroPerfil::Ninguno, NumeroPerfil::Pasaportes, NumeroPerfil::DNI, NumeroPerfil::DNINuevo,
          NumeroPerfil::ArchivosElectronicos, NumeroPerfil::Fincas, PerfilDeNumero(NUMERO_PERFILES + 1)}) {
        ventana_->bandeja.clear();
        mensajes_.olvidaMensajes();
        IncorporaConPerfil(perfil, lista);
        EXPECT_EQ(ventana_->bandeja, lista) << NumeroDe(perfil);
        // Documents of a profile this station cannot process yet are not left there unexplained.
        if (EsPerfilValido(perfil)) {
            ASSERT_EQ(mensajes_.mensajes().size(), 1) << NumeroDe(perfil);
            EXPECT_TRUE(mensajes_.mensajes()[0].texto.contains(BuscaPerfil(perfil)->nombre));
        }
    }
    EXPECT_FALSE(ventana_->cerrada);
    // No intake ran, so no copies of originals were made and the Original folder was never
    // created.
    EXPECT_FALSE(QFileInfo::exists(Ruta("Imagenes/Original")));
}

TEST_F(Incorporacion, LasIdentidadesCopianAntesSusOriginales)
{
    QStringList recibidas;
    intake_->SetIntakeDeFicha(NumeroPerfil::DNINuevo, [&](const QStringList& lista) { recibidas = lista; });
    // An existing IMAGEN000007 makes the copies continue at 8 and 9; each copy keeps its file's
    // extension as written, .jpg or .JPG.
    Fichero("Imagenes/Original/IMAGEN000007.jpg");
    const QStringList lista{Fichero("Imagenes/IMAGEN0001.jpg", "anverso"),
                            Fichero("Imagenes/IMAGEN0002.JPG", "reverso")};
    IncorporaConPerfil(NumeroPerfil::DNINuevo, lista);

    // The intake receives the scans themselves, not their copies.
    EXPECT_EQ(recibidas, lista);
    const QStringList esperadas{Ruta("Imagenes/Original/IMAGEN000008.jpg"), Ruta("Imagenes/Original/IMAGEN000009.JPG")};
    EXPECT_EQ(intake_->ListaArchivosOriginales(), esperadas);
    EXPECT_EQ(testsupport::readAll(esperadas[0]), "anverso");
    EXPECT_EQ(testsupport::readAll(esperadas[1]), "reverso");
}

TEST_F(Incorporacion, ArchivoLocalAbreLaCarpetaDeImagenes)
{
    DialogosFicheroGuion dialogos;
    const QString elegido = Fichero("otra/foto.jpg");
    // The first dialog picks one file and the second is cancelled with an empty answer.
    dialogos.responde({elegido});
    dialogos.responde({});
    Config().SetPerfil(NumeroPerfil::Ninguno);
    intake_->acArchivosLocalExecute();
    intake_->acArchivosLocalExecute();

    ASSERT_EQ(dialogos.peticiones().size(), 2);
    const PeticionDialogo& peticion = dialogos.peticiones().first();
    EXPECT_EQ(peticion.clase, PeticionDialogo::Clase::AbrirFicheros);
    EXPECT_EQ(peticion.titulo, "Seleccione el fichero JPG ó PDF");
    EXPECT_EQ(peticion.carpeta, Ruta("Imagenes"));
    EXPECT_EQ(peticion.filtro, "Documentos JPG|*.jpg|Documentos JPEG|*.jpeg|Documentos PDF|*.pdf");
    EXPECT_EQ(ventana_->bandeja, QStringList{elegido});
    // Only the dialog that picked a file starts a batch.
    EXPECT_EQ(ventana_->nNumeroProcesos, 1); // the cancelled dialog starts no batch
}

TEST_F(Incorporacion, LosTextosRecibidosSeDividenHastaElUltimoPuntoYComa)
{
    const QString a = Fichero("a.jpg");
    const QString b = Fichero("b.jpg");
    intake_->Recibe_Archivos_NoProcesar(a + ";" + b + ";");
    EXPECT_EQ(ventana_->bandeja, (QStringList{a, b}));
    ventana_->bandeja.clear();
    // Text after the last ";" is dropped, so "a;b" yields only a.
    intake_->Recibe_Archivos_NoProcesar(a + ";" + b);
    EXPECT_EQ(ventana_->bandeja, QStringList{a});
    EXPECT_TRUE(mensajes_.mensajes().isEmpty());
}

TEST_F(Incorporacion, LosFicherosQueFaltanSeAvisanYElRestoSigue)
{
    Config().SetPerfil(NumeroPerfil::Ninguno);
    Config().SetAvisionUltimaCarpetaEscaneada(Ruta("escaner"));
    const QString existe = Fichero("existe.jpg");
    intake_->Recibe_Archivos(Ruta("falta.jpg") + ";" + existe + ";");
    intake_->Recibe_Archivos_NoProcesar(Ruta("tampoco.jpg") + ";");

    EXPECT_EQ(ventana_->bandeja, QStringList{existe});
    // Handing over a list with a missing file clears the last scanned folder setting.
    EXPECT_TRUE(Config().GetAvisionUltimaCarpetaEscaneada().isEmpty());
    ASSERT_EQ(mensajes_.mensajes().size(), 2);
    // Each call that finds missing files gives its own message, so two calls give two, and the
    // file that exists still goes on.
    EXPECT_EQ(mensajes_.mensajes()[0].texto,
              "No se han encontrado los ficheros:\r" + QDir::toNativeSeparators(Ruta("falta.jpg")));
    EXPECT_EQ(mensajes_.mensajes()[0].segundoTexto, "Fichero no encontrado");
    EXPECT_EQ(mensajes_.mensajes()[1].texto,
              "No se han encontrado los ficheros:\r" + QDir::toNativeSeparators(Ruta("tampoco.jpg")));
}

TEST_F(Incorporacion, ConSoloElI940SeTomaLaCarpetaDelPrimerFichero)
{
    Config().SetPerfil(NumeroPerfil::Ninguno);
    Ajusta(Ajuste::I940, "1");
    Fichero("Imagenes/IMAGEN0001.jpg");
    const QString primero = Fichero("lote/b.JPEG", "b");
    Fichero("lote/a.jpg", "a");
    Fichero("lote/c.pdf", "c");
    Fichero("lote/notas.txt");
    // With only the I940 on, the whole folder of the first file is taken, not just that file. Its
    // JPG, JPEG and PDF files are moved into Imagenes and numbered per extension: a.jpg follows
    // the existing IMAGEN0001.jpg as 0002, while b.JPEG and c.pdf become 0001. notas.txt stays
    // behind.
    intake_->Recibe_Archivos(primero + ";");

    const QStringList esperados{Ruta("Imagenes/IMAGEN0002.jpg"), Ruta("Imagenes/IMAGEN0001.JPEG"),
                                Ruta("Imagenes/IMAGEN0001.pdf")};
    EXPECT_EQ(ventana_->bandeja, esperados);
    EXPECT_EQ(testsupport::readAll(esperados[1]), "b");
    QStringList quedan;
    FindFileNoRecursivo(Ruta("lote/*.*"), quedan, false);
    EXPECT_EQ(quedan, QStringList{"notas.txt"});
}

TEST_F(Incorporacion, ElI940ConOtrosEscaneresSoloCuentaEnLosPerfilesDeIdentidad)
{
    Ajusta(Ajuste::I940, "1");
    Ajusta(Ajuste::Twain, "1");
    for (const auto& [perfil, lote] : {std::pair{NumeroPerfil::DNI, true},
                                       {NumeroPerfil::DNINuevo, true},
                                       {NumeroPerfil::DocumentosUnidos, false},
                                       {NumeroPerfil::JPG, false}}) {
        Config().SetPerfil(perfil);
        // With another scanner also on, the I940 batch applies only under the two identity
        // profiles.
        EXPECT_EQ(UsaLoteI940(Config()), lote) << NumeroDe(perfil);
    }
    Ajusta(Ajuste::I940, "0");
    Config().SetPerfil(NumeroPerfil::DNI);
    EXPECT_FALSE(UsaLoteI940(Config()));
}

TEST_F(Incorporacion, ElLoteI940BorraLoProcesadoPeroNoLoQueVuelveALaBandeja)
{
    Ajusta(Ajuste::I940, "1");
    Ajusta(Ajuste::EliminarDocumentoEscaneado, "1");
    // This intake sends the first file of the list back to the tray and leaves the rest as
    // processed.
    intake_->SetIntakeDeFicha(NumeroPerfil::Fincas,
                              [&](const QStringList& lista) { intake_->DevuelveABandeja(lista.first()); });
    Config().SetPerfil(NumeroPerfil::Fincas);
    Fichero("lote/a.jpg");
    Fichero("lote/b.jpg");
    intake_->IncorporaListaArchivosi940(Ruta("lote/a.jpg"));

    EXPECT_EQ(ventana_->bandeja, QStringList{Ruta("Imagenes/IMAGEN0001.jpg")});
    EXPECT_TRUE(QFileInfo::exists(Ruta("Imagenes/IMAGEN0001.jpg")));
    // The batch files become IMAGEN0001.jpg and IMAGEN0002.jpg. With EliminarDocumentoEscaneado
    // on, the processed second file is deleted, while the first, returned to the tray, is kept.
    EXPECT_FALSE(QFileInfo::exists(Ruta("Imagenes/IMAGEN0002.jpg")));
}

} // namespace
