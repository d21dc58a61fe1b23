#pragma once
// The error types of the calculation layer.

#include <stdexcept>
#include <string>
#include <system_error>

namespace kelvaris::core {

// An invalid value: the family of everything a request can get wrong, so one handler catches
// both the program's own calculation errors and the property library's refusals.
class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The calculation layer's one error type. `code` is a message key of the display vocabulary,
// `detail` further information; the text is "code: detail", or the code alone.
class FluidError : public ValueError {
public:
    explicit FluidError(std::string code_, std::string detail_ = {})
        : ValueError(detail_.empty() ? code_ : code_ + ": " + detail_), code(std::move(code_)),
          detail(std::move(detail_)) {}
    std::string code;
    std::string detail;
};

// The property library refused a request (its invalid-value error). The text is the library's.
class LibraryError : public ValueError {
public:
    using ValueError::ValueError;
};

// Any other failure inside the property library (a broken installation, a type error): never a
// refusal, so it reaches the error handler instead of turning into NaN.
class LibraryFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The operating system's text of an errno value ("No space left on device").
inline std::string system_reason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// The reason given, in the system's manner, for a file that exists and is neither a regular
// file nor a folder (a FIFO, a device, a socket): it is neither read nor replaced.
inline constexpr const char* NOT_A_REGULAR_FILE = "Not a regular file";

// A file could not be read or written; carries the path and the operating system's text.
class FileError : public std::runtime_error {
public:
    FileError(std::string path_, std::string reason_)
        : std::runtime_error(path_ + ": " + reason_), path(std::move(path_)),
          reason(std::move(reason_)) {}
    std::string path;
    std::string reason;
};

// A file that was written whole and has replaced its target, but whose lasting the system could
// not confirm: the folder's sync after the rename failed (`reason` is the system's). The target
// holds the new content now, so a caller treats the file as written and says so.
class UnconfirmedWrite : public FileError {
public:
    using FileError::FileError;
};

// A member of a project document that cannot be read: missing where it is required, of the
// wrong type, or outside what it may hold. `member` names it ("humid_air.items[2].from"); the
// document has not been applied.
class ProjectFormatError : public std::runtime_error {
public:
    explicit ProjectFormatError(std::string member_)
        : std::runtime_error("unreadable project member: " + member_), member(std::move(member_)) {}
    std::string member;
};

} // namespace kelvaris::core
