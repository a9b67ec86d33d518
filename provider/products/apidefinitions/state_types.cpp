// The two JSON state types: the API document, compared as a document, and the resource
// operations, compared as JSON.
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <sstream>

#include "provider/core/common/jsonutil/jsonutil.h"
#include "provider/core/log/log.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/validators/validators.h"
#include "provider/products/apidefinitions/apidefinitions.h"
#include "tfplugin/value/rule_text.h"

namespace tivrak::provider::products::apidefinitions {

namespace {

using framework::Diagnostics;
using framework::String;

// A readable difference: the lines of each indented document that the other lacks.
std::string LineDifference(const std::string& now, const std::string& prior) {
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  std::vector<std::string> a = lines(now), b = lines(prior);
  std::string out;
  std::vector<bool> used(b.size(), false);
  for (const std::string& l : a) {
    auto it = std::find_if(b.begin(), b.end(), [&, i = size_t{0}](const std::string& m) mutable {
      const size_t k = i++;
      return !used[k] && m == l;
    });
    if (it == b.end()) {
      out += "+ " + l + "\n";
    } else {
      used[static_cast<size_t>(it - b.begin())] = true;
    }
  }
  for (size_t i = 0; i < b.size(); ++i)
    if (!used[i]) out += "- " + b[i] + "\n";
  if (out.empty()) out = "the documents differ in the order of lists or in null against empty values\n";
  return out;
}

void SortDocument(v0::APIAttributes& d) {
  std::sort(d.Hostnames.begin(), d.Hostnames.end());
  std::sort(d.Tags.begin(), d.Tags.end());
  if (d.Constraints && d.Constraints->RequestBody) {
    auto& types = d.Constraints->RequestBody->ConsumeType;
    std::sort(types.begin(), types.end(),
              [](const v0::ConsumeType& x, const v0::ConsumeType& y) { return x.value < y.value; });
  }
}

class APIType final : public framework::StringType {
 public:
  std::string ToString() const override { return "apiStateType"; }
  bool Equal(const framework::AttrType& other) const override {
    return dynamic_cast<const APIType*>(&other) != nullptr;
  }
  bool StringSemanticEquals(const Context& ctx, const String& prior, const String& proposed,
                            Diagnostics* diags) const override {
    Result<v0::APIAttributes> was = Deserialize(prior.ValueString());
    if (!was.ok()) diags->AddError("Unable to deserialize API state", was.error().Message());
    Result<v0::APIAttributes> now = Deserialize(proposed.ValueString());
    if (!now.ok()) diags->AddError("Unable to deserialize API state", now.error().Message());
    if (!was.ok() || !now.ok()) return false;
    std::string diff = CheckSemanticEquality(std::move(*now), std::move(*was));
    if (diff.empty()) return true;
    log::FromContext(ctx)->Error(fmt::format("API state mismatch: \n{}", diff));
    return false;
  }
};

class OperationsType final : public framework::StringType {
 public:
  std::string ToString() const override { return "operationsStateType"; }
  bool Equal(const framework::AttrType& other) const override {
    return dynamic_cast<const OperationsType*>(&other) != nullptr;
  }
  bool StringSemanticEquals(const Context&, const String& prior, const String& proposed,
                            Diagnostics* diags) const override {
    Result<std::string> was = NormalizeOperations(prior.ValueString());
    if (!was.ok()) {
      diags->AddError("Semantic check for operations state failed", was.error().Message());
      return false;
    }
    Result<std::string> now = NormalizeOperations(proposed.ValueString());
    if (!now.ok()) {
      diags->AddError("Semantic check for operations state failed", now.error().Message());
      return false;
    }
    return *was == *now;
  }
};

// What a member's value is, from its codec: "text", "a list of texts", "an object".
std::string WrittenAs(const json::Codec& c, bool plural = false) {
  if (c.record) return plural ? "objects" : "an object";
  if (c.inner && c.name == "*") return WrittenAs(*c.inner, plural);
  if (c.inner && c.name == "[]") return (plural ? "lists of " : "a list of ") + WrittenAs(*c.inner, true);
  if (c.inner) return (plural ? "objects of " : "an object of ") + WrittenAs(*c.inner, true);
  // The documents' members of a form of their own are maps kept in their written order.
  if (c.name == "value") return plural ? "objects by name" : "an object by name";
  if (c.name == "bool") return plural ? "booleans" : "a boolean";
  if (c.name == "string") return plural ? "texts" : "text";
  if (c.name.starts_with("int") || c.name.starts_with("uint") || c.name.starts_with("float")) {
    return plural ? "numbers" : "a number";
  }
  return c.name;
}

// The keys of a record with what each holds, as "`a` (text), `b` (a boolean) and `c` (a number)".
std::string KeysOf(const json::Codec& codec) {
  const auto& fields = codec.record()->fields();
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += i + 1 == fields.size() ? " and " : ", ";
    out += "`" + fields[i].key + "` (" + WrittenAs(*fields[i].codec) + ")";
  }
  return out;
}

// What resource operations the client sends as written: the members an operation takes, named
// from the records the text is decoded into.
std::string OperationsSentence() {
  const json::Codec& condition = json::CodecFor<v0::OperationCondition>();
  return fmt::format(
      "One JSON object and nothing after it, whose member `operations` maps each resource path to its "
      "operations by name. An operation takes {}; each of its `parameters`, by name, takes {}; each of "
      "its `conditions` {}; `originUserIdCondition` and each of its other conditions {}. Any other "
      "member, one in another letter case, and one written empty or null where the write leaves it out "
      "are refused, since the write would not send them as written.",
      KeysOf(json::CodecFor<v0::Operation>()), KeysOf(json::CodecFor<v0::OperationParameter>()),
      KeysOf(json::CodecFor<v0::ParameterPathCondition>()), KeysOf(condition));
}

using common::jsonutil::KeyCase;

// Every member of an object (a keyed map's values, which the record decoder reads past) known
// to `codec`'s records, names matched as `keys` says; `where` names the place in the error.
Status KnownIn(const nlohmann::ordered_json& map, const json::Codec& codec, const std::string& where,
               KeyCase keys = KeyCase::kExact) {
  if (!map.is_object()) return Ok();  // the decoder reports the kind
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (Status st = common::jsonutil::CheckKnownMembers(it.value().dump(), codec, keys); !st.ok())
      return Errorf("{}{}: {}", where, nlohmann::json(it.key()).dump(), Text{st.error()});
  }
  return Ok();
}

