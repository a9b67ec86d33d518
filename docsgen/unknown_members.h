// A JSON document with one member no type knows added, at each level of its nested objects: what
// the empty-value walk writes to see that a type reads its documents whole, the members it does not
// know at any depth kept as written (a document's top-level member alone passes a type that drops
// the unknown members of its nested objects).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tivrak::docsgen {

// The member added: a name no type knows.
inline constexpr const char* kUnknownMember = "unknownMember";

// One document with the member added, and where: "" at the top, else the JSON pointer of the
// object that took it ("/operations/get" for {"operations": {"get": {...}}}).
struct WithMember {
  std::string at;
  nlohmann::ordered_json document;
};

// `doc` with kUnknownMember added to each object in it, one object a document, outermost first:
// the document itself (or the first element of a top-level list of objects), then each object
// member and the first object element of each list, at every depth. An object that already holds
// the member is left out, and so is one that holds the driver's markers ("$unknown", "$call").
std::vector<WithMember> UnknownMemberAtEachLevel(const nlohmann::ordered_json& doc);

// `doc` with kUnknownMember added to the object at each of `at`, as UnknownMemberAtEachLevel names
// them ("" the top level), in one document: a type that reads the document whole keeps them all.
nlohmann::ordered_json WithMembersAt(nlohmann::ordered_json doc, const std::vector<std::string>& at);

}  // namespace tivrak::docsgen
