/*
 * Puts together the message of the file-open error.
 */
#include "platform/core/Exceptions.h"

namespace platform {

EFOpenError::EFOpenError(const std::string& fileName) : Exception("Cannot open file " + fileName) {}

} // namespace platform
