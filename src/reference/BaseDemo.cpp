/*
 * Builds the demo database from the CSV sources in three stages: tablasDemo reads every source
 * into rows, ConstruyeBaseDemo has escribeTabla write each table into a temporary work folder
 * inside the destination, and trasladaTablas moves the finished files in. leeCsv turns each line
 * into a Fila keyed by the header's column names. registroDeFila and valorDeFuente convert those
 * texts to typed values using the table's registered structure. Every failure goes through falla
 * as a std::runtime_error carrying a readable reason, usually prefixed with the file and line it
 * came from.
 */
#include "reference/BaseDemo.h"

#include "reference/TablasReferencia.h"

#include "dbase/Table.h"
#include "outside/tables/EstructuraTabla.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <stdexcept>
#include <vector>

namespace {

// One row of a source file: its place ("clientes.csv:3", for messages) and its values by column.
struct Fila {
    QString origen;
    QHash<QString, QString> valores;
};

// A table of the demo database: its path in the folder, the name its structure is registered
// under, and its rows.
struct TablaDemo {
    QString ruta;
    QString estructura;
    // May be empty; the table is then created with its structure and indexes but no records.
    std::vector<Fila> filas;
};

// The single way this file reports an error, so every message reaches the caller as
// std::runtime_error text.
[[noreturn]] void falla(const QString& motivo)
{
    throw std::runtime_error(motivo.toStdString());
}

// The rows of a source file (format in data/README.md).
std::vector<Fila> leeCsv(const QDir& datos, const QString& nombre)
{
    QFile fichero(datos.filePath(nombre));
    if (!fichero.open(QIODevice::ReadOnly | QIODevice::Text))
        falla(QStringLiteral("%1: %2").arg(fichero.fileName(), fichero.errorString()));
    QTextStream entrada(&fichero);
    // The first line is the header; its names become the keys of every row, so a column is matched
    // by name and not by position.
    const QStringList cabecera = entrada.readLine().split(u';');
    std::vector<Fila> filas;
    for (int linea = 2; !entrada.atEnd(); ++linea) {
        const QString texto = entrada.readLine();
        // A blank line is skipped but still counted, so later origins keep matching the file's
        // lines.
        if (texto.isEmpty())
            continue;
        const QStringList valores = texto.split(u';');
        const QString origen = QStringLiteral("%1:%2").arg(nombre).arg(linea);
        // Splitting has no quoting, so a ';' inside a value adds a column and the row is refused
        // here instead of being shifted silently.
        if (valores.size() != cabecera.size())
            falla(
                QStringLiteral("%1: %2 valores para %3 columnas").arg(origen).arg(valores.size()).arg(cabecera.size()));
        Fila fila{origen, {}};
        for (qsizetype i = 0; i < cabecera.size(); ++i)
            fila.valores.insert(cabecera[i], valores[i]);
        filas.push_back(std::move(fila));
    }
    return filas;
}

// A source text as the value of a column: codes stay text, "T"/"F" are logicals, dates come as
// "YYYY-MM-DD"; an empty text leaves the column blank.
dbase::Value valorDeFuente(const dbase::Field& campo, const QString& texto)
{
    // An empty source value stays blank whatever the column type, so "" never fails the numeric or
    // logical checks below.
    if (texto.isEmpty())
        return std::monostate{};
    bool ok = true;
    switch (campo.type) {
    case 'N':
    case 'F':
        if (campo.decimals == 0) {
            const qint64 entero = texto.toLongLong(&ok);
            if (ok)
                return std::int64_t(entero);
        } else if (const double numero = texto.toDouble(&ok); ok) {
            return numero;
        }
        break;
    case 'L':
        // Only the exact uppercase letters are accepted; "t", "S" or "1" fall through to the error
        // below.
        if (texto == u"T" || texto == u"F")
            return texto == u"T";
        break;
    case 'D':
        // Only the dashes are removed, so "YYYY-MM-DD" is stored as "YYYYMMDD".
        return QString(texto).remove(u'-').toStdString();
    default:
        return texto.toStdString();
    }
    // Reached only through a break, that is, when a numeric or logical text did not convert.
    falla(QStringLiteral("\"%1\" no vale para la columna %2 (%3)")
              .arg(texto, QString::fromStdString(campo.name), QChar::fromLatin1(campo.type)));
}

dbase::Record registroDeFila(const std::shared_ptr<const dbase::RecordLayout>& columnas, const Fila& fila)
{
    dbase::Record registro(columnas);
    // Any error from the conversion or from set is reported again with the row's origin in front,
    // so the message names the file and line.
    try {
        for (const dbase::Field& campo : columnas->fields) {
            const auto valor = fila.valores.constFind(QString::fromStdString(campo.name));
            // A column of the structure that the source has no header for is left unset in the
            // record.
            if (valor != fila.valores.cend())
                registro.set(campo.name, valorDeFuente(campo, *valor));
        }
    } catch (const std::exception& error) {
        falla(QStringLiteral("%1: %2").arg(fila.origen, QString::fromStdString(error.what())));
    }
    return registro;
}

// Writes the rows in one go and builds the index once, which is what makes a table of thousands
// of municipalities take a moment instead of minutes.
void escribeTabla(const QString& ruta, const TablaDemo& tabla)
{
    const std::optional<EstructuraTabla> estructura = EstructuraRegistrada(tabla.estructura);
    // Every table except FINCAS is written without a prior check, so a missing structure stops the
    // whole build here.
    if (!estructura)
        falla(QStringLiteral("%1: no hay estructura registrada para esta tabla").arg(tabla.estructura));
    const std::string fichero = QFile::encodeName(ruta).toStdString();
    // Creating the table first writes the header and the empty index from the registered
    // structure; the rows are appended to that file afterwards.
    dbase::Table::create(fichero, estructura->campos, estructura->indices).close();
    if (tabla.filas.empty())
        return;
    {
        dbase::DbfFile dbf = dbase::DbfFile::open(fichero, dbase::DbfFile::Access::ReadWrite);
        const auto columnas = std::make_shared<const dbase::RecordLayout>(dbf.layout());
        std::string registros;
        for (const Fila& fila : tabla.filas)
            registros += registroDeFila(columnas, fila).bytes();
        // All records go out in one write, and the count and date once, instead of one append per
        // row.
        dbf.writeAppendedRecords(1, registros);
        dbf.writeRecordCount(std::uint32_t(tabla.filas.size()), dbase::DbfFile::today());
    }
    // The index is built only once, after all rows are in place.
    dbase::Table::open(fichero).reindex();
}

// Takes the rows by value and returns them with `columna` set to `valor` in every row, replacing
// any value already there.
std::vector<Fila> conValor(std::vector<Fila> filas, const QString& columna, const QString& valor)
{
    for (Fila& fila : filas)
        fila.valores.insert(columna, valor);
    return filas;
}

// Municipalities with their first listed postal code, then the minor local entities.
std::vector<Fila> filasMunicipios(const QDir& datos, const std::vector<Fila>& postales)
{
    // Keeps only the first postal code seen for each COD_INE, in the order of postales.csv. Rows
    // A:X then A:Y leave A with X.
    QHash<QString, QString> codigoPostal;
    for (const Fila& postal : postales)
        if (!codigoPostal.contains(postal.valores.value(QStringLiteral("COD_INE"))))
            codigoPostal.insert(postal.valores.value(QStringLiteral("COD_INE")),
                                postal.valores.value(QStringLiteral("CODPOSTAL")));
    std::vector<Fila> filas =
        conValor(leeCsv(datos, QStringLiteral("municipios.csv")), QStringLiteral("ENT_MENOR"), QStringLiteral("F"));
    // A municipality without a postal row gets "" here, which valorDeFuente leaves as a blank
    // column.
    for (Fila& fila : filas)
        fila.valores.insert(QStringLiteral("CODPOSTAL"),
                            codigoPostal.value(fila.valores.value(QStringLiteral("COD_INE"))));
    // Minor local entities are appended after all municipalities, marked ENT_MENOR "T", and get no
    // CODPOSTAL of their own.
    for (Fila& entidad : conValor(leeCsv(datos, QStringLiteral("entidades-menores.csv")), QStringLiteral("ENT_MENOR"),
                                  QStringLiteral("T")))
        filas.push_back(std::move(entidad));
    return filas;
}

// Compares the text exactly, so "18" matches while "018" or " 18" would not.
std::vector<Fila> deProvincia(const std::vector<Fila>& filas, const QString& provincia)
{
    std::vector<Fila> elegidas;
    for (const Fila& fila : filas)
        if (fila.valores.value(QStringLiteral("COD_PROV")) == provincia)
            elegidas.push_back(fila);
    return elegidas;
}

std::vector<TablaDemo> tablasDemo(const QDir& datos)
{
    const std::vector<Fila> postales = leeCsv(datos, QStringLiteral("postales.csv"));
    const std::vector<Fila> clientes = leeCsv(datos, QStringLiteral("clientes.csv"));
    // The tables are written in this order. CLIENTES and SCNCLI receive the same sample rows, each
    // under its own registered structure.
    std::vector<TablaDemo> tablas{
        {kTablaProvincias, kTablaProvincias, leeCsv(datos, QStringLiteral("provincias.csv"))},
        {kTablaMunicipios, kTablaMunicipios, filasMunicipios(datos, postales)},
        {kTablaRegistros, kTablaRegistros, leeCsv(datos, QStringLiteral("registros.csv"))},
        {kTablaPostal, kTablaPostal, postales},
        {kCarpetaPostales + u'/' + kTablaPostal18, kTablaPostal18, deProvincia(postales, QStringLiteral("18"))},
        {QStringLiteral("CLIENTES.DBF"), QStringLiteral("CLIENTES.DBF"), clientes},
        {QStringLiteral("SCNCLI.DBF"), QStringLiteral("SCNCLI.DBF"), clientes},
    };
    // The finca table belongs to the properties, which register its structure when they are part of
    // the program that builds the database.
    const QString fincas = QStringLiteral("FINCAS.DBF");
    // Only FINCAS is optional; its row list is empty, so escribeTabla writes just the structure
    // and indexes.
    if (EstructuraRegistrada(fincas))
        tablas.push_back({fincas, fincas, {}});
    return tablas;
}

// Every file under the work folder, relative to it.
QStringList ficherosDe(const QDir& carpeta)
{
    QStringList ficheros;
    // Includes everything the engine wrote in the work folder, such as the index files and the
    // Postales subfolder, as paths relative to it.
    QDirIterator recorrido(carpeta.path(), QDir::Files, QDirIterator::Subdirectories);
    while (recorrido.hasNext())
        ficheros.append(carpeta.relativeFilePath(recorrido.next()));
    ficheros.sort();
    return ficheros;
}

void compruebaLibres(const QDir& destino, const QStringList& ficheros)
{
    QStringList ocupados;
    for (const QString& fichero : ficheros)
        if (destino.exists(fichero))
            ocupados.append(fichero);
    // All names are checked before anything moves, so a refused destination is left untouched.
    if (!ocupados.isEmpty())
        falla(QStringLiteral("%1 ya tiene %2; la base de demostración no se escribe sobre tablas existentes")
                  .arg(destino.path(), ocupados.join(QStringLiteral(", "))));
}

void trasladaTablas(const QDir& trabajo, const QDir& destino)
{
    const QStringList ficheros = ficherosDe(trabajo);
    compruebaLibres(destino, ficheros);
    // The work folder is inside the destination, so each rename stays on the same volume. The
    // subfolder is created first for paths like the POSTAL18 one.
    for (const QString& fichero : ficheros) {
        if (!destino.mkpath(QFileInfo(fichero).path())
            || !QFile::rename(trabajo.filePath(fichero), destino.filePath(fichero)))
            falla(QStringLiteral("no se ha podido llevar %1 a %2").arg(fichero, destino.path()));
    }
}

} // namespace

