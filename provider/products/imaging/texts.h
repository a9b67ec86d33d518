// The descriptions of the policy tree, by model record and JSON key.
#pragma once

#include <string_view>

#include "apiclient/imaging/model.h"

namespace tivrak::provider::products::imaging {

// What the field of this JSON key of the record means; "" for a field without a row.
std::string_view FieldText(const apiclient::imaging::RecordKind& owner, std::string_view key);
// What a kind (a transformation, an image source, a shape) does or is; "" without a row.
std::string_view KindText(const apiclient::imaging::RecordKind& kind);

}  // namespace tivrak::provider::products::imaging
