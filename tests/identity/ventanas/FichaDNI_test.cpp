/*
 * Drives the client-card dialog TFFichaDNI the way an operator would, then checks what it left on
 * disk. Each test runs on a fresh temporary folder holding a demo database, a scanner settings
 * file and two generated JPG scans. A test builds the dialog from a read document and opens it,
 * then uses QTest keystrokes and clicks. It then checks CLIENTES.DBF and the XML image containers.
 * Questions the dialog asks are answered from answers queued in guion before the action that asks,
 * and every text it shows is recorded there for dijo to check. FichaDNIZovar adds a gateway
 * program, steered by environment variables and a response file, whose answers arrive while the
 * dialog is already open.
 */
#include "identity/ventanas/FichaDNI.h"

#include "clients/DMEscanerClientes.h"
#include "clients/EstructuraClientes.h"
#include "clients/ventanas/ListadoClientes.h"
#include "dbase/Table.h"
#include "identity/ContenedoresDNI.h"
#include "identity/ImagenesArchivadas.h"
#include "outside/config/ConfEscaner.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/config/FicheroIni.h"
#include "outside/dataset/ClientDataSet.h"
#include "outside/messages/ServicioMensajesGuion.h"
#include "reference/BaseDemo.h"
#include "reference/ListadoMunicipios.h"
#include "reference/TablasReferencia.h"

#include "BloqueoTabla.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include <memory>

namespace {

// A station on a copy of the demo database: the suite's tables, the image containers' folder and
// two scanned faces.
class FichaDNITest : public ::testing::Test {
protected:
    // Order matters here: the folders exist before anything writes to them, the structures are
    // registered before the demo database is built, and ActualizaAlias runs only once enUso_ holds
    // the settings written above.
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test runs without its temporary folder.
        ASSERT_TRUE(dir_.isValid());
        for (const char* carpeta : {"norvel", "xml", "tmp", "datos", "escaner"})
            QDir(dir_.path()).mkpath(carpeta);
        // QStandardPaths reads XDG_DATA_HOME on Linux, so per-user data files land in the
        // temporary folder and not in the real home.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath("datos")));
        // The previous TMPDIR is kept so that TearDown can put it back after the suite has pointed
        // it at its own tmp folder.
        antiguoTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(dir_.filePath("tmp")));
        RegistraEstructuraClientes();
        RegistraTablasReferencia();
        ConstruyeBaseDemo(norvel());
        // These are the base settings every test starts from. ReconocerTodo 1 is what makes the
        // summary row FICHA appear in a new client's container. bZOVAR 0 keeps the gateway out of
        // every test except the FichaDNIZovar ones.
        configuracion_ = std::make_unique<TClaseConfEscaner>(dir_.filePath("Velmora.ini"));
        configuracion_->Escribe(Ajuste::Norvel, "1");
        configuracion_->Escribe(Ajuste::AliasNorvel, norvel());
        configuracion_->Escribe(Ajuste::AnadirDocumentosABD, "0");
        configuracion_->Escribe(Ajuste::PathImagenesXML, xml());
        configuracion_->Escribe(Ajuste::ReconocerTodo, "1");
        configuracion_->Escribe(Ajuste::AvisarDNICaducado, "0");
        configuracion_->Escribe(Ajuste::bZOVAR, "0");
        // The optional is constructed in place from the settings object, and TearDown resets it
        // before anything else.
        enUso_.emplace(*configuracion_);
        modulo.ActualizaAlias();
        // Both scans are 400×250, so a 90-degree rotation can be seen on disk as 250×400.
        anverso = imagen("anverso.jpg", Qt::darkBlue, {400, 250});
        reverso = imagen("reverso.jpg", Qt::darkGreen, {400, 250});
    }
    void TearDown() override
    {
        enUso_.reset();
        qputenv("TMPDIR", antiguoTmp_);
    }

    // QDir::cleanPath drops the trailing slash, so with no argument this returns the folder
    // itself: "…/norvel/" becomes "…/norvel".
    QString norvel(const QString& f = {}) const { return QDir::cleanPath(dir_.filePath("norvel/" + f)); }
    QString xml(const QString& f = {}) const { return QDir::cleanPath(dir_.filePath("xml/" + f)); }
    QString imagen(const QString& nombre, Qt::GlobalColor color, QSize tamano) const
    {
        // The image is a single flat colour, so the tests depend only on its size and file, not on
        // its content.
        QImage picture(tamano, QImage::Format_RGB888);
        picture.fill(color);
        const QString fichero = dir_.filePath("escaner/" + nombre);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(picture.save(fichero, "JPG"));
        return fichero;
    }
    void configura(Ajuste ajuste, const QString& valor) { configuracion_->Escribe(ajuste, valor); }
    QString ruta(const QString& nombre) const { return dir_.filePath(nombre); }

    std::optional<dbase::Record> clientePorDNI(const QString& neto) const
    {
        // The table is opened again on every call, so the result reflects what the dialog has
        // written to the file, not a cached state.
        const auto tabla = dbase::Table::open(norvel("CLIENTES.DBF").toStdString());
        return tabla.seek("DNI_NETO", {dbase::Value(neto.toStdString())});
    }
    std::uint32_t cuentaClientes() const
    {
        // Counts records in the file as it is now; tests compare it with a count taken before the
        // action.
        return dbase::Table::open(norvel("CLIENTES.DBF").toStdString()).recordCount();
    }
    // CONYUGE/ESTADOCIVI/REGIMEN of a client.
    std::string enlace(qint64 codigo) const
    {
        // Missing fields read as 0 and a missing client gives "none". Client 4 married to 3 under
        // state 1 and regime 2 would read "3/1/2".
        const auto tabla = dbase::Table::open(norvel("CLIENTES.DBF").toStdString());
        const auto r = tabla.seek("CODIGO", {dbase::Value(std::int64_t(codigo))});
        if (!r)
            return "none";
        return std::to_string(r->integer("CONYUGE").value_or(0)) + "/"
            + std::to_string(r->integer("ESTADOCIVI").value_or(0)) + "/"
            + std::to_string(r->integer("REGIMEN").value_or(0));
    }
    // When the client list opens, picks the client at the typed document number.
    static void eligeEnListado(TFFichaDNI& ficha, const QString& documento)
    {
        // The client list is modal, so the click that opens it blocks inside its event loop. This
        // timer polls every 5 ms from inside that loop until the list is the visible active modal
        // widget. It then stops and deletes itself, types the number and accepts. It must be armed
        // before the click, and being parented to the dialog, it dies with it if the list never
        // opens.
        auto* reloj = new QTimer(&ficha);
        QObject::connect(reloj, &QTimer::timeout, reloj, [reloj, documento] {
            auto* listado = qobject_cast<TFListadoClientes*>(QApplication::activeModalWidget());
            if (!listado || !listado->isVisible())
                return;
            reloj->stop();
            reloj->deleteLater();
            QTest::keyClicks(listado->findChild<QLineEdit*>("advEDocumento1"), documento);
            QTest::mouseClick(listado->findChild<QPushButton*>("advGBAceptar"), Qt::LeftButton);
        });
        reloj->start(5);
    }
    // The rows of a container file: Clase (principal) or Descripcion and Orden (archive).
    static QStringList filas(const QString& fichero, const char* columna)
    {
        // Principal containers are read by Clase alone. In a file with an Orden column, any other
        // column gets "/Orden" appended, so an archived image described Arch2 with order 2 reads
        // "Arch2/2".
        TClientDataSet tabla;
        tabla.LoadFromFile(fichero);
        QStringList resultado;
        for (tabla.First(); !tabla.Eof(); tabla.Next()) {
            QString fila = tabla.FieldByName(columna)->AsString();
            if (tabla.FindField("Orden") && QLatin1String(columna) != QLatin1String("Clase"))
                fila += u'/' + tabla.FieldByName("Orden")->AsString();
            resultado << fila;
        }
        return resultado;
    }

    static void abre(TFFichaDNI& ficha)
    {
        // Activation is awaited because key presses such as F3 and Escape are sent to the dialog
        // and need it to hold focus.
        ficha.show();
        QApplication::setActiveWindow(&ficha);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ficha));
    }
    template <typename T>
    static T* control(const TFFichaDNI& ficha, const char* nombre)
    {
        // A missing widget is reported by its name as a test failure.
        T* w = ficha.findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    // Types into the box as an operator does and leaves it with Tab.
    static void escribe(TFFichaDNI& ficha, const char* caja, const QString& texto)
    {
        // The box is focused first and its text selected, so the typed text replaces the old
        // content. The final Tab moves focus out, which is what runs the dialog's leave-the-box
        // handling such as document checks and lookups.
        auto* box = control<QLineEdit>(ficha, caja);
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, texto);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    static void pulsa(TFFichaDNI& ficha, const char* boton)
    {
        QTest::mouseClick(control<QPushButton>(ficha, boton), Qt::LeftButton);
    }
    bool dijo(const QString& texto) const
    {
        // Exact match against every text recorded since the last olvidaMensajes, questions
        // included.
        for (const Mensaje& m : guion.mensajes())
            if (m.texto == texto)
                return true;
        return false;
    }

    // Answers queued with responde are used in order by the questions the dialog asks.
    // respuestasPendientes tells how many were left unused.
    ServicioMensajesGuion guion;
    TDMEscanerClientes modulo;
    QString anverso;
    QString reverso;

private:
    // Owns the whole folder tree; it is removed with everything in it when the fixture is
    // destroyed.
    QTemporaryDir dir_;
    std::unique_ptr<TClaseConfEscaner> configuracion_;
    std::optional<ConfiguracionEnUso> enUso_;
    QByteArray antiguoTmp_;
};

