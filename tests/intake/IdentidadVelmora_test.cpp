// Identity documents through the running station, with real processes: the faces of an invented
// card, or a passport page, rendered and scanned, are handed to a running velmora with message
// 0x850; the client ends in the suite's table with its container, the history holds the document and
// the suite's program (played by record-args) gets "/SCND" with the number. A passport is always
// shown in the client record window: that station runs on an X display of the test's own (Xvfb),
// where xdotool plays the operator who accepts it. A scanned PDF under the electronic-archive
// profile is filed the same way, through the filing window, into the suite's document tree.
#include "TestSupport.h"

#include "clients/EstructuraClientes.h"
#include "dbase/Table.h"
#include "outside/config/FicheroIni.h"
#include "outside/config/NumeroPerfil.h"
#include "outside/text/ListaArchivos.h"
#include "outside/text/Rvarias.h"
#include "reference/BaseDemo.h"
#include "shell/CanalMensajes.h"
#include "tools/documentos-prueba/DocumentosPrueba.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace documentosprueba;

constexpr int kPlazoMs = 120000;
const QString kVelmora = QStringLiteral(VELMORA_PROGRAMA);

bool EsperaHasta(const std::function<bool()>& condicion)
{
    return testsupport::waitUntil(condicion, kPlazoMs);
}

