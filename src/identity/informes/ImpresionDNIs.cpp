/*
 * Prints the identity documents of several clients, one row of CDSCliente per client, in dataset
 * order. Each row's FICHERO names a principal container whose DNIA and DNIR rows hold the front
 * and back images; a missing or unreadable container prints a notice instead. The mode decides
 * whether every client after the first starts a page (Separados), whether a block of the row's
 * data follows each band (Detalle), or whether bands simply follow one another. Detalle always
 * uses the report's own margins and gap.
 */
#include "identity/informes/ImpresionDNIs.h"

#include "identity/ContenedoresDNI.h"
#include "identity/informes/LienzoInforme.h"
#include "outside/dataset/DataSetError.h"

#include <QFile>

#include <array>

namespace {

// The report's own margins, used where the settings' are not applied.
constexpr QMarginsF kMargenesDiseno{10, 10, 10, 10};
// The gap between front and back, in the same unit as the card sizes, used when the configured
// distance is not.
constexpr double kDistanciaDiseno = 11;

// A passport page is fitted into this box. Bands leave a gap under their images.
constexpr double kAnchoPasaporte = 93.4;
constexpr double kAltoPasaporte = 90;
// The passport band leaves 6 under its 90-high image.
constexpr double kAltoBandaPasaporte = 96;
constexpr double kAltoBandaDNI = 63.5;
constexpr double kAltoLineaDatos = 5.5;
constexpr double kSeparacionDatos = 4;

const QString kSinImagen = QStringLiteral("NO SE ENCUENTRA LA IMAGEN DE ");

// These columns are added as strings, and TIPO_DOC as an integer, when the report is built.
const std::array kColumnas{"FICHERO",   "DNI",    "APELLIDOS",  "NOMBRE",    "TIPO_VIA",   "DOMICILIO", "NUMERO",
                           "DUPLICADO", "BLOQUE", "ESCALERA",   "PLANTA",    "PISO",       "VECINDAD",  "PROV",
                           "TELEFONO",  "MOVIL",  "LUGAR_NACI", "PROV_NACI", "FECHA_NACI", "PADRE",     "MADRE"};

struct ImagenesDocumento {
    QImage anverso;
    QImage reverso;
    bool vacias() const { return anverso.isNull() && reverso.isNull(); }
};

// The front (DNIA) and back (DNIR) of a principal container; nothing when the file is missing or
// cannot be read, which the band then says.
ImagenesDocumento leeContenedor(const QString& fichero)
{
    ImagenesDocumento imagenes;
    if (fichero.isEmpty() || !QFile::exists(fichero))
        return imagenes;
    TClientDataSet contenedor(QStringLiteral("CDSImagenesDNI"));
    DefineContenedorPrincipal(contenedor);
    try {
        contenedor.LoadFromFile(fichero);
    } catch (const DataSetError&) {
        return imagenes;
    }
    // A later row of the same class replaces an earlier one's image, and bytes QImage cannot
    // decode leave a null image.
    for (contenedor.First(); !contenedor.Eof(); contenedor.Next()) {
        const QString clase = contenedor.FieldByName(QStringLiteral("Clase"))->AsString();
        const QByteArray bytes = contenedor.FieldByName(QStringLiteral("Contenido"))->AsBytes();
        if (clase == QLatin1String("DNIA"))
            imagenes.anverso = QImage::fromData(bytes);
        else if (clase == QLatin1String("DNIR"))
            imagenes.reverso = QImage::fromData(bytes);
    }
    return imagenes;
}

// One line of the client's data: labels with their column (and a column shown before it, joined by
// a space), or a heading without a column.
struct CampoDatos {
    const char* etiqueta;
    const char* columna;
    const char* columnaPrevia = nullptr;
};
using LineaDatos = std::array<CampoDatos, 3>;

// An entry with no label ends its line, since the drawing loop stops at the first one.
const std::array<LineaDatos, 12> kLineasDatos{{
    {{{"Nombre:", "NOMBRE"}, {"Apellidos:", "APELLIDOS"}, {}}},
    {{{"Documento:", "DNI"}, {}, {}}},
    {{{"Domicilio:", nullptr}, {}, {}}},
    {{{"Dirección:", "DOMICILIO", "TIPO_VIA"}, {"Número:", "NUMERO"}, {"Duplicado:", "DUPLICADO"}}},
    {{{"Bloque:", "BLOQUE"}, {"Escalera:", "ESCALERA"}, {"Planta:", "PLANTA"}}},
    {{{"Puerta:", "PISO"}, {}, {}}},
    {{{"Localidad:", "VECINDAD"}, {"Provincia:", "PROV"}, {}}},
    {{{"Nacimiento:", nullptr}, {}, {}}},
    {{{"Localidad:", "LUGAR_NACI"}, {"Provincia:", "PROV_NACI"}, {"Fecha:", "FECHA_NACI"}}},
    {{{"Padre:", "PADRE"}, {"Madre:", "MADRE"}, {}}},
    {{{"Datos de contacto:", nullptr}, {}, {}}},
    {{{"Teléfono:", "TELEFONO"}, {"Móvil:", "MOVIL"}, {}}},
}};

QString valorDe(const TClientDataSet& cliente, const CampoDatos& campo)
{
    const auto valor = [&cliente](const char* columna) {
        return cliente.FieldByName(QString::fromLatin1(columna))->AsString().trimmed();
    };
    if (!campo.columnaPrevia)
        return valor(campo.columna);
    // For Dirección, TIPO_VIA "CL" and DOMICILIO "MAYOR" give "CL MAYOR"; with TIPO_VIA empty, the
    // joined " MAYOR" is trimmed to "MAYOR".
    return QStringList{valor(campo.columnaPrevia), valor(campo.columna)}.join(QLatin1Char(' ')).trimmed();
}

} // namespace