// The member the record decoder fills from `key`: spelt so, else in any letter case.
const nlohmann::ordered_json* MemberAsDecoded(const nlohmann::ordered_json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  if (auto it = object.find(key); it != object.end()) return &*it;
  const auto lower = [](std::string_view t) {
    std::string out(t);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (lower(it.key()) == lower(key)) return &*it;
  }
  return nullptr;
}

// What an API document's write sends, named from the records it is decoded into.
std::string APISentence() {
  return fmt::format(
      "One API document and nothing after it. `resources` is an object keyed by path, each entry of which "
      "takes {}; a method's `requestBody` is an object keyed by name, each entry of which takes {}. A member "
      "the document's records do not take, there or anywhere else in the "
      "document, is refused, since the write would not send it.",
      KeysOf(json::CodecFor<v0::Resource>()), KeysOf(json::CodecFor<v0::Property>()));
}

// The text's first value is an API document all of whose members the write sends: the entries
// of its two keyed maps (the resources, each method's request body) included.
Status CheckAPI(std::string_view text) {
  // The write reads the whole text: what follows the document would fail it.
  TIVRAK_RETURN_IF_ERROR(json::Valid(text));
  TIVRAK_ASSIGN_OR_RETURN(std::string first, common::jsonutil::FirstValue(text));
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(first);
  // The keyed maps before the decoder, whose refusal of a list there names no member.
  const nlohmann::ordered_json* resources = MemberAsDecoded(doc, "resources");
  if (resources && resources->is_array()) return Error::New("resources: an object keyed by path, not a list");
  if (resources && resources->is_object()) {
    TIVRAK_RETURN_IF_ERROR(KnownIn(*resources, json::CodecFor<v0::Resource>(), "resources ", KeyCase::kAny));
    for (const auto& [path, resource] : resources->items()) {
      if (!resource.is_object()) continue;
      for (const auto& [method, body] : resource.items()) {
        const nlohmann::ordered_json* request = MemberAsDecoded(body, "requestBody");
        if (!request) continue;
        const std::string where = "resources " + nlohmann::json(path).dump() + " " + method + " requestBody";
        if (request->is_array()) {
          return Errorf("{}: an object keyed by name, each entry a property, not a list", where);
        }
        TIVRAK_RETURN_IF_ERROR(KnownIn(*request, json::CodecFor<v0::Property>(), where + " ", KeyCase::kAny));
      }
    }
  }
  v0::APIAttributes record;
  return common::jsonutil::UnmarshalFirstStrict(text, record);
}

