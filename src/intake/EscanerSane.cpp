/*
 * Runs one SANE acquisition per call to EscaneaConSane and turns each sheet into a JPEG file in
 * the requested folder. A process-wide mutex serialises the calls. Inside it, SesionSane holds
 * SANE's global state and DispositivoAbierto the open device. Escanea sets the options (colour
 * mode, sheet source, resolution, requested text options) and then loops over the sheets. LeeTrama
 * reads each frame, LeeHoja joins a sheet's frames into an image, and GuardaHoja writes it under a
 * name reserved by ReservaNombre. Failures and cancellation travel as FalloEscaner and
 * EscaneoCancelado exceptions and become fields of the ResultadoEscaneo, which keeps the files
 * already written.
 */
#include "intake/EscanerSane.h"

#include "intake/ImagenSane.h"
#include "outside/config/Perfiles.h"
#include "outside/files/Rficheros.h"
#include "outside/images/Rimagen.h"
#include "outside/privados/FicherosPrivados.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <mutex>
#include <optional>
#include <sane/sane.h>
#include <sane/saneopts.h>

namespace {

// Digits of the counter in each image file name.
constexpr int kDigitosImagen = 6;
// Bytes asked of sane_read per call. This also sets how often cancellation is checked and progress
// is reported.
constexpr SANE_Int kBloqueLectura = 64 * 1024;

// Operator text for the statuses a scanner can report; any other status gets a generic text, and
// FalloSane adds SANE's own wording in every case.
QString DescribeEstado(SANE_Status estado)
{
    switch (estado) {
    case SANE_STATUS_UNSUPPORTED:
        return QStringLiteral("el escáner no admite la operación");
    case SANE_STATUS_CANCELLED:
        return QStringLiteral("la operación se ha cancelado");
    case SANE_STATUS_DEVICE_BUSY:
        return QStringLiteral("el escáner está ocupado");
    case SANE_STATUS_INVAL:
        return QStringLiteral("el escáner no existe o no admite la petición");
    case SANE_STATUS_JAMMED:
        return QStringLiteral("el alimentador de hojas se ha atascado");
    case SANE_STATUS_NO_DOCS:
        return QStringLiteral("no hay hojas en el escáner");
    case SANE_STATUS_COVER_OPEN:
        return QStringLiteral("la tapa del escáner está abierta");
    case SANE_STATUS_IO_ERROR:
        return QStringLiteral("falla la comunicación con el escáner");
    case SANE_STATUS_NO_MEM:
        return QStringLiteral("no hay memoria suficiente");
    case SANE_STATUS_ACCESS_DENIED:
        return QStringLiteral("no hay permiso para usar el escáner");
    default:
        return QStringLiteral("error del escáner");
    }
}

// What stops an acquisition, already worded for the operator.
struct FalloEscaner {
    QString texto;
};

// Thrown when the cancel flag is seen; EscaneaConSane turns it into resultado.cancelado rather
// than into an error.
struct EscaneoCancelado {};

// Builds the message from the device name, the action in infinitive form ("abrirse", "leer la hoja
// 2"), and both the local and SANE's own description of the status.
FalloEscaner FalloSane(const QString& dispositivo, const QString& accion, SANE_Status estado)
{
    return {QStringLiteral("El escáner «%1» no ha podido %2: %3 (SANE: %4).")
                .arg(dispositivo, accion, DescribeEstado(estado), QString::fromUtf8(sane_strstatus(estado)))};
}

// SANE's global state, for the length of one acquisition.
class SesionSane {
public:
    // The destructor undoes only a successful init, so callers must check estado() before using
    // SANE.
    SesionSane()
    {
        SANE_Int version = 0;
        estado_ = sane_init(&version, nullptr);
    }
    ~SesionSane()
    {
        if (estado_ == SANE_STATUS_GOOD)
            sane_exit();
    }
    SesionSane(const SesionSane&) = delete;
    SesionSane& operator=(const SesionSane&) = delete;
    SANE_Status estado() const { return estado_; }

private:
    SANE_Status estado_;
};

class DispositivoAbierto {
public:
    // Throws when the device cannot be opened, so the destructor runs only for an opened handle;
    // it cancels any scan still under way before closing.
    explicit DispositivoAbierto(const QString& nombre)
    {
        const SANE_Status estado = sane_open(nombre.toUtf8().constData(), &manejador_);
        if (estado != SANE_STATUS_GOOD)
            throw FalloSane(nombre, QStringLiteral("abrirse"), estado);
    }
    ~DispositivoAbierto()
    {
        sane_cancel(manejador_);
        sane_close(manejador_);
    }
    DispositivoAbierto(const DispositivoAbierto&) = delete;
    DispositivoAbierto& operator=(const DispositivoAbierto&) = delete;
    SANE_Handle manejador() const { return manejador_; }

private:
    SANE_Handle manejador_ = nullptr;
};

// ---- Options --------------------------------------------------------------------------------------

struct OpcionSane {
    SANE_Int numero;
    const SANE_Option_Descriptor* descripcion;
};

// The option of that name when the device has it and lets it be set now.
std::optional<OpcionSane> OpcionAjustable(SANE_Handle dispositivo, const char* nombre)
{
    // Option 0 holds the number of options, counting itself, so the real options run from 1 to
    // cuantas - 1.
    SANE_Int cuantas = 0;
    if (sane_control_option(dispositivo, 0, SANE_ACTION_GET_VALUE, &cuantas, nullptr) != SANE_STATUS_GOOD)
        return std::nullopt;
    for (SANE_Int numero = 1; numero < cuantas; ++numero) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(dispositivo, numero);
        // The first option with the name decides: if it is read-only or inactive, the search ends
        // with nothing instead of looking further.
        if (d != nullptr && d->name != nullptr && qstrcmp(d->name, nombre) == 0)
            return SANE_OPTION_IS_SETTABLE(d->cap) && SANE_OPTION_IS_ACTIVE(d->cap)
                ? std::optional<OpcionSane>({numero, d})
                : std::nullopt;
    }
    return std::nullopt;
}