TQRImpresionDNIs::TQRImpresionDNIs(QWidget* propietario, bool aplicarMargenes, ModoImpresionDNIs modo)
        : propietario_(propietario), aplicarMargenes_(aplicarMargenes), modo_(modo)
{
    for (const char* columna : kColumnas)
        CDSCliente.AddField(QString::fromLatin1(columna), TFieldType::ftString, 0);
    CDSCliente.AddField(QStringLiteral("TIPO_DOC"), TFieldType::ftInteger);
    CDSCliente.CreateDataSet();
}

QString TQRImpresionDNIs::Titulo() const
{
    return QStringLiteral("Documentos de identificación de los clientes");
}

bool TQRImpresionDNIs::conMargenesConfigurados() const
{
    return aplicarMargenes_ && modo_ != ModoImpresionDNIs::Detalle;
}

void TQRImpresionDNIs::Prepara(QPagedPaintDevice& dispositivo) const
{
    PaginaA4(dispositivo, conMargenesConfigurados() ? MargenesDNIConfigurados() : kMargenesDiseno);
}

void TQRImpresionDNIs::Dibuja(QPagedPaintDevice& dispositivo)
{
    TLienzoInforme lienzo(dispositivo);
    // The cursor is walked through every row, so the row that was current before drawing is
    // restored afterwards when its bookmark is still valid.
    const TBookmark marca = CDSCliente.GetBookmark();
    for (CDSCliente.First(); !CDSCliente.Eof(); CDSCliente.Next())
        dibujaCliente(lienzo, CDSCliente.RecNo() == 1);
    if (CDSCliente.BookmarkValid(marca))
        CDSCliente.GotoBookmark(marca);
}

void TQRImpresionDNIs::dibujaCliente(TLienzoInforme& lienzo, bool primero)
{
    const bool pasaporte = CDSCliente.FieldByName(QStringLiteral("TIPO_DOC"))->AsInteger() == kTipoDocPasaporte;
    const double distancia = conMargenesConfigurados() ? DistanciaDNIConfigurada() : kDistanciaDiseno;
    const double xReverso = kAnchoTarjetaMm + distancia;
    const double alto = pasaporte ? kAltoBandaPasaporte : kAltoBandaDNI;

    // The first client never calls NuevaPagina, so Separados starts its first client on the page
    // it already has.
    if (modo_ == ModoImpresionDNIs::Separados && !primero)
        lienzo.NuevaPagina();
    else
        lienzo.Reserva(alto);

    const ImagenesDocumento imagenes = leeContenedor(CDSCliente.FieldByName(QStringLiteral("FICHERO"))->AsString());
    // When neither image could be read, the notice with the row's DNI is written at both the front
    // and the back positions.
    if (imagenes.vacias()) {
        const QString mensaje = kSinImagen + CDSCliente.FieldByName(QStringLiteral("DNI"))->AsString();
        lienzo.Texto({0, 0}, mensaje, FuenteInforme(8, true));        // QRLMensaje1
        lienzo.Texto({xReverso, 0}, mensaje, FuenteInforme(8, true)); // QRLMensaje2
    } else if (pasaporte) {
        // A passport prints only its front page, fitted into the passport box.
        lienzo.Imagen({0, 0, kAnchoPasaporte, kAltoPasaporte}, imagenes.anverso);
    } else {
        lienzo.Imagen({0, 0, kAnchoTarjetaMm, kAltoTarjetaMm}, imagenes.anverso);
        lienzo.Imagen({xReverso, 0, kAnchoTarjetaMm, kAltoTarjetaMm}, imagenes.reverso);
    }
    lienzo.Avanza(alto);
    // The data block goes under the band, after the advance past it.
    if (modo_ == ModoImpresionDNIs::Detalle)
        dibujaDatos(lienzo);
}

void TQRImpresionDNIs::dibujaDatos(TLienzoInforme& lienzo)
{
    // Reserves the whole block at once: 12 lines of 5.5 plus the 4 gap, 70 in all.
    lienzo.Reserva(kLineasDatos.size() * kAltoLineaDatos + kSeparacionDatos);
    const double anchoColumna = lienzo.AnchoPagina() / 3;
    for (const LineaDatos& linea : kLineasDatos) {
        for (std::size_t i = 0; i < linea.size() && linea[i].etiqueta; ++i) {
            const CampoDatos& campo = linea[i];
            // Each line is split into three equal columns of the page width, and a value is
            // written 25 to the right of its label.
            const double x = i * anchoColumna;
            // A heading has no column, so it is written with FuenteInforme's flag set and nothing
            // after it.
            const bool encabezado = campo.columna == nullptr;
            lienzo.Texto({x, 0}, QString::fromUtf8(campo.etiqueta), FuenteInforme(9, encabezado));
            if (!encabezado)
                lienzo.Texto({x + 25, 0}, valorDe(CDSCliente, campo), FuenteInforme(9));
        }
        lienzo.Avanza(kAltoLineaDatos);
    }
    lienzo.Avanza(kSeparacionDatos);
}
