// The finca store on a FINCAS.DBF of its own per test: duplicates by reference or IDUFIR, loading a
// row, storing with the next free code and the description files, and two processes storing at once.
#include "properties/AlmacenFincas.h"
#include "properties/DMEscanerFincas.h"
#include "properties/EstructuraFincas.h"

#include "outside/rtf/Rtf.h"
#include "outside/tables/EstructuraTabla.h"

#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <set>

namespace {

// Each test builds a fresh FINCAS.DBF in its own temporary folder. The module built on that folder
// becomes the one the routines under test reach through the global DMEscanerFincas.
class AlmacenFincas : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The structure must be registered before EstructuraRegistrada can return it. The empty
        // table is then created from its fields and indices and closed again, so that TBFincas
        // opens it on its own.
        RegistraEstructuraFincas();
        const auto estructura = EstructuraRegistrada(kTablaFincas);
        ASSERT_TRUE(estructura);
        dbase::Table::create(tabla().toStdString(), estructura->campos, estructura->indices).close();
        // Set before the table is opened and reset to null in TearDown, so the global never
        // outlives the module it points at.
        DMEscanerFincas = &modulo_;
        modulo_.TBFincas.Open();
    }
    void TearDown() override
    {
        modulo_.TBFincas.Close();
        DMEscanerFincas = nullptr;
    }

    QString tabla() const { return carpeta_.filePath(QStringLiteral("FINCAS.DBF")); }
    QString fichero(const QString& nombre) const { return carpeta_.filePath(QStringLiteral("FINCAS/") + nombre); }

    // A row straight into the table, as another station would leave it.
    void fila(qint64 codigo, const char* referencia, const char* idufir)
    {
        TTabla& t = modulo_.TBFincas;
        t.Append();
        t.FieldByName(QStringLiteral("CODFINCA"))->SetAsInteger(codigo);
        t.FieldByName(QStringLiteral("REFERENCIA"))->SetAsString(QLatin1String(referencia));
        t.FieldByName(QStringLiteral("IDUFIR"))->SetAsString(QLatin1String(idufir));
        // VIA is filled as "VIA <code>" so a later load can be matched to the row it came from.
        t.FieldByName(QStringLiteral("VIA"))->SetAsString(QStringLiteral("VIA %1").arg(codigo));
        t.Post();
    }
    // Puts one record into the in-memory CDSFinca, the record the search and store routines read
    // and write.
    void registro(qint64 codigo, const char* referencia, const char* idufir)
    {
        TClientDataSet& r = modulo_.CDSFinca;
        r.CreateDataSet();
        r.Append();
        r.FieldByName(QStringLiteral("CODFINCA"))->SetAsInteger(codigo);
        r.FieldByName(QStringLiteral("REFERENCIA"))->SetAsString(QLatin1String(referencia));
        r.FieldByName(QStringLiteral("IDUFIR"))->SetAsString(QLatin1String(idufir));
        r.Post();
    }
    TField& campo(const char* nombre) { return *modulo_.CDSFinca.FieldByName(QLatin1String(nombre)); }

    // Must stay declared before modulo_. Members are built in declaration order, so the folder
    // exists when the module is built from its path.
    QTemporaryDir carpeta_;
    TDMEscanerFincas modulo_{carpeta_.path()};
};

