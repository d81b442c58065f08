#include "identity/ventanas/FichaDNI.h"

#include "clients/DMEscanerClientes.h"
#include "clients/EstructuraClientes.h"
#include "dbase/Table.h"
#include "identity/ContenedoresDNI.h"
#include "identity/ImagenesArchivadas.h"
#include "outside/config/ConfEscaner.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/dataset/ClientDataSet.h"
#include "outside/messages/ServicioMensajesGuion.h"
#include "reference/BaseDemo.h"
#include "reference/ListadoMunicipios.h"
#include "reference/TablasReferencia.h"

#include "BloqueoTabla.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

#include <memory>

namespace {

// A station on a copy of the demo database: the suite's tables, the image containers' folder and
// two scanned faces.
class FichaDNITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        for (const char* carpeta : {"norvel", "xml", "tmp", "datos", "escaner"})
            QDir(dir_.path()).mkpath(carpeta);
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath("datos")));
        antiguoTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(dir_.filePath("tmp")));
        RegistraEstructuraClientes();
        RegistraTablasReferencia();
        ConstruyeBaseDemo(norvel());
        configuracion_ = std::make_unique<TClaseConfEscaner>(dir_.filePath("Velmora.ini"));
        configuracion_->Escribe(Ajuste::Norvel, "1");
        configuracion_->Escribe(Ajuste::AliasNorvel, norvel());
        configuracion_->Escribe(Ajuste::AnadirDocumentosABD, "0");
        configuracion_->Escribe(Ajuste::PathImagenesXML, xml());
        configuracion_->Escribe(Ajuste::ReconocerTodo, "1");
        configuracion_->Escribe(Ajuste::AvisarDNICaducado, "0");
        configuracion_->Escribe(Ajuste::bZOVAR, "0");
        enUso_.emplace(*configuracion_);
        modulo.ActualizaAlias();
        anverso = imagen("anverso.jpg", Qt::darkBlue, {400, 250});
        reverso = imagen("reverso.jpg", Qt::darkGreen, {400, 250});
    }
    void TearDown() override
    {
        enUso_.reset();
        qputenv("TMPDIR", antiguoTmp_);
    }

    QString norvel(const QString& f = {}) const { return QDir::cleanPath(dir_.filePath("norvel/" + f)); }
    QString xml(const QString& f = {}) const { return QDir::cleanPath(dir_.filePath("xml/" + f)); }
    QString imagen(const QString& nombre, Qt::GlobalColor color, QSize tamano) const
    {
        QImage picture(tamano, QImage::Format_RGB888);
        picture.fill(color);
        const QString fichero = dir_.filePath("escaner/" + nombre);
        EXPECT_TRUE(picture.save(fichero, "JPG"));
        return fichero;
    }
    void configura(Ajuste ajuste, const char* valor) { configuracion_->Escribe(ajuste, valor); }

    std::optional<dbase::Record> clientePorDNI(const QString& neto) const
    {
        const auto tabla = dbase::Table::open(norvel("CLIENTES.DBF").toStdString());
        return tabla.seek("DNI_NETO", {dbase::Value(neto.toStdString())});
    }
    std::uint32_t cuentaClientes() const
    {
        return dbase::Table::open(norvel("CLIENTES.DBF").toStdString()).recordCount();
    }
    // The rows of a container file: Clase (principal) or Descripcion and Orden (archive).
    static QStringList filas(const QString& fichero, const char* columna)
    {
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
        ficha.show();
        QApplication::setActiveWindow(&ficha);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ficha));
    }
    template <typename T>
    static T* control(const TFFichaDNI& ficha, const char* nombre)
    {
        T* w = ficha.findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    // Types into the box as an operator does and leaves it with Tab.
    static void escribe(TFFichaDNI& ficha, const char* caja, const QString& texto)
    {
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
        for (const Mensaje& m : guion.mensajes())
            if (m.texto == texto)
                return true;
        return false;
    }

    ServicioMensajesGuion guion;
    TDMEscanerClientes modulo;
    QString anverso;
    QString reverso;

private:
    QTemporaryDir dir_;
    std::unique_ptr<TClaseConfEscaner> configuracion_;
    std::optional<ConfiguracionEnUso> enUso_;
    QByteArray antiguoTmp_;
};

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

