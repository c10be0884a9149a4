#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/services/docdb/Document.h"

namespace glimvale {

// The well-known document "Metadata"/"access-check" whose presence on the server tells that
// the cloud database is reachable. The probe only asks whether it exists; `Accessible` is
// what the document holds.
struct AccessCheckMetadata {
    static constexpr std::string_view CollectionName = "Metadata";
    static constexpr std::string_view DocumentName = "access-check";

    bool Accessible = true;

    static docdb::DocumentReference Reference() {
        return docdb::DocumentReference(std::string(CollectionName), std::string(DocumentName));
    }
};

inline void to_json(nlohmann::json& document, const AccessCheckMetadata& metadata) {
    document = nlohmann::json{{"Accessible", metadata.Accessible}};
}

}  // namespace glimvale