// A document as the scanner would deliver it: InicializaStructDNI clears the structure, then only
// number, names, sex and address are set.
TDNIStruct leido(const QString& dni)
{
    TDNIStruct r;
    InicializaStructDNI(r);
    r.DNI = dni;
    r.Nombre = "ANA";
    r.Apellido1 = "PRUEBA";
    r.Apellido2 = "NUEVA";
    r.Sexo = "M";
    r.Domicilio = "MAYOR";
    r.Localidad = "MOTRIL";
    r.Provincia = "GRANADA";
    return r;
}

// A document not in the demo database is stored as a new client, with a container holding both
// scans and the summary row.
TEST_F(FichaDNITest, UnClienteNuevoQuedaEnLaTablaConSusImagenes)
{
    const std::uint32_t antes = cuentaClientes();
    TFFichaDNI ficha(nullptr, true, anverso, reverso, leido("12345678"), true);
    ASSERT_TRUE(ficha.Completo());
    abre(ficha);
    // Tag 0 means no stored client matched the read number.
    EXPECT_EQ(ficha.Tag(), 0);
    // The expected Z is the standard N.I.F. check letter: 12345678 mod 23 = 14, and position 14 of
    // the check-letter sequence is Z.
    EXPECT_EQ(control<QLineEdit>(ficha, "advEDocumento")->text(), "12345678Z") << "N.I.F. letter completed";
    EXPECT_EQ(control<QLineEdit>(ficha, "advEApellidos")->text(), "PRUEBA NUEVA");
    EXPECT_FALSE(control<QPushButton>(ficha, "advGBNuevo")->isEnabled());
    EXPECT_EQ(control<QComboBox>(ficha, "advCBNacionalidad")->currentText(), "ESPAÑA [ES]") << "read as ESP";
    EXPECT_EQ(control<QComboBox>(ficha, "advCBPaisNacimiento")->currentText(), "ESPAÑA [ES]") << "kept when not read";

    // The locality is suggested as it is typed and taken from the grid with its codes.
    auto* localidad = control<QLineEdit>(ficha, "advELocalidad");
    localidad->setFocus(Qt::TabFocusReason);
    localidad->clear();
    // Typing part of a name opens the suggestion grid under the box.
    QTest::keyClicks(localidad, "motr");
    auto* rejilla = control<QTableWidget>(ficha, "DBGLocalidad");
    ASSERT_TRUE(rejilla->isVisible());
    EXPECT_EQ(rejilla->item(0, 0)->text(), "MOTRIL");
    // The first Down moves into the grid, and Escape there closes only the grid. The second Down
    // and Return take the row, which fills the INE and postal code boxes.
    QTest::keyClick(localidad, Qt::Key_Down);
    QTest::keyClick(rejilla, Qt::Key_Escape);
    EXPECT_TRUE(ficha.isVisible()) << "Escape in the grid only leaves the grid";
    QTest::keyClick(localidad, Qt::Key_Down);
    QTest::keyClick(rejilla, Qt::Key_Return);
    EXPECT_EQ(control<QLineEdit>(ficha, "advECodINE")->text(), "18140");
    EXPECT_EQ(control<QLineEdit>(ficha, "advECodPostal")->text(), "18600");

    // Tab out of each box so that its handling runs before saving.
    escribe(ficha, "advENumero", "12B");
    escribe(ficha, "advETelefono1", "958111222");
    pulsa(ficha, "advGBAceptar");

    EXPECT_EQ(ficha.result(), QDialog::Accepted);
    EXPECT_EQ(ficha.NumeroDocumento(), "12345678Z");
    // Exactly one new record, compared with the count taken before the dialog was built.
    EXPECT_EQ(cuentaClientes(), antes + 1);
    const auto cliente = clientePorDNI("12345678Z");
    ASSERT_TRUE(cliente.has_value());
    EXPECT_EQ(cliente->text("APELLIDOS"), "PRUEBA NUEVA");
    EXPECT_EQ(cliente->text("NUMERO"), "0") << "12B is not a street number";
    EXPECT_EQ(cliente->text("TELEFONO"), "958111222");
    EXPECT_EQ(cliente->text("SEXO"), "M");
    EXPECT_EQ(cliente->integer("ID_ACTIV").value_or(0), 99);
    EXPECT_EQ(cliente->text("COD_INE"), "18140");
    EXPECT_EQ(cliente->text("PROV"), "GRANADA");
    EXPECT_EQ(cliente->text("COD_PROV"), "18");
    EXPECT_EQ(cliente->text("NACIONALID"), "ESPAÑA");
    // An empty list from check() means the table's structure is still consistent after the insert.
    EXPECT_TRUE(dbase::Table::open(norvel("CLIENTES.DBF").toStdString()).check().empty());
    // The container is named after the stored CODCLIENTE, so its name can only be known after
    // saving.
    EXPECT_EQ(filas(xml(QString("D%1.XML").arg(cliente->integer("CODCLIENTE").value_or(0))), "Clase"),
              (QStringList{"DNIA", "DNIR", "FICHA"}));
}

