#pragma once
// What the client list shows of a client besides its columns — the address on one line, as the suite's
// users read it wherever an address takes one line, and the contact line — and how each of the list's
// search boxes positions it.
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

// A client's column by its name, as the tables and datasets give it (text, number, Boolean; null blank).
using ColumnaDeCliente = std::function<QVariant(const QString& columna)>;

// The street, number, block, staircase, floor and door, extra text, kilometre, hamlet, postal code,
// locality and province of a resident; the foreign address columns and the country otherwise.
QString DomicilioCompleto(const ColumnaDeCliente& columna);

// "Tlf. 1: …, Tlf. 2: …, FAX: …, Móvil: …, Mail: …", each part only when its column has a value.
QString LineaContacto(const ColumnaDeCliente& columna);

// The list's three search boxes, by their tag.
enum class BusquedaListado { Nombre = 1, Documento1 = 2, Documento2 = 3 };

// The index a search box orders the list by, and the (column, value) pairs that position it there on
// what the operator typed.
struct PosicionListado {
    QString indice;
    QVariantList columnasYValores;
};
PosicionListado PosicionDeBusqueda(BusquedaListado busqueda, const QString& texto);
