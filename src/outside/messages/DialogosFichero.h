#pragma once
// File dialogs behind one replaceable service, like the messages: the program with windows shows
// QFileDialog (outside/messagesqt), the tests answer from a script (DialogosFicheroGuion.h), and
// without either every request is cancelled. Every routine runs on the user-interface thread.
#include <QString>
#include <QStringList>

class QWidget;

struct PeticionDialogo {
    enum class Clase { AbrirFichero, AbrirFicheros, GuardarFichero, ElegirCarpeta };
    Clase clase = Clase::AbrirFichero;
    QString titulo;
    QString carpeta;
    QString nombre;       // save: the name offered
    QString filtro;       // "Documentos JPG|*.jpg|Documentos PDF|*.pdf"; patterns of one entry joined by ";"
    int indiceFiltro = 1; // save: the filter chosen first, from 1
    QString extension;    // save: added when the typed name has none
};

class ServicioDialogosFichero {
public:
    virtual ~ServicioDialogosFichero() = default;
    // The chosen paths; empty when the user cancels.
    virtual QStringList elige(QWidget* propietario, const PeticionDialogo& peticion) = 0;
};

// Same contract as InstalaServicioMensajes.
ServicioDialogosFichero* InstalaServicioDialogosFichero(ServicioDialogosFichero* servicio);

// The routines return an empty result when the user cancels.
QString DialogoAbrirFichero(QWidget* propietario, const QString& titulo, const QString& carpeta, const QString& filtro);
QStringList DialogoAbrirFicheros(QWidget* propietario, const QString& titulo, const QString& carpeta,
                                 const QString& filtro);
QString DialogoGuardarFichero(QWidget* propietario, const QString& titulo, const QString& carpeta,
                              const QString& nombre, const QString& filtro = {}, int indiceFiltro = 1,
                              const QString& extension = {});
QString DialogoElegirCarpeta(QWidget* propietario, const QString& titulo, const QString& carpeta);
