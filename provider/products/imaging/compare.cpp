// Policies compared by meaning: both texts decoded with the medium's model, empty optional lists
// dropped, the lists whose order the platform does not keep sorted, then compared field by field.
#include <algorithm>
#include <utility>

#include "base/json.h"
#include "provider/core/log/log.h"
#include "provider/products/imaging/imaging.h"

namespace tivrak::provider::products::imaging {

namespace {

namespace api = apiclient::imaging;

void SortTexts(api::Value* v) {
  if (api::Value::List* list = v == nullptr ? nullptr : v->AsList()) {
    std::sort(list->begin(), list->end(), [](const api::Value& a, const api::Value& b) { return a.Text() < b.Text(); });
  }
}

void SortInts(api::Value* v) {
  if (api::Value::List* list = v == nullptr ? nullptr : v->AsList()) {
    std::sort(list->begin(), list->end(), [](const api::Value& a, const api::Value& b) { return a.Int() < b.Int(); });
  }
}

api::Record* RecordIn(api::Record& r, std::string_view field) {
  api::Value* v = r.Find(field);
  return v == nullptr ? nullptr : v->AsRecord();
}

// By name; variables of one name by their JSON, so the order never depends on the input's.
void SortVariables(api::Value* v) {
  api::Value::List* list = v == nullptr ? nullptr : v->AsList();
  if (list == nullptr) return;
  std::vector<std::pair<std::string, api::Value>> keyed;
  keyed.reserve(list->size());
  for (api::Value& e : *list) {
    const api::Record* r = e.AsRecord();
    Result<std::string> text = r == nullptr ? Result<std::string>(std::string()) : r->ToJson();
    keyed.emplace_back(text.ok() ? *text : std::string(), std::move(e));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    const api::Record* ra = a.second.AsRecord();
    const api::Record* rb = b.second.AsRecord();
    const std::string& na = ra == nullptr ? std::string() : ra->Get("Name").Text();
    const std::string& nb = rb == nullptr ? std::string() : rb->Get("Name").Text();
    if (na != nb) return na < nb;
    return a.first < b.first;
  });
  list->clear();
  for (auto& [text, e] : keyed) list->push_back(std::move(e));
}

// An optional list is written only when it has elements, so an empty one is the same policy as
// none, and the platform answers without it.
void DropEmptyLists(api::Record& r) {
  if (r.empty()) return;
  const std::vector<api::FieldSpec>& fields = r.kind()->fields;
  std::vector<api::Value>& values = r.values();
  for (size_t i = 0; i < values.size() && i < fields.size(); ++i) {
    api::Value& v = values[i];
    if (api::Value::List* list = v.AsList()) {
      if (list->empty() && fields[i].write == api::Write::kIfNotEmpty) {
        v = api::Value();
        continue;
      }
      for (api::Value& e : *list) {
        if (api::Record* element = e.AsRecord()) DropEmptyLists(*element);
      }
    } else if (api::Record* nested = v.AsRecord()) {
      DropEmptyLists(*nested);
    }
  }
}

}  // namespace

const Media& ImageMedia() {
  static const Media kImage{"image", "Image", "PolicyInputImage", "PolicyOutputImage",
                            {"RolloutDuration", "ServeStaleDuration"}};
  return kImage;
}

const Media& VideoMedia() {
  static const Media kVideo{"video", "Video", "PolicyInputVideo", "PolicyOutputVideo", {"RolloutDuration"}};
  return kVideo;
}

Result<std::string> RenderPolicy(const api::Record& policy) {
  TIVRAK_ASSIGN_OR_RETURN(std::string compact, policy.ToJson());
  return json::Indent(compact, "", "  ");
}

void NormalisePolicy(api::Record& policy) {
  DropEmptyLists(policy);
  if (api::Record* output = RecordIn(policy, "Output")) {
    SortTexts(output->Find("AllowedFormats"));
    SortTexts(output->Find("ForcedFormats"));
  }
  SortTexts(policy.Find("Hosts"));
  SortVariables(policy.Find("Variables"));
  if (api::Record* breakpoints = RecordIn(policy, "Breakpoints")) SortInts(breakpoints->Find("Widths"));
}

namespace {

// The members of `object` (at `path`) that the kind of `record`, which was decoded from it, does
// not take; the records within are looked into, element by element in lists.
void Untaken(const json::Any& object, const api::Record& record, const std::string& path,
             std::vector<std::string>& out) {
  if (object.kind() != json::Any::Kind::kObject || record.empty()) return;
  for (const auto& [key, member] : object.Members()) {
    const std::string at = path.empty() ? key : path + "." + key;
    const api::FieldSpec* field = record.kind()->Member(key);
    if (field == nullptr) {
      out.push_back(at);
      continue;
    }
    const api::Value& v = record.Get(field->name);
    if (const api::Record* r = v.AsRecord()) Untaken(member, *r, at, out);
    const api::Value::List* list = v.AsList();
    if (list == nullptr || member.kind() != json::Any::Kind::kArray) continue;
    for (size_t i = 0; i < list->size() && i < member.Elements().size(); ++i) {
      if (const api::Record* r = (*list)[i].AsRecord()) {
        Untaken(member.Elements()[i], *r, fmt::format("{}[{}]", at, i), out);
      }
    }
  }
}

}  // namespace

std::vector<std::string> UntakenMembers(const Media& media, std::string_view text) {
  Result<json::Any> parsed = json::Any::Parse(text);
  api::Record policy = api::Record::Of(media.input);
  if (!parsed.ok() || !policy.FromJson(text).ok()) return {};
  std::vector<std::string> out;
  Untaken(*parsed, policy, "", out);
  return out;
}

// Both texts decoded with the medium's model (each failure logged as `old` or `new`), both
// normalised and compared.
bool EqualPolicy(const Media& media, std::string_view old_text, std::string_view new_text) {
  if (old_text == new_text) return true;
  if (old_text.empty() || new_text.empty()) return false;
  auto logger = log::Get({"Imaging", fmt::format("equalPolicy{}", media.title)});
  api::Record a = api::Record::Of(media.input), b = api::Record::Of(media.input);
  if (Status st = a.FromJson(old_text); !st.ok()) {
    logger->Errorf("Unable to unmarshal 'old' JSON policy: {}", st.error().Message());
    return false;
  }
  if (Status st = b.FromJson(new_text); !st.ok()) {
    logger->Errorf("Unable to unmarshal 'new' JSON policy: {}", st.error().Message());
    return false;
  }
  NormalisePolicy(a);
  NormalisePolicy(b);
  return a == b;
}

}  // namespace tivrak::provider::products::imaging
