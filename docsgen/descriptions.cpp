/*
 * Judges descriptions by their words and reports those that add nothing to a name. Names and texts
 * are both cut into lower-case words first, so case, punctuation and underscores don't count in
 * the name checks; only the `_var` twin check compares the trimmed text as written. CheckLines
 * judges the lines of one section, while EmptyDescriptions judges each type's own description and
 * hands the provider's and each type's block to SchemaFindings, gathering everything in one
 * vector.
 */
#include "docsgen/descriptions.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "docsgen/schema_section.h"
#include "docsgen/text.h"

namespace tivrak::docsgen {

namespace {

// Whatever is not a letter or digit ends a word, and a run of such characters adds no empty word:
// "azure_connector destination." gives "azure", "connector", "destination".
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    // The cast matters: a negative char passed to isalnum or tolower is undefined behaviour.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      cur += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!cur.empty()) {
      out.push_back(std::move(cur));
      // A moved-from string holds unspecified content, so it is emptied before the next word
      // starts.
      cur.clear();
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

// One form for names and texts: `contract_id` and "contract ID" both become "contract id".
std::string Spaced(std::string_view text) {
  std::string out;
  for (const std::string& w : Words(text)) out += (out.empty() ? "" : " ") + w;
  return out;
}

bool Filler(const std::string& w) { return w == "the" || w == "a" || w == "an" || w == "this"; }

// "SARN Domain data source", "IAM Group data source.", "WAF ruleset resource.": the kind and
// words of the type's name, nothing more.
bool RestatesName(const TypeInfo& t, const std::string& description) {
  std::vector<std::string> words = Words(description);
  const std::vector<std::string> kind = t.kind == Kind::kDataSource ? std::vector<std::string>{"data", "source"}
                                        : t.kind == Kind::kAction   ? std::vector<std::string>{"action"}
                                                                    : std::vector<std::string>{"resource"};
  // The size test comes first because the backward comparison reads as many words as `kind` has.
  // It also means that "Data source" alone, with nothing before the kind, is no restatement.
  if (words.size() <= kind.size() || !std::equal(kind.rbegin(), kind.rend(), words.rbegin())) return false;
  words.resize(words.size() - kind.size());
  const std::vector<std::string> name = Words(t.ShortName());
  // Order and repetition don't matter; a single word from outside the name is enough to clear the
  // description.
  for (const std::string& w : words) {
    if (!Filler(w) && std::find(name.begin(), name.end(), w) == name.end()) return false;
  }
  return true;
}

}  // namespace

void CheckLines(const std::vector<DescribedLine>& lines, const std::string& owner, const std::string& parent,
                const std::string& type_name, std::vector<Finding>& out) {
  const std::vector<std::string> type_words = Words(type_name);
  std::map<std::string, std::string> texts;
  // Filled before any line is judged, since a `_var` line may come ahead of its twin.
  for (const DescribedLine& i : lines) texts[i.name] = Trim(i.description);
  for (const DescribedLine& i : lines) {
    const std::string where = owner + ": " + i.path;
    const std::string t = Spaced(i.description);
    const std::string n = Spaced(i.name);
    // A text of punctuation alone has no words and counts as undescribed too. `member` is asked
    // before `block`, and the line gets no further check, so a line yields one finding at most.
    if (t.empty()) {
      out.push_back({i.member  ? Finding::Kind::kMemberUndescribed
                     : i.block ? Finding::Kind::kBlockUndescribed
                               : Finding::Kind::kAttributeUndescribed,
                     where});
      continue;
    }
    if (i.name.ends_with("_var")) {
      // Drops the four characters of "_var": `width_var` looks up `width`. Without such a line,
      // the name checks below still apply.
      auto twin = texts.find(i.name.substr(0, i.name.size() - 4));
      if (twin != texts.end() && twin->second == Trim(i.description)) {
        out.push_back({Finding::Kind::kTwinText, where});
        continue;
      }
    }
    if (t == n) {
      out.push_back({Finding::Kind::kEqualsName, where});
    } else if (t == "the " + n) {
      out.push_back({Finding::Kind::kTheName, where});
    } else if (const std::string of = "the " + n + " of "; t.starts_with(of)) {
      // What follows "of": the parent's or the type's words, with one other word at most.
      std::vector<std::string> allowed = Words(parent);
      allowed.insert(allowed.end(), type_words.begin(), type_words.end());
      // "The display name of the test widget." leaves "the test widget", with no other word for a
      // type `test_widget`; "the team that runs it" leaves four and passes as a real description.
      size_t others = 0;
      for (const std::string& w : Words(t.substr(of.size()))) {
        if (!Filler(w) && std::find(allowed.begin(), allowed.end(), w) == allowed.end()) ++others;
      }
      if (others <= 1) out.push_back({Finding::Kind::kTheNameOfParent, where});
    }
  }
}

std::string_view FindingName(Finding::Kind k) {
  switch (k) {
    case Finding::Kind::kPageRestatesName: return "page description that restates the name";
    case Finding::Kind::kTypeUndescribed: return "type without a description";
    case Finding::Kind::kEqualsName: return "text equal to the name";
    case Finding::Kind::kTheName: return "text \"The <name>\"";
    case Finding::Kind::kTheNameOfParent: return "text \"The <name> of the <parent>\"";
    case Finding::Kind::kAttributeUndescribed: return "attribute without a description";
    case Finding::Kind::kBlockUndescribed: return "block without a description";
    case Finding::Kind::kMemberUndescribed: return "object member without a description";
    case Finding::Kind::kTwinText: return "_var twin with its twin's text";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn of a kind left out.
  return "";
}

std::vector<Finding> EmptyDescriptions(const Catalog& c) {
  std::vector<Finding> out;
  SchemaFindings(c.provider.block, c.provider_facts, c.provider_rules, "provider", "provider", out);
  for (const TypeInfo& t : c.types) {
    const std::string d = Trim(t.schema.block.description);
    // Findings on the type itself carry its bare name, without the ": path" that CheckLines adds.
    if (d.empty()) out.push_back({Finding::Kind::kTypeUndescribed, t.name});
    if (!d.empty() && RestatesName(t, d)) out.push_back({Finding::Kind::kPageRestatesName, t.name});
    SchemaFindings(t.schema.block, t.facts, t.rules, t.name, t.ShortName(), out);
  }
  return out;
}

}  // namespace tivrak::docsgen
