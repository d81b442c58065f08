/*
 * Sends every file-dialog request to one installed ServicioDialogosFichero, held in an atomic
 * pointer. When none is installed, a fallback prints the title to standard error and answers as a
 * cancel. Each public routine builds a PeticionDialogo and runs the choice on the user-interface
 * thread through EnHiloInterfaz.
 */
#include "outside/messages/DialogosFichero.h"

#include "outside/messages/HiloInterfaz.h"

#include <atomic>
#include <cstdio>

namespace {

// Without windows nobody can choose: the request is noted on standard error and taken as cancelled.
class DialogosSinVentanas : public ServicioDialogosFichero {
public:
    QStringList elige(QWidget*, const PeticionDialogo& peticion) override
    {
        std::fprintf(stderr, "%s: no hay ventanas para elegir un fichero\n", qPrintable(peticion.titulo));
        return {};
    }
};

// Atomic because the service may be installed and read from different threads. Null selects the
// fallback.
std::atomic<ServicioDialogosFichero*> instalado{nullptr};

ServicioDialogosFichero& servicioPorDefecto()
{
    static DialogosSinVentanas servicio;
    return servicio;
}

QStringList elige(QWidget* propietario, const PeticionDialogo& peticion)
{
    return EnHiloInterfaz([&] {
        // The pointer is read inside the lambda, so the service in place when the call runs on the
        // interface thread is the one used.
        ServicioDialogosFichero* servicio = instalado.load();
        return (servicio != nullptr ? *servicio : servicioPorDefecto()).elige(propietario, peticion);
    });
}

} // namespace

ServicioDialogosFichero* InstalaServicioDialogosFichero(ServicioDialogosFichero* servicio)
{
    ServicioDialogosFichero* anterior = instalado.exchange(servicio);
    // Never returns null, so the value can always be passed back later to restore the earlier
    // service.
    return anterior != nullptr ? anterior : &servicioPorDefecto();
}

QString DialogoAbrirFichero(QWidget* propietario, const QString& titulo, const QString& carpeta, const QString& filtro)
{
    // value(0) gives an empty string on a cancel, and only the first path when several are
    // returned.
    return elige(propietario, {PeticionDialogo::Clase::AbrirFichero, titulo, carpeta, {}, filtro, 1, {}}).value(0);
}

QStringList DialogoAbrirFicheros(QWidget* propietario, const QString& titulo, const QString& carpeta,
                                 const QString& filtro)
{
    return elige(propietario, {PeticionDialogo::Clase::AbrirFicheros, titulo, carpeta, {}, filtro, 1, {}});
}

QString DialogoGuardarFichero(QWidget* propietario, const QString& titulo, const QString& carpeta,
                              const QString& nombre, const QString& filtro, int indiceFiltro, const QString& extension)
{
    return elige(propietario,
                 {PeticionDialogo::Clase::GuardarFichero, titulo, carpeta, nombre, filtro, indiceFiltro, extension})
        .value(0);
}

QString DialogoElegirCarpeta(QWidget* propietario, const QString& titulo, const QString& carpeta)
{
    return elige(propietario, {PeticionDialogo::Clase::ElegirCarpeta, titulo, carpeta, {}, {}, 1, {}}).value(0);
}