TEST_F(FichaDNITest, ClienteExistenteArchivaYGuardaSoloImagenes)
{
    // With ReconocerTodo off the dialog works in its reduced panel, whose boxes end in 1, and
    // Completo is false.
    configura(Ajuste::ReconocerTodo, "0");
    const QString otroAnverso = imagen("otro-anverso.jpg", Qt::darkRed, {300, 200});
    TFFichaDNI ficha(nullptr, false, anverso, reverso, leido("99999901H"), true);
    ASSERT_FALSE(ficha.Completo());
    abre(ficha);
    EXPECT_EQ(ficha.Tag(), 1) << "the demo client with that number";
    EXPECT_TRUE(dijo("Este DNI ya existe en el fichero de clientes de Norvel"));
    EXPECT_EQ(control<QLineEdit>(ficha, "advENombre1")->text(), "LUCÍA") << "a stored name keeps its accent";

    auto* lista = control<QListWidget>(ficha, "LBDNIArchivados");
    // In the sequence below, orders are not reused after a removal. After orders 1 and 2 and one
    // removal, the next archive gets order 3 while its description is Arch1 again.
    EXPECT_TRUE(ficha.ArchivarImagen(otroAnverso, {}));
    EXPECT_TRUE(ficha.ArchivarImagen(otroAnverso, anverso));
    ficha.EliminarImagenArchivada(1);
    EXPECT_TRUE(ficha.ArchivarImagen(otroAnverso, {}));
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->item(1)->text(), "Arch1");
    EXPECT_EQ(lista->item(1)->data(Qt::UserRole).toInt(), 3);
    // A missing file is refused and leaves the list as it was, which is why the final archive file
    // still has two rows.
    EXPECT_FALSE(ficha.ArchivarImagen(xml("no-existe.jpg"), {}));

    // The bar buttons move both bars together and never past the ends.
    auto* claridad = control<QSlider>(ficha, "advTBAnversoClaridad");
    // Both bars follow each button. Fifteen presses up stop at 248 and thirty presses down stop at
    // 8, so neither end is passed.
    for (int i = 0; i < 15; ++i)
        pulsa(ficha, "advGBClaridadMas");
    EXPECT_EQ(claridad->value(), 248);
    EXPECT_EQ(control<QSlider>(ficha, "advTBReversoClaridad")->value(), 248);
    for (int i = 0; i < 30; ++i)
        pulsa(ficha, "advGBClaridadMenos");
    EXPECT_EQ(claridad->value(), 8);
    for (int i = 0; i < 12; ++i)
        pulsa(ficha, "advGBClaridadMas");

    // The front turned to the left: written to its file at once, without re-compressing it.
    ficha.Rota(TFFichaDNI::Anverso, 90);
    // The file on disk is read again: the 400×250 scan is now 250×400, so the rotation was written
    // at once.
    EXPECT_EQ(QImage(anverso).size(), QSize(250, 400));

    escribe(ficha, "advEApellidos1", "DEMOSTRACIÓN CAMBIADO");
    pulsa(ficha, "advGBAceptar");
    ASSERT_EQ(ficha.result(), QDialog::Accepted);
    // The number comes back in its stored form with a hyphen, while the DNI_NETO seek below uses
    // the bare form.
    EXPECT_EQ(ficha.NumeroDocumento(), "99999901-H") << "as stored";
    EXPECT_EQ(clientePorDNI("99999901H")->text("APELLIDOS"), "DEMOSTRACIÓN CAMBIADO");
    // Without ReconocerTodo the container holds only the two scans.
    EXPECT_EQ(filas(xml("D1.XML"), "Clase"), (QStringList{"DNIA", "DNIR"})) << "no summary row without ReconocerTodo";
    EXPECT_EQ(filas(xml("D1_Arch.XML"), "Descripcion"), (QStringList{"Arch2/2", "Arch1/3"}));
}