// Every member of the text's first value is one the records of resource operations take: the
// entries of the keyed maps (the operations by path and name, their parameters by name) included.
Status KnownOperations(std::string_view text, v0::ResourceOperationResponse& record) {
  TIVRAK_RETURN_IF_ERROR(json::Valid(text));
  TIVRAK_RETURN_IF_ERROR(common::jsonutil::CheckKnownMembers(
      text, json::CodecFor<v0::ResourceOperationResponse>(), KeyCase::kExact));
  TIVRAK_RETURN_IF_ERROR(json::Unmarshal(text, record));
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text);
  if (!doc.contains("operations") || !doc["operations"].is_object()) return Ok();
  for (const auto& [path, operations] : doc["operations"].items()) {
    const std::string at = "operations " + nlohmann::json(path).dump() + " ";
    TIVRAK_RETURN_IF_ERROR(KnownIn(operations, json::CodecFor<v0::Operation>(), at));
    if (!operations.is_object()) continue;
    for (const auto& [name, operation] : operations.items()) {
      if (!operation.is_object() || !operation.contains("parameters")) continue;
      TIVRAK_RETURN_IF_ERROR(KnownIn(operation["parameters"], json::CodecFor<v0::OperationParameter>(),
                                     at + nlohmann::json(name).dump() + " parameter "));
    }
  }
  return Ok();
}

// `sent` holds each member of `written` as written (numbers by value), and beside them only the
// nulls the write sends for members left out (`operations`, an operation's `method`, `purpose`).
bool SentAsWritten(const nlohmann::json& written, const nlohmann::json& sent) {
  if (written.is_object() != sent.is_object() || written.is_array() != sent.is_array()) return false;
  if (written.is_object()) {
    for (const auto& [key, member] : written.items()) {
      if (!sent.contains(key) || !SentAsWritten(member, sent[key])) return false;
    }
    for (const auto& [key, member] : sent.items()) {
      if (!written.contains(key) && !member.is_null()) return false;
    }
    return true;
  }
  if (written.is_array()) {
    if (written.size() != sent.size()) return false;
    for (size_t i = 0; i < written.size(); ++i) {
      if (!SentAsWritten(written[i], sent[i])) return false;
    }
    return true;
  }
  if (written.is_number() && sent.is_number()) return written.get<double>() == sent.get<double>();
  return written == sent;
}

// The text is one resource-operations document the client sends whole.
Status CheckOperations(std::string_view text) {
  v0::ResourceOperationResponse record;
  TIVRAK_RETURN_IF_ERROR(KnownOperations(text, record));
  // What is left: members the write leaves out (empty, null) or sends once (repeated).
  TIVRAK_ASSIGN_OR_RETURN(std::string sent, json::Marshal(record));
  if (!SentAsWritten(nlohmann::json::parse(text), nlohmann::json::parse(sent))) {
    return Errorf("the write would send it otherwise (a member written empty or null left out, a repeated one "
                  "sent once): {}",
                  sent);
  }
  return Ok();
}

// Refuses a configured text that `check` refuses, with what it found as the detail.
framework::ValidatorPtr JSONValidator(std::string sentence, Status (*check)(std::string_view)) {
  return framework::MakeValidator<String>(
      std::move(sentence),
      [check](const Context&, const framework::TypedValidatorRequest<String>& req, Diagnostics* diags) {
        if (req.config_value.IsNull() || req.config_value.IsUnknown()) return;
        if (Status st = check(req.config_value.ValueString()); !st.ok())
          diags->AddError("Invalid JSON provided", st.error().Message());
      });
}

