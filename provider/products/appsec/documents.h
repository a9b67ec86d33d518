// Objects kept as one JSON text. The account-protection and bot-management products hold each
// platform object of a configuration version as a JSON attribute beside the IDs that locate it;
// these are the pieces their resources share: the attribute, the body built from it, the text
// the state holds, and the plan check that keeps an existing resource on the object its ID names.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "provider/core/common/jsonutil/jsonutil.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::appsec {

// A JSON text attribute (the caller makes it Required or Optional): text that does not parse is
// refused, and text of the same meaning plans no change. The top-level members `ignored` do not
// count in that comparison: a read leaves them out of state, so writing them would otherwise
// show a change on every plan.
tfplugin::sdk::Schema JSONDocumentAttr(std::vector<std::string> ignored = {});

using common::jsonutil::JSONDocumentsEqual;

// The JSON object of `text` encoded as the state holds it (see DocumentText), with the member
// `id_key` set to the text `id_value` when `id_key` is not empty. Null, a list or a scalar is
// refused: there is no object to send.
Result<std::string> ObjectPayload(std::string_view text, std::string_view id_key = {},
                                  std::string_view id_value = {});
// The rule that `attribute` holds an object (ObjectPayload), checked while Terraform validates:
// its refusal names the attribute, and text that is no JSON at all is left to the attribute's own
// check, so one bad text is one error.
tfplugin::value::Rule ObjectDocument(std::string attribute);

// An object as the state holds it: keys sorted, compact, whole numbers exact, <, > and & escaped,
// without the members `dropped`; an absent object is "null".
Result<std::string> DocumentText(json::Map<json::Any> object,
                                 std::initializer_list<std::string_view> dropped = {});

// What a read stores of an answer (as DocumentText, without the members `dropped`). When the state
// held a document before (`prior`: the configuration's after a write), only the members it holds
// are kept, at every depth (KeptOfPrior): members the platform fills in by itself would otherwise
// plan a change on every run. An import, with nothing before it, keeps the whole answer.
Result<std::string> StoredDocument(json::Map<json::Any> answer, std::string_view prior,
                                   const std::vector<std::string>& dropped = {});

// What an import stores of a document StoredDocument keeps (the whole answer, with the members
// the platform fills in by itself), for the import section of the type's page.
tfplugin::value::ImportStores WholeAnswerImported(const std::string& attribute);
// The same for a document a read writes as its record (StoredNormalized of a record): in the
// record's own form, so without the members it leaves out when empty or false.
tfplugin::value::ImportStores RecordImported(const std::string& attribute);


// The rule that refuses a plan changing `attribute` of an existing resource, logged at error
// level under `product`: "<attribute> value <new> specified in configuration differs from
// resource ID's value <old>". A value known only at apply replaces the resource instead
// (ReplacedWithWhatTheyName).
tfplugin::value::Rule Unchanged(std::string product, std::string attribute);

}  // namespace tivrak::provider::products::appsec
