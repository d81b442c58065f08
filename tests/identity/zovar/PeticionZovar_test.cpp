/*
 * Unit tests for the parts a ZOVAR request is built from: the XML document, the check that a
 * number may be queried, and where the notary code and issuer come from. The document test walks
 * every start element with QXmlStreamReader, checking order, namespace and text. The notary data
 * come from the first notary in the INI, or, when the count is zero, from a VA_COMUN.DBF table
 * found through the NORVEL alias.
 */
#include "identity/zovar/PeticionZovar.h"

#include "outside/config/ConfEscaner.h"
#include "outside/config/FicheroIni.h"

#include "dbase/CodePage.h"
#include "dbase/DbfFile.h"
#include "dbase/Record.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

TEST(PeticionZovar, DocumentCarriesTheNotaryAndTheNumberInOrder)
{
    // The padding around the number is expected to be trimmed in the document.
    const QByteArray documento = DocumentoConsultaPersona({QStringLiteral("N123"), QStringLiteral("E45")},
                                                          QStringLiteral(" 12345678Z "), QStringLiteral("urn:prueba"));
    EXPECT_TRUE(documento.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)")) << documento.toStdString();
    QXmlStreamReader lector(documento);
    QStringList elementos;
    QStringList textos;
    while (!lector.atEnd()) {
        if (lector.readNext() != QXmlStreamReader::StartElement)
            continue;
        EXPECT_EQ(lector.namespaceUri(), QStringLiteral("urn:prueba")) << lector.name().toString().toStdString();
        elementos << lector.name().toString();
        // Container elements hold only children; readElementText reads up to the end tag, so
        // calling it on one of them would skip its children.
        if (lector.name() != QLatin1String("CONSULTA_PERSONA_REQUEST")
            && lector.name() != QLatin1String("DATOS_CONSULTA")
            && lector.name() != QLatin1String("IDENTIFICACION_PERSONA"))
            textos << lector.readElementText();
    }
    EXPECT_FALSE(lector.hasError());
    EXPECT_EQ(
        elementos,
        (QStringList{"CONSULTA_PERSONA_REQUEST", "CUV", "CODIGO_CATASTRO", "DATOS_CONSULTA", "IDENTIFICACION_PERSONA",
                     "TIPO_DOCUMENTO_IDENTIFICACION", "NUMERO_DOCUMENTO_IDENTIFICACION"}));
    // Leaf texts in document order: CUV gets the code, CODIGO_CATASTRO the issuer, and the
    // document type is the literal 1.
    EXPECT_EQ(textos, (QStringList{"N123", "E45", "1", "12345678Z"}));
}

TEST(PeticionZovar, FileNamesAndEmptyNumbersAreNeverAsked)
{
    EXPECT_TRUE(EsNumeroConsultable(QStringLiteral("12345678Z")));
    for (const char* numero : {"", "  ", "DNI_12345678Z", "x_dni_1"})
        EXPECT_FALSE(EsNumeroConsultable(QString::fromLatin1(numero))) << numero;
}

TEST(PeticionZovar, NotaryDataComeFromTheFirstNotaryOfTheSettings)
{
    QTemporaryDir carpeta;
    const QString ini = carpeta.filePath(QStringLiteral("Velmora.ini"));
    // NUMERO says 2, but only notary 1 is read, and its padded values come back trimmed.
    EscribeIni(ini, QStringLiteral("NOTARIOS"), QStringLiteral("NUMERO"), QStringLiteral("2"));
    EscribeIni(ini, QStringLiteral("NOTARIOS"), QStringLiteral("NOTARIO_1_CODIGO"), QStringLiteral(" 2801 "));
    EscribeIni(ini, QStringLiteral("NOTARIOS"), QStringLiteral("NOTARIO_1_EMISOR"), QStringLiteral("E9 "));
    EscribeIni(ini, QStringLiteral("NOTARIOS"), QStringLiteral("NOTARIO_2_CODIGO"), QStringLiteral("2802"));
    const TClaseConfEscaner configuracion(ini);
    const DatosNotario datos = CargaDatosNotario(configuracion);
    EXPECT_EQ(datos.codigo, QStringLiteral("2801"));
    EXPECT_EQ(datos.emisor, QStringLiteral("E9"));
}

TEST(PeticionZovar, WithoutNotariesTheCodesComeFromTheSuitesCommonValues)
{
    QTemporaryDir carpeta;
    {
        using namespace dbase;
        // The inner scope closes the table before the settings read it.
        DbfFile tabla =
            DbfFile::create(carpeta.filePath(QStringLiteral("VA_COMUN.DBF")).toStdString(),
                            {{"PROGRAMA", 'C', 10, 0, 0}, {"NOMBRE", 'C', 20, 0, 0}, {"DESCRIP", 'C', 30, 0, 0}}, false,
                            CodePage::windows1252());
        Record fila(std::make_shared<RecordLayout>(tabla.layout()));
        // The 'DATOS 1' row must be ignored; 'clave' gives the code and 'codigo_catastro' the
        // issuer, both trimmed.
        const char* filas[][3] = {{"DATOS 1", "clave", "OTRA"},
                                  {"DATOS", "clave", " 2890 "},
                                  {"DATOS", "codigo_catastro", "C77"},
                                  {"DATOS", "otra", "X"}};
        std::uint32_t numero = 0;
        for (const auto& valores : filas) {
            fila.setText("PROGRAMA", valores[0]);
            fila.setText("NOMBRE", valores[1]);
            fila.setText("DESCRIP", valores[2]);
            // Records are numbered from 1, and the header count is written once after all rows are
            // appended.
            tabla.writeAppendedRecords(++numero, fila.bytes());
        }
        tabla.writeRecordCount(numero, DbfFile::today());
    }
    const QString ini = carpeta.filePath(QStringLiteral("Velmora.ini"));
    EscribeIni(ini, QStringLiteral("NOTARIOS"), QStringLiteral("NUMERO"), QStringLiteral("0"));
    // A NUMERO of 0 sends the lookup to the table, and the NORVEL alias points at the folder that
    // holds it.
    EscribeIni(ini, QStringLiteral("ALIAS"), QStringLiteral("NORVEL"), carpeta.path());
    const TClaseConfEscaner configuracion(ini);
    const DatosNotario datos = CargaDatosNotario(configuracion);
    EXPECT_EQ(datos.codigo, QStringLiteral("2890"));
    EXPECT_EQ(datos.emisor, QStringLiteral("C77"));
}
