// exceptions.h - the framework's exception classes.
//
// Streams, files, resources and the registry report bad input and platform
// failures by throwing one of these; callers that must not throw (window and
// 7-Zip callbacks) catch them at the boundary. Messages are wide text, as the
// exception display shows them; what() gives the same message as UTF-8.
#pragma once

#include "framework/text.h"

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(WideString AMessage);

    const WideString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    WideString FMessage;
    std::string FUtf8;
};

// Streams: a short read or write, a bad seek, a malformed text.
class EStreamError : public Exception { using Exception::Exception; };
class EReadError : public EStreamError { using EStreamError::EStreamError; };
class EWriteError : public EStreamError { using EStreamError::EStreamError; };
// A file that cannot be opened or created.
class EFOpenError : public EStreamError { using EStreamError::EStreamError; };
class EFCreateError : public EStreamError { using EStreamError::EStreamError; };
// A resource of a module that does not exist.
class EResNotFound : public Exception { using Exception::Exception; };
// A registry value of the wrong type, or a failed registry call.
class ERegistryException : public Exception { using Exception::Exception; };
// A text that is not a number of the wanted kind.
class EConvertError : public Exception { using Exception::Exception; };
// An index outside a list ("List index out of bounds (%d)").
class EListError : public Exception { using Exception::Exception; };
// A count or size that would not fit in memory.
class EOutOfMemory : public Exception { using Exception::Exception; };
