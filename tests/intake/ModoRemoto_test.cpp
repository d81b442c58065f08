// Remote mode with real folders: the scanning station's hand-off to its share folder and the
// client station's "Archivos remotos" from the share to the destination.
#include "VentanaIntakePrueba.h"

#include "intake/IncorporaListaArchivos.h"
#include "intake/ModoRemoto.h"
#include "outside/files/Rficheros.h"
#include "outside/messages/ServicioMensajesGuion.h"

namespace {

// Fixture over IntakePrueba for the remote-mode tests. The tests read back from mensajes_ the
// messages raised during a call. Contenido lists the files directly inside a folder under the test
// root, matched by "*.*", so names in subfolders are not counted.
class ModoRemoto : public IntakePrueba {
protected:
    QStringList Contenido(const QString& carpeta)
    {
        QStringList nombres;
        FindFileNoRecursivo(SlashSep(Ruta(carpeta), QStringLiteral("*.*")), nombres, false);
        return nombres;
    }

    ServicioMensajesGuion mensajes_;
};

TEST_F(ModoRemoto, EnModoRemotoLosFicherosVanALaCarpetaCompartidaDelPerfil)
{
    // Each test sets up a profile's share folder and fills it with files. The share already holds
    // an IMAGEN0001.jpg, so the incoming file of that name has to be stored under a new name
    // beside it.
    Ajusta(Ajuste::OrigenDNI_NuevosServidor, Ruta("compartida/dni"));
    Fichero("compartida/dni/IMAGEN0001.jpg", "anterior");
    const QStringList lista{Fichero("Imagenes/IMAGEN0001.jpg", "nuevo"), Fichero("Imagenes/IMAGEN0002.jpg")};
    // The window's tag selects the mode. kModoRemoto makes the intake send the files to the
    // profile's share instead of taking them in locally.
    ventana_->tag = kModoRemoto;
    Config().SetPerfil(NumeroPerfil::DNINuevo);
    TIncorporacion(*ventana_).IncorporaListaArchivos(lista);

    // The older share file keeps its name and the new one is expected as IMAGEN0001_Copia_1.jpg;
    // the next assertion checks its content "nuevo" to tell the two apart. The scan folder is left
    // empty, the tray stays empty and no message is raised.
    EXPECT_EQ(Contenido("compartida/dni"), (QStringList{"IMAGEN0001.jpg", "IMAGEN0001_Copia_1.jpg", "IMAGEN0002.jpg"}));
    EXPECT_EQ(testsupport::readAll(Ruta("compartida/dni/IMAGEN0001_Copia_1.jpg")), "nuevo");
    EXPECT_TRUE(Contenido("Imagenes").isEmpty());
    EXPECT_TRUE(ventana_->bandeja.isEmpty());
    EXPECT_TRUE(mensajes_.mensajes().isEmpty());
}

// Two unusable share settings: an empty path, and a folder under "bloqueo", which is a plain file,
// so the folder cannot be there.
TEST_F(ModoRemoto, SinCarpetaCompartidaUtilNadaSeMueve)
{
    const QString archivo = Fichero("Imagenes/IMAGEN0001.jpg");
    Fichero("bloqueo");
    for (const auto& [carpeta, texto] :
         {std::pair{QString(), "Revise los perfiles creados para compartir el escáner"},
          {Ruta("bloqueo/compartida"), "La carpeta configurada para compartir archivos escaneados no se encuentra"}}) {
        // Cleared on each pass so that each case must raise exactly one message of its own.
        mensajes_.olvidaMensajes();
        Ajusta(Ajuste::OrigenPDFServidor, carpeta);
        Config().SetPerfil(NumeroPerfil::PDF);
        CompartePorCarpeta(*ventana_, {archivo});
        ASSERT_EQ(mensajes_.mensajes().size(), 1) << texto;
        EXPECT_EQ(mensajes_.mensajes().first().titulo, "Compartir archivos");
        EXPECT_EQ(mensajes_.mensajes().first().texto, texto);
        EXPECT_EQ(mensajes_.mensajes().first().segundoTexto, "Carpeta no encontrada");
        // After a failed share the scanned file is still where it was.
        EXPECT_TRUE(QFileInfo::exists(archivo));
    }
}

// Client side: the new-DNI profile takes images from its origin, and this test expects them in the
// passport destination, never in the DNI one.
TEST_F(ModoRemoto, ArchivosRemotosConDNIsNuevosLlevaLasImagenesAlDestinoDePasaportes)
{
    Ajusta(Ajuste::ConexionRemotaCliente, "1");
    Ajusta(Ajuste::OrigenDNI_NuevosCliente, Ruta("origen/dni"));
    Ajusta(Ajuste::DestinoPasaportesCliente, Ruta("destino/pasaportes"));
    Ajusta(Ajuste::DestinoDNICliente, Ruta("destino/dni"));
    const QStringList imagenes{Fichero("origen/dni/IMAGEN0001.jpg"), Fichero("origen/dni/IMAGEN0002.jpg")};
    TIncorporacion intake(*ventana_);
    QStringList procesadas;
    int tagAlProcesar = 0;
    // The callback stands in for the record processing. It keeps the list and the tag at that
    // moment, then hands the last image back to the tray.
    intake.SetIntakeDeFicha(NumeroPerfil::DNINuevo, [&](const QStringList& lista) {
        procesadas = lista;
        tagAlProcesar = ventana_->tag;
        intake.DevuelveABandeja(lista.last());
    });
    ventana_->tag = kModoRemoto;
    Config().SetPerfil(NumeroPerfil::DNINuevo);
    intake.acArchivosRemotoExecute();

    EXPECT_EQ(procesadas, imagenes);
    // The tag is expected to be kModoLocal while the files are processed and back to kModoRemoto
    // afterwards.
    EXPECT_EQ(tagAlProcesar, kModoLocal);
    EXPECT_EQ(ventana_->tag, kModoRemoto);
    EXPECT_EQ(ventana_->perfilesAvisados, QList<NumeroPerfil>{NumeroPerfil::DNINuevo});
    EXPECT_EQ(Contenido("destino/pasaportes"), (QStringList{"IMAGEN0001.jpg", "IMAGEN0002.jpg"}));
    EXPECT_TRUE(Contenido("origen/dni").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Ruta("destino/dni")));
    EXPECT_TRUE(ventana_->bandeja.isEmpty());
    // Even with an image handed back, the tray ends empty and is expected to have been emptied
    // twice.
    EXPECT_EQ(ventana_->vaciados, 2);
}

