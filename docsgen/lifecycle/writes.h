// What a write carries: whether the requests an apply sent hold the value a change gave an
// argument, in the forms a type sends a value in (Carries), and which value that is (ChangedPart).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "docsgen/lifecycle/arguments.h"
#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::docsgen::lifecycle {

namespace fakeplatform = testing::fakeplatform;

// What a change changes: the first value of `changed` (a text, number or bool, at any depth, a
// JSON document's members included) that differs from `before`, with the name it goes by there
// (the member's key, else `name`, the argument's).
struct Needle {
  Json value;
  std::string name;
  Json was{};  // the text it replaces, where it replaces one: its changed word is what a write carries
};
Needle ChangedPart(const Json& before, const Json& changed, const std::string& name);
// Whether a write carries the changed value: in its body (a JSON document's member, or its text),
// its path, its query or its headers (a contract, a media type's version), in the forms a type
// sends a value in: a text in any letter case, or without its platform prefix ("grp_12345" as
// 12345), or where it replaces a text only its changed word ("downloads2" of
// "downloads2.example.com", sent as a prefix and a suffix), a time in any of its RFC 3339
// spellings; a number as a number, or as a text, a path's segment or a query's value of its
// digits (a platform prefix before them); a bool as a member of the body, or a query's value,
// named as the argument or the document's member is (in any spelling: `enable_mfa`, `enableMfa`,
// `isEnableMfa`), since a body holds many a bool, or any of that value where none is named so, or
// as the request it picks (a write to a path named as it, "/lock").
bool Carries(const std::vector<fakeplatform::RecordedRequest>& writes, const Needle& needle);
// The values `writes` send under the name of an argument (`name`, in any spelling: a body's member,
// or one of a document the body holds as a text, the shallowest so named in each write, since a
// member deeper in may be another object's; or a query's value).
std::vector<Json> SentUnder(const std::vector<fakeplatform::RecordedRequest>& writes,
                            const std::string& name);
// The first of them that does not carry `held`, a text, number or bool, in a form Carries takes it
// in, nor is one of `forms` (what a write sent for it before, in the platform's own form: a code
// for a name): a write that sends another value where the argument keeps `held`. None where each
// carries it, or none is named so.
std::optional<Json> SentOtherwise(const std::vector<fakeplatform::RecordedRequest>& writes,
                                  const std::string& name, const Json& held,
                                  const std::vector<Json>& forms = {});
// Whether a member named `key` goes by an argument's `name`: the same letters and digits in any
// spelling (`enable_mfa`, `enableMfa`), the same word without the syllable that switches it
// (`lock`, `unlock`), or one of four or more letters within the other (`mfa` is too short).
bool NamedAs(const std::string& key, const std::string& name);

}  // namespace tivrak::docsgen::lifecycle