TEST_F(FichaDNITest, PreguntasDeValidacionYGuardadoRechazado)
{
    // Empty image paths and a passport-style number; this dialog cannot be stored because it has
    // no principal image.
    TFFichaDNI ficha(nullptr, true, QString(), QString(), leido("AB123456"), false);
    abre(ficha);
    auto* tipo = control<QComboBox>(ficha, "advCBTipoDocumento");
    EXPECT_EQ(tipo->currentIndex(), kPosicionPasaporte);
    EXPECT_EQ(control<QLineEdit>(ficha, "advEDocumento")->text(), "AB123456") << "a passport number is not formatted";

    // A N.I.F. of another client typed under "Pasaporte": no to the change of type, no to loading him.
    guion.responde(false);
    guion.responde(false);
    escribe(ficha, "advEDocumento", "99999902L");
    EXPECT_EQ(tipo->currentIndex(), kPosicionPasaporte);
    EXPECT_TRUE(dijo("¿Cambio el tipo de documento (S/N)?"));
    EXPECT_TRUE(dijo("¿Desea recuperar la información para ese DNI?"));
    // Declining to load keeps the dialog on a new client.
    EXPECT_EQ(ficha.Tag(), 0);

    // Back into the same number and out again: the type is asked again, the duplicate not.
    guion.olvidaMensajes();
    guion.responde(false);
    escribe(ficha, "advEDocumento", "99999902L");
    EXPECT_FALSE(dijo("¿Desea recuperar la información para ese DNI?"));
    EXPECT_EQ(guion.respuestasPendientes(), 0);

    // Saving asks the type once more; answered yes, it stops on the type list.
    guion.responde(false);
    guion.responde(true);
    pulsa(ficha, "advGBAceptar");
    EXPECT_TRUE(dijo("¿Desea cambiar el tipo de documento?"));
    EXPECT_TRUE(ficha.isVisible());

    // With the type accepted the data are complete, but there is no image to store.
    guion.olvidaMensajes();
    // Setting the index directly avoids the type question. Saving then stops on the missing image
    // and nothing reaches the table.
    tipo->setCurrentIndex(kPosicionNIF);
    pulsa(ficha, "advGBAceptar");
    EXPECT_TRUE(dijo("No ha indicado cual es la imagen principal asociada al cliente"));
    EXPECT_NE(ficha.result(), QDialog::Accepted);
    EXPECT_FALSE(clientePorDNI("AB123456").has_value());
}

