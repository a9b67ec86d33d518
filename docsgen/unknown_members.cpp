#include "docsgen/unknown_members.h"

#include "testing/tfdriver/config.h"
#include "testing/tfdriver/functions.h"

namespace tivrak::docsgen {

using Json = nlohmann::ordered_json;

namespace {

bool Takes(const Json& object) {
  return object.is_object() && !object.contains(kUnknownMember) && !object.contains(tfdriver::kUnknownMarker) &&
         !object.contains(tfdriver::kCallMarker);
}

void Levels(const Json& doc, const Json::json_pointer& at, std::vector<WithMember>& out) {
  const Json& here = doc.at(at);
  if (here.is_array()) {
    // One element speaks for the list: its members are the same names.
    if (!here.empty() && here.front().is_object()) Levels(doc, at / 0, out);
    return;
  }
  if (!here.is_object() || here.contains(tfdriver::kUnknownMarker) || here.contains(tfdriver::kCallMarker)) return;
  if (Takes(here)) {
    Json with = doc;
    with[at][kUnknownMember] = 1;
    out.push_back({at.to_string(), std::move(with)});
  }
  for (auto it = here.begin(); it != here.end(); ++it) {
    if (it.value().is_structured()) Levels(doc, at / it.key(), out);
  }
}

}  // namespace

std::vector<WithMember> UnknownMemberAtEachLevel(const Json& doc) {
  std::vector<WithMember> out;
  Levels(doc, Json::json_pointer(), out);
  // A top-level list of objects takes the member in its first element, as its top level.
  if (doc.is_array() && !out.empty() && out.front().at == "/0") out.front().at = "";
  return out;
}

Json WithMembersAt(Json doc, const std::vector<std::string>& at) {
  for (const std::string& a : at) {
    // A top-level list of objects holds its top level in its first element.
    const std::string where = a.empty() && doc.is_array() ? "/0" : a;
    doc[Json::json_pointer(where)][kUnknownMember] = 1;
  }
  return doc;
}

}  // namespace tivrak::docsgen
