#pragma once
// What the station keeps for itself (settings, history, image containers, scans, its own lists and
// temporary files) is personal data: the folders it makes for it are the user's only (0700) and so
// are the files (0600). Folders that already exist keep the permissions they were given.
#include <QFileDevice>
#include <QString>

inline constexpr QFileDevice::Permissions PERMISOS_PRIVADOS = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Makes the folder and any parent that is missing, each new one 0700. False when a level could not
// be made or the path names something that is not a folder.
bool CreaCarpetaPrivada(const QString& carpeta);
