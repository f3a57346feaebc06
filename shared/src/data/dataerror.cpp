/*
 * Stores a DataError message as UTF-8, which message() decodes again.
 */
#include "data/dataerror.h"

namespace tarrow {

DataError::DataError(const QString &message) : std::runtime_error(message.toStdString()) {}

} // namespace tarrow
