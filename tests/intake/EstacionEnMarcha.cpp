#include "EstacionEnMarcha.h"

#include "TestSupport.h"

#include "clients/EstructuraClientes.h"
#include "outside/config/FicheroIni.h"
#include "outside/text/ListaArchivos.h"
#include "properties/EstructuraFincas.h"
#include "reference/BaseDemo.h"
#include "shell/CanalMensajes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace estacionprueba {

// Every wait in these tests shares the kPlazoMs limit.
bool EsperaHasta(const std::function<bool()>& condicion)
{
    return testsupport::waitUntil(condicion, kPlazoMs);
}

std::optional<QString> Ejecuta(const QString& programa, const QStringList& argumentos,
                               const QProcessEnvironment& entorno)
{
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.start(programa, argumentos);
    // On timeout the program is killed and reaped so none outlives the call. A crash or a non-zero
    // exit also gives nothing, and otherwise the trimmed standard output is returned.
    if (!proceso.waitForFinished(kPlazoMs)) {
        proceso.kill();
        proceso.waitForFinished();
        return std::nullopt;
    }
    if (proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(proceso.readAllStandardOutput()).trimmed();
}

PantallaVirtual::~PantallaVirtual()
{
    servidor_.kill();
    servidor_.waitForFinished();
}

QString PantallaVirtual::Arranca()
{
    // With -displayfd 1, Xvfb picks a free display and writes its number to standard output.
    // Reading stops at the first newline or when a read times out.
    servidor_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    QByteArray salida;
    while (!salida.contains('\n') && servidor_.waitForReadyRead(kPlazoMs))
        salida += servidor_.readAllStandardOutput();
    const QString numero = QString::fromLatin1(salida).trimmed();
    // For example, output "42\n" becomes ":42".
    return numero.isEmpty() ? QString() : u':' + numero;
}

} // namespace estacionprueba

using namespace estacionprueba;

