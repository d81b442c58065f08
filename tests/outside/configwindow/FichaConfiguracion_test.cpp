/*
 * Tests TFFichaConfiguracion, the settings form built from TablaAjustes. The Ficha fixture writes
 * a small ini file before the form is created, because members are initialised in declaration
 * order. The form reads that file through TClaseConfEscaner and then builds one named editor per
 * setting, placed on a tab per group. The tests drive the editors and the Aceptar and Cancelar
 * buttons. They then check the file with LeeIni and check the messages collected by
 * ServicioMensajesGuion. They cover rollback on a failed write, the chooser dialogs answered by
 * DialogosFicheroGuion, and Recarga merging the file with the operator's edits.
 */
#include "outside/configwindow/FichaConfiguracion.h"

#include "outside/config/FicheroIni.h"
#include "outside/configwindow/EditorAjuste.h"
#include "outside/messages/DialogosFicheroGuion.h"
#include "outside/messages/ServicioMensajesGuion.h"

#include "TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::readAll;
using testsupport::writeText;

namespace {

class Ficha : public ::testing::Test {
protected:
    static QString conAjustes(const QString& ini)
    {
        // Twain, TwainResolucion and the Norvel program path get stored values. Every other
        // setting is left to its default, which the storing tests rely on.
        writeText(ini, "[ESCANERES]\nTwain=1\nTwainResolucion=600\n\n[NORVEL]\nPrograma=/opt/norvel/norvel\n");
        return ini;
    }

    template <typename T>
    T* editor(Ajuste ajuste) const
    {
        // Editors are found by the object name NombreEditor derives from the setting's definition,
        // so a renamed editor makes this return null.
        return ficha.findChild<T*>(NombreEditor(DefinicionDe(ajuste)));
    }
    void pulsa(const char* boton) { ficha.findChild<QPushButton*>(boton)->click(); }
    QString leido(Ajuste ajuste) const
    {
        const DefinicionAjuste& d = DefinicionDe(ajuste);
        // The marker default tells a key missing from the file apart from a key stored with an
        // empty value.
        return LeeIni(ini, d.seccion, d.clave, QStringLiteral("<ausente>"));
    }