// Brings a wanted value into the descriptor's constraint. For a range it clamps, then snaps to the
// nearest step: with min 50, max 600, quant 25 and 310 wanted, (310 - 50) / 25 = 10.4 rounds to
// 10, giving 300. For a word list, whose first word is the count, it takes the closest entry, the
// earlier one on ties: with 150, 300, 600 and 400 wanted it gives 300. Unconstrained options get
// the value unchanged.
SANE_Word ValorPermitido(const SANE_Option_Descriptor& d, SANE_Word deseado)
{
    if (d.constraint_type == SANE_CONSTRAINT_RANGE) {
        const SANE_Range& r = *d.constraint.range;
        SANE_Word valor = qBound(r.min, deseado, r.max);
        if (r.quant > 0)
            valor = r.min + SANE_Word(std::lround(double(valor - r.min) / r.quant)) * r.quant;
        // Rounding to a step can pass the maximum when the range is not a whole number of steps.
        return qMin(valor, r.max);
    }
    if (d.constraint_type == SANE_CONSTRAINT_WORD_LIST && d.constraint.word_list[0] > 0) {
        const SANE_Word* lista = d.constraint.word_list;
        SANE_Word mejor = lista[1];
        for (SANE_Int i = 2; i <= lista[0]; ++i) {
            if (std::llabs(qint64(lista[i]) - deseado) < std::llabs(qint64(mejor) - deseado))
                mejor = lista[i];
        }
        return mejor;
    }
    return deseado;
}

// Sets a numeric option as near `valor` as the device allows; the value set, or nothing when the
// device has no such option (it then keeps its own).
std::optional<int> AjustaNumero(SANE_Handle dispositivo, const char* nombre, int valor)
{
    const std::optional<OpcionSane> opcion = OpcionAjustable(dispositivo, nombre);
    // Only single-word options are handled; options holding several values keep the device's own
    // setting.
    if (!opcion || opcion->descripcion->size != SANE_Int(sizeof(SANE_Word)))
        return std::nullopt;
    const bool fijo = opcion->descripcion->type == SANE_TYPE_FIXED;
    if (!fijo && opcion->descripcion->type != SANE_TYPE_INT)
        return std::nullopt;
    // Fixed-point options are constrained and set in SANE_FIX units, so the wanted value and the
    // limits share one scale; the value returned is turned back into whole units.
    SANE_Word palabra = ValorPermitido(*opcion->descripcion, fijo ? SANE_FIX(valor) : valor);
    if (sane_control_option(dispositivo, opcion->numero, SANE_ACTION_SET_VALUE, &palabra, nullptr) != SANE_STATUS_GOOD)
        return std::nullopt;
    return fijo ? int(std::lround(SANE_UNFIX(palabra))) : int(palabra);
}

