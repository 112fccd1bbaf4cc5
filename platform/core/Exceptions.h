// The platform's exception kinds. Every error is an exception carrying its message; the application
// object shows an escaped one in the standard error box.
#pragma once

#include <exception>
#include <string>

namespace platform {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    std::string Message;
};

// A string that is not a decimal integer: "'%s' is not a valid integer value".
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A checked conversion to a class the object is not: "Invalid class typecast".
class EInvalidCast : public Exception {
public:
    EInvalidCast() : Exception("Invalid class typecast") {}
};

// A file that cannot be opened: "Cannot open file %s".
class EFOpenError : public Exception {
public:
    explicit EFOpenError(const std::string& fileName);
};

// An operation a control cannot perform in its state, such as "Scrollbar property out of range".
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// The checked conversion of a pointer to a derived class; raises EInvalidCast when it is not one.
template <class T, class U> T* CheckedCast(U* object) {
    if (object == nullptr) {
        return nullptr;
    }
    T* result = dynamic_cast<T*>(object);
    if (result == nullptr) {
        throw EInvalidCast();
    }
    return result;
}

} // namespace platform