TEST_F(FichaDNITest, UnClienteNuevoQuedaEnLaTablaConSusImagenes)
{
    const std::uint32_t antes = cuentaClientes();
    TFFichaDNI ficha(nullptr, true, anverso, reverso, leido("12345678"), true);
    ASSERT_TRUE(ficha.Completo());
    abre(ficha);
    EXPECT_EQ(ficha.Tag(), 0);
    EXPECT_EQ(control<QLineEdit>(ficha, "advEDocumento")->text(), "12345678Z") << "N.I.F. letter completed";
    EXPECT_EQ(control<QLineEdit>(ficha, "advEApellidos")->text(), "PRUEBA NUEVA");
    EXPECT_FALSE(control<QPushButton>(ficha, "advGBNuevo")->isEnabled());
    EXPECT_EQ(control<QComboBox>(ficha, "advCBNacionalidad")->currentText(), "ESPAÑA [ES]") << "read as ESP";
    EXPECT_EQ(control<QComboBox>(ficha, "advCBPaisNacimiento")->currentText(), "ESPAÑA [ES]") << "kept when not read";

    // The locality is suggested as it is typed and taken from the grid with its codes.
    auto* localidad = control<QLineEdit>(ficha, "advELocalidad");
    localidad->setFocus(Qt::TabFocusReason);
    localidad->clear();
    QTest::keyClicks(localidad, "motr");
    auto* rejilla = control<QTableWidget>(ficha, "DBGLocalidad");
    ASSERT_TRUE(rejilla->isVisible());
    EXPECT_EQ(rejilla->item(0, 0)->text(), "MOTRIL");
    QTest::keyClick(localidad, Qt::Key_Down);
    QTest::keyClick(rejilla, Qt::Key_Escape);
    EXPECT_TRUE(ficha.isVisible()) << "Escape in the grid only leaves the grid";
    QTest::keyClick(localidad, Qt::Key_Down);
    QTest::keyClick(rejilla, Qt::Key_Return);
    EXPECT_EQ(control<QLineEdit>(ficha, "advECodINE")->text(), "18140");
    EXPECT_EQ(control<QLineEdit>(ficha, "advECodPostal")->text(), "18600");

    escribe(ficha, "advENumero", "12B");
    escribe(ficha, "advETelefono1", "958111222");
    pulsa(ficha, "advGBAceptar");

    EXPECT_EQ(ficha.result(), QDialog::Accepted);
    EXPECT_EQ(ficha.NumeroDocumento(), "12345678Z");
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
    EXPECT_TRUE(dbase::Table::open(norvel("CLIENTES.DBF").toStdString()).check().empty());
    EXPECT_EQ(filas(xml(QString("D%1.XML").arg(cliente->integer("CODCLIENTE").value_or(0))), "Clase"),
              (QStringList{"DNIA", "DNIR", "FICHA"}));
}

TEST_F(FichaDNITest, ClienteExistenteArchivaYGuardaSoloImagenes)
{
    configura(Ajuste::ReconocerTodo, "0");
    const QString otroAnverso = imagen("otro-anverso.jpg", Qt::darkRed, {300, 200});
    TFFichaDNI ficha(nullptr, false, anverso, reverso, leido("99999901H"), true);
    ASSERT_FALSE(ficha.Completo());
    abre(ficha);
    EXPECT_EQ(ficha.Tag(), 1) << "the demo client with that number";
    EXPECT_TRUE(dijo("Este DNI ya existe en el fichero de clientes de Norvel"));
    EXPECT_EQ(control<QLineEdit>(ficha, "advENombre1")->text(), "LUCÍA") << "a stored name keeps its accent";

    auto* lista = control<QListWidget>(ficha, "LBDNIArchivados");
    EXPECT_TRUE(ficha.ArchivarImagen(otroAnverso, {}));
    EXPECT_TRUE(ficha.ArchivarImagen(otroAnverso, anverso));
    ficha.EliminarImagenArchivada(1);
    EXPECT_TRUE(ficha.ArchivarImagen(otroAnverso, {}));
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->item(1)->text(), "Arch1");
    EXPECT_EQ(lista->item(1)->data(Qt::UserRole).toInt(), 3);
    EXPECT_FALSE(ficha.ArchivarImagen(xml("no-existe.jpg"), {}));

    // The bar buttons move both bars together and never past the ends.
    auto* claridad = control<QSlider>(ficha, "advTBAnversoClaridad");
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
    EXPECT_EQ(QImage(anverso).size(), QSize(250, 400));

    escribe(ficha, "advEApellidos1", "DEMOSTRACIÓN CAMBIADO");
    pulsa(ficha, "advGBAceptar");
    ASSERT_EQ(ficha.result(), QDialog::Accepted);
    EXPECT_EQ(ficha.NumeroDocumento(), "99999901-H") << "as stored";
    EXPECT_EQ(clientePorDNI("99999901H")->text("APELLIDOS"), "DEMOSTRACIÓN CAMBIADO");
    EXPECT_EQ(filas(xml("D1.XML"), "Clase"), (QStringList{"DNIA", "DNIR"})) << "no summary row without ReconocerTodo";
    EXPECT_EQ(filas(xml("D1_Arch.XML"), "Descripcion"), (QStringList{"Arch2/2", "Arch1/3"}));
}