QString CarpetaDatosDemo()
{
    const QString instaladas = QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(VELMORA_DATOS_DEMO_INSTALADOS)));
    const QString fuentes = QStringLiteral(VELMORA_DATOS_DEMO); // empty in a build for a package
    // The installed sources win whenever they exist, or when the build has no source path compiled
    // in.
    return QFileInfo::exists(instaladas) || fuentes.isEmpty() ? instaladas : fuentes;
}

void ConstruyeBaseDemo(const QString& carpeta, const QString& datos)
{
    // The reference structures must be registered before tablasDemo reads the sources and
    // escribeTabla looks the structures up.
    RegistraTablasReferencia();
    // Every source is read and checked before the destination folder is touched, so a bad CSV
    // fails without creating anything.
    const std::vector<TablaDemo> tablas = tablasDemo(QDir(datos));
    const QDir destino(carpeta);
    if (!destino.mkpath(QStringLiteral(".")))
        falla(QStringLiteral("no se puede crear la carpeta %1").arg(carpeta));
    // QTemporaryDir removes its folder when it is destroyed, whether after the move or when an
    // exception unwinds, so a failed build leaves no half-written tables behind.
    QTemporaryDir trabajo(destino.filePath(QStringLiteral(".base-demo-XXXXXX")));
    if (!trabajo.isValid())
        falla(QStringLiteral("no se puede crear una carpeta de trabajo en %1: %2").arg(carpeta, trabajo.errorString()));
    const QDir enTrabajo(trabajo.path());
    for (const TablaDemo& tabla : tablas) {
        // Creates the Postales subfolder for the tables whose path has one; for the others the
        // path is "." and nothing is made.
        enTrabajo.mkpath(QFileInfo(tabla.ruta).path());
        escribeTabla(enTrabajo.filePath(tabla.ruta), tabla);
    }
    trasladaTablas(enTrabajo, destino);
}
