#pragma once
// The recogniser of running text (powers of attorney and other documents sent as OCR text): reads
// the images with Tesseract and leaves their text, page after page, in one text file.
#include <QString>
#include <QStringList>

class TClassPoderOCR {
public:
    // The text file is written in `carpeta` (the temporary folder when empty).
    TClassPoderOCR(QStringList imagenes, QString carpeta);

    // The text file written; empty when no image could be read or nothing was recognised.
    QString AnalizaPoder() const;

private:
    QStringList imagenes_;
    QString carpeta_;
};
