#pragma once
#include <QList>
#include <QString>

// One line as the recogniser gave it: its characters and, for each, the recogniser's confidence
// (0…100). An empty confidence list counts as full confidence.
struct LineaLeida {
    QString texto;
    QList<float> confianza;
};
