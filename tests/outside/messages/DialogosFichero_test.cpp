/*
 * Tests the file dialog calls in two ways. While a DialogosFicheroGuion exists, each call takes
 * the next scripted answer and is recorded as a request. With no script, the real Qt save dialog
 * opens and a timer closes it. The last test checks that FiltrosQt turns "description|pattern"
 * pairs into Qt name filters.
 */
#include "outside/messages/DialogosFichero.h"
#include "outside/messages/DialogosFicheroGuion.h"
#include "outside/messagesqt/DialogosFicheroQt.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(DialogosFicheroGuion, AnswersFromTheScriptAndRecordsEachRequest)
{
    DialogosFicheroGuion guion;
    // Answers are used one per dialog call, in order, whatever kind of dialog it is; the empty
    // list below stands for a cancelled dialog.
    guion.responde({"/datos/a.jpg", "/datos/b.pdf"});
    guion.responde({});
    guion.responde({"/datos/salida.pdf"});

    EXPECT_EQ(DialogoAbrirFicheros(nullptr, "Seleccione el fichero JPG ó PDF", "/datos", "Documentos JPG|*.jpg"),
              QStringList({"/datos/a.jpg", "/datos/b.pdf"}));
    // A cancelled folder chooser comes back as a null QString, not as a path.
    EXPECT_EQ(DialogoElegirCarpeta(nullptr, "Carpeta", "/datos"), QString()); // cancelled
    EXPECT_EQ(DialogoGuardarFichero(nullptr, "Guardar como", "/datos", "a.pdf", "", 8, "pdf"), "/datos/salida.pdf");

    // Every call is recorded with its kind and arguments, including the file name and the filter
    // index passed to the save dialog.
    ASSERT_EQ(guion.peticiones().size(), 3);
    EXPECT_EQ(guion.peticiones()[0].clase, PeticionDialogo::Clase::AbrirFicheros);
    EXPECT_EQ(guion.peticiones()[0].titulo, "Seleccione el fichero JPG ó PDF");
    EXPECT_EQ(guion.peticiones()[1].clase, PeticionDialogo::Clase::ElegirCarpeta);
    EXPECT_EQ(guion.peticiones()[2].nombre, "a.pdf");
    EXPECT_EQ(guion.peticiones()[2].indiceFiltro, 8);

    // The three answers are used up, so a fourth call throws logic_error instead of returning an
    // empty answer.
    EXPECT_THROW(DialogoAbrirFichero(nullptr, "Sin guion", "", ""), std::logic_error);
}

TEST(DialogosFichero, SavingOntoAnExistingNameAsksNothingTheCallerRefusesIt)
{
    // The real dialog: choosing an existing file must not raise a replace question first.
    QTemporaryDir dir;
    const QString existente = dir.filePath("a.jpg");
    // The file must exist, so that choosing it would be an overwrite.
    QFile(existente).open(QIODevice::WriteOnly);
    bool sinPregunta = false;
    // A zero-delay timer fires inside the modal dialog's own event loop, so it finds the visible
    // dialog; reject makes DialogoGuardarFichero return empty.
    QTimer::singleShot(0, [&] {
        for (QWidget* ventana : QApplication::topLevelWidgets()) {
            if (auto* dialogo = qobject_cast<QFileDialog*>(ventana); dialogo && dialogo->isVisible()) {
                sinPregunta = dialogo->testOption(QFileDialog::DontConfirmOverwrite);
                dialogo->reject();
            }
        }
    });
    EXPECT_EQ(DialogoGuardarFichero(nullptr, "Guardar como", dir.path(), "a.jpg", "", 1, "jpg"), QString());
    EXPECT_TRUE(sinPregunta);
}

TEST(DialogosFichero, FiltersTurnIntoQtForm)
{
    EXPECT_EQ(FiltrosQt("Documentos JPG|*.jpg|Documentos JPEG|*.jpeg|Documentos PDF|*.pdf"),
              QStringList({"Documentos JPG (*.jpg)", "Documentos JPEG (*.jpeg)", "Documentos PDF (*.pdf)"}));
    // A semicolon list of patterns becomes a space-separated list inside one pair of parentheses.
    EXPECT_EQ(FiltrosQt("Imágenes|*.jpg;*.png"), QStringList({"Imágenes (*.jpg *.png)"}));
    EXPECT_TRUE(FiltrosQt("").isEmpty());
    // Text with no pipe and no pattern yields no filter, not a filter with an empty pattern.
    EXPECT_TRUE(FiltrosQt("sin patrón").isEmpty());
}

} // namespace
