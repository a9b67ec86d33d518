// The two JSON state types: the API document, compared as a document, and the resource
// operations, compared as JSON.
#include <fmt/format.h>

#include <algorithm>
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
    Result<std::string> was = NormalizeJSON(prior.ValueString());
    if (!was.ok()) {
      diags->AddError("Semantic check for operations state failed", was.error().Message());
      return false;
    }
    Result<std::string> now = NormalizeJSON(proposed.ValueString());
    if (!now.ok()) {
      diags->AddError("Semantic check for operations state failed", now.error().Message());
      return false;
    }
    return *was == *now;
  }
};

// Refuses text whose first value is not a `T`, members unknown to its records included.
template <typename T>
framework::ValidatorPtr StrictJSON(std::string description) {
  return framework::MakeValidator<String>(
      std::move(description),
      [](const Context&, const framework::TypedValidatorRequest<String>& req, Diagnostics* diags) {
        if (req.config_value.IsNull() || req.config_value.IsUnknown()) return;
        T record;
        Status st = common::jsonutil::UnmarshalFirstStrict(req.config_value.ValueString(), record);
        if (!st.ok()) diags->AddError("Invalid JSON provided", st.error().Message());
      });
}

// The keys of a record, as "`a`, `b` and `c`".
std::string KeysOf(const json::Codec& codec) {
  std::vector<std::string> keys;
  for (const json::RecordType::Field& f : codec.record()->fields()) keys.push_back(f.key);
  return tfplugin::value::NameList(keys, "and");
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
// to `codec`'s records as they spell it; `where` names the place in the error.
Status KnownIn(const nlohmann::ordered_json& map, const json::Codec& codec, const std::string& where) {
  if (!map.is_object()) return Ok();  // the decoder reports the kind
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (Status st = common::jsonutil::CheckKnownMembers(it.value().dump(), codec, KeyCase::kExact); !st.ok())
      return Errorf("{}{}: {}", where, nlohmann::json(it.key()).dump(), Text{st.error()});
  }
  return Ok();
}

// The text is one resource-operations document the client sends whole.
Status CheckOperations(std::string_view text) {
  TIVRAK_RETURN_IF_ERROR(json::Valid(text));
  TIVRAK_RETURN_IF_ERROR(
      common::jsonutil::CheckKnownMembers(text, json::CodecFor<v0::ResourceOperationResponse>(), KeyCase::kExact));
  v0::ResourceOperationResponse record;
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
  // What is left: members the write leaves out (empty, null) or sends once (repeated).
  TIVRAK_ASSIGN_OR_RETURN(std::string sent, json::Marshal(record));
  TIVRAK_ASSIGN_OR_RETURN(std::string written, NormalizeJSON(text));
  TIVRAK_ASSIGN_OR_RETURN(std::string normal, NormalizeJSON(sent));
  if (written != normal) {
    return Errorf("the write would send it otherwise (a member written empty or null left out, a repeated one "
                  "sent once): {}",
                  sent);
  }
  return Ok();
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
  static const auto kValidator =
      StrictJSON<v0::APIAttributes>("Invalid JSON-formatted information about the API configuration provided");
  return kValidator;
}

framework::ValidatorPtr OperationsStateValidator() {
  static const auto kValidator = framework::MakeValidator<String>(
      OperationsSentence(),
      [](const Context&, const framework::TypedValidatorRequest<String>& req, Diagnostics* diags) {
        if (req.config_value.IsNull() || req.config_value.IsUnknown()) return;
        if (Status st = CheckOperations(req.config_value.ValueString()); !st.ok())
          diags->AddError("Invalid JSON provided", st.error().Message());
      });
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
      .PlanModifiers({planmodifiers::StringUseStateIf([](const std::string& planned, const std::string& stored) {
        Result<std::string> now = NormalizeJSON(planned), was = NormalizeJSON(stored);
        return now.ok() && was.ok() && *now == *was;
      })});
}

}  // namespace tivrak::provider::products::apidefinitions
