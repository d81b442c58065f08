#pragma once
// Our registry-note analyzer: reads the note given as one PDF or as scanned page images, takes
// what it says, asks the cadastre for the finca's reference and returns the registry-note XML.
#include "properties/AnalizadorNotasSimples.h"

#include <QStringList>

class TAnalizadorNotasPropio : public TAnalizadorNotasSimples {
public:
    explicit TAnalizadorNotasPropio(QStringList ficheros);

    // Throws std::runtime_error naming the file when the note cannot be read. The cadastre's
    // section is added only when the service answered.
    QString Analiza() override;
    void Termina() override {}

private:
    QStringList ficheros_;
};