// With code 0 the first form checks the record's reference first and its IDUFIR second, writing
// the matching message or clearing it. In the first case the reference hits row 1 although the
// IDUFIR would hit row 2, so the reference message wins.
TEST_F(AlmacenFincas, DuplicatesByReferenceOrIdufir)
{
    fila(1, "9872023VH5797S0001WX", "18014000000001");
    fila(2, "", "18014000000002");
    const QString porReferencia =
        QStringLiteral("Se ha encontrado una finca en Norvel con la misma Referencia Catastral: ");
    const QString porIdufir = QStringLiteral("Se ha encontrado una finca en Norvel con el mismo IDUFIR: ");
    struct Caso {
        const char* referencia;
        const char* idufir;
        QString mensaje;
    };
    const Caso primera[] = {
        {"9872023VH5797S0001WX", "18014000000002", porReferencia + "9872023VH5797S0001WX"},
        {"", "18014000000002", porIdufir + "18014000000002"},
        {"7837301VG8173B0001TT", "18014000000002", porIdufir + "18014000000002"},
        {"7837301VG8173B0001TT", "", QString()},
    };
    for (const Caso& caso : primera) {
        registro(0, caso.referencia, caso.idufir);
        // Starting from "antes" shows the call always overwrites the message, also when it clears
        // it.
        QString mensaje = QStringLiteral("antes");
        EXPECT_EQ(BuscaFincaEnNorvel(mensaje, 0), !caso.mensaje.isEmpty()) << caso.referencia << caso.idufir;
        EXPECT_EQ(mensaje, caso.mensaje);
    }
    QString mensaje;
    // Given a code, the search goes by code, leaves the table on that row and the message empty;
    // code 3 has no row.
    EXPECT_TRUE(BuscaFincaEnNorvel(mensaje, 2));
    EXPECT_EQ(modulo_.TBFincas.FieldByName(QStringLiteral("IDUFIR"))->AsString(), QStringLiteral("18014000000002"));
    EXPECT_TRUE(mensaje.isEmpty());
    EXPECT_FALSE(BuscaFincaEnNorvel(mensaje, 3));

    // The second form leaves out the finca being edited, and a reference not found ends the search.
    struct Otra {
        qint64 codigoRegistro;
        const char* referencia;
        const char* idufir;
        QString mensaje;
    };
    const Otra segunda[] = {
        {1, "9872023VH5797S0001WX", "", QString()},
        {5, "9872023VH5797S0001WX", "", porReferencia + "9872023VH5797S0001WX"},
        {5, "7837301VG8173B0001TT", "18014000000002", QString()},
        {5, "", "18014000000002", porIdufir + "18014000000002"},
        {2, "", "18014000000002", QString()},
        {5, "", "", QString()},
    };
    for (const Otra& caso : segunda) {
        // Only the record's code matters here, since reference and IDUFIR come as arguments. The
        // first and fifth cases find nothing because the matching row is the finca being edited.
        registro(caso.codigoRegistro, "", "");
        EXPECT_EQ(BuscaFincaEnNorvel(mensaje, QLatin1String(caso.referencia), QLatin1String(caso.idufir)),
                  !caso.mensaje.isEmpty())
            << caso.codigoRegistro << caso.referencia << caso.idufir;
        EXPECT_EQ(mensaje, caso.mensaje);
    }
}

// The search leaves TBFincas on row 7, and CargaFincaDeNorvel copies that current row into
// CDSFinca as its only record; VPO, never set in the row, reads false.
TEST_F(AlmacenFincas, LoadCopiesTheRowByPosition)
{
    fila(7, "06011A012002450000QE", "18014000000007");
    QString mensaje;
    ASSERT_TRUE(BuscaFincaEnNorvel(mensaje, 7));
    CargaFincaDeNorvel();
    EXPECT_EQ(modulo_.CDSFinca.RecordCount(), 1);
    EXPECT_EQ(campo("CODFINCA").AsInteger(), 7);
    EXPECT_EQ(campo("REFERENCIA").AsString(), QStringLiteral("06011A012002450000QE"));
    EXPECT_EQ(campo("VIA").AsString(), QStringLiteral("VIA 7"));
    EXPECT_FALSE(campo("VPO").AsBoolean());
}

