// A recognised zone judged against further readings of its band.
#include "identity/reconocimiento/ConfirmacionZona.h"

#include <gtest/gtest.h>

namespace {

DatosZona Lectura(const char* numero, const char* nombre, bool nombreDudoso = false, bool reconocido = true)
{
    DatosZona d;
    d.reconocido = reconocido;
    d.numeroDocumento = QString::fromLatin1(numero);
    d.neto = d.numeroDocumento;
    d.nacimiento = QDate(1980, 1, 1);
    d.caducidad = QDate(2031, 1, 1);
    d.apellidos = QStringLiteral("ESPANOLA ESPANOLA");
    d.nombre = QString::fromLatin1(nombre);
    d.nombreDudoso = nombreDudoso;
    d.sexo = u'F';
    d.nacionalidad = QStringLiteral("ESP");
    return d;
}

// Two readings that pass their checks with different values: one of them is wrong, and nothing tells
// which.
TEST(ConfirmacionZona, LecturasQueDifierenNoSeReconocen)
{
    struct Caso {
        const char* que;
        DatosZona segunda;
        bool reconocido;
    };
    const Caso casos[] = {
        {"la segunda confirma", Lectura("BAA000589", "CARMEN"), true},
        {"la segunda no se reconoce", Lectura("", "", false, false), true},
        {"la segunda difiere", Lectura("BAA000598", "CARMEN"), false},
    };
    for (const Caso& caso : casos) {
        int lecturas = 0;
        const DatosZona d = ConfirmaZona(Lectura("BAA000589", "CARMEN"), [&](int) {
            ++lecturas;
            return caso.segunda;
        });
        EXPECT_EQ(d.reconocido, caso.reconocido) << caso.que;
        EXPECT_EQ(d.numeroDocumento, QStringLiteral("BAA000589")) << caso.que;
        EXPECT_EQ(lecturas, 1) << caso.que;
    }
}

// Names have no check digit: a sure reading is believed over a doubtful one; two readings in equal
// doubt that differ are decided by a third sure of its names, without the doubt being lifted.
TEST(ConfirmacionZona, LosNombresDudososSiguenDudosos)
{
    struct Caso {
        DatosZona primera, segunda, tercera;
        const char* nombre;
        bool nombreDudoso;
    };
    const Caso casos[] = {
        {Lectura("BAA000589", "LUCTA", true), Lectura("BAA000589", "LUCIA"), {}, "LUCIA", false},
        {Lectura("BAA000589", "LUCTA", true), Lectura("BAA000589", "LUCIA", true), Lectura("BAA000589", "LUCIA"),
         "LUCIA", true},
        {Lectura("BAA000589", "LUCTA"), Lectura("BAA000589", "LUCIA"), Lectura("BAA000589", "LUCTA"), "LUCTA", true},
        // a third reading in doubt, or one that differs in the checked fields, decides nothing
        {Lectura("BAA000589", "DE LA", true), Lectura("BAA000589", "DEXLA", true), Lectura("BAA000589", "DEXLA", true),
         "DE LA", true},
        {Lectura("BAA000589", "LUCTA", true), Lectura("BAA000589", "LUCIA", true), Lectura("BAA000598", "LUCIA"),
         "LUCTA", true},
        // two readings that agree are not asked again
        {Lectura("BAA000589", "JOSEXMARIA", true), Lectura("BAA000589", "JOSEXMARIA", true),
         Lectura("BAA000589", "JOSE MARIA"), "JOSEXMARIA", true},
    };
    for (const Caso& caso : casos) {
        const DatosZona d =
            ConfirmaZona(caso.primera, [&](int cual) { return cual == 0 ? caso.segunda : caso.tercera; });
        EXPECT_TRUE(d.reconocido);
        EXPECT_EQ(d.nombre, QLatin1String(caso.nombre)) << caso.primera.nombre.toStdString();
        EXPECT_EQ(d.nombreDudoso, caso.nombreDudoso) << caso.primera.nombre.toStdString();
    }
}

} // namespace
