#pragma once
// INI files read and written the way Windows reads and writes them, so that files made by the
// office's Windows programs (settings, the identity-card reader's result file) mean the same here.
//
// Reading: section and key names compare without case; a section name may be anything up to its
// closing "]" (whole file paths included); the first section and the first key of a name win;
// lines starting with ";" are comments; names and values are trimmed and a value wrapped in
// matching quotes loses them; the file is UTF-8 when it decodes as such, else Windows-1252.
// A missing file, section or key gives the default, and so does a file larger than
// kTamanoMaximoIni, which is no INI file of ours or of the office's programs (it is not read).
//
// Writing one key changes only that key's line (or adds one line at the end of its section, or the
// section at the end of the file); every other byte stays as it was. The write is atomic and
// serialised against other processes writing the same file.
#include <QString>
#include <stdexcept>

// What an INI file may hold to be read (or changed): settings and result files are a few kilobytes.
inline constexpr qint64 kTamanoMaximoIni = 4 * 1024 * 1024;

// A write that could not be done: the file concerned and the reason.
class ErrorIni : public std::runtime_error {
public:
    ErrorIni(const QString& fichero, const QString& motivo);
    const QString& fichero() const { return fichero_; }

private:
    QString fichero_;
};

// The value of a key, or porDefecto when the file, the section or the key is missing. Cheap when
// the file has not changed since the last read (the parsed file is kept per path).
QString LeeIni(const QString& fichero, const QString& seccion, const QString& clave, const QString& porDefecto = {});

// Whether the file has a section of that name.
bool ExisteSeccionIni(const QString& fichero, const QString& seccion);

// Sets one key, creating the file and its folder when missing. Throws ErrorIni when the names or
// the value cannot be stored in an INI line (line breaks, "]" in a section, "=" in a key) or the
// file is too large, cannot be locked or written; the file is then left as it was.
void EscribeIni(const QString& fichero, const QString& seccion, const QString& clave, const QString& valor);
