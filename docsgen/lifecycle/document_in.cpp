#include "docsgen/lifecycle/document_in.h"

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "testing/tfdriver/command.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/functions.h"

namespace tivrak::docsgen::lifecycle {

namespace {

// A text's references and inputs ("${...}", but not "$${"), each in place of a mark that no
// derived change touches, and back.
struct Marked {
  std::string text;
  std::vector<std::string> references;
};

std::string Mark(size_t n) { return "@@ref" + std::to_string(n) + "@@"; }

Marked MarkReferences(const std::string& s) {
  Marked out;
  size_t from = 0;
  for (size_t i = s.find("${"); i != std::string::npos; i = s.find("${", i + 1)) {
    if (i > 0 && s[i - 1] == '$') continue;
    size_t depth = 0, end = i + 1;
    for (; end < s.size(); ++end) {
      if (s[end] == '{') ++depth;
      if (s[end] == '}' && --depth == 0) break;
    }
    if (end >= s.size()) break;
    out.text += s.substr(from, i - from) + Mark(out.references.size());
    out.references.push_back(s.substr(i, end + 1 - i));
    from = end + 1;
    i = end;
  }
  out.text += s.substr(from);
  return out;
}

std::optional<std::string> Unmark(std::string text, const std::vector<std::string>& references) {
  for (size_t n = 0; n < references.size(); ++n) {
    const size_t at = text.find(Mark(n));
    if (at == std::string::npos) return std::nullopt;  // the change took a reference away
    text.replace(at, Mark(n).size(), references[n]);
  }
  return text;
}

// The marked text with each mark that stands outside a JSON text ("id": ${x.n}) in quotes, so
// that it parses as a text of its own.
std::string QuotedMarks(const Marked& m) {
  std::string quoted = m.text;
  for (size_t n = 0; n < m.references.size(); ++n) {
    const size_t at = quoted.find(Mark(n));
    if (at > 0 && quoted[at - 1] == '"') continue;
    quoted.replace(at, Mark(n).size(), "\"" + Mark(n) + "\"");
  }
  return quoted;
}

bool IsJsonencode(const Json& v) {
  const auto call = v.is_object() ? v.find(tfdriver::kCallMarker) : v.end();
  return call != v.end() && call->is_array() && call->size() == 2 && call->at(0) == "jsonencode";
}

}  // namespace

bool DriversOwn(const Json& v) {
  return v.is_object() && (v.contains(tfdriver::kUnknownMarker) || v.contains(tfdriver::kCallMarker));
}

bool StandsForReference(const Json& v) {
  return v.is_string() && v.get_ref<const std::string&>().find("@@ref") != std::string::npos;
}

std::string WithoutReferences(const std::string& text, size_t* count) {
  const Marked m = MarkReferences(text);
  *count = m.references.size();
  std::string out = m.text;
  for (size_t n = 0; n < m.references.size(); ++n) out.replace(out.find(Mark(n)), Mark(n).size(), "");
  return out;
}

std::optional<Json> DocumentIn(const Json& v, References references) {
  if (v.is_string()) {
    const std::string& text = v.get_ref<const std::string&>();
    const Marked m = MarkReferences(text);
    const bool as_written = m.references.empty() || references == References::kInTexts;
    Json doc = Json::parse(as_written ? m.text : QuotedMarks(m), nullptr, false);
    if (doc.is_discarded() || !doc.is_structured()) return std::nullopt;
    return doc;
  }
  if (!IsJsonencode(v)) return std::nullopt;
  const Json& doc = v.at(tfdriver::kCallMarker).at(1);
  if (!doc.is_structured() || DriversOwn(doc)) return std::nullopt;
  return doc;
}

std::optional<Json> HoldingDocument(const Json& v, const Json& doc, std::optional<int> indent) {
  if (!v.is_string()) {
    Json out = v;
    out[tfdriver::kCallMarker][1] = doc;
    return out;
  }
  const Marked m = MarkReferences(v.get_ref<const std::string&>());
  std::string out = indent ? doc.dump(*indent) : doc.dump();
  if (!indent) {
    // In the layout it was written in, where it is one of the usual ones.
    const std::optional<Json> was = DocumentIn(v);
    for (const int usual : {2, 4}) {
      if (was && QuotedMarks(m) == was->dump(usual)) {
        out = doc.dump(usual);
        break;
      }
    }
  }
  // A reference that stood where a value goes stands there again, out of the quotes it was read in.
  for (size_t n = 0; n < m.references.size(); ++n) {
    const std::string quoted = "\"" + Mark(n) + "\"";
    if (m.text.find(quoted) != std::string::npos) continue;
    if (const size_t at = out.find(quoted); at != std::string::npos) out.replace(at, quoted.size(), Mark(n));
  }
  const std::optional<std::string> back = Unmark(std::move(out), m.references);
  if (!back) return std::nullopt;
  return Json(*back);
}

std::vector<Edit> MemberEdits(const Json& cfg, const std::vector<MemberEdit>& members) {
  std::vector<Edit> out;
  Json written = cfg;  // each argument as the members before wrote it
  for (const MemberEdit& m : members) {
    const Json& v = written.at(m.argument);
    std::optional<Json> doc = DocumentIn(v);
    if (!doc) continue;
    if (m.value) {
      (*doc)[m.at] = *m.value;
    } else if (Json& parent = (*doc)[m.at.parent_pointer()]; parent.is_object()) {
      parent.erase(m.at.back());
    }
    std::optional<Json> held = HoldingDocument(v, *doc);
    if (!held) continue;
    written[m.argument] = std::move(*held);
    const auto same =
        std::find_if(out.begin(), out.end(), [&](const Edit& e) { return e.where == m.argument; });
    (same == out.end() ? out.emplace_back(Edit{.where = m.argument}) : *same).value = written.at(m.argument);
  }
  return out;
}

}  // namespace tivrak::docsgen::lifecycle
