#include "reference/CodPostales.h"

#include "reference/BusquedasCodigos.h"
#include "reference/TablasReferencia.h"

#include "outside/tables/Ruttb.h"
#include "outside/tables/Tabla.h"

#include <QComboBox>

#include <exception>

namespace {

void carga(QComboBox& lista, const QVector<EntradaProvin>& entradas)
{
    const QString escrito = lista.currentText();
    lista.clear();
    for (const EntradaProvin& e : entradas)
        lista.addItem(e.nombre + QStringLiteral(" [") + e.codigo + u']', e.codigo);
    lista.setCurrentIndex(-1);
    if (lista.isEditable())
        lista.setEditText(escrito);
}

} // namespace

TClaseCodPostales::TClaseCodPostales(const QString& alias)
{
    try {
        auto tabla = CreaTabla(alias, kTablaProvincias, QStringLiteral("ALFABETICO"), false, true);
        for (tabla->First(); !tabla->Eof(); tabla->Next()) {
            const QString iso = tabla->FieldByName(QStringLiteral("ISO3166_13"))->AsString().trimmed();
            const QString nombre = tabla->FieldByName(QStringLiteral("PROVINCIA"))->AsString().trimmed();
            if (iso.isEmpty())
                provincias_.push_back(
                    {tabla->FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed().rightJustified(2, u'0'),
                     nombre});
            else
                paises_.push_back({iso.toUpper(), nombre});
        }
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
    }
}

void TClaseCodPostales::CargaPaises(QComboBox& lista) const
{
    carga(lista, paises_);
}

void TClaseCodPostales::CargaProvincias(QComboBox& lista) const
{
    carga(lista, provincias_);
}

void TClaseCodPostales::Selecciona(QComboBox& lista, const QString& valor)
{
    const QString buscado = valor.trimmed();
    for (int i = 0; !buscado.isEmpty() && i < lista.count(); ++i) {
        const QString texto = lista.itemText(i);
        if (LimpiaCodigos(texto).compare(buscado, Qt::CaseInsensitive) == 0
            || lista.itemData(i).toString().compare(buscado, Qt::CaseInsensitive) == 0
            || texto.startsWith(buscado + u' ', Qt::CaseInsensitive)) {
            lista.setCurrentIndex(i);
            return;
        }
    }
    lista.setCurrentIndex(-1);
    if (lista.isEditable())
        lista.setEditText(buscado);
}

QString TClaseCodPostales::CodigoElegido(const QComboBox& lista)
{
    const QString nombre = LimpiaCodigos(lista.currentText());
    for (int i = 0; i < lista.count(); ++i) {
        if (LimpiaCodigos(lista.itemText(i)).compare(nombre, Qt::CaseInsensitive) == 0)
            return lista.itemData(i).toString();
    }
    return {};
}
