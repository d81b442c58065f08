#pragma once
// The folder of the message channel's sockets and lock files. Whoever can write in it can take a
// program's name before the program does, so it must be this user's alone: the user's runtime
// folder, or without one a folder of our own in the temporary folder, made here. A folder that is a
// link, belongs to someone else or lets others in is refused, never used nor repaired.
#include <QString>

struct CarpetaCanales {
    QString ruta;  // absolute; empty when refused
    QString error; // why it was refused, naming the folder
};

CarpetaCanales CarpetaDeCanales();