    QTemporaryDir dir;
    QString ini = conAjustes(dir.filePath("Velmora.ini")); // before the window reads it
    // Collects the messages the form would show, so the tests can read them through mensajes()
    // instead of facing a dialog.
    ServicioMensajesGuion mensajes;
    TClaseConfEscaner configuracion{ini};
    TFFichaConfiguracion ficha{configuracion};
};

TEST_F(Ficha, EverySettingHasTheEditorOfItsKindOnThePageOfItsGroup)
{
    QStringList grupos;
    // Groups are gathered in their first-appearance order in TablaAjustes. The tab order is later
    // compared against this list.
    for (const DefinicionAjuste& d : TablaAjustes()) {
        if (!grupos.contains(QString::fromUtf8(d.grupo)))
            grupos.append(QString::fromUtf8(d.grupo));
        QWidget* control = ficha.findChild<QWidget*>(NombreEditor(d));
        ASSERT_NE(control, nullptr) << d.clave;
        switch (d.tipo) {
        case TipoAjuste::Logico:
            EXPECT_TRUE(qobject_cast<QCheckBox*>(control)) << d.clave;
            break;
        case TipoAjuste::Entero:
            EXPECT_TRUE(qobject_cast<QSpinBox*>(control)) << d.clave;
            break;
        default: {
            auto* linea = qobject_cast<QLineEdit*>(control);
            ASSERT_TRUE(linea) << d.clave;
            // Only settings of type Secreto may be masked, and every Secreto setting must be.
            EXPECT_EQ(linea->echoMode() == QLineEdit::Password, d.tipo == TipoAjuste::Secreto) << d.clave;
        }
        }
        // The editor sits on its group's page.
        auto* paginas = ficha.findChild<QTabWidget*>("advPCConfiguracion");
        // Takes the page at the group's position in the list. The isAncestorOf check below then
        // proves the editor lives on that page and no other.
        const int indice = paginas->indexOf(paginas->widget(grupos.indexOf(QString::fromUtf8(d.grupo))));
        EXPECT_TRUE(paginas->widget(indice)->isAncestorOf(control)) << d.clave;
    }
    auto* paginas = ficha.findChild<QTabWidget*>("advPCConfiguracion");
    ASSERT_EQ(paginas->count(), grupos.size());
    for (int i = 0; i < paginas->count(); ++i)
        EXPECT_EQ(paginas->tabText(i), grupos[i]);

    // Stored values and defaults are shown; the installer password is masked but there.
    EXPECT_TRUE(editor<QCheckBox>(Ajuste::Twain)->isChecked());
    EXPECT_EQ(editor<QSpinBox>(Ajuste::TwainResolucion)->value(), 600);
    EXPECT_EQ(editor<QLineEdit>(Ajuste::Norvelia)->text(), "/opt/norvel/norvel");
    EXPECT_EQ(editor<QLineEdit>(Ajuste::PasswordInstalador)->text(), configuracion.GetPasswordInstalador());
    // Every control of ours is named; Qt's own parts (scroll bars and their holders) are not ours.
    const QList<QWidget*> todos = ficha.findChildren<QWidget*>();
    for (const QWidget* w : todos) {
        // Skips Qt's own helper widgets and their direct children, whose names start with qt_.
        // Everything else must carry an object name.
        if (!w->objectName().startsWith("qt_") && !w->parent()->objectName().startsWith("qt_")) {
            EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className();
        }
    }
}

TEST_F(Ficha, AceptarStoresOnlyTheChangedValues)
{
    editor<QCheckBox>(Ajuste::Twain)->setChecked(false);
    editor<QSpinBox>(Ajuste::MargenDNIIzquierdo)->setValue(15);
    editor<QLineEdit>(Ajuste::ServidorActualizaciones)->setText("https://actualizaciones.example");
    editor<QLineEdit>(Ajuste::PasswordInstalador)->setText("nueva clave");
    pulsa("advGBAceptar");

    EXPECT_EQ(ficha.result(), QDialog::Accepted);
    // A successful store shows no message.
    EXPECT_TRUE(mensajes.mensajes().isEmpty());
    EXPECT_EQ(leido(Ajuste::Twain), "0");
    EXPECT_EQ(leido(Ajuste::MargenDNIIzquierdo), "15");
    EXPECT_EQ(leido(Ajuste::ServidorActualizaciones), "https://actualizaciones.example");
    EXPECT_EQ(configuracion.GetPasswordInstalador(), "nueva clave");
    // Untouched settings keep living on their defaults.
    EXPECT_EQ(leido(Ajuste::PathImagenes), "<ausente>");
    EXPECT_EQ(leido(Ajuste::Perfil), "<ausente>");
    EXPECT_EQ(leido(Ajuste::TwainResolucion), "600");
}

TEST_F(Ficha, CancelarStoresNothing)
{
    const QByteArray antes = readAll(ini);
    editor<QCheckBox>(Ajuste::Twain)->setChecked(false);
    editor<QLineEdit>(Ajuste::Norvelia)->setText("/otro/programa");
    pulsa("advGBCancelar");

    EXPECT_EQ(ficha.result(), QDialog::Rejected);
    // Cancelar must leave the file byte for byte as it was.
    EXPECT_EQ(readAll(ini), antes);
}

TEST_F(Ficha, AValueThatCannotBeStoredLeavesTheFileAsItWasAndSaysWhich)
{
    const QByteArray antes = readAll(ini);
    ficha.show();
    // The first change is written before the second fails; it must be undone.
    editor<QCheckBox>(Ajuste::FI6130)->setChecked(true);
    // A value with a line break cannot be stored in an ini line, so this write fails after the
    // FI6130 change has already been written. The form must undo that change.
    editor<QLineEdit>(Ajuste::PasarelaZovar)->setText("linea uno\nlinea dos");
    pulsa("advGBAceptar");

    EXPECT_EQ(readAll(ini), antes);
    // The form stays open and does not report acceptance, so the operator can correct the value.
    EXPECT_NE(ficha.result(), QDialog::Accepted);
    ASSERT_EQ(mensajes.mensajes().size(), 1);
    EXPECT_TRUE(mensajes.mensajes()[0].texto.contains("no se ha cambiado nada"));
    EXPECT_TRUE(mensajes.mensajes()[0].segundoTexto.contains(DefinicionDe(Ajuste::PasarelaZovar).etiqueta));
    // The operator's values are still there to be corrected.
    EXPECT_TRUE(editor<QCheckBox>(Ajuste::FI6130)->isChecked());
    ficha.hide();
}

TEST(FichaSinFichero, ASettingsPathThatIsAFolderIsRefusedWithoutDamage)
{
    QTemporaryDir dir;
    ServicioMensajesGuion mensajes;
    // The settings path is a folder, so every write fails.
    TClaseConfEscaner configuracion(dir.path());
    TFFichaConfiguracion ficha(configuracion);
    ficha.findChild<QCheckBox*>(NombreEditor(DefinicionDe(Ajuste::Twain)))->setChecked(true);
    ficha.findChild<QPushButton*>("advGBAceptar")->click();

    EXPECT_NE(ficha.result(), QDialog::Accepted);
    ASSERT_EQ(mensajes.mensajes().size(), 1);
    EXPECT_TRUE(mensajes.mensajes()[0].texto.contains("no se ha cambiado nada"));
    // The refused store must not remove or replace the folder.
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST_F(Ficha, ChooserButtonsAskForAFolderOrAFile)
{
    DialogosFicheroGuion dialogos;
    const DefinicionAjuste& carpeta = DefinicionDe(Ajuste::PathImagenes);
    const DefinicionAjuste& programa = DefinicionDe(Ajuste::Norvelia);
    auto boton = [&](const DefinicionAjuste& d) {
        // Chooser buttons are named advGB followed by the setting's section and key joined by an
        // underscore.
        return ficha.findChild<QToolButton*>(QStringLiteral("advGB%1_%2").arg(d.seccion, d.clave));
    };

    dialogos.responde({"/srv/escaner/imagenes"});
    boton(carpeta)->click();
    // An empty answer acts as a cancelled dialog.
    dialogos.responde({}); // cancelled: the value stays
    boton(programa)->click();

    ASSERT_EQ(dialogos.peticiones().size(), 2);
    EXPECT_EQ(dialogos.peticiones()[0].clase, PeticionDialogo::Clase::ElegirCarpeta);
    EXPECT_EQ(dialogos.peticiones()[1].clase, PeticionDialogo::Clase::AbrirFichero);
    // The file dialog opens in the folder of the current value, /opt/norvel for
    // /opt/norvel/norvel.
    EXPECT_EQ(dialogos.peticiones()[1].carpeta, "/opt/norvel");
    EXPECT_EQ(editor<QLineEdit>(Ajuste::PathImagenes)->text(), "/srv/escaner/imagenes");
    EXPECT_EQ(editor<QLineEdit>(Ajuste::Norvelia)->text(), "/opt/norvel/norvel");
}

TEST_F(Ficha, ReloadingTakesOtherProgramsChangesButKeepsTheOperators)
{
    editor<QSpinBox>(Ajuste::TwainResolucion)->setValue(1200);
    configuracion.SetPerfil(NumeroPerfil::Fincas);
    configuracion.Escribe(Ajuste::TwainResolucion, "300");
    configuracion.Escribe(Ajuste::Twain, "0");

    // Recarga takes the values another program wrote (Perfil, Twain). It leaves TwainResolucion at
    // the operator's 1200, because that editor was changed by hand.
    ficha.Recarga();

    EXPECT_EQ(editor<QSpinBox>(Ajuste::Perfil)->value(), NumeroDe(NumeroPerfil::Fincas));
    EXPECT_FALSE(editor<QCheckBox>(Ajuste::Twain)->isChecked());
    EXPECT_EQ(editor<QSpinBox>(Ajuste::TwainResolucion)->value(), 1200);
    // Only the operator's change is written on Aceptar; the reloaded ones are not "changes".
    pulsa("advGBAceptar");
    EXPECT_EQ(leido(Ajuste::TwainResolucion), "1200");
    // Perfil reads 7 from SetPerfil's own write to the file. Aceptar stores only TwainResolucion,
    // so the reloaded values are not written again.
    EXPECT_EQ(leido(Ajuste::Perfil), "7");
}

} // namespace
