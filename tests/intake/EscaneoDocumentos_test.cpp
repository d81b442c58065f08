/*
 * Checks EscaneoDocumentos, which prompts for each sheet through the scripted message service,
 * scans with the configured SANE device and hands the file list to a callback along with a
 * two-faces flag. The fixture keeps the configuration in a temporary INI, uses SanePrueba for the
 * test devices, and queues yes/no answers so that each prompt loop ends where the test wants. The
 * callback records the files, the flag and the profile in force when it runs, so the tests can see
 * the temporary profile used for the hand-over. The last tests start the batch program as a
 * separate process and read back its arguments, or the warning it causes.
 */
#include "intake/EscaneoDocumentos.h"

#include "SanePrueba.h"
#include "TestSupport.h"
#include "outside/config/ConfEscaner.h"
#include "outside/config/FicheroIni.h"
#include "outside/messages/ServicioMensajesGuion.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QImageReader>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kCabecera = "El escaner está preparado";
// The \r inside the text is part of the expected prompt and must match exactly.
const QString kP1 = "Coloque el pasaporte en el escaner y \rpulse el botón Aceptar para escanear la hoja";
const QString kP2 = "Coloque el pasaporte en el escaner y \rpulse el botón Aceptar para escanear la 1ª hoja";
const QString kD1 = "Coloque el D.N.I. en el escaner y pulse el botón Aceptar para comenzar";
const QString kD2 = "Coloque el anverso del D.N.I. en el escaner y pulse el botón Aceptar para comenzar";
const QString kD3 = "Coloque el reverso del D.N.I. en el escaner y pulse el botón Aceptar para comenzar";
const QString kG1 = "Coloque el documento en el escaner y pulse el botón Aceptar para comenzar";

// The prompt for sheet n of a passport sequence. The scanner word is passed in, so the cases show
// which spelling is expected.
QString P3(const char* escaner, int hoja)
{
    return QString("Coloque el pasaporte en el %1 y \rpulse el botón Aceptar para escanear la %2ª hoja")
        .arg(escaner)
        .arg(hoja);
}

// The scripted service, with something to do when a given question comes.
class GuionConAccion : public ServicioMensajesGuion {
public:
    // Runs accion when the numero-th question is asked, before the scripted answer is returned, so
    // a test can change the setup in the middle of a sequence.
    void alPreguntar(int numero, std::function<void()> accion)
    {
        pregunta_ = numero;
        accion_ = std::move(accion);
    }
    int caja(QWidget* propietario, const Mensaje& mensaje) override
    {
        // Warnings never advance the counter, so the number counts questions only.
        if (mensaje.tipo != TipoMensaje::Aviso && ++preguntas_ == pregunta_)
            accion_();
        return ServicioMensajesGuion::caja(propietario, mensaje);
    }

private:
    int preguntas_ = 0;
    int pregunta_ = 0;
    std::function<void()> accion_;
};

// One call of the hand-over callback.
struct Entrega {
    QStringList archivos;
    bool dosCaras;
    NumeroPerfil perfil; // active while the intake ran
};

class EscaneoDocumentosTest : public ::testing::Test {
protected:
    // configuracion_ is built from carpeta_'s path, so carpeta_ must stay declared before it.
    EscaneoDocumentosTest() : configuracion_(carpeta_.filePath("Velmora.ini"))
    {
        // Images go under the temporary folder, and the two models name the sheet scanner's and
        // the card reader's test devices.
        ajusta(Ajuste::PathImagenes, carpeta_.filePath("Imagenes"));
        ajusta(Ajuste::TwainModelo, "test:0");
        ajusta(Ajuste::ICARBoxModelo, "test:1");
        ajusta(Ajuste::TwainResolucion, "127");
    }