void EstacionEnMarcha::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    for (const char* carpeta : {"run", "data", "config", "norvel", "xml", "escaner", "suite", "ejecutando"})
        QDir(dir_.path()).mkpath(carpeta);
    // The folder later used as XDG_RUNTIME_DIR is made readable, writable and searchable only by
    // its owner.
    QFile(Ruta("run")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    RegistraEstructuraClientes();
    RegistraEstructuraFincas();
    ConstruyeBaseDemo(Ruta("norvel"));

    // The suite's program is record-args under a name of this test's own; a long-lived process
    // with that name makes it count as running.
    const QString suite = "norvelia-" + QFileInfo(dir_.path()).fileName();
    ASSERT_TRUE(QFile::copy(testsupport::builtProgram("record-args"), Ruta("suite/" + suite)));
    // A copy of sleep under the same name, run for 600 seconds, is the process that makes the
    // suite count as running.
    ASSERT_TRUE(QFile::copy("/bin/sleep", Ruta("ejecutando/" + suite)));
    suiteEnEjecucion_.start(Ruta("ejecutando/" + suite), {"600"});
    ASSERT_TRUE(suiteEnEjecucion_.waitForStarted());

    ini_ = Ruta("Velmora.ini");
    for (const auto& [seccion, clave, valor] : {std::tuple{"NORVEL", "Norvel", QStringLiteral("1")},
                                                {"NORVEL", "Alias", Ruta("norvel")},
                                                {"NORVEL", "AliasEscaner", Ruta("norvel")},
                                                {"NORVEL", "EnviarANorvel", QStringLiteral("1")},
                                                {"NORVEL", "Programa", Ruta("suite/" + suite)},
                                                {"CARPETAS", "Imagenes", Ruta("escaner")},
                                                {"CARPETAS", "ImagenesXML", Ruta("xml")},
                                                {"PROCESO", "OCRAutomaticamente", QStringLiteral("1")},
                                                {"PROCESO", "Historico", QStringLiteral("1")}})
        Ajusta(seccion, clave, valor);

    // VELMORA_CONFIG points the children at this test's settings file. RECORD_ARGS_FILE is where
    // record-args writes the calls that LlamadasSuite reads back.
    entorno_.insert("VELMORA_CONFIG", ini_);
    entorno_.insert("RECORD_ARGS_FILE", Ruta("suite.txt"));
    // A platform the caller already chose is kept; Arranca switches to xcb when it gets a display.
    if (!entorno_.contains("QT_QPA_PLATFORM"))
        entorno_.insert("QT_QPA_PLATFORM", "offscreen");
    for (const auto& [nombre, carpeta] :
         {std::pair{"XDG_RUNTIME_DIR", "run"}, {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"}}) {
        entorno_.insert(nombre, Ruta(carpeta));
        // The old value is saved before this process's own environment changes, so TearDown can
        // put it back. Calls made from the test process then see the same folders as the children.
        anteriores_.append({nombre, qgetenv(nombre)});
        qputenv(nombre, QFile::encodeName(Ruta(carpeta)));
    }
    // A stand-in companion, so the station starts none of its own.
    companero_.setProcessEnvironment(entorno_);
    companero_.start(testsupport::builtProgram("velmora-canal-prueba"), {PROGRAMA_CONF_VELMORA, Ruta("companero.txt")});
    // The companion's first output is taken as its sign that it is ready.
    ASSERT_TRUE(companero_.waitForReadyRead(kPlazoMs));
}

void EstacionEnMarcha::TearDown()
{
    // Only processes still running are killed, and each is waited for so none survives the test.
    for (QProcess* proceso : {&velmora_, &companero_, &suiteEnEjecucion_}) {
        if (proceso->state() == QProcess::NotRunning)
            continue;
        proceso->kill();
        proceso->waitForFinished();
    }
    for (const auto& [nombre, valor] : anteriores_)
        qputenv(nombre, valor);
}

QString EstacionEnMarcha::Ruta(const QString& relativa) const
{
    return QDir(dir_.path()).filePath(relativa);
}

void EstacionEnMarcha::Ajusta(const char* seccion, const char* clave, const QString& valor)
{
    EscribeIni(ini_, seccion, clave, valor);
}

void EstacionEnMarcha::Arranca(NumeroPerfil perfil, const QString& pantalla, Cajas cajas)
{
    // The profile is written before velmora starts, so it is read at startup.
    Ajusta("GENERAL", "Perfil", QString::number(NumeroDe(perfil)));
    if (!pantalla.isEmpty()) {
        entorno_.insert("QT_QPA_PLATFORM", "xcb");
        entorno_.insert("DISPLAY", pantalla);
        // The X keyboard library copies a counted, unterminated name with strndup, which the
        // strict string checks take for an overflow.
        entorno_.insert("ASAN_OPTIONS", entorno_.value("ASAN_OPTIONS") + ":strict_string_checks=0");
    }
    velmora_.setProcessEnvironment(entorno_);
    // Velmora's output goes straight to the test's own console.
    velmora_.setProcessChannelMode(QProcess::ForwardedChannels);
    // With Cajas::AlFichero, the boxes are written to mensajes.txt, which Mensajes reads.
    velmora_.start(QStringLiteral(VELMORA_PROGRAMA),
                   cajas == Cajas::AlFichero ? QStringList{"--mensajes-a", Ruta("mensajes.txt")} : QStringList{});
    ASSERT_TRUE(velmora_.waitForStarted());
    // HandleVelmora finding the station is taken to mean it now listens for messages.
    ASSERT_TRUE(EsperaHasta([] { return HandleVelmora(); })) << "the station never listened";
}

void EstacionEnMarcha::Entrega(const QStringList& archivos)
{
    ASSERT_TRUE(MandaMensajeCadena(PROGRAMA_VELMORA, MENSAJE_RECIBE_ARCHIVOS, UneListaArchivos(archivos)));
}

bool EstacionEnMarcha::PulsaEnVentana(const QString& titulo, const QStringList& teclas)
{
    const auto ventanas =
        Ejecuta(QStringLiteral("xdotool"), {"search", "--sync", "--onlyvisible", "--name", '^' + titulo}, entorno_);
    if (!ventanas || ventanas->isEmpty())
        return false;
    // When several windows match, only the first id listed is used.
    const QString ventana = ventanas->section(u'\n', 0, 0);
    // Succeeds only if the keys were sent and velmora is still running afterwards.
    return Ejecuta(QStringLiteral("xdotool"),
                   QStringList{"windowfocus", "--sync", ventana, "key", "--clearmodifiers"} + teclas, entorno_)
               .has_value()
        && velmora_.state() == QProcess::Running;
}

QString EstacionEnMarcha::VentanasVisibles()
{
    // The pattern "." matches any named window, and getwindowname %@ prints the names of all
    // matches.
    return Ejecuta(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"},
                   entorno_)
        .value_or(QString());
}

QList<QStringList> EstacionEnMarcha::LlamadasSuite(int veces)
{
    const auto llamadas = [this] {
        // The file is split on blank lines into runs, and each run into its lines; for example,
        // "/SCNF\n1\n\n" gives {{"/SCNF", "1"}}.
        return QString::fromUtf8(testsupport::readAll(Ruta("suite.txt")))
            .split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    };
    // The wait's result is ignored: after a timeout, the calls found so far are returned.
    EsperaHasta([&] { return llamadas().size() >= veces; });
    QList<QStringList> lineas;
    for (const QString& llamada : llamadas())
        lineas.append(llamada.split(u'\n', Qt::SkipEmptyParts));
    return lineas;
}

QByteArray EstacionEnMarcha::Historico() const
{
    // Searches all of the data folder for Historico.xml and reads the first one found; the result
    // is empty when there is none.
    QDirIterator ficheros(Ruta("data"), {"Historico.xml"}, QDir::Files, QDirIterator::Subdirectories);
    return ficheros.hasNext() ? testsupport::readAll(ficheros.next()) : QByteArray();
}

QByteArray EstacionEnMarcha::Mensajes() const
{
    return testsupport::readAll(Ruta("mensajes.txt"));
}