// One JSON value, written with members in key order and numbers as doubles in one form.
void WriteNormal(const nlohmann::json& v, std::string& out) {
  if (v.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [k, member] : v.items()) {  // nlohmann::json keeps keys sorted
      if (!first) out += ',';
      first = false;
      out += nlohmann::json(k).dump();
      out += ':';
      WriteNormal(member, out);
    }
    out += '}';
  } else if (v.is_array()) {
    out += '[';
    for (size_t i = 0; i < v.size(); ++i) {
      if (i > 0) out += ',';
      WriteNormal(v[i], out);
    }
    out += ']';
  } else if (v.is_number()) {
    out += fmt::format("{}", v.get<double>());
  } else {
    out += v.dump();
  }
}

}  // namespace

std::shared_ptr<const framework::StringType> APIStateType() {
  static const auto kType = std::make_shared<const APIType>();
  return kType;
}

std::shared_ptr<const framework::StringType> OperationsStateType() {
  static const auto kType = std::make_shared<const OperationsType>();
  return kType;
}

framework::ValidatorPtr APIStateValidator() {
  static const auto kValidator = JSONValidator(APISentence(), CheckAPI);
  return kValidator;
}

framework::ValidatorPtr OperationsStateValidator() {
  static const auto kValidator = JSONValidator(OperationsSentence(), CheckOperations);
  return kValidator;
}

Result<std::string> Serialize(const v0::APIAttributes& doc) { return json::Marshal(doc); }

Result<std::string> SerializeIndent(const v0::APIAttributes& doc) { return json::MarshalIndent(doc, "", "  "); }

Result<v0::APIAttributes> Deserialize(std::string_view text) {
  v0::APIAttributes doc;
  TIVRAK_RETURN_IF_ERROR(json::Unmarshal(text, doc));
  return doc;
}

std::string CheckSemanticEquality(v0::APIAttributes now, v0::APIAttributes prior) {
  // The platform answers an empty base path for one the user left out.
  if (now.BasePath && now.BasePath->empty() && !prior.BasePath) prior.BasePath = "";
  SortDocument(now);
  SortDocument(prior);
  if (now == prior) return "";
  Result<std::string> a = SerializeIndent(now), b = SerializeIndent(prior);
  if (!a.ok() || !b.ok()) return "the documents differ";
  return LineDifference(*a, *b);
}

Result<std::string> NormalizeJSON(std::string_view text) {
  if (Status valid = json::Valid(text); !valid.ok()) return Errorf("failed to unmarshal JSON: {}", Text{valid.error()});
  nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) return Errorf("failed to unmarshal JSON: invalid JSON");
  std::string out;
  WriteNormal(value, out);
  return out;
}

Result<std::string> NormalizeOperations(std::string_view text) {
  TIVRAK_ASSIGN_OR_RETURN(std::string normal, NormalizeJSON(text));
  v0::ResourceOperationResponse record;
  if (!KnownOperations(text, record).ok()) return normal;
  Result<std::string> sent = json::Marshal(record);
  return sent.ok() ? NormalizeJSON(*sent) : normal;
}

Result<std::string> SerializeOperationsIndent(const v0::ResourceOperationResponse& r) {
  return json::MarshalIndent(r, "", "  ");
}

// A configured text that says what the state already holds plans no change.
framework::Attribute APIRules(framework::Attribute a) {
  return std::move(a)
      .CustomType(APIStateType())
      .Validators({validators::NotEmptyString(), APIStateValidator()})
      .PlanModifiers({planmodifiers::StringUseStateIf([](const std::string& planned, const std::string& stored) {
        // What the state holds came from the platform: it is the side that may add an empty base path.
        Result<v0::APIAttributes> configured = Deserialize(planned), held = Deserialize(stored);
        return configured.ok() && held.ok() && CheckSemanticEquality(std::move(*held), std::move(*configured)).empty();
      })});
}

framework::Attribute OperationsRules(framework::Attribute a) {
  return std::move(a)
      .CustomType(OperationsStateType())
      .Validators({validators::NotEmptyString(), OperationsStateValidator()})
      .PlanModifiers(
          {planmodifiers::StringUseStateIf([](const std::string& planned, const std::string& stored) {
            Result<std::string> now = NormalizeOperations(planned), was = NormalizeOperations(stored);
            return now.ok() && was.ok() && *now == *was;
          })});
}

}  // namespace tivrak::provider::products::apidefinitions