    void ajusta(Ajuste ajuste, const QString& valor) { configuracion_.Escribe(ajuste, valor); }
    void responde(const QList<bool>& respuestas)
    {
        for (bool r : respuestas)
            guion_.responde(r);
    }
    EscaneoDocumentos escaneo()
    {
        // The profile is read at the moment of hand-over, so the tests see the profile in force
        // then and not the restored one.
        return EscaneoDocumentos(nullptr, configuracion_, [this](const QStringList& archivos, bool dosCaras) {
            entregas_.append({archivos, dosCaras, configuracion_.GetPerfil()});
        });
    }
    // The questions asked, as (heading, text).
    QList<std::pair<QString, QString>> preguntas() const
    {
        QList<std::pair<QString, QString>> lista;
        for (const Mensaje& m : guion_.mensajes()) {
            // Only accept/cancel messages count as questions, and each must carry the scanning
            // heading.
            if (m.tipo == TipoMensaje::AceptarCancelar) {
                EXPECT_EQ(m.titulo, "Escanear documentos");
                lista.append({m.texto, m.segundoTexto});
            }
        }
        return lista;
    }
    QStringList errores() const
    {
        QStringList lista;
        for (const Mensaje& m : guion_.mensajes()) {
            if (m.tipo == TipoMensaje::Aviso)
                lista << m.texto;
        }
        return lista;
    }

    QTemporaryDir carpeta_;
    SanePrueba sane_;
    TClaseConfEscaner configuracion_;
    GuionConAccion guion_;
    QList<Entrega> entregas_;
};

using Preguntas = QList<std::pair<QString, QString>>;

TEST_F(EscaneoDocumentosTest, PassportSheetsFollowTheOption)
{
    struct Caso {
        int opcion;
        QList<bool> respuestas;
        Preguntas preguntas;
        int hojas;
        bool dosCaras;
    };
    // Option 0 asks once and hands over one single-face sheet. Option 3 asks for up to three
    // numbered sheets, and a refusal ends early while still handing over what was scanned. Option
    // 1 repeats one prompt until it is refused.
    const Caso casos[] = {
        {0, {true}, {{kCabecera, kP2}}, 1, false},
        {3,
         {true, true, true},
         {{kCabecera, kP2}, {kCabecera, P3("escáner", 2)}, {kCabecera, P3("escáner", 3)}},
         3,
         true},
        {3, {true, false}, {{kCabecera, kP2}, {kCabecera, P3("escáner", 2)}}, 1, true},
        {1, {true, true, false}, {{kCabecera, kP1}, {kCabecera, kP1}, {kCabecera, kP1}}, 2, true},
    };
    for (const Caso& c : casos) {
        // Setting 1 selects passports, which the hand-over must see as Pasaportes.
        ajusta(Ajuste::Perfil, "1");
        ajusta(Ajuste::TwainPasaportesOpcion, QString::number(c.opcion));
        guion_.olvidaMensajes();
        entregas_.clear();
        responde(c.respuestas);
        escaneo().TwainEscanear();
        EXPECT_EQ(preguntas(), c.preguntas) << "option " << c.opcion;
        ASSERT_EQ(entregas_.size(), 1) << "option " << c.opcion;
        EXPECT_EQ(entregas_[0].archivos.size(), c.hojas) << "option " << c.opcion;
        EXPECT_EQ(entregas_[0].dosCaras, c.dosCaras) << "option " << c.opcion;
        EXPECT_EQ(entregas_[0].perfil, NumeroPerfil::Pasaportes);
        // Every queued answer must be used, so no expected prompt was skipped.
        EXPECT_EQ(guion_.respuestasPendientes(), 0);
    }
}

TEST_F(EscaneoDocumentosTest, TheProgressWindowCountsTheSheetsOfASequence)
{
    ajusta(Ajuste::Perfil, "1");
    ajusta(Ajuste::TwainPasaportesOpcion, "3");
    responde({true, true, true});
    QStringList textos;
    QTimer mira;
    QObject::connect(&mira, &QTimer::timeout, [&] {
        for (QWidget* ventana : QApplication::topLevelWidgets())
            if (auto* progreso = qobject_cast<QProgressDialog*>(ventana);
                progreso && !textos.contains(progreso->labelText()))
                textos << progreso->labelText();
    });
    // The timer fires only when the scan processes events. The labels it gathers show that the
    // dialog is updated for each sheet.
    mira.start(1);
    escaneo().TwainEscanear();
    EXPECT_EQ(textos,
              (QStringList{"Escaneando la hoja 1 con «test:0»…", "Escaneando la hoja 2 con «test:0»…",
                           "Escaneando la hoja 3 con «test:0»…"}));
}

