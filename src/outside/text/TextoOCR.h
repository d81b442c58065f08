#pragma once
// Repairs for text read by OCR from documents: spaced-out letters, runs of spaces, accents and the
// letter O mistaken for the digit 0 (or the other way round).
#include <QString>

QString ConvertirDoblesEspaciosEnUno(const QString& texto);
bool ValidaEspaciosInsertados(const QString& texto);
QString QuitaEspaciosIntermedios(const QString& texto);
QString CambiaCerosPorO(const QString& texto);
QString CambiaOporCeros(const QString& texto);
