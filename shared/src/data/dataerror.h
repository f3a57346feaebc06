#pragma once
#include <QString>
#include <stdexcept>

namespace tarrow {

// Every failure of a data control: a missing or broken file, a missing table
// or field, a move on an empty record set, an edit that cannot be stored.
class DataError : public std::runtime_error {
public:
    explicit DataError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace tarrow
