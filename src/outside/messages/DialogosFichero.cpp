#include "outside/messages/DialogosFichero.h"

#include "outside/messages/HiloInterfaz.h"

#include <QFileDialog>
#include <atomic>

namespace {

class DialogosFicheroQt : public ServicioDialogosFichero {
public:
    QStringList elige(QWidget* propietario, const PeticionDialogo& peticion) override
    {
        QFileDialog dialogo(propietario, peticion.titulo, peticion.carpeta);
        using Clase = PeticionDialogo::Clase;
        switch (peticion.clase) {
        case Clase::AbrirFichero:
            dialogo.setFileMode(QFileDialog::ExistingFile);
            break;
        case Clase::AbrirFicheros:
            dialogo.setFileMode(QFileDialog::ExistingFiles);
            break;
        case Clase::GuardarFichero:
            // Whoever saves never replaces a file and says so in its own words: a question here
            // would only be followed by that refusal.
            dialogo.setAcceptMode(QFileDialog::AcceptSave);
            dialogo.setOption(QFileDialog::DontConfirmOverwrite);
            break;
        case Clase::ElegirCarpeta:
            dialogo.setFileMode(QFileDialog::Directory);
            break;
        }
        const QStringList filtros = FiltrosQt(peticion.filtro);
        if (!filtros.isEmpty()) {
            dialogo.setNameFilters(filtros);
            dialogo.selectNameFilter(filtros.value(peticion.indiceFiltro - 1, filtros.first()));
        }
        if (!peticion.nombre.isEmpty())
            dialogo.selectFile(peticion.nombre);
        dialogo.setDefaultSuffix(peticion.extension);
        return dialogo.exec() == QDialog::Accepted ? dialogo.selectedFiles() : QStringList();
    }
};

std::atomic<ServicioDialogosFichero*> instalado{nullptr};

ServicioDialogosFichero& servicioQt()
{
    static DialogosFicheroQt servicio;
    return servicio;
}

QStringList elige(QWidget* propietario, const PeticionDialogo& peticion)
{
    return EnHiloInterfaz([&] {
        ServicioDialogosFichero* servicio = instalado.load();
        return (servicio != nullptr ? *servicio : servicioQt()).elige(propietario, peticion);
    });
}

} // namespace

ServicioDialogosFichero* InstalaServicioDialogosFichero(ServicioDialogosFichero* servicio)
{
    ServicioDialogosFichero* anterior = instalado.exchange(servicio);
    return anterior != nullptr ? anterior : &servicioQt();
}

QStringList FiltrosQt(const QString& filtro)
{
    const QStringList partes = filtro.split(QChar('|'));
    QStringList filtros;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2)
        filtros.append(QStringLiteral("%1 (%2)").arg(partes[i], partes[i + 1].split(QChar(';')).join(QChar(' '))));
    return filtros;
}

QString DialogoAbrirFichero(QWidget* propietario, const QString& titulo, const QString& carpeta, const QString& filtro)
{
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