TEST_F(AlmacenFincas, NewFincaTakesTheNextCodeAndItsDescriptions)
{
    // With 124 as the only code in the table, the new record must be stored as 125.
    fila(124, "A", "");
    // A link planted where the description will go is replaced, never written through.
    QTemporaryDir otra;
    const QString victima = otra.filePath(QStringLiteral("victima"));
    testsupport::writeText(victima, "intacto");
    QDir(carpeta_.path()).mkpath(QStringLiteral("FINCAS"));
    // FD125.rtf is made a symbolic link to a file in another folder before the store runs.
    ASSERT_TRUE(QFile::link(victima, fichero(QStringLiteral("FD125.rtf"))));

    registro(0, "B", "");
    // The record is reopened for editing after registro posted it, then posted again before the
    // store.
    campo("CODFINCA").DataSet()->Edit();
    campo("SUPUTIL").SetAsFloat(85.5);
    modulo_.CDSFinca.Post();
    QTextDocument descripcion(QStringLiteral("VIVIENDA EN CALLE MAYOR, Nº 5\nCON TRASTERO"));
    GuardaFincaEnNorvel(descripcion, QTextDocument());
    EXPECT_EQ(campo("CODFINCA").AsInteger(), 125);
    EXPECT_EQ(FicheroDescripcionFinca(125), fichero(QStringLiteral("FD125.rtf")));

    const QFileInfo fd(fichero(QStringLiteral("FD125.rtf")));
    ASSERT_TRUE(fd.isFile());
    EXPECT_FALSE(fd.isSymLink());
    const QFileDevice::Permissions otros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(fd.permissions() & otros); // private to the user
    const auto leido = LeeRtf(testsupport::readAll(fd.filePath()));
    ASSERT_TRUE(leido);
    EXPECT_EQ(TextoDeDocumento(*leido), descripcion.toPlainText());
    EXPECT_EQ(testsupport::readAll(victima), QByteArray("intacto"));
    EXPECT_FALSE(QFileInfo::exists(fichero(QStringLiteral("FA125.rtf"))));

    // Stored again with the description emptied and annexes written: the same row, files swapped.
    campo("CODFINCA").DataSet()->Edit();
    campo("VIA").SetAsString(QStringLiteral("NUEVA"));
    modulo_.CDSFinca.Post();
    // Whitespace alone counts as an empty description, so its file is removed rather than
    // rewritten.
    GuardaFincaEnNorvel(QTextDocument(QStringLiteral("  \n ")), QTextDocument(QStringLiteral("GARAJE")));
    EXPECT_EQ(modulo_.TBFincas.RecordCount(), 2);
    EXPECT_FALSE(QFileInfo::exists(fichero(QStringLiteral("FD125.rtf"))));
    EXPECT_TRUE(QFileInfo::exists(fichero(QStringLiteral("FA125.rtf"))));
    // Reopened read-only from disk so the assertions see what reached the file. REFERENCIA still
    // "B" shows the second store changed only VIA.
    const dbase::Table t = dbase::Table::open(tabla().toStdString(), dbase::Table::Access::ReadOnly);
    const auto guardada = t.seek("CODFINCA", {std::int64_t(125)});
    ASSERT_TRUE(guardada);
    EXPECT_EQ(guardada->text("VIA"), "NUEVA");
    EXPECT_EQ(guardada->text("REFERENCIA"), "B");
    EXPECT_TRUE(t.check().empty());
}

// Code 77 has no row, so the store treats the record as new: it takes 4, one past the 3 already
// there, and appends a second row.
TEST_F(AlmacenFincas, ACodeNoLongerInTheTableIsStoredAsANewFinca)
{
    fila(3, "A", "");
    registro(77, "C", "");
    GuardaFincaEnNorvel(QTextDocument(), QTextDocument());
    EXPECT_EQ(campo("CODFINCA").AsInteger(), 4);
    EXPECT_EQ(modulo_.TBFincas.RecordCount(), 2);
}

TEST_F(AlmacenFincas, TwoProcessesAtOnceNeverShareACode)
{
    // Closed so this process holds no open table while the two children write to it.
    modulo_.TBFincas.Close();
    constexpr int kPorProceso = 15;
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (const char* prefijo : {"A", "B"}) {
        auto proceso = std::make_unique<QProcess>();
        // Each child runs the finca-nueva helper on the same folder with its own prefix and a
        // count of 15.
        proceso->start(testsupport::builtProgram(QStringLiteral("finca-nueva")),
                       {carpeta_.path(), QLatin1String(prefijo), QString::number(kPorProceso)});
        procesos.push_back(std::move(proceso));
    }
    std::set<int> codigos;
    for (auto& proceso : procesos) {
        // Each child gets two minutes at most; a child that fails has its error output shown with
        // the failure.
        ASSERT_TRUE(proceso->waitForFinished(120000));
        ASSERT_EQ(proceso->exitCode(), 0) << proceso->readAllStandardError().toStdString();
        for (const QByteArray& linea : proceso->readAllStandardOutput().split('\n'))
            if (!linea.isEmpty())
                codigos.insert(linea.split(' ').value(1).toInt());
    }
    // Thirty distinct codes running from 1 to 30 means the codes are exactly 1 to 30, none shared
    // and none skipped.
    EXPECT_EQ(codigos.size(), 2u * kPorProceso);
    EXPECT_EQ(*codigos.begin(), 1);
    EXPECT_EQ(*codigos.rbegin(), 2 * kPorProceso);
    for (int codigo : codigos)
        EXPECT_TRUE(QFileInfo::exists(fichero(QStringLiteral("FD%1.rtf").arg(codigo)))) << codigo;
    const dbase::Table t = dbase::Table::open(tabla().toStdString(), dbase::Table::Access::ReadOnly);
    EXPECT_EQ(t.recordCount(), 2u * kPorProceso);
    EXPECT_TRUE(t.check().empty());
}

} // namespace