TEST_F(FichaDNITest, UnaTablaDanadaAlGuardarNoPierdeNada)
{
    const std::uint32_t antes = cuentaClientes();
    TFFichaDNI ficha(nullptr, true, anverso, reverso, leido("12345678Z"), true);
    abre(ficha);
    // The full table bytes are kept so that the file can be restored exactly after the damage.
    const QByteArray original = [&] {
        QFile f(norvel("CLIENTES.DBF"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    {
        QFile f(norvel("CLIENTES.DBF"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Only the first 20 bytes are left, while the dialog is already open with its data.
        f.write(original.left(20));
    }
    pulsa(ficha, "advGBAceptar");
    EXPECT_NE(ficha.result(), QDialog::Accepted);
    EXPECT_TRUE(ficha.isVisible());
    ASSERT_FALSE(guion.mensajes().isEmpty());
    EXPECT_TRUE(guion.mensajes().back().texto.contains("CLIENTES.DBF")) << guion.mensajes().back().texto.toStdString();
    // The failed save left the scan in place and wrote no container, so nothing has to be
    // recaptured.
    EXPECT_TRUE(QFile::exists(anverso));
    EXPECT_TRUE(QDir(xml()).entryList({"*.XML"}, QDir::Files).isEmpty());

    // Once the table is back, the same window saves.
    {
        QFile f(norvel("CLIENTES.DBF"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    // The same dialog instance, with no rebuilding, saves once the file is whole; the count then
    // rises by exactly one.
    pulsa(ficha, "advGBAceptar");
    EXPECT_EQ(ficha.result(), QDialog::Accepted);
    EXPECT_EQ(cuentaClientes(), antes + 1);
}

// Another station holding the table's append slot: the operator is told why and the window keeps
// everything. Then the images cannot be written: the client is stored once, and accepting again
// stores its images under the code it got.
TEST_F(FichaDNITest, UnGuardadoFallidoDejaLaFichaAbiertaYNoDuplicaElCliente)
{
    const std::uint32_t antes = cuentaClientes();
    TFFichaDNI ficha(nullptr, true, anverso, reverso, leido("12345678Z"), true);
    abre(ficha);
    // A short lock wait makes the refused append fail quickly instead of blocking the test.
    modulo.TBClientes.SetLockTimeout(std::chrono::milliseconds(50));
    {
        // The lock lasts only for this scope, so the next click finds the table free.
        const BloqueoTabla otraEstacion(norvel("CLIENTES.DBF"), dbase::LockScheme::append());
        pulsa(ficha, "advGBAceptar");
    }
    EXPECT_NE(ficha.result(), QDialog::Accepted);
    EXPECT_TRUE(ficha.isVisible());
    EXPECT_TRUE(dijo("No se ha podido insertar el nuevo cliente en Norvel"));
    EXPECT_EQ(cuentaClientes(), antes);
    EXPECT_EQ(ficha.Tag(), 0);
    EXPECT_TRUE(QDir(xml()).entryList({"*.XML"}, QDir::Files).isEmpty());

    guion.olvidaMensajes();
    // A folder under an existing file cannot be created, so storing the images fails after the
    // record was inserted.
    configura(Ajuste::PathImagenesXML, QString(anverso + "/xml").toUtf8().constData()); // under a file
    pulsa(ficha, "advGBAceptar");
    EXPECT_NE(ficha.result(), QDialog::Accepted);
    ASSERT_EQ(guion.mensajes().size(), 1);
    EXPECT_TRUE(guion.mensajes().first().texto.contains("guardado con el código"))
        << guion.mensajes().first().texto.toStdString();
    // After the partial save Tag holds the new code, which is what stops the next accept from
    // inserting a second record.
    const int codigo = ficha.Tag();
    EXPECT_GT(codigo, 0);
    EXPECT_EQ(cuentaClientes(), antes + 1);

    // With a usable folder again, accepting only writes the containers under the code already
    // given.
    configura(Ajuste::PathImagenesXML, xml().toUtf8().constData());
    pulsa(ficha, "advGBAceptar");
    EXPECT_EQ(ficha.result(), QDialog::Accepted);
    EXPECT_EQ(cuentaClientes(), antes + 1);
    EXPECT_EQ(clientePorDNI("12345678Z")->integer("CODCLIENTE").value_or(0), codigo);
    EXPECT_EQ(filas(xml(QString("D%1.XML").arg(codigo)), "Clase"), (QStringList{"DNIA", "DNIR", "FICHA"}));
}

// Spouses of the demo database: 1 and 2 married, 3 and 4 married, 5 a widow.

TEST_F(FichaDNITest, ElConyugeElegidoEnLaListaQuedaEnlazadoAlAceptar)
{
    // 99999905E is demo client 5; its spouse group starts disabled because of its stored civil
    // state.
    TFFichaDNI ficha(nullptr, true, anverso, reverso, leido("99999905E"), true);
    abre(ficha);
    ASSERT_EQ(ficha.Tag(), 5);
    auto* grupo = control<QWidget>(ficha, "advGBDatosConyuge");
    EXPECT_FALSE(grupo->isEnabled()) << "a widow has no spouse";
    EXPECT_FALSE(control<QPushButton>(ficha, "advGBConyugeBuscar")->isEnabled());
    // F3 moves focus to the spouse page's civil-state box.
    QTest::keyClick(&ficha, Qt::Key_F3);
    auto* estado = control<QComboBox>(ficha, "advCBConyugeEstadoCivil");
    ASSERT_TRUE(estado->hasFocus());
    estado->setCurrentIndex(1);
    control<QComboBox>(ficha, "advCBConyugeRegimen")->setCurrentIndex(1);
    EXPECT_TRUE(grupo->isEnabled());

    // The client itself is refused; client 3, married to 4, is taken and the operator told.
    eligeEnListado(ficha, "99999905");
    pulsa(ficha, "advGBConyugeBuscar");
    EXPECT_TRUE(dijo("Un cliente no puede ser su propio cónyuge"));
    EXPECT_EQ(grupo->property("Tag").toInt(), 0);
    eligeEnListado(ficha, "Y9999903");
    pulsa(ficha, "advGBConyugeBuscar");
    // The group's Tag property holds the chosen spouse's code.
    EXPECT_EQ(grupo->property("Tag").toInt(), 3);
    EXPECT_EQ(control<QLineEdit>(ficha, "advEConyugeApellidos")->text(), "EXEMPLU TEST");
    EXPECT_EQ(control<QComboBox>(ficha, "advCBConyugeTipoDocumento")->currentIndex(), 2);
    EXPECT_EQ(control<QComboBox>(ficha, "advCBConyugeSexo")->currentIndex(), 1);
    EXPECT_TRUE(control<QLineEdit>(ficha, "advEConyugeApellidoSoltera")->isEnabled());
    auto* aviso = control<QLabel>(ficha, "LMensajeConyugeDNI_");
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_EQ(aviso->text(), "El cliente 3 figura como cónyuge del cliente 4, que al aceptar quedará divorciado.");
    // The notice only announces the change, and client 4's link is still as stored until the
    // dialog is accepted.
    EXPECT_EQ(enlace(4), "3/1/2") << "nothing written before accepting";

    pulsa(ficha, "advGBAceptar");
    ASSERT_EQ(ficha.result(), QDialog::Accepted);
    // Accepting links 5 and 3 both ways, and clears client 4's spouse and regime.
    EXPECT_EQ(enlace(5), "3/1/1");
    EXPECT_EQ(enlace(3), "5/1/1");
    EXPECT_EQ(enlace(4), "0/3/0");
    EXPECT_TRUE(std::any_of(guion.mensajes().begin(), guion.mensajes().end(),
                            [](const Mensaje& m) { return m.texto.contains("ya no figura como cónyuge"); }));
}

// A new spouse entered on the page: the client can be neither accepted nor left meanwhile; cancelled,
// nothing is linked; saved, it is a new client linked on accepting.
TEST_F(FichaDNITest, UnConyugeNuevoSeCancelaOSeGuardaConLaDireccionDelCliente)
{
    // 99999901H is demo client 1, married to client 2, so the spouse group starts on code 2.
    TFFichaDNI ficha(nullptr, true, anverso, reverso, leido("99999901H"), true);
    abre(ficha);
    ASSERT_EQ(ficha.Tag(), 1);
    auto* grupo = control<QWidget>(ficha, "advGBDatosConyuge");
    EXPECT_EQ(grupo->property("Tag").toInt(), 2);
    EXPECT_EQ(control<QLineEdit>(ficha, "advEConyugeApellidos")->text(), "MUESTRA SIMULADO");
    EXPECT_TRUE(control<QLabel>(ficha, "LMensajeConyugeDNI_")->isHidden());

    QTest::keyClick(&ficha, Qt::Key_F3);
    // A new spouse clears the group, sets the sex opposite to the client's, and swaps the main
    // buttons for the spouse page's own save and cancel.
    pulsa(ficha, "advGBConyugeNuevo");
    EXPECT_EQ(grupo->property("Tag").toInt(), 0);
    EXPECT_TRUE(control<QLineEdit>(ficha, "advEConyugeApellidos")->text().isEmpty());
    EXPECT_EQ(control<QComboBox>(ficha, "advCBConyugeSexo")->currentIndex(), 0) << "opposite to the client's";
    EXPECT_TRUE(control<QLineEdit>(ficha, "advEConyugeNombre")->hasFocus());
    for (const char* oculto : {"advGBAceptar", "advGBCancelar", "advGBConyugeBuscar", "advGBConyugeNuevo"})
        EXPECT_FALSE(control<QWidget>(ficha, oculto)->isVisible()) << oculto;
    for (const char* visible : {"advGBConyugeGuardar", "advGBConyugeCancelar", "advLConyuge_"})
        EXPECT_TRUE(control<QWidget>(ficha, visible)->isVisible()) << visible;
    QTest::keyClick(&ficha, Qt::Key_Escape);
    EXPECT_TRUE(ficha.isVisible()) << "Escape does not leave the client meanwhile";

    // Cancelling does not restore spouse 2. The group stays at 0 and the notice says client 2 will
    // be released on accepting.
    pulsa(ficha, "advGBConyugeCancelar");
    EXPECT_TRUE(control<QWidget>(ficha, "advGBAceptar")->isVisible());
    EXPECT_EQ(grupo->property("Tag").toInt(), 0);
    EXPECT_EQ(control<QLabel>(ficha, "LMensajeConyugeDNI_")->text(),
              "Al aceptar, el cliente 2 dejará de figurar como cónyuge y quedará divorciado.");

    const std::uint32_t antes = cuentaClientes();
    pulsa(ficha, "advGBConyugeNuevo");
    escribe(ficha, "advEConyugeNombre", "ALBERTO");
    escribe(ficha, "advEConyugeApellidos", "SEGUNDO ESPOSO");
    // Queued before the click because saving the spouse asks whether to copy the client's address.
    guion.responde(true); // the client's address
    pulsa(ficha, "advGBConyugeGuardar");
    EXPECT_TRUE(dijo("Quiere asignar al cónyuge la misma dirección asignada al cliente escaneado?"));
    const int nuevo = grupo->property("Tag").toInt();
    // The new spouse gets the next code right after saving, one more than the record count in this
    // demo table, but it is not linked yet.
    EXPECT_EQ(nuevo, int(antes) + 1);
    EXPECT_EQ(cuentaClientes(), antes + 1);
    EXPECT_EQ(enlace(nuevo), "0/0/0") << "linked only on accepting";
    EXPECT_TRUE(control<QWidget>(ficha, "advGBAceptar")->isVisible());

    pulsa(ficha, "advGBAceptar");
    ASSERT_EQ(ficha.result(), QDialog::Accepted);
    EXPECT_EQ(enlace(1), std::to_string(nuevo) + "/1/1");
    EXPECT_EQ(enlace(nuevo), "1/1/1");
    EXPECT_EQ(enlace(2), "0/3/0");
    const auto conyuge =
        dbase::Table::open(norvel("CLIENTES.DBF").toStdString()).seek("CODIGO", {dbase::Value(std::int64_t(nuevo))});
    ASSERT_TRUE(conyuge.has_value());
    EXPECT_EQ(conyuge->text("APELLIDOS"), "SEGUNDO ESPOSO");
    EXPECT_EQ(conyuge->text("SEXO"), "H");
    // The client's address was copied because the queued answer was yes.
    EXPECT_EQ(conyuge->text("DOMICILIO"), "DEL EJEMPLO");
    EXPECT_EQ(conyuge->text("VECINDAD"), "MADRID");
}

// Divorced on the page and accepted: both released. Cancelling the window instead changes no one.
TEST_F(FichaDNITest, DivorcioAlAceptarYNadaAlSalir)
{
    // The cancelled run comes first so it sees the demo links untouched. After the accepted run
    // they would already be changed.
    for (bool acepta : {false, true}) {
        TFFichaDNI ficha(nullptr, true, anverso, reverso, leido("99999901H"), true);
        abre(ficha);
        // Index 3 of the civil state disables the spouse group and shows the notice at once.
        control<QComboBox>(ficha, "advCBConyugeEstadoCivil")->setCurrentIndex(3);
        EXPECT_FALSE(control<QWidget>(ficha, "advGBDatosConyuge")->isEnabled());
        EXPECT_FALSE(control<QLabel>(ficha, "LMensajeConyugeDNI_")->isHidden());
        if (acepta) {
            pulsa(ficha, "advGBAceptar");
            ASSERT_EQ(ficha.result(), QDialog::Accepted);
        } else {
            // Cancelling asks for confirmation before the window closes.
            guion.responde(true); // leave the window
            pulsa(ficha, "advGBCancelar");
            ASSERT_EQ(ficha.result(), QDialog::Rejected);
        }
        // Cancelling leaves both links as stored, while accepting clears both. The client keeps
        // its regime 1 and the former spouse's regime becomes 0.
        EXPECT_EQ(enlace(1), acepta ? "0/3/1" : "2/1/1") << acepta;
        EXPECT_EQ(enlace(2), acepta ? "0/3/0" : "1/1/1") << acepta;
    }
}

// ---- ZOVAR ----

// ZOVAR through the stand-in gateway program, answering `respuesta` (or failing as `modo` says).
class FichaDNIZovar : public FichaDNITest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the settings file already exists before the NOTARIOS
        // section is added to it.
        FichaDNITest::SetUp();
        const QString ini = ruta("Velmora.ini");
        EscribeIni(ini, "NOTARIOS", "NUMERO", "1");
        EscribeIni(ini, "NOTARIOS", "NOTARIO_1_CODIGO", "2801");
        EscribeIni(ini, "NOTARIOS", "NOTARIO_1_EMISOR", "E9");
        configura(Ajuste::bZOVAR, "1");
        configura(Ajuste::TiempoMaximoZovar, "1");
        // The gateway is a program built with the tests. It finds its answer through
        // ZOVAR_PRUEBA_RESPUESTA, and ZOVAR_PRUEBA_MODO can set how it behaves.
        configura(Ajuste::PasarelaZovar, testsupport::builtProgram("pasarela-zovar-prueba"));
        qputenv("ZOVAR_PRUEBA_RESPUESTA", QFile::encodeName(ruta("respuesta.xml")));
    }
    void TearDown() override
    {
        // The variables are unset before the base TearDown so that a mode set by one test does not
        // reach the next.
        qunsetenv("ZOVAR_PRUEBA_MODO");
        qunsetenv("ZOVAR_PRUEBA_RESPUESTA");
        FichaDNITest::TearDown();
    }
    void responde(const QByteArray& respuesta) const
    {
        QFile fichero(ruta("respuesta.xml"));
        // The file is truncated before writing, so an earlier longer answer leaves no tail behind.
        ASSERT_TRUE(fichero.open(QIODevice::WriteOnly | QIODevice::Truncate) && fichero.write(respuesta) >= 0);
    }
    // A person known to ZOVAR whose card expires in `dias` days.
    void respondePersona(int dias) const
    {
        // The expiry is today plus dias in ISO form, so 30 gives a date a month ahead that the
        // tests treat as near, and 400 one they do not.
        responde(QStringLiteral(
                     "<dig:CONSULTA_PERSONA_RESPONSE xmlns:dig=\"urn:zovar\"><dig:RESULTADO><dig:CODIGO_RETORNO>ok"
                     "</dig:CODIGO_RETORNO></dig:RESULTADO><dig:PERSONA><dig:IDENTIFICACION_PERSONA>"
                     "<dig:FECHA_CADUCIDAD>%1</dig:FECHA_CADUCIDAD></dig:IDENTIFICACION_PERSONA>"
                     "<dig:NOMBRE>LUCÍA</dig:NOMBRE><dig:APELLIDO1>PEÑA</dig:APELLIDO1><dig:APELLIDO2>ROS"
                     "</dig:APELLIDO2><dig:GENERO>V</dig:GENERO><dig:NOMBRE_PADRE>JUAN</dig:NOMBRE_PADRE>"
                     "</dig:PERSONA></dig:CONSULTA_PERSONA_RESPONSE>")
                     .arg(QDate::currentDate().addDays(dias).toString(Qt::ISODate))
                     .toUtf8());
    }
    // Waits for the answer: one of the two marks shows.
    static bool esperaMarca(const TFFichaDNI& ficha, const char* si, const char* no)
    {
        // The answer arrives while the dialog is open, so each check waits up to a minute for
        // either mark to show.
        return QTest::qWaitFor(
            [&] { return !control<QLabel>(ficha, si)->isHidden() || !control<QLabel>(ficha, no)->isHidden(); }, 60'000);
    }
    static QString texto(const TFFichaDNI& ficha, const char* caja) { return control<QLineEdit>(ficha, caja)->text(); }
    // Messages from index desde on, so a test can look only at those raised since it took the
    // count.
    QStringList textosDesde(qsizetype desde) const
    {
        QStringList textos;
        for (qsizetype i = desde; i < guion.mensajes().size(); ++i)
            textos << guion.mensajes()[i].texto;
        return textos;
    }
};

// On opening, ZOVAR's answer fills the empty boxes, or every box when its data prevail; the names read
// from the document are kept otherwise. The "si" mark shows and a card near its expiry is warned of.
TEST_F(FichaDNIZovar, AlAbrirCompletaLaFichaYMarcaElDocumentoConocido)
{
    // The loop compares both priority settings on the same answer. JUAN fills the father box
    // either way because the read document left it empty.
    respondePersona(30);
    const QString proximo = "El DNI almacenado en ZOVAR está próximo a caducar";
    for (const bool prioridad : {false, true}) {
        configura(Ajuste::bZOVARPrioridad, prioridad ? "1" : "0");
        const qsizetype antes = guion.mensajes().size();
        TFFichaDNI ficha(nullptr, true, anverso, reverso, leido("12345678Z"), true);
        abre(ficha);
        // The "si" mark must be the one shown, since the answer has CODIGO_RETORNO ok.
        ASSERT_TRUE(esperaMarca(ficha, "IZOVARSi", "IZOVARNo"));
        EXPECT_FALSE(control<QLabel>(ficha, "IZOVARSi")->isHidden()) << prioridad;
        EXPECT_EQ(texto(ficha, "advENombre"), prioridad ? "LUCÍA" : "ANA");
        EXPECT_EQ(texto(ficha, "advEApellidos"), prioridad ? "PEÑA ROS" : "PRUEBA NUEVA");
        EXPECT_EQ(control<QComboBox>(ficha, "advCBSexo")->currentIndex(), prioridad ? 0 : 1);
        EXPECT_EQ(texto(ficha, "advEPadre"), "JUAN");
        EXPECT_EQ(control<QLabel>(ficha, "LMensajeDNI_")->text(), proximo);
        EXPECT_TRUE(textosDesde(antes).contains(proximo));
    }
}

// In the reduced panel, a new number typed for the client is asked about again and fills that panel.
TEST_F(FichaDNIZovar, UnNumeroNuevoSePreguntaAlSalirDeSuCaja)
{
    configura(Ajuste::ReconocerTodo, "0");
    configura(Ajuste::bZOVARPrioridad, "1");
    // The KO answer at opening gives the "no" mark in the reduced panel and keeps the read name.
    responde("<CONSULTA_PERSONA_RESPONSE><RESULTADO><CODIGO_RETORNO>KO</CODIGO_RETORNO></RESULTADO>"
             "</CONSULTA_PERSONA_RESPONSE>");
    TFFichaDNI ficha(nullptr, true, anverso, reverso, leido("12345678Z"), true);
    abre(ficha);
    ASSERT_TRUE(esperaMarca(ficha, "IZOVARSi1", "IZOVARNo1"));
    EXPECT_FALSE(control<QLabel>(ficha, "IZOVARNo1")->isHidden());
    EXPECT_EQ(texto(ficha, "advENombre1"), "ANA");

    // The answer file is replaced before the number is typed, so leaving the box triggers a new
    // lookup that finds this person.
    respondePersona(400);
    escribe(ficha, "advEDocumento1", "87654321X");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control<QLabel>(ficha, "IZOVARSi1")->isHidden(); }, 60'000));
    EXPECT_TRUE(control<QLabel>(ficha, "IZOVARNo1")->isHidden());
    EXPECT_EQ(texto(ficha, "advENombre1"), "LUCÍA");
    EXPECT_EQ(texto(ficha, "advEApellidos1"), "PEÑA ROS");
}

// A number typed for a new spouse is asked about; the empty spouse boxes take ZOVAR's data.
TEST_F(FichaDNIZovar, ElDocumentoDelConyugeRellenaSuPagina)
{
    respondePersona(400);
    TFFichaDNI ficha(nullptr, true, anverso, reverso, leido("12345678Z"), true);
    abre(ficha);
    ASSERT_TRUE(esperaMarca(ficha, "IZOVARSi", "IZOVARNo"));
    QTest::keyClick(&ficha, Qt::Key_F3);
    // The spouse's civil state is set before Nuevo is pressed.
    control<QComboBox>(ficha, "advCBConyugeEstadoCivil")->setCurrentIndex(1);
    pulsa(ficha, "advGBConyugeNuevo");
    escribe(ficha, "advEConyugeDocumento", "87654321X");
    ASSERT_TRUE(esperaMarca(ficha, "IConyugeZOVARSi", "IConyugeZOVARNo"));
    EXPECT_FALSE(control<QLabel>(ficha, "IConyugeZOVARSi")->isHidden());
    EXPECT_EQ(texto(ficha, "advEConyugeNombre"), "LUCÍA");
    EXPECT_EQ(texto(ficha, "advEConyugeApellidos"), "PEÑA ROS");
    // The answer expires in 400 days, so no expiry notice shows on the spouse page.
    EXPECT_TRUE(control<QLabel>(ficha, "LMensajeConyugeDNI_")->isHidden()) << "no expiry near";
}

// A gateway that is missing, fails, is too slow or answers garbage leaves the window as it was, with
// the "no" mark and no message beyond those of opening without ZOVAR.
TEST_F(FichaDNIZovar, UnaPasarelaQueFallaSoloMarcaQueNoSeConoce)
{
    respondePersona(30);
    configura(Ajuste::bZOVARPrioridad, "1");
    // Each run returns the three boxes followed by the messages raised during that opening, so
    // runs can be compared as one list.
    const auto abreFicha = [&](const std::function<void(TFFichaDNI&)>& espera) {
        const qsizetype antes = guion.mensajes().size();
        TFFichaDNI ficha(nullptr, true, anverso, reverso, leido("12345678Z"), true);
        abre(ficha);
        espera(ficha);
        return QStringList{texto(ficha, "advENombre"), texto(ficha, "advEApellidos"), texto(ficha, "advEPadre")}
        + textosDesde(antes);
    };
    configura(Ajuste::bZOVAR, "0");
    // The baseline is taken with the gateway off, with one pass of the event loop instead of
    // waiting for a mark.
    const QStringList sinZovar = abreFicha([](TFFichaDNI&) { QCoreApplication::processEvents(); });
    configura(Ajuste::bZOVAR, "1");

    const QString programa = testsupport::builtProgram("pasarela-zovar-prueba");
    const struct {
        const char* caso;
        QString pasarela;
        QByteArray modo;
        QByteArray respuesta;
    } casos[] = {
        {"sin pasarela", QString(), {}, {}},
        {"falla", programa, "falla", {}},
        {"lenta", programa, "lento", {}},
        {"basura", programa, {}, "<dig:CONSULTA_PERSONA_RESPONSE><dig:RESULTADO"},
        {"no es ok",
         programa,
         {},
         "<CONSULTA_PERSONA_RESPONSE><RESULTADO><CODIGO_RETORNO>KO</CODIGO_RETORNO>"
         "</RESULTADO><PERSONA><NOMBRE>LUCÍA</NOMBRE></PERSONA></CONSULTA_PERSONA_RESPONSE>"},
    };
    // A case without its own response leaves the file written by respondePersona in place. The KO
    // case carries a name that must still not reach the boxes.
    for (const auto& caso : casos) {
        configura(Ajuste::PasarelaZovar, caso.pasarela);
        qputenv("ZOVAR_PRUEBA_MODO", caso.modo);
        if (!caso.respuesta.isEmpty())
            responde(caso.respuesta);
        // Each failing case must show the "no" mark, no notice, and exactly the baseline boxes and
        // messages.
        const QStringList conZovar = abreFicha([](TFFichaDNI& ficha) {
            ASSERT_TRUE(esperaMarca(ficha, "IZOVARSi", "IZOVARNo"));
            EXPECT_FALSE(control<QLabel>(ficha, "IZOVARNo")->isHidden());
            EXPECT_TRUE(control<QLabel>(ficha, "LMensajeDNI_")->isHidden());
        });
        EXPECT_EQ(conZovar, sinZovar) << caso.caso;
    }
}

// Ctrl+L and Ctrl with the keypad's separator key open the municipality list; Ctrl with the comma of
// the main keyboard does not.
TEST_F(FichaDNITest, LaListaDeMunicipiosSeAbreConSusDosTeclas)
{
    // The dialog is built once and reopened for each key.
    TFFichaDNI ficha(nullptr, true, anverso, reverso, leido("12345678Z"), true);
    const struct {
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        bool abre;
    } casos[] = {
        {Qt::Key_L, Qt::ControlModifier, true},
        {Qt::Key_Comma, Qt::ControlModifier | Qt::KeypadModifier, true},
        {Qt::Key_Comma, Qt::ControlModifier, false},
    };
    for (const auto& caso : casos) {
        // Closing the municipality list leaves the dialog inactive, so focus has to be regained
        // before the next key.
        abre(ficha); // active again after the list closed
        bool abierta = false;
        // The zero-delay timer fires inside the list's modal loop if the key opened it. Otherwise
        // it fires during processEvents, finds no list, and abierta stays false.
        QTimer::singleShot(0, &ficha, [&abierta] {
            if (auto* listado = qobject_cast<TFListadoMunicipios*>(QApplication::activeModalWidget())) {
                abierta = true;
                listado->reject();
            }
        });
        // Qt::KeypadModifier with Key_Comma stands for the keypad's separator key; without it, the
        // comma comes from the main keyboard.
        QTest::keyClick(control<QLineEdit>(ficha, "advEDomicilio"), caso.tecla, caso.modificadores);
        QCoreApplication::processEvents();
        EXPECT_EQ(abierta, caso.abre) << caso.tecla << " " << caso.modificadores.toInt();
    }
}

} // namespace
