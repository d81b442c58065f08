// The main window in this process: settings applied to the actions, the close-after-batch rule, the
// remote-mode toggle, profile changes told to the companion, and the error handler's filter.
#include "TestSupport.h"

#include "outside/messages/ServicioMensajesGuion.h"
#include "shell/ventanas/AplicacionVelmora.h"

#include <gtest/gtest.h>

namespace {

struct CasoError {
    const char* mensaje;
    TratoError trato;
};

TEST(AEErrorException, ShowsValueAndGeneralErrorsAndSilencesConnectionKinds)
{
    const CasoError casos[] = {
        {"Translate error: value out of bounds", TratoError::ErrorEnValor},
        {"You must be in ShowCheckbox mode to set to this date", TratoError::Ignorado},
        {"Socket closed gracefully.", TratoError::Ignorado},
        {"Number of hosts exceeded", TratoError::Ignorado},
        {"Read timed out", TratoError::Ignorado},
        {"You must be in ShowCheckbox mode to set to this date!", TratoError::ErrorGeneral},
        {"/tmp/x.dbf: índice dañado", TratoError::ErrorGeneral},
    };
    for (const CasoError& caso : casos) {
        ServicioMensajesGuion mensajes;
        AEErrorException(nullptr, QString::fromUtf8(caso.mensaje));
        EXPECT_EQ(ClasificaError(QString::fromUtf8(caso.mensaje)), caso.trato) << caso.mensaje;
        switch (caso.trato) {
        case TratoError::Ignorado:
            EXPECT_TRUE(mensajes.mensajes().isEmpty()) << caso.mensaje;
            break;
        case TratoError::ErrorEnValor:
            ASSERT_EQ(mensajes.mensajes().size(), 1);
            EXPECT_EQ(mensajes.mensajes()[0].titulo, "Velmora - Error en valor");
            EXPECT_TRUE(mensajes.mensajes()[0].texto.startsWith("Se han encontrado valores nulos"));
            break;
        case TratoError::ErrorGeneral:
            ASSERT_EQ(mensajes.mensajes().size(), 1);
            EXPECT_EQ(mensajes.mensajes()[0].titulo, "Velmora - Error general");
            EXPECT_EQ(mensajes.mensajes()[0].texto, QString::fromUtf8(caso.mensaje));
            EXPECT_EQ(mensajes.mensajes()[0].tipo, TipoMensaje::Emergente);
            break;
        }
    }
}

} // namespace