// Sets a text option to the first entry of its list that `conviene` accepts; false when none does.
bool AjustaTexto(SANE_Handle dispositivo, const char* nombre, const std::function<bool(const QString&)>& conviene)
{
    const std::optional<OpcionSane> opcion = OpcionAjustable(dispositivo, nombre);
    if (!opcion || opcion->descripcion->type != SANE_TYPE_STRING
        || opcion->descripcion->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return false;
    // The string list ends with a null entry.
    for (const SANE_String_Const* entrada = opcion->descripcion->constraint.string_list; *entrada; ++entrada) {
        if (!conviene(QString::fromUtf8(*entrada)))
            continue;
        QByteArray valor(*entrada);
        // The buffer is padded with zeros to the option's size, or to the text plus its terminator
        // when that is longer.
        valor.resize(qMax<qsizetype>(opcion->descripcion->size, valor.size() + 1), '\0');
        return sane_control_option(dispositivo, opcion->numero, SANE_ACTION_SET_VALUE, valor.data(), nullptr)
            == SANE_STATUS_GOOD;
    }
    return false;
}

// Sets a free text option to `valor`; false when the device has no such option or refuses the value.
bool FijaTexto(SANE_Handle dispositivo, const char* nombre, const QString& valor)
{
    const std::optional<OpcionSane> opcion = OpcionAjustable(dispositivo, nombre);
    if (!opcion || opcion->descripcion->type != SANE_TYPE_STRING)
        return false;
    QByteArray bytes = valor.toUtf8();
    // The text and its terminating zero must fit in the option's size; longer text is refused
    // rather than cut.
    if (bytes.size() >= opcion->descripcion->size)
        return false;
    bytes.resize(opcion->descripcion->size, '\0');
    return sane_control_option(dispositivo, opcion->numero, SANE_ACTION_SET_VALUE, bytes.data(), nullptr)
        == SANE_STATUS_GOOD;
}

// Source names are matched by substring, ignoring case, since backends word their sources
// differently.
bool EsAlimentador(const QString& origen)
{
    return origen.contains(QStringLiteral("ADF"), Qt::CaseInsensitive)
        || origen.contains(QStringLiteral("feeder"), Qt::CaseInsensitive);
}

bool EsPlano(const QString& origen)
{
    return origen.contains(QStringLiteral("flatbed"), Qt::CaseInsensitive);
}

struct Ajustes {
    int resolucion;
    bool alimentador; // the feeder was selected, so sheets come until it is empty
};

// Options a device lacks keep the device's own setting: a scan in another mode is still a scan.
Ajustes AjustaDispositivo(SANE_Handle dispositivo, const PeticionEscaneo& peticion)
{
    // Colour is asked for only when the device lists it; otherwise the device keeps its own mode
    // and the sheet still arrives, in grey for instance.
    AjustaTexto(dispositivo, SANE_NAME_SCAN_MODE,
                [](const QString& modo) { return modo.compare(SANE_VALUE_SCAN_MODE_COLOR, Qt::CaseInsensitive) == 0; });
    // The feeder counts as selected only when it was asked for and the device accepted a matching
    // source; otherwise Escanea reads a single sheet.
    const bool alimentador =
        peticion.origen == OrigenHojas::Alimentador && AjustaTexto(dispositivo, SANE_NAME_SCAN_SOURCE, EsAlimentador);
    if (peticion.origen == OrigenHojas::Plano)
        AjustaTexto(dispositivo, SANE_NAME_SCAN_SOURCE, EsPlano);
    // The general resolution, as actually set, is what the files record. The separate X and Y
    // options are set too, for devices that have them. Without a general option, the requested
    // value is assumed.
    const std::optional<int> comun = AjustaNumero(dispositivo, SANE_NAME_SCAN_RESOLUTION, peticion.resolucion);
    AjustaNumero(dispositivo, SANE_NAME_SCAN_X_RESOLUTION, peticion.resolucion);
    AjustaNumero(dispositivo, SANE_NAME_SCAN_Y_RESOLUTION, peticion.resolucion);
    return {comun.value_or(peticion.resolucion), alimentador};
}

// ---- Reading ---------------------------------------------------------------------------------------

struct Lectura {
    // References to what Escanea was given; a Lectura must not outlive that call.
    SANE_Handle dispositivo;
    const PeticionEscaneo& peticion;
    const std::atomic_bool& cancelar;
    const AvisoProgreso& progreso;
};

void Avisa(const Lectura& lectura, int hoja, int porCiento)
{
    // The progress callback is optional.
    if (lectura.progreso)
        lectura.progreso(hoja, porCiento);
}

// Any other frame format becomes Otra, which ImagenDeTramas turns into a null image.
ClaseTrama ClaseDe(SANE_Frame formato)
{
    switch (formato) {
    case SANE_FRAME_GRAY:
        return ClaseTrama::Gris;
    case SANE_FRAME_RGB:
        return ClaseTrama::RGB;
    case SANE_FRAME_RED:
        return ClaseTrama::Rojo;
    case SANE_FRAME_GREEN:
        return ClaseTrama::Verde;
    case SANE_FRAME_BLUE:
        return ClaseTrama::Azul;
    }
    return ClaseTrama::Otra;
}

// One frame, already started, up to its end.
TramaSane LeeTrama(const Lectura& lectura, int hoja)
{
    SANE_Parameters p{};
    // A failure here is reported under SANE_STATUS_IO_ERROR.
    if (sane_get_parameters(lectura.dispositivo, &p) != SANE_STATUS_GOOD)
        throw FalloSane(lectura.peticion.dispositivo, QStringLiteral("leer la hoja %1").arg(hoja),
                        SANE_STATUS_IO_ERROR);
    TramaSane trama;
    trama.parametros = {
        ClaseDe(p.format), p.last_frame != SANE_FALSE, p.bytes_per_line, p.pixels_per_line, p.lines, p.depth};
    // Expected bytes for the percentage. A device that does not know the height reports zero or
    // fewer lines, giving -1. Example: 1000 lines of 2400 bytes expect 2 400 000 bytes, so after 1
    // 200 000 bytes the sheet is at 50.
    const qint64 esperado =
        trama.parametros.lineas > 0 ? qint64(trama.parametros.lineas) * trama.parametros.bytesPorLinea : -1;
    QByteArray bloque(kBloqueLectura, Qt::Uninitialized);
    for (;;) {
        // Checked before every read, so cancelling takes effect within one block; the partial
        // frame is dropped along with the exception.
        if (lectura.cancelar)
            throw EscaneoCancelado{};
        SANE_Int leidos = 0;
        const SANE_Status estado =
            sane_read(lectura.dispositivo, reinterpret_cast<SANE_Byte*>(bloque.data()), kBloqueLectura, &leidos);
        // End of file ends this frame only; LeeHoja decides whether more frames follow.
        if (estado == SANE_STATUS_EOF)
            return trama;
        if (estado != SANE_STATUS_GOOD)
            throw FalloSane(lectura.peticion.dispositivo, QStringLiteral("leer la hoja %1").arg(hoja), estado);
        // Only the bytes actually returned are kept, since a read may return less than a block.
        trama.datos.append(bloque.constData(), leidos);
        // 100 is kept for the sheet written.
        Avisa(lectura, hoja, esperado > 0 ? int(qMin<qint64>(99, 100 * trama.datos.size() / esperado)) : -1);
    }
}

// Every frame of a sheet whose first frame is started (a three-pass device sends three).
QImage LeeHoja(const Lectura& lectura, int hoja)
{
    // The first frame was already started by Escanea; each further one needs its own sane_start,
    // until a frame says it is the last.
    QList<TramaSane> tramas{LeeTrama(lectura, hoja)};
    while (!tramas.back().parametros.ultima) {
        const SANE_Status estado = sane_start(lectura.dispositivo);
        if (estado != SANE_STATUS_GOOD)
            throw FalloSane(lectura.peticion.dispositivo, QStringLiteral("leer la hoja %1").arg(hoja), estado);
        tramas << LeeTrama(lectura, hoja);
    }
    const QImage imagen = ImagenDeTramas(tramas);
    if (imagen.isNull())
        throw FalloEscaner{QStringLiteral("El escáner «%1» ha enviado la hoja %2 en una forma que no se puede leer.")
                               .arg(lectura.peticion.dispositivo)
                               .arg(hoja)};
    return imagen;
}

// Claims the next free name by creating the file, so two programs writing into the same folder at
// once never pick the same one.
QString ReservaNombre(const QString& carpeta)
{
    // Retries when the chosen name already exists, for instance because another writer claimed it
    // in between; any other failure to create the file ends the scan.
    for (;;) {
        const QString nombre =
            SiguienteNombreSinRepetir(carpeta, PREFIJO_IMAGEN, QStringLiteral("jpg"), kDigitosImagen);
        QFile fichero(nombre);
        // NewOnly makes the open fail when the file exists, so creating the file is what claims
        // the name.
        if (fichero.open(QIODevice::WriteOnly | QIODevice::NewOnly, PERMISOS_PRIVADOS))
            return nombre;
        if (!fichero.exists())
            throw FalloEscaner{QStringLiteral("No se puede crear %1 (%2).")
                                   .arg(QDir::toNativeSeparators(nombre), fichero.errorString())};
    }
}

QString GuardaHoja(QImage imagen, const QString& carpeta, int resolucion)
{
    // Example: 300 dpi times 39.37 gives 11811 dots per metre, so the file carries the resolution
    // actually set.
    constexpr double kPulgadasPorMetro = 1 / 0.0254;
    imagen.setDotsPerMeterX(int(std::lround(resolucion * kPulgadasPorMetro)));
    imagen.setDotsPerMeterY(int(std::lround(resolucion * kPulgadasPorMetro)));
    const QString nombre = ReservaNombre(carpeta);
    QString error;
    if (!GuardaImagenEn(imagen, nombre, &error)) {
        // The name was claimed by creating an empty file, so that file is removed when writing
        // fails rather than left behind.
        QFile::remove(nombre);
        throw FalloEscaner{error};
    }
    return nombre;
}

void Escanea(const PeticionEscaneo& peticion, const std::atomic_bool& cancelar, const AvisoProgreso& progreso,
             ResultadoEscaneo& resultado)
{
    if (peticion.dispositivo.trimmed().isEmpty())
        throw FalloEscaner{QStringLiteral("No hay ningún escáner configurado.")};
    if (!CreaCarpetaPrivada(peticion.carpeta))
        throw FalloEscaner{QStringLiteral("No se puede crear la carpeta de imágenes %1.")
                               .arg(QDir::toNativeSeparators(peticion.carpeta))};
    // The device is closed when this function returns or throws, which is before EscaneaConSane
    // ends the SANE session.
    const DispositivoAbierto dispositivo(peticion.dispositivo);
    const Lectura lectura{dispositivo.manejador(), peticion, cancelar, progreso};
    const Ajustes ajustes = AjustaDispositivo(dispositivo.manejador(), peticion);
    // The requested text options are set after the standard ones; a refusal of any of them ends
    // the scan before any sheet is read.
    for (const auto& [nombre, valor] : peticion.opcionesTexto) {
        if (!FijaTexto(dispositivo.manejador(), nombre.constData(), valor))
            throw FalloEscaner{QStringLiteral("El escáner %1 no admite «%2» en su opción %3.")
                                   .arg(peticion.dispositivo, valor, QString::fromLatin1(nombre))};
    }
    for (int hoja = 1;; ++hoja) {
        if (lectura.cancelar)
            throw EscaneoCancelado{};
        const SANE_Status inicio = sane_start(dispositivo.manejador());
        // An empty feeder ends the batch only after at least one sheet. No sheets on the first
        // attempt, or on the flatbed, is an error shown to the operator.
        if (inicio == SANE_STATUS_NO_DOCS && ajustes.alimentador && hoja > 1)
            return;
        if (inicio != SANE_STATUS_GOOD)
            throw FalloSane(peticion.dispositivo, QStringLiteral("empezar la hoja %1").arg(hoja), inicio);
        // Appended to the caller's result at once, so files written before a later failure or
        // cancellation are still returned.
        resultado.ficheros << GuardaHoja(LeeHoja(lectura, hoja), peticion.carpeta, ajustes.resolucion);
        Avisa(lectura, hoja, 100);
        // Without the feeder, each acquisition gives one sheet.
        if (!ajustes.alimentador)
            return;
    }
}

} // namespace

ResultadoEscaneo EscaneaConSane(const PeticionEscaneo& peticion, const std::atomic_bool& cancelar,
                                const AvisoProgreso& progreso)
{
    // Shared by every call: a second caller waits until the current acquisition, including
    // sane_exit, is over.
    static std::mutex unaAdquisicion;
    const std::lock_guard<std::mutex> cerrojo(unaAdquisicion);
    ResultadoEscaneo resultado;
    // Created after the lock is taken, so it is destroyed, and sane_exit called, before the lock
    // is released.
    const SesionSane sesion;
    if (sesion.estado() != SANE_STATUS_GOOD) {
        resultado.error = FalloSane(peticion.dispositivo, QStringLiteral("prepararse"), sesion.estado()).texto;
        return resultado;
    }
    // Errors and cancellation become fields of resultado, which already holds the files written
    // before either.
    try {
        Escanea(peticion, cancelar, progreso, resultado);
    } catch (const FalloEscaner& fallo) {
        resultado.error = fallo.texto;
    } catch (const EscaneoCancelado&) {
        resultado.cancelado = true;
    }
    return resultado;
}