TEST_F(FichaDNITest, PreguntasDeValidacionYGuardadoRechazado)
{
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
    const QByteArray original = [&] {
        QFile f(norvel("CLIENTES.DBF"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    {
        QFile f(norvel("CLIENTES.DBF"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original.left(20));
    }
    pulsa(ficha, "advGBAceptar");
    EXPECT_NE(ficha.result(), QDialog::Accepted);
    EXPECT_TRUE(ficha.isVisible());
    ASSERT_FALSE(guion.mensajes().isEmpty());
    EXPECT_TRUE(guion.mensajes().back().texto.contains("CLIENTES.DBF")) << guion.mensajes().back().texto.toStdString();
    EXPECT_TRUE(QFile::exists(anverso));
    EXPECT_TRUE(QDir(xml()).entryList({"*.XML"}, QDir::Files).isEmpty());

    // Once the table is back, the same window saves.
    {
        QFile f(norvel("CLIENTES.DBF"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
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
    modulo.TBClientes.SetLockTimeout(std::chrono::milliseconds(50));
    {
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
    configura(Ajuste::PathImagenesXML, QString(anverso + "/xml").toUtf8().constData()); // under a file
    pulsa(ficha, "advGBAceptar");
    EXPECT_NE(ficha.result(), QDialog::Accepted);
    ASSERT_EQ(guion.mensajes().size(), 1);
    EXPECT_TRUE(guion.mensajes().first().texto.contains("guardado con el código"))
        << guion.mensajes().first().texto.toStdString();
    const int codigo = ficha.Tag();
    EXPECT_GT(codigo, 0);
    EXPECT_EQ(cuentaClientes(), antes + 1);

    configura(Ajuste::PathImagenesXML, xml().toUtf8().constData());
    pulsa(ficha, "advGBAceptar");
    EXPECT_EQ(ficha.result(), QDialog::Accepted);
    EXPECT_EQ(cuentaClientes(), antes + 1);
    EXPECT_EQ(clientePorDNI("12345678Z")->integer("CODCLIENTE").value_or(0), codigo);
    EXPECT_EQ(filas(xml(QString("D%1.XML").arg(codigo)), "Clase"), (QStringList{"DNIA", "DNIR", "FICHA"}));
}

// Ctrl+L and Ctrl with the keypad's separator key open the municipality list; Ctrl with the comma of
// the main keyboard does not.
TEST_F(FichaDNITest, LaListaDeMunicipiosSeAbreConSusDosTeclas)
{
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
        abre(ficha); // active again after the list closed
        bool abierta = false;
        QTimer::singleShot(0, &ficha, [&abierta] {
            if (auto* listado = qobject_cast<TFListadoMunicipios*>(QApplication::activeModalWidget())) {
                abierta = true;
                listado->reject();
            }
        });
        QTest::keyClick(control<QLineEdit>(ficha, "advEDomicilio"), caso.tecla, caso.modificadores);
        QCoreApplication::processEvents();
        EXPECT_EQ(abierta, caso.abre) << caso.tecla << " " << caso.modificadores.toInt();
    }
}

} // namespace