// A program run to its end within the time limit: its output, or nothing when it failed.
std::optional<QString> Ejecuta(const QString& programa, const QStringList& argumentos,
                               const QProcessEnvironment& entorno)
{
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.start(programa, argumentos);
    if (!proceso.waitForFinished(kPlazoMs)) {
        proceso.kill();
        proceso.waitForFinished();
        return std::nullopt;
    }
    if (proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(proceso.readAllStandardOutput()).trimmed();
}

// An X server of the test's own; it names its free display itself.
class PantallaVirtual {
public:
    ~PantallaVirtual()
    {
        servidor_.kill();
        servidor_.waitForFinished();
    }

    // ":N" once the server listens; empty when it could not start.
    QString Arranca()
    {
        servidor_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        QByteArray salida;
        while (!salida.contains('\n') && servidor_.waitForReadyRead(kPlazoMs))
            salida += servidor_.readAllStandardOutput();
        const QString numero = QString::fromLatin1(salida).trimmed();
        return numero.isEmpty() ? QString() : u':' + numero;
    }

private:
    QProcess servidor_;
};

class IdentidadVelmora : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(CargaFuenteZona()) << "the OCR-B font (fonts-ocr-b) is missing";
        for (const char* carpeta : {"run", "data", "config", "norvel", "xml", "escaner", "suite", "ejecutando"})
            QDir(dir_.path()).mkpath(carpeta);
        QFile(Ruta("run")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        RegistraEstructuraClientes();
        ConstruyeBaseDemo(Ruta("norvel"));

        // The suite's program is record-args under a name of this test's own; a long-lived process
        // with that name makes it count as running.
        const QString suite = "norvelia-" + QFileInfo(dir_.path()).fileName();
        ASSERT_TRUE(QFile::copy(testsupport::builtProgram("record-args"), Ruta("suite/" + suite)));
        ASSERT_TRUE(QFile::copy("/bin/sleep", Ruta("ejecutando/" + suite)));
        suiteEnEjecucion_.start(Ruta("ejecutando/" + suite), {"600"});
        ASSERT_TRUE(suiteEnEjecucion_.waitForStarted());

        ini_ = Ruta("Velmora.ini");
        for (const auto& [seccion, clave, valor] : {std::tuple{"NORVEL", "Norvel", QStringLiteral("1")},
                                                    {"NORVEL", "Alias", Ruta("norvel")},
                                                    {"NORVEL", "EnviarANorvel", QStringLiteral("1")},
                                                    {"NORVEL", "Programa", Ruta("suite/" + suite)},
                                                    {"CARPETAS", "Imagenes", Ruta("escaner")},
                                                    {"CARPETAS", "ImagenesXML", Ruta("xml")},
                                                    {"PROCESO", "OCRAutomaticamente", QStringLiteral("1")},
                                                    {"PROCESO", "MostrarSiempreFichaDNI", QStringLiteral("0")},
                                                    {"PROCESO", "AvisarDNICaducado", QStringLiteral("0")},
                                                    {"PROCESO", "Historico", QStringLiteral("1")}})
            EscribeIni(ini_, seccion, clave, valor);

        entorno_.insert("VELMORA_CONFIG", ini_);
        entorno_.insert("RECORD_ARGS_FILE", Ruta("suite.txt"));
        if (!entorno_.contains("QT_QPA_PLATFORM"))
            entorno_.insert("QT_QPA_PLATFORM", "offscreen");
        for (const auto& [nombre, carpeta] :
             {std::pair{"XDG_RUNTIME_DIR", "run"}, {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"}}) {
            entorno_.insert(nombre, Ruta(carpeta));
            anteriores_.append({nombre, qgetenv(nombre)});
            qputenv(nombre, QFile::encodeName(Ruta(carpeta)));
        }
        // A stand-in companion, so the station starts none of its own.
        companero_.setProcessEnvironment(entorno_);
        companero_.start(testsupport::builtProgram("velmora-canal-prueba"),
                         {PROGRAMA_CONF_VELMORA, Ruta("companero.txt")});
        ASSERT_TRUE(companero_.waitForReadyRead(kPlazoMs));
    }

    void TearDown() override
    {
        for (QProcess* proceso : {&velmora_, &companero_, &suiteEnEjecucion_}) {
            if (proceso->state() == QProcess::NotRunning)
                continue;
            proceso->kill();
            proceso->waitForFinished();
        }
        for (const auto& [nombre, valor] : anteriores_)
            qputenv(nombre, valor);
    }

    QString Ruta(const QString& relativa) const { return QDir(dir_.path()).filePath(relativa); }

    // On `pantalla` (an X display) the windows are there for xdotool; without one, off screen.
    void Arranca(NumeroPerfil perfil, const QString& pantalla = {})
    {
        EscribeIni(ini_, "GENERAL", "Perfil", QString::number(NumeroDe(perfil)));
        if (!pantalla.isEmpty()) {
            entorno_.insert("QT_QPA_PLATFORM", "xcb");
            entorno_.insert("DISPLAY", pantalla);
            // The X keyboard library copies a counted, unterminated name with strndup, which the
            // strict string checks take for an overflow.
            entorno_.insert("ASAN_OPTIONS", entorno_.value("ASAN_OPTIONS") + ":strict_string_checks=0");
        }
        velmora_.setProcessEnvironment(entorno_);
        velmora_.setProcessChannelMode(QProcess::ForwardedChannels);
        velmora_.start(kVelmora, {"--mensajes-a", Ruta("mensajes.txt")});
        ASSERT_TRUE(velmora_.waitForStarted());
        ASSERT_TRUE(EsperaHasta([] { return HandleVelmora(); })) << "the station never listened";
    }

    // A face as the scanner gives it, written into the scan folder.
    QString Escanea(const QString& nombre, const QImage& cara)
    {
        QRandomGenerator azar(7);
        const QString ruta = Ruta("escaner/" + nombre);
        testsupport::writeText(ruta, EscaneaEnCama(cara, Escaneo{}, azar));
        return ruta;
    }

    void Entrega(const QStringList& archivos)
    {
        ASSERT_TRUE(MandaMensajeCadena(PROGRAMA_VELMORA, MENSAJE_RECIBE_ARCHIVOS, UneListaArchivos(archivos)));
    }

    // Waits for a window whose title starts with `titulo`, gives it the keyboard and types `teclas`.
    bool PulsaEnVentana(const QString& titulo, const QStringList& teclas)
    {
        const auto ventanas =
            Ejecuta(QStringLiteral("xdotool"), {"search", "--sync", "--onlyvisible", "--name", '^' + titulo}, entorno_);
        if (!ventanas || ventanas->isEmpty())
            return false;
        const QString ventana = ventanas->section(u'\n', 0, 0);
        return Ejecuta(QStringLiteral("xdotool"),
                       QStringList{"windowfocus", "--sync", ventana, "key", "--clearmodifiers"} + teclas, entorno_)
                   .has_value()
            && velmora_.state() == QProcess::Running;
    }

    // The lines record-args wrote for the suite's program, once it has been started.
    QStringList LlamadaSuite()
    {
        EsperaHasta([this] { return QFileInfo::exists(Ruta("suite.txt")); });
        return QString::fromUtf8(testsupport::readAll(Ruta("suite.txt"))).split(u'\n', Qt::SkipEmptyParts);
    }

    std::optional<dbase::Record> Cliente(const QString& neto) const
    {
        const auto tabla = dbase::Table::open(Ruta("norvel/CLIENTES.DBF").toStdString());
        return tabla.seek("DNI_NETO", {dbase::Value(neto.toStdString())});
    }

    QByteArray Historico() const
    {
        QDirIterator ficheros(Ruta("data"), {"Historico.xml"}, QDir::Files, QDirIterator::Subdirectories);
        return ficheros.hasNext() ? testsupport::readAll(ficheros.next()) : QByteArray();
    }

    void CompruebaCliente(const Documento& d, const QString& numero)
    {
        // The suite hears of the batch once it is over.
        EXPECT_EQ(LlamadaSuite(), (QStringList{"/SCND", numero + ";"}));
        const auto cliente = Cliente(d.neto);
        ASSERT_TRUE(cliente.has_value()) << "messages: " << testsupport::readAll(Ruta("mensajes.txt")).toStdString();
        EXPECT_EQ(cliente->text("APELLIDOS"), d.apellidosZona().replace(u'<', u' ').simplified().toStdString());
        const qint64 codigo = cliente->integer("CODCLIENTE").value_or(0);
        EXPECT_TRUE(QFileInfo::exists(Ruta("xml/D%1.XML").arg(codigo)));
        EXPECT_TRUE(Historico().contains(d.neto.toUtf8()));
    }

    QTemporaryDir dir_;
    QString ini_;
    QProcessEnvironment entorno_ = QProcessEnvironment::systemEnvironment();
    QList<std::pair<const char*, QByteArray>> anteriores_;
    QProcess velmora_;
    QProcess companero_;
    QProcess suiteEnEjecucion_;
};

TEST_F(IdentidadVelmora, LasDosCarasDeUnaTarjetaNuevaSonUnClienteGuardado)
{
    QRandomGenerator azar(20261213);
    const Documento d = InventaDocumento(Clase::DNINuevo, azar);
    Arranca(NumeroPerfil::DNINuevo);
    Entrega({Escanea("anverso.jpg", DibujaAnverso(d, 300)), Escanea("reverso.jpg", DibujaCaraConZona(d, 300))});
    CompruebaCliente(d, FormateaDNI(d.neto));
    EXPECT_EQ(velmora_.state(), QProcess::Running);
}

TEST_F(IdentidadVelmora, UnaPaginaDePasaporteAceptadaEnLaFichaEsUnClienteGuardado)
{
    PantallaVirtual pantalla;
    const QString display = pantalla.Arranca();
    ASSERT_FALSE(display.isEmpty()) << "Xvfb (package xvfb) did not start";
    QRandomGenerator azar(20261214);
    const Documento d = InventaDocumento(Clase::Pasaporte, azar);
    ASSERT_NO_FATAL_FAILURE(Arranca(NumeroPerfil::Pasaportes, display));
    Entrega({Escanea("pasaporte.jpg", DibujaCaraConZona(d, 300))});
    ASSERT_TRUE(PulsaEnVentana(QStringLiteral("Documentos de identificaci"), {"alt+a"}))
        << "the client record window never showed, or xdotool (package xdotool) is missing";
    CompruebaCliente(d, d.numero);
    EXPECT_EQ(velmora_.state(), QProcess::Running);
}

TEST_F(IdentidadVelmora, UnPDFArchivadoEnSuVentanaQuedaEnLaCarpetaDelProtocolo)
{
    PantallaVirtual pantalla;
    const QString display = pantalla.Arranca();
    ASSERT_FALSE(display.isEmpty()) << "Xvfb (package xvfb) did not start";
    const QString pdf = Ruta("escaner/IMAGEN0001.pdf");
    {
        QPdfWriter escritor(pdf);
        QPainter pintor(&escritor);
        pintor.drawText(QPointF(300, 300), QStringLiteral("Escritura número 37"));
    }
    ASSERT_NO_FATAL_FAILURE(Arranca(NumeroPerfil::ArchivosElectronicos, display));
    Entrega({pdf});
    // The suite's lone notary leaves the focus on the number.
    ASSERT_TRUE(PulsaEnVentana(QStringLiteral("Archivo electr"), {"ctrl+a", "3", "7", "alt+a"}))
        << "the filing window never showed, or xdotool (package xdotool) is missing";
    const QString ano = QString::number(QDate::currentDate().year());
    const QString archivado = Ruta("norvel/Archivos/Protocolo/" + ano + "/N01/00037/IMAGEN0001.pdf");
    EXPECT_TRUE(EsperaHasta([&] { return Historico().contains(("Protocolo: 37 / " + ano).toUtf8()); }))
        << "messages: " << testsupport::readAll(Ruta("mensajes.txt")).toStdString();
    EXPECT_EQ(testsupport::readAll(archivado), testsupport::readAll(pdf));
    EXPECT_EQ(velmora_.state(), QProcess::Running);
}

} // namespace