// Only the PDF is taken and the JPG stays in the origin. The destination already has
// escritura.pdf, so the callback must receive the renamed copy in the destination, which shows the
// move happens before processing.
TEST_F(ModoRemoto, ArchivosRemotosDePDFLosTrasladaAntesDeProcesarlos)
{
    Ajusta(Ajuste::ConexionRemotaCliente, "1");
    Ajusta(Ajuste::OrigenPDFCliente, Ruta("origen/pdf"));
    Ajusta(Ajuste::DestinoPDFCliente, Ruta("destino/pdf"));
    Fichero("origen/pdf/escritura.pdf", "nueva");
    Fichero("origen/pdf/foto.jpg");
    Fichero("destino/pdf/escritura.pdf", "anterior");
    Config().SetPerfil(NumeroPerfil::PDF);
    QList<QStringList> procesadas;
    ArchivosRemotos(*ventana_, [&](const QStringList& lista) { procesadas.append(lista); });

    EXPECT_EQ(procesadas, QList<QStringList>{{Ruta("destino/pdf/escritura_Copia_1.pdf")}});
    EXPECT_EQ(testsupport::readAll(Ruta("destino/pdf/escritura_Copia_1.pdf")), "nueva");
    EXPECT_EQ(Contenido("origen/pdf"), QStringList{"foto.jpg"});
}

// Two calls that must do nothing: one with the remote connection on but an empty origin, and one
// with a file present but the connection set to "0". Neither calls the callback, warns about a
// profile or creates the destination.
TEST_F(ModoRemoto, ArchivosRemotosSinNadaQueTomarNoCambiaElPerfil)
{
    Ajusta(Ajuste::ConexionRemotaCliente, "1");
    Ajusta(Ajuste::OrigenJPGCliente, Ruta("origen/jpg"));
    Ajusta(Ajuste::DestinoJPGCliente, Ruta("destino/jpg"));
    QDir().mkpath(Ruta("origen/jpg"));
    Config().SetPerfil(NumeroPerfil::JPG);
    int llamadas = 0;
    ArchivosRemotos(*ventana_, [&](const QStringList&) { ++llamadas; });
    Ajusta(Ajuste::ConexionRemotaCliente, "0");
    Fichero("origen/jpg/a.jpg");
    ArchivosRemotos(*ventana_, [&](const QStringList&) { ++llamadas; });

    EXPECT_EQ(llamadas, 0);
    EXPECT_TRUE(ventana_->perfilesAvisados.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Ruta("destino/jpg")));
}

} // namespace
