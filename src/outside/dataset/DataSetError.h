#pragma once
// Every failure of an in-memory dataset: where it happened (a file, or the dataset and field) and
// a reason a person understands.
#include <QString>

#include <stdexcept>

class DataSetError : public std::runtime_error {
public:
    DataSetError(const QString& origin, const QString& reason)
            : std::runtime_error((origin.isEmpty() ? reason : origin + ": " + reason).toStdString()), origin_(origin),
              reason_(reason)
    {
    }
    // A failure found deep inside, before anyone knows which file or field it concerns.
    explicit DataSetError(const QString& reason) : DataSetError(QString(), reason) {}

    const QString& origin() const { return origin_; }
    const QString& reason() const { return reason_; }

private:
    QString origin_;
    QString reason_;
};