TEST_F(EscaneoDocumentosTest, IdentityCardsAreHandedOverUnderTheirProfileWhichIsThenRestored)
{
    // Setting 2 reads back as the DNI profile, yet the hand-over runs under DNINuevo.
    ajusta(Ajuste::Perfil, "2");
    ajusta(Ajuste::TwainDNIOpcion, "2");
    responde({true, true});
    escaneo().TwainEscanear();
    EXPECT_EQ(preguntas(), Preguntas({{kCabecera, kD2}, {kCabecera, kD3}}));
    ASSERT_EQ(entregas_.size(), 1);
    EXPECT_EQ(entregas_[0].archivos.size(), 2);
    EXPECT_EQ(entregas_[0].perfil, NumeroPerfil::DNINuevo);
    EXPECT_EQ(configuracion_.GetPerfil(), NumeroPerfil::DNI);
}

TEST_F(EscaneoDocumentosTest, TheReaderTakesCardsContinuouslyUnderProfileTwo)
{
    ajusta(Ajuste::Perfil, "3");
    ajusta(Ajuste::ICARBoxDNIOpcion, "1");
    QStringList reconocidas;
    EscaneoDocumentos lector = escaneo();
    lector.setReconocimientoICAR([&](const QString& imagen) { reconocidas << imagen; });
    // Three cards and then a refusal give four identical prompts and three files, each recognised
    // one by one and handed over together.
    responde({true, true, true, false});
    lector.ICAREscanear();
    // The card reader's prompts add a full stop to the heading.
    const std::pair<QString, QString> d1{kCabecera + ".", kD1};
    EXPECT_EQ(preguntas(), Preguntas({d1, d1, d1, d1}));
    ASSERT_EQ(entregas_.size(), 1);
    EXPECT_EQ(entregas_[0].archivos.size(), 3);
    EXPECT_EQ(entregas_[0].archivos, reconocidas);
    EXPECT_EQ(entregas_[0].perfil, NumeroPerfil::DNI);
    // The roles swap here: setting 3 reads back as DNINuevo, and the hand-over runs under DNI.
    EXPECT_EQ(configuracion_.GetPerfil(), NumeroPerfil::DNINuevo);
}

TEST_F(EscaneoDocumentosTest, SingleDocumentsUntilRefusedUnderTheActiveProfile)
{
    for (NumeroPerfil perfil : {NumeroPerfil::DocumentosUnidos, NumeroPerfil::JPG}) {
        // The profile is set directly, not through the setting.
        configuracion_.SetPerfil(perfil);
        guion_.olvidaMensajes();
        entregas_.clear();
        responde({true, true, false});
        escaneo().TwainEscanear();
        EXPECT_EQ(preguntas(), Preguntas({{kCabecera, kG1}, {kCabecera, kG1}, {kCabecera, kG1}}));
        ASSERT_EQ(entregas_.size(), 1);
        EXPECT_EQ(entregas_[0].archivos.size(), 2);
        EXPECT_EQ(entregas_[0].perfil, perfil);
    }
}

TEST_F(EscaneoDocumentosTest, NothingScannedHandsNothingOver)
{
    ajusta(Ajuste::Perfil, "4"); // not a TWAIN profile: not even a prompt
    escaneo().TwainEscanear();
    ajusta(Ajuste::Perfil, "2");
    // Refusing the first prompt scans nothing, so the callback never runs, and the profile is
    // still put back.
    responde({false});
    escaneo().TwainEscanear();
    EXPECT_EQ(preguntas(), Preguntas({{kCabecera, kD2}}));
    EXPECT_TRUE(entregas_.isEmpty());
    EXPECT_EQ(configuracion_.GetPerfil(), NumeroPerfil::DNI);
}

