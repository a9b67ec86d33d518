/*
 * Builds the JSON text sent as a request body or kept in state, and the plan rules for attributes
 * that hold such text. Every path that writes a document ends in json::Marshal over a json::Map,
 * so bodies and state share one key order and one escaping and can be compared as text.
 * ObjectDocument runs ObjectPayload itself, so what validation accepts as an object is what
 * payload building accepts.
 */
#include "provider/products/appsec/documents.h"

#include <fmt/format.h>

#include "provider/core/common/tf/validators.h"
#include "provider/core/meta/meta.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/products/appsec/normalize.h"
#include "provider/products/appsec/suppress.h"
#include "provider/products/appsec/validators.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/rules.h"

namespace tivrak::provider::products::appsec {

namespace sdk = tfplugin::sdk;

sdk::Schema JSONDocumentAttr(std::vector<std::string> ignored) {
  sdk::Schema s = sdk::String().Validate(common::tf::JSONDocument());
  // With nothing to ignore the shared suppressor is enough. Otherwise the lambda below owns the
  // moved list, so the comparison can run long after this call has returned.
  if (ignored.empty()) return std::move(s).DiffSuppress(SuppressEquivalentJSONDiffsGeneric);
  return std::move(s).DiffSuppress(
      [ignored = std::move(ignored)](std::string_view, std::string_view old_value, std::string_view new_value,
                                     const sdk::ResourceData&) {
        return JSONDocumentsEqual(old_value, new_value, ignored);
      });
}

Result<std::string> ObjectPayload(std::string_view text, std::string_view id_key, std::string_view id_value) {
  json::Map<json::Any> object;
  TIVRAK_RETURN_IF_ERROR(json::Unmarshal(text, object));
  // A literal null can leave the map null without a parse error. Without this check, and with no
  // `id_key`, it would be encoded as the text "null" and pass as a payload.
  if (object.IsNull()) return Error::New("json: cannot use null as a JSON object");
  // Assignment replaces a member the text already has: {"operationId":"old"} with the value op1
  // leaves only op1. The value is written as a JSON string even when it looks like a number.
  if (!id_key.empty()) object[std::string(id_key)] = json::Any(std::string(id_value));
  return json::Marshal(object);
}

tfplugin::value::Rule ObjectDocument(std::string attribute) {
  // The check copies `attribute` instead of moving it, because About still needs the name further
  // down the chain.
  return tfplugin::value::Rule::Check(
             fmt::format("`{}` is a JSON object.", attribute),
             [attribute](const tfplugin::value::RuleView& v, sdk::Diagnostics* out) {
               const tfplugin::value::Seen text = v.At(attribute);
               // For example, "{x" returns here without an error, while "[1,2]" parses, goes on to
               // ObjectPayload and is refused there.
               if (!text.set() || !json::Any::Parse(text.text).ok()) return;
               if (Result<std::string> object = ObjectPayload(text.text); !object.ok()) {
                 out->AddError(fmt::format("`{}` is not a JSON object", attribute), object.error().Message(),
                               v.PathOf(attribute));
               }
             })
      .About({attribute})
      .At(tfplugin::value::RuleStep::kValidate);
}

Result<std::string> DocumentText(json::Map<json::Any> object,
                                 std::initializer_list<std::string_view> dropped) {
  // `object` is the function's own copy, so the caller's map keeps these members. Erasing from a
  // null map leaves it null, which is how an absent object still comes out as "null".
  for (std::string_view key : dropped) object.erase(std::string(key));
  return json::Marshal(object);
}

Result<std::string> StoredDocument(json::Map<json::Any> answer, std::string_view prior,
                                   const std::vector<std::string>& dropped) {
  // Dropped members go first, so a prior document that names one of them cannot bring it back.
  for (const std::string& key : dropped) answer.erase(key);
  if (prior.empty()) return json::Marshal(answer);
  // The prior chooses the members and the answer gives their values:
  // {"a":1,"b":[2],"defaults":{"x":1}} over the prior {"b":[1],"a":0} becomes {"a":1,"b":[2]}.
  return json::Marshal(KeptOfPrior(json::Any(json::Any::Object(answer.begin(), answer.end())), prior));
}

tfplugin::value::ImportStores WholeAnswerImported(const std::string& attribute) {
  return {.stores = fmt::format("An import stores in `{}` the whole answer, with the members the platform fills in "
                                "by itself, which a configuration does not write.",
                                attribute),
          .apply = fmt::format("The plan after it updates `{}`, and the apply sends the configured document; from "
                               "then on a read keeps only the members the configuration writes.",
                               attribute),
          .match = "To plan nothing after an import, write the document as the platform answers it, its own members "
                   "included.",
          .attributes = {{attribute, tfplugin::value::Stored::kMore}}};
}

tfplugin::value::ImportStores RecordImported(const std::string& attribute) {
  // All four fields set by WholeAnswerImported are replaced below. A field added there would carry
  // over to records too, unless it is also set here.
  tfplugin::value::ImportStores stores = WholeAnswerImported(attribute);
  stores.stores = fmt::format("An import stores in `{}` the whole answer as the read writes it, with the members the "
                              "platform fills in by itself and without those the read leaves out when empty or "
                              "false, which a configuration may write.",
                              attribute);
  // The state and the configuration compare as the record reads them.
  stores.apply = fmt::format(
      "A configuration that writes the same record plans no change, whatever members the platform fills "
      "in it leaves out or it writes empty or false; one that writes another value plans `{}` updated, "
      "and the apply sends the configured document.",
      attribute);
  stores.match = "Write the document as the configuration wrote it; the plan after the import is empty.";
  stores.attributes = {{attribute, tfplugin::value::Stored::kOwnForm}};
  return stores;
}

tfplugin::value::Rule Unchanged(std::string product, std::string attribute) {
  // Copied before `attribute` is moved into the lambda in the same expression, so the name given
  // to NotChangeable does not depend on that move.
  const std::string about = attribute;
  return tfplugin::value::Rule::NotChangeable(about)
      .ReplacedWhileUnknown()
      .Says([product = std::move(product), attribute = std::move(attribute)](const tfplugin::value::RuleView& v) {
        std::string summary =
            fmt::format("{} value {} specified in configuration differs from resource ID's value {}", attribute,
                        v.At(attribute).text, v.Prior(attribute).text);
        // The refusal is logged where it is made, as the platform's other refusals are.
        if (const sdk::Meta* meta = sdk::MetaOf(v)) {
          if (auto m = meta::FromProviderData(*meta)) m->Log({product, "verifyIDUnchanged"})->Error(summary);
        }
        return std::pair(std::move(summary), std::string());
      });
}

}  // namespace tivrak::provider::products::appsec
