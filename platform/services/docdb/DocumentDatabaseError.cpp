/*
 * Gives each error code the fixed name that ErrorJson sends as "error" in a refusal, so renaming
 * one changes what the server answers.
 */
#include "platform/services/docdb/DocumentDatabaseError.h"

namespace docdb {

std::string_view ErrorCodeName(ErrorCode code) {
    switch (code) {
        case ErrorCode::InvalidArgument:
            return "InvalidArgument";
        case ErrorCode::Unavailable:
            return "Unavailable";
        case ErrorCode::Aborted:
            return "Aborted";
        case ErrorCode::ResourceExhausted:
            return "ResourceExhausted";
        case ErrorCode::PermissionDenied:
            return "PermissionDenied";
        case ErrorCode::DataLoss:
            return "DataLoss";
        case ErrorCode::Internal:
            return "Internal";
    }
    // Reached only by a value outside the enum; without a default case, compilers can warn about
    // an unhandled code.
    return "Unknown";
}

}  // namespace docdb
