/*
 * Builds a QFileDialog from a PeticionDialogo, choosing its mode by the kind of request. It
 * returns the chosen paths, or an empty list when the dialog is not accepted.
 */
#include "outside/messagesqt/DialogosFicheroQt.h"

#include <QFileDialog>

QStringList DialogosFicheroQt::elige(QWidget* propietario, const PeticionDialogo& peticion)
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
        // indiceFiltro counts from 1; an index out of range, such as 0 or one past the last
        // filter, falls back to the first filter.
        dialogo.selectNameFilter(filtros.value(peticion.indiceFiltro - 1, filtros.first()));
    }
    if (!peticion.nombre.isEmpty())
        dialogo.selectFile(peticion.nombre);
    dialogo.setDefaultSuffix(peticion.extension);
    return dialogo.exec() == QDialog::Accepted ? dialogo.selectedFiles() : QStringList();
}

QStringList FiltrosQt(const QString& filtro)
{
    const QStringList partes = filtro.split(QChar('|'));
    QStringList filtros;
    // The parts are taken in pairs and an unpaired part at the end is dropped: "A|*.a|B" gives
    // only "A (*.a)", because the loop needs i + 1 < size.
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2)
        filtros.append(QStringLiteral("%1 (%2)").arg(partes[i], partes[i + 1].split(QChar(';')).join(QChar(' '))));
    return filtros;
}