TEST_F(EscaneoDocumentosTest, AFailingScannerIsToldAndKeepsTheSheetsAlreadyScanned)
{
    ajusta(Ajuste::Perfil, "3");
    ajusta(Ajuste::TwainDNIOpcion, "2");
    // The scanner disappears before the back is scanned.
    guion_.alPreguntar(2, [&] { ajusta(Ajuste::TwainModelo, "nodevice:0"); });
    // The second question is the back's prompt. By then the model names a missing device, so the
    // back fails with one warning naming it, and the front already scanned is still handed over.
    responde({true, true});
    escaneo().TwainEscanear();
    ASSERT_EQ(errores().size(), 1);
    EXPECT_TRUE(errores()[0].contains("«nodevice:0»")) << errores()[0].toStdString();
    ASSERT_EQ(entregas_.size(), 1);
    ASSERT_EQ(entregas_[0].archivos.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(entregas_[0].archivos[0]));
}

TEST_F(EscaneoDocumentosTest, PassportsAreTurnedAsConfigured)
{
    ajusta(Ajuste::Perfil, "1");
    ajusta(Ajuste::TwainPasaportesOpcion, "0");
    // Scans one passport sheet with the given turn setting and decodes the first file to RGB888,
    // so that pixels compare by value.
    const auto escaneaConGiro = [&](const char* giro) {
        ajusta(Ajuste::TwainPasaportesGiro, giro);
        entregas_.clear();
        responde({true});
        escaneo().TwainEscanear();
        return QImageReader(entregas_.value(0).archivos.value(0)).read().convertToFormat(QImage::Format_RGB888);
    };
    const QImage derecho = escaneaConGiro("0");
    const QImage horario = escaneaConGiro("1");
    const QImage antihorario = escaneaConGiro("2");
    // The upright sheet is 400 by 640, so both turned images must be 640 by 400.
    ASSERT_EQ(derecho.size(), QSize(400, 640));
    const QImage esperadoHorario = derecho.transformed(QTransform().rotate(90));
    const QImage esperadoAntihorario = derecho.transformed(QTransform().rotate(-90));
    ASSERT_EQ(horario.size(), esperadoHorario.size());
    ASSERT_EQ(antihorario.size(), esperadoAntihorario.size());
    // Lossless turns: the same pixels, give or take the decoder's rounding.
    const auto parecidas = [](const QImage& a, const QImage& b) {
        for (int y = 0; y < a.height(); y += 13) {
            for (int x = 0; x < a.width(); x += 13) {
                const QRgb pa = a.pixel(x, y);
                const QRgb pb = b.pixel(x, y);
                if (qAbs(qRed(pa) - qRed(pb)) > 24 || qAbs(qGreen(pa) - qGreen(pb)) > 24
                    || qAbs(qBlue(pa) - qBlue(pb)) > 24)
                    return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(parecidas(horario, esperadoHorario));
    EXPECT_TRUE(parecidas(antihorario, esperadoAntihorario));
    // Clockwise must differ from the anticlockwise expectation, which shows the two settings turn
    // opposite ways.
    EXPECT_FALSE(parecidas(horario, esperadoAntihorario));
}

// ---- The sheet-fed scanner's batch program ----

bool EsperaFichero(const QString& fichero)
{
    // Polls every 50 ms for up to 30 seconds until the file ends with a blank line, the end marker
    // the tests expect after the last argument. A partial write keeps it waiting.
    QDeadlineTimer limite(30000);
    while (!limite.hasExpired()) {
        if (testsupport::readAll(fichero).endsWith("\n\n"))
            return true;
        QThread::msleep(50);
    }
    return false;
}

TEST_F(EscaneoDocumentosTest, TheBatchProgramGetsTheProfilesBatch)
{
    const QString registro = carpeta_.filePath("args.txt");
    // The tests read the started program's arguments back from this file, one per line.
    qputenv("RECORD_ARGS_FILE", QFile::encodeName(registro));
    ajusta(Ajuste::ScanAllPro, testsupport::builtProgram("record-args"));
    ajusta(Ajuste::Perfil, "2");
    // The call returns true once the program starts, before the program has written anything,
    // hence the wait that follows.
    EXPECT_TRUE(escaneo().FI6130Escanear());
    ASSERT_TRUE(EsperaFichero(registro));
    EXPECT_EQ(testsupport::readAll(registro), "/BATCH:DNIS\n/SHOWUI:0\n/PROGRES:0\n/exit\n\n");

    // Profile 0 has no batch, so nothing starts and no warning is shown.
    ajusta(Ajuste::Perfil, "0");
    EXPECT_FALSE(escaneo().FI6130Escanear());
    EXPECT_TRUE(errores().isEmpty());

    // A program that cannot start gives false and one warning naming it.
    ajusta(Ajuste::Perfil, "8");
    ajusta(Ajuste::ScanAllPro, carpeta_.filePath("no-such-program"));
    EXPECT_FALSE(escaneo().FI6130Escanear());
    ASSERT_EQ(errores().size(), 1);
    EXPECT_TRUE(errores()[0].contains("no-such-program"));
    qunsetenv("RECORD_ARGS_FILE");
}

TEST_F(EscaneoDocumentosTest, AFailingBatchProgramIsShownToTheOperator)
{
    // The real batch program, pointed at a scanner that does not exist: it says why on its error
    // output and ends with a failure, which the station shows.
    qputenv("VELMORA_CONFIG", QFile::encodeName(configuracion_.FicheroIni()));
    const QByteArray asan = qgetenv("ASAN_OPTIONS"); // SANE's own leaks in the child are not ours
    qputenv("ASAN_OPTIONS", asan + ":detect_leaks=0");
    // The batch program takes its device from the LOTE section of the same INI, here one that does
    // not exist.
    EscribeIni(configuracion_.FicheroIni(), "LOTE", "Dispositivo", "nohay:0");
    ajusta(Ajuste::ScanAllPro, testsupport::builtProgram("velmora-lote"));
    ajusta(Ajuste::Perfil, "3");
    EXPECT_TRUE(escaneo().FI6130Escanear());
    QDeadlineTimer plazo(30000);
    // The failure arrives later as a warning, so events are processed until it appears or 30
    // seconds pass.
    while (errores().isEmpty() && !plazo.hasExpired())
        QTest::qWait(50);
    // The environment is restored before the assertions, so that an ASSERT failure cannot leave it
    // set for later tests.
    qunsetenv("VELMORA_CONFIG");
    qputenv("ASAN_OPTIONS", asan);
    ASSERT_EQ(errores().size(), 1);
    EXPECT_TRUE(errores()[0].contains("nohay:0")) << errores()[0].toStdString();
    EXPECT_TRUE(errores()[0].startsWith("La captura por lotes no ha terminado bien")) << errores()[0].toStdString();
}

TEST_F(EscaneoDocumentosTest, TheBatchComesBackAsTheArgumentsOfANewStart)
{
    const QString registro = carpeta_.filePath("velmora-args.txt");
    qputenv("RECORD_ARGS_FILE", QFile::encodeName(registro));
    qputenv("VELMORA_CONFIG", QFile::encodeName(configuracion_.FicheroIni()));
    // SANE unloads its test backend before the batch program ends, so the backend's own leak could
    // not be told from ours there; the batch program's leaks are checked in process by EscanerSane.
    const QByteArray asan = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", asan + ":detect_leaks=0");
    // The batch program starts the program named under LOTE/Velmora with the scanned files as
    // arguments, and record-args captures them.
    EscribeIni(configuracion_.FicheroIni(), "LOTE", "Velmora", testsupport::builtProgram("record-args"));
    ajusta(Ajuste::ScanAllPro, testsupport::builtProgram("velmora-lote"));
    ajusta(Ajuste::Perfil, "3");
    EXPECT_TRUE(escaneo().FI6130Escanear());
    ASSERT_TRUE(EsperaFichero(registro));
    const QStringList archivos = QString::fromUtf8(testsupport::readAll(registro)).split('\n', Qt::SkipEmptyParts);
    // The batch comes back as ten arguments, each an IMAGEN file under the images folder that
    // exists on disk.
    EXPECT_EQ(archivos.size(), 10);
    for (const QString& archivo : archivos)
        EXPECT_TRUE(archivo.startsWith(carpeta_.filePath("Imagenes/IMAGEN")) && QFileInfo::exists(archivo))
            << archivo.toStdString();
    qunsetenv("VELMORA_CONFIG");
    qunsetenv("RECORD_ARGS_FILE");
    qputenv("ASAN_OPTIONS", asan);
}

} // namespace
