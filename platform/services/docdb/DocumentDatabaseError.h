#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace docdb {

// Why a database operation failed. Callers mostly only tell "try later" (Unavailable,
// Aborted, ResourceExhausted, PermissionDenied) from "this can never work" (InvalidArgument).
enum class ErrorCode {
    InvalidArgument,    // a bad name, a document that is not an object or is too large
    Unavailable,        // the server (or the store's file) cannot be reached or opened
    Aborted,            // a transaction kept conflicting with other writers
    ResourceExhausted,  // the disk is full
    PermissionDenied,   // the store may not be written
    DataLoss,           // a stored document is damaged
    Internal,
};

std::string_view ErrorCodeName(ErrorCode code);

// Every failure of the database: tasks fault with it, reference constructors throw it.
class DocumentDatabaseError : public std::runtime_error {
public:
    DocumentDatabaseError(ErrorCode code, const std::string& message)
        : std::runtime_error(message), _code(code) {}
    ErrorCode Code() const noexcept { return _code; }

private:
    ErrorCode _code;
};

}  // namespace docdb
