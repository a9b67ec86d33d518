#include "docsgen/schema_section.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <optional>
#include <set>
#include <sstream>

#include "base/text.h"
#include "docsgen/text.h"
#include "tfplugin/value/rule_text.h"
#include "tfplugin/value/rules.h"

namespace tivrak::docsgen {

namespace value = tfplugin::value;

namespace {

std::string TypeName(const value::Type& t) {
  switch (t.kind()) {
    case value::TypeKind::kString: return "String";
    case value::TypeKind::kNumber: return "Number";
    case value::TypeKind::kBool: return "Boolean";
    case value::TypeKind::kDynamic: return "Dynamic";
    case value::TypeKind::kObject: return "Object";
    case value::TypeKind::kTuple: return "Tuple";
    case value::TypeKind::kList: return "List of " + TypeName(t.Element());
    case value::TypeKind::kSet: return "Set of " + TypeName(t.Element());
    case value::TypeKind::kMap: return "Map of " + TypeName(t.Element());
  }
  return "";
}

// The object type inside an attribute's type (an object, or a collection of objects), if any.
const value::Type* ObjectIn(const value::Type& t) {
  if (t.kind() == value::TypeKind::kObject) return &t;
  if (t.IsCollection()) return ObjectIn(t.Element());
  return nullptr;
}

std::string Anchor(std::string_view kind, const std::string& path) {
  std::string a = "nested" + std::string(kind) + "--";
  for (char c : path) {
    if (c == '.') {
      a += "--";
    } else {
      a += c;
    }
  }
  return a;
}

std::string Join(const std::string& prefix, const std::string& name) {
  return prefix.empty() ? name : prefix + "." + name;
}

enum class Group { kRequired, kOptional, kReadOnly };

bool AllReadOnly(const value::Block& b) {
  for (const auto& a : b.attributes) {
    if (a.required || a.optional) return false;
  }
  for (const auto& nb : b.block_types) {
    if (nb.min_items > 0 || !AllReadOnly(*nb.block)) return false;
  }
  return true;
}

Group GroupOf(const value::Attribute& a) {
  if (a.required) return Group::kRequired;
  if (a.optional) return Group::kOptional;
  return Group::kReadOnly;
}

Group GroupOf(const value::NestedBlock& nb) {
  if (nb.min_items > 0) return Group::kRequired;
  if (AllReadOnly(*nb.block)) return Group::kReadOnly;
  return Group::kOptional;
}

// Groups longer than this are named in full only in the Rules list.
constexpr size_t kNamedOnTheLine = 5;

// A rule as the Rules list states it.
std::string RuleSentence(const Rule& r) {
  if (r.kind == Rule::Kind::kDeclared) return r.sentence;  // a check may name no attribute
  const std::vector<std::string> rest(r.paths.begin() + 1, r.paths.end());
  switch (r.kind) {
    case Rule::Kind::kConflicting:
      return fmt::format("`{}` cannot be set together with {}.", r.paths[0], NameList(rest, "or"));
    case Rule::Kind::kAtMostOne: return fmt::format("At most one of {} can be set.", NameList(r.paths, "and"));
    case Rule::Kind::kExactlyOne: return fmt::format("Exactly one of {} must be set.", NameList(r.paths, "and"));
    case Rule::Kind::kAtLeastOne: return fmt::format("At least one of {} must be set.", NameList(r.paths, "and"));
    case Rule::Kind::kRequiredTogether: return value::TogetherRule(r.paths);
    case Rule::Kind::kAlsoRequires: return value::AlsoRequiresRule(r.paths[0], rest);
    case Rule::Kind::kDeclared: return r.sentence;
  }
  return {};
}

// What a rule says on the line of `path`; empty when the rule does not name it.
std::string RuleMention(const Rule& r, const std::string& path) {
  auto at = std::find(r.paths.begin(), r.paths.end(), path);
  if (at == r.paths.end()) return {};
  std::vector<std::string> others;
  for (const std::string& p : r.paths) {
    if (p != path) others.push_back(p);
  }
  const bool first = at == r.paths.begin();
  const bool named = r.paths.size() <= kNamedOnTheLine;
  const std::string listed = fmt::format("the {} listed under [Rules](#rules)", r.paths.size());
  switch (r.kind) {
    case Rule::Kind::kConflicting:
      return fmt::format("Cannot be set together with {}.",
                         first ? NameList(others, "or") : "`" + r.paths[0] + "`");
    case Rule::Kind::kAtMostOne:
      return named ? fmt::format("Cannot be set together with {}.", NameList(others, "or"))
                   : fmt::format("At most one of {} can be set.", listed);
    case Rule::Kind::kExactlyOne:
      return fmt::format("Exactly one of {} must be set.", named ? NameList(r.paths, "and") : listed);
    case Rule::Kind::kAtLeastOne:
      return fmt::format("At least one of {} must be set.", named ? NameList(r.paths, "and") : listed);
    case Rule::Kind::kRequiredTogether:
      return named ? fmt::format("Set together with {}, or none of them.", NameList(others, "and"))
                   : fmt::format("Set together with the others of {}, or none of them.", listed);
    case Rule::Kind::kAlsoRequires:
      return first ? fmt::format("Needs {} set too.", NameList(others, "and"))
                   : fmt::format("Needed when `{}` is set.", r.paths[0]);
    case Rule::Kind::kDeclared: {
      auto it = r.mentions.find(path);
      return it == r.mentions.end() ? std::string() : it->second;
    }
  }
  return {};
}

// Whether `description` already says the rule `sentence` states: every bound the sentence gives
// is a number the description names ("3 to 64 letters", "(0-100)", "at most 8192 bytes"), or the
// sentence says the attribute cannot change and so does the description.
bool StatesRule(const std::string& description, const std::string& sentence) {
  const std::string lower = ToLowerASCII(description);
  if (sentence.starts_with("Cannot change once")) {
    for (const char* said : {"cannot be changed", "cannot change", "can't be changed", "cannot be updated",
                             "can not be changed"}) {
      if (lower.find(said) != std::string::npos) return true;
    }
    return false;
  }
  auto numbers = [](const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      out.push_back(text.substr(i, j - i));
      i = j;
    }
    return out;
  };
  const std::vector<std::string> bounds = numbers(sentence);
  if (bounds.empty()) return false;
  const std::vector<std::string> named = numbers(description);
  for (const std::string& b : bounds) {
    if (std::find(named.begin(), named.end(), b) == named.end()) return false;
  }
  return true;
}

// Whether `text` states that an attribute's default is `literal` (as the facts write it, a text
// in quotes): the value next to "default", but for small words between ("default 131072", "By
// default it's 1h", "`STAGING` is the default", "`RSA` (the default)"), "empty" for an empty text
// ("Defaults to an empty string"), or the value just before "when not set". A text that only
// speaks of defaults ("Whether to assign default settings") or whose value before "default" ends
// a clause ("If false, the default policy applies") does not state one.
bool StatesDefault(const std::string& text, const std::string& literal) {
  std::string value = literal;
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  value = ToLowerASCII(value);
  const std::string lower = ToLowerASCII(text);
  if (value.empty()) value = "empty";
  if (value.find(' ') != std::string::npos)
    return lower.find("default") != std::string::npos && lower.find(value) != std::string::npos;
  std::vector<std::string> words;
  std::vector<std::string> raw;
  std::istringstream in(lower);
  for (std::string w; in >> w;) {
    const size_t b = w.find_first_not_of("\"'`([{");
    const size_t e = w.find_last_not_of("\"'`)]}.,;:!?");
    words.push_back(b == std::string::npos || e < b ? "" : w.substr(b, e - b + 1));
    raw.push_back(w);
  }
  // A value that ends its clause ("If false, the default policy applies") is not the default's.
  const auto ends_clause = [&](size_t i) {
    return std::string_view(",.;:").find(raw[i].back()) != std::string_view::npos;
  };
  static const std::set<std::string> kBetween = {"a",   "an", "be",  "by", "is",   "it's",
                                                 "its", "of", "the", "to", "value"};
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "default" || words[i] == "defaults") {
      size_t after = i + 1, before = i;
      while (after < words.size() && kBetween.count(words[after])) ++after;
      while (before > 0 && kBetween.count(words[before - 1])) --before;
      if ((after < words.size() && words[after] == value) ||
          (before > 0 && words[before - 1] == value && !ends_clause(before - 1)))
        return true;
    }
    if (i >= 1 && i + 2 < words.size() && words[i] == "when" && words[i + 1] == "not" &&
        words[i + 2] == "set" && words[i - 1] == value) {
      return true;
    }
  }
  return false;
}

// One nested section: a block, a nested attribute's object or an attribute of an object type.
struct Node {
  std::string anchor{};
  std::string path{};
  const value::Block* block = nullptr;
  const value::NestedObject* nested = nullptr;
  const value::Type* object = nullptr;
  Group group = Group::kOptional;  // an object type's members read as their attribute
  // Members that the parent's section describes once for all its blocks, and the line that
  // points there.
  std::set<std::string> omitted{};
  std::string shared_link{};

  bool IsSection() const { return block || nested; }
};

// One line of a section.
struct Item {
  std::string name{};
  Group group = Group::kOptional;
  std::string bare{};          // the line without its link to a nested section
  std::string line{};          // the line as written
  std::optional<Node> child{};  // the nested section it links to
  bool block = false;
  bool member = false;          // of an object type, which the schema cannot describe
  std::string description{};
  std::string path{};
};

class SchemaWriter {
 public:
  SchemaWriter(const std::map<std::string, AttrFacts>& facts, const std::vector<Rule>& rules,
               bool managed = false)
      : facts_(facts), rules_(rules), managed_(managed) {}

  // Collects the findings of every line the page writes, as `owner`'s, into `out`.
  SchemaWriter& Collect(std::string owner, std::string type_name, std::vector<Finding>* out) {
    owner_ = std::move(owner);
    type_name_ = std::move(type_name);
    findings_ = out;
    return *this;
  }

  // "## Schema" with the root's groups, the rules and every nested section; the timeouts block,
  // when there is one, in a "## Timeouts" section of its own.
  std::string Write(const value::Block& root) {
    std::string out = "## Schema\n\n";
    Node top;
    top.block = &root;
    out += Section(top, Items(top), /*root=*/true);
    if (!rules_.empty()) {
      out += "<a id=\"rules\"></a>\n### Rules\n\n";
      for (const Rule& r : rules_) out += "- " + RuleSentence(r) + "\n";
      out += "\n";
    }
    while (!pending_.empty()) {
      Node n = std::move(pending_.front());
      pending_.pop_front();
      out += fmt::format("<a id=\"{}\"></a>\n### Nested Schema for `{}`\n\n", n.anchor, n.path);
      // A section that reads exactly like one written above (the same attributes, descriptions and
      // facts all the way down, as the blocks many rule formats share) points there instead.
      if (auto [it, fresh] = shapes_.emplace(Shape(n), std::pair{n.anchor, n.path}); !fresh) {
        out += fmt::format("The same as [`{}`](#{}).\n\n", it->second.second, it->second.first);
        continue;
      }
      out += SectionOrChanges(n);
    }
    if (timeouts_) out += Timeouts();
    return out;
  }

 private:
  const AttrFacts* Facts(const std::string& path) const {
    auto it = facts_.find(path);
    return it == facts_.end() ? nullptr : &it->second;
  }

  // What the toolkits know that the description does not already say: a default the description
  // does not state (a timeouts entry's is on the head of its line), allowed values it does not all
  // name, and what else a check takes. Then the rules the attribute is in.
  std::string FactsText(const std::string& path, const std::string& description) const {
    std::string out;
    if (const AttrFacts* f = Facts(path)) {
      bool all_named = !f->allowed.empty();
      for (const std::string& v : f->allowed) all_named = all_named && description.find(v) != std::string::npos;
      if (!f->default_value.empty() && !timeout_entries_ && !StatesDefault(description, f->default_value)) {
        out = fmt::format("Defaults to `{}`.", f->default_value);
      }
      if (!f->allowed.empty() && !all_named) {
        std::string values;
        for (size_t i = 0; i < f->allowed.size(); ++i) {
          values += fmt::format("{}`{}`", i ? ", " : "", f->allowed[i].empty() ? "\"\"" : f->allowed[i]);
        }
        out = JoinSentences(
            out, fmt::format("{} {}.",
                             f->allowed_elements ? "Each element is one of" : "Allowed values:", values));
      }
      if (!f->accepts.empty()) out = JoinSentences(out, f->accepts);
    }
    std::vector<std::string> said;
    if (const AttrFacts* f = Facts(path)) {
      for (const std::string& limit : f->limits) {
        if (!StatesRule(description, limit)) said.push_back(limit);
      }
    }
    for (const Rule& r : rules_) {
      if (std::string m = RuleMention(r, path); !m.empty()) said.push_back(std::move(m));
    }
    return JoinSentences(out, WhenChecked(said));
  }

  // The rules of one line, each once, with when they are checked said once: those checked at
  // apply only, or against what the platform holds, come last, each kind followed by one sentence
  // that says so.
  static std::string WhenChecked(const std::vector<std::string>& said) {
    struct When {
      std::string_view sentence, phrase;
      std::vector<std::string> rules;
    };
    When whens[] = {{value::kCheckedAtApply, "at apply, not at plan", {}},
                    {value::kCheckedOnThePlatform, "against what the platform holds", {}},
                    {value::kCheckedAtApplyOnThePlatform, "at apply, against what the platform holds", {}}};
    std::string out;
    for (size_t i = 0; i < said.size(); ++i) {
      const std::string& s = said[i];
      if (std::find(said.begin(), said.begin() + i, s) != said.begin() + i) continue;  // said already
      When* when = nullptr;
      for (When& w : whens) {
        const std::string suffix = " " + std::string(w.sentence);
        if (s.size() > suffix.size() && s.ends_with(suffix)) {
          w.rules.push_back(s.substr(0, s.size() - suffix.size()));
          when = &w;
          break;
        }
      }
      if (when == nullptr) out = JoinSentences(out, s);
    }
    static constexpr const char* kNumbers[] = {"", "", "two", "three", "four", "five"};
    for (const When& w : whens) {
      if (w.rules.empty()) continue;
      const bool only = out.empty();
      for (const std::string& s : w.rules) out = JoinSentences(out, s);
      const size_t k = w.rules.size();
      if (k == 1) {
        out = JoinSentences(out, std::string(w.sentence));
        continue;
      }
      const std::string n = k < 6 ? kNumbers[k] : std::to_string(k);
      const std::string phrase(w.phrase);
      out = JoinSentences(out, only && k == 2 ? "Both are checked " + phrase + "."
                               : only         ? "All are checked " + phrase + "."
                                              : "The last " + n + " are checked " + phrase + ".");
    }
    return out;
  }

  // What the facts mark on a line's head beside the schema's own marks: an argument a create
  // refuses left out (`optional` in the schema), one whose change replaces the object.
  std::vector<std::string> FactMarks(const std::string& path, bool optional) const {
    std::vector<std::string> out;
    const AttrFacts* f = Facts(path);
    if (!f) return out;
    if (f->required_to_create && optional) out.push_back("Required to create");
    if (f->forces_replacement) out.push_back("Forces replacement");
    return out;
  }

  // What leaving out an optional argument the platform fills in does (optional and computed, with
  // no default): Terraform plans the stored value, so the platform keeps its own; and what clears
  // it, where the type declares that. Nothing where the line says what leaving it out does.
  std::string KeptText(const value::Attribute& a, const std::string& path, const std::string& said) const {
    if (!managed_ || !a.optional || !a.computed || timeout_entries_ || path == "id") return "";
    const AttrFacts* f = Facts(path);
    if (f && !f->default_value.empty()) return "";
    const std::string lower = ToLowerASCII(said);
    for (const char* said_already : {"left out", "leaving it out", "taken out"}) {
      if (lower.find(said_already) != std::string::npos) return "";
    }
    std::string out = "Leaving it out keeps the platform's value, as `null` does";
    if (f && !f->sent_with.empty()) {
      out += ", until a change of " + NameList(f->sent_with, "or") + " sends the request anew without it";
    }
    if (f && !f->cleared_by.empty()) out += "; `" + f->cleared_by + "` clears it";
    return out + ".";
  }

 public:
  // Each path below `prefix` whose line says leaving it out keeps the platform's value (KeptText,
  // with the text the line says), into `out`; the timeouts' entries, which say their defaults, aside.
  void KeptIn(const std::vector<value::Attribute>& attrs, const std::vector<value::NestedBlock>* blocks,
              const std::string& prefix, std::vector<std::string>& out) const {
    for (const value::Attribute& a : attrs) {
      const std::string path = Join(prefix, a.name);
      const std::string said = JoinSentences(Trim(a.description), FactsText(path, a.description));
      if (!KeptText(a, path, said).empty()) out.push_back(path);
      if (a.nested && !(prefix.empty() && a.name == "timeouts")) KeptIn(a.nested->attributes, nullptr, path, out);
    }
    if (!blocks) return;
    for (const value::NestedBlock& nb : *blocks) {
      if (prefix.empty() && nb.type_name == "timeouts") continue;
      KeptIn(nb.block->attributes, &nb.block->block_types, Join(prefix, nb.type_name), out);
    }
  }

 private:
  Item MakeItem(const std::string& name, Group group, const std::string& kind,
                const std::vector<std::string>& marks, const std::string& description,
                const std::string& path, bool deprecated, const std::string& deprecation,
                const value::Attribute* attribute = nullptr) const {
    std::string head = kind;
    for (const std::string& m : marks) head += ", " + m;
    std::string text = JoinSentences(EntryText(Trim(description), path), FactsText(path, description));
    if (attribute) text = JoinSentences(text, KeptText(*attribute, path, text));
    if (deprecated && !Trim(deprecation).empty()) {
      text = JoinSentences(text, "**Deprecated:** " + Trim(deprecation));
    }
    Item i{name, group};
    i.description = description;
    i.path = path;
    i.bare = fmt::format("- `{}` ({})", name, head);
    if (!text.empty()) i.bare += " " + IndentContinuation(text, "  ");
    i.line = i.bare;
    return i;
  }

  // The toolkits end a timeouts entry's text with its default ("...; 30m when not set."), which the
  // line's head says instead.
  std::string EntryText(std::string text, const std::string& path) const {
    const AttrFacts* f = Facts(path);
    if (!timeout_entries_ || !f || f->default_value.empty()) return text;
    const std::string clause = "; " + f->default_value + " when not set.";
    if (text.ends_with(clause)) text.replace(text.size() - clause.size(), clause.size(), ".");
    return text;
  }

  static void Link(Item& i, const std::string& anchor) {
    i.line = i.bare + fmt::format(" (see [below for nested schema](#{}))", anchor);
  }

  // The lines of one object level, by name, with the nested sections they link to.
  std::vector<Item> MemberItems(const std::vector<value::Attribute>& attrs,
                                const std::vector<value::NestedBlock>* blocks, const std::string& prefix) {
    std::vector<Item> out;
    for (const value::Attribute& a : attrs) {
      std::string path = Join(prefix, a.name);
      std::vector<std::string> marks;
      if (a.sensitive) marks.push_back("Sensitive");
      if (a.write_only) marks.push_back("Write-only");
      if (a.deprecated) marks.push_back("Deprecated");
      for (std::string& m : FactMarks(path, !a.required)) marks.push_back(std::move(m));
      // Every timeouts entry says its default in one place and one wording, whatever its text says.
      if (const AttrFacts* f = Facts(path); timeout_entries_ && f && !f->default_value.empty()) {
        marks.push_back(fmt::format("Default: `{}`", f->default_value));
      }
      std::string kind;
      if (a.nested) {
        switch (a.nested->nesting) {
          case value::NestingMode::kList: kind = "Attributes List"; break;
          case value::NestingMode::kSet: kind = "Attributes Set"; break;
          case value::NestingMode::kMap: kind = "Attributes Map"; break;
          default: kind = "Attributes"; break;
        }
      } else {
        kind = TypeName(a.type);
      }
      // Optional in the schema but refused left out, it is listed among the required ones.
      const Group group = Facts(path) && Facts(path)->required ? Group::kRequired : GroupOf(a);
      Item i =
          MakeItem(a.name, group, kind, marks, a.description, path, a.deprecated, a.deprecation_message, &a);
      if (a.nested && prefix.empty() && a.name == "timeouts") {
        timeouts_nested_ = a.nested.get();
        timeouts_ = true;
        Link(i, "timeouts");
      } else if (a.nested) {
        i.child = Node{Anchor("att", path), path, nullptr, a.nested.get(), nullptr, group};
      } else if (const value::Type* obj = ObjectIn(a.type)) {
        i.child = Node{Anchor("att", path), path, nullptr, nullptr, obj, group};
      }
      if (i.child) Link(i, i.child->anchor);
      out.push_back(std::move(i));
    }
    if (blocks) {
      for (const value::NestedBlock& nb : *blocks) {
        std::string path = Join(prefix, nb.type_name);
        std::string kind;
        switch (nb.nesting) {
          case value::NestingMode::kList: kind = "Block List"; break;
          case value::NestingMode::kSet: kind = "Block Set"; break;
          case value::NestingMode::kMap: kind = "Block Map"; break;
          default: kind = "Block"; break;
        }
        std::vector<std::string> marks;
        if (nb.nesting == value::NestingMode::kList || nb.nesting == value::NestingMode::kSet) {
          if (nb.min_items > 0) marks.push_back(fmt::format("Min: {}", nb.min_items));
          if (nb.max_items > 0) marks.push_back(fmt::format("Max: {}", nb.max_items));
        }
        if (nb.block->deprecated) marks.push_back("Deprecated");
        for (std::string& m : FactMarks(path, nb.min_items == 0)) marks.push_back(std::move(m));
        const Group group = Facts(path) && Facts(path)->required ? Group::kRequired : GroupOf(nb);
        Item i = MakeItem(nb.type_name, group, kind, marks, nb.block->description, path, nb.block->deprecated,
                          nb.block->deprecation_message);
        i.block = true;
        if (prefix.empty() && nb.type_name == "timeouts") {
          timeouts_block_ = nb.block.get();
          timeouts_ = true;
          Link(i, "timeouts");
        } else {
          i.child = Node{Anchor("block", path), path, nb.block.get(), nullptr, nullptr, group};
          Link(i, i.child->anchor);
        }
        out.push_back(std::move(i));
      }
    }
    std::stable_sort(out.begin(), out.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    return out;
  }

  std::vector<Item> Items(const Node& n) {
    if (n.block) return MemberItems(n.block->attributes, &n.block->block_types, n.path);
    if (n.nested) return MemberItems(n.nested->attributes, nullptr, n.path);
    std::vector<Item> out;
    for (const auto& [name, t] : n.object->Attributes()) {
      std::string path = Join(n.path, name);
      // An object's members are described only in the facts.
      const AttrFacts* f = Facts(path);
      Item i = MakeItem(name, n.group, TypeName(t), {}, f ? f->description : "", path, false, "");
      i.member = true;
      if (const value::Type* inner = ObjectIn(t)) {
        i.child = Node{Anchor("att", path), path, nullptr, nullptr, inner, n.group};
        Link(i, i.child->anchor);
      }
      out.push_back(std::move(i));
    }
    return out;
  }

  // The lines of a section, what its blocks share, and its nested sections queued in line order.
  std::string Section(const Node& n, std::vector<Item> items, bool root) {
    std::erase_if(items, [&](const Item& i) { return n.omitted.count(i.name) > 0; });
    if (!root) {
      for (Item& i : items) {
        if (!i.child || i.child->IsSection() != n.IsSection()) continue;
        if (std::optional<std::string> again = Repeats(n, *i.child, i.name)) {
          i.line = i.bare + " " + *again;
          i.child.reset();
        }
      }
    }
    std::string shared = Shared(n, items, root);
    Found(items, n.path);
    std::string out = Groups(items, root);
    if (!n.shared_link.empty()) out += n.shared_link + "\n\n";
    out += shared;
    for (Item& i : items) {
      if (i.child) pending_.push_back(std::move(*i.child));
    }
    return out;
  }

  // ---- a section that differs from an earlier one of the same name in a few lines ----

  // Fewer lines than this, or fewer of them the same, and a section is written out.
  static constexpr size_t kChangesAmong = 6;

  // One line of a written section, as two sections' lines are compared: the line without its
  // link, and what the section it links to holds.
  struct Member {
    Group group;
    std::string bare;
    std::string child;
    bool operator==(const Member&) const = default;
  };
  struct Written {
    std::string anchor, path;
    std::set<std::string> omitted;
    std::map<std::string, Member> members;
  };

  std::map<std::string, Member> Members(const std::vector<Item>& items) const {
    std::map<std::string, Member> out;
    for (const Item& i : items) {
      std::string child;
      if (i.child) {
        Node bare = *i.child;
        bare.omitted.clear();
        child = Shape(bare);
      }
      out.emplace(i.name, Member{i.group, i.bare, std::move(child)});
    }
    return out;
  }

  // A section written out in full, or as the changes from the full section of the same name
  // (the `criterion` of another rule format) that it shares most of its lines with.
  std::string SectionOrChanges(const Node& n) {
    std::vector<Item> items = Items(n);
    std::erase_if(items, [&](const Item& i) { return n.omitted.count(i.name) > 0; });
    const std::map<std::string, Member> members = Members(items);
    const size_t dot = n.path.rfind('.');
    const std::string name = dot == std::string::npos ? n.path : n.path.substr(dot + 1);
    std::vector<Written>& earlier = written_[name];
    const Written* base = nullptr;
    size_t best = 0;
    for (const Written& w : earlier) {
      if (w.omitted != n.omitted) continue;
      size_t same = 0;
      for (const auto& [k, m] : members) {
        auto it = w.members.find(k);
        same += it != w.members.end() && it->second == m;
      }
      if (same > best) {
        best = same;
        base = &w;
      }
    }
    if (!base || items.size() < kChangesAmong || best * 3 < items.size() * 2) {
      earlier.push_back({n.anchor, n.path, n.omitted, members});
      return Section(n, std::move(items), false);
    }
    std::vector<Item> changed;
    std::vector<std::string> gone;
    for (Item& i : items) {
      auto it = base->members.find(i.name);
      if (it == base->members.end() || !(it->second == members.at(i.name))) changed.push_back(std::move(i));
    }
    for (const auto& [k, m] : base->members) {
      if (!members.count(k)) gone.push_back(k);
    }
    Found(changed, n.path);
    std::string out = fmt::format("The same as [`{}`](#{}){}", base->path, base->anchor,
                                  changed.empty() ? "" : ", except for these members:\n\n");
    out += Groups(changed, false);
    if (!gone.empty()) out += fmt::format("{}without {}.\n\n", changed.empty() ? ", " : "And ", NameList(gone, "or"));
    if (changed.empty() && gone.empty()) out += ".\n\n";
    if (!n.shared_link.empty()) out += n.shared_link + "\n\n";
    for (Item& i : changed) {
      if (i.child) pending_.push_back(std::move(*i.child));
    }
    return out;
  }

  // ---- a section whose shape repeats its parent's, level after level ----

  std::optional<Node> ChildNamed(const Node& n, const std::string& name) const {
    const std::string path = Join(n.path, name);
    if (n.object) {
      const value::Type* member = n.object->AttributeType(name);
      const value::Type* inner = member ? ObjectIn(*member) : nullptr;
      if (inner) return Node{Anchor("att", path), path, nullptr, nullptr, inner, n.group};
      return std::nullopt;
    }
    const std::vector<value::Attribute>& attrs = n.block ? n.block->attributes : n.nested->attributes;
    for (const value::Attribute& a : attrs) {
      if (a.name == name && a.nested) return Node{Anchor("att", path), path, nullptr, a.nested.get()};
    }
    if (n.block) {
      for (const value::NestedBlock& nb : n.block->block_types) {
        if (nb.type_name == name) return Node{Anchor("block", path), path, nb.block.get()};
      }
    }
    return std::nullopt;
  }

  static std::set<std::string> MemberNames(const Node& n) {
    std::set<std::string> out;
    if (n.object) {
      for (const auto& [name, t] : n.object->Attributes()) out.insert(name);
      return out;
    }
    for (const value::Attribute& a : n.block ? n.block->attributes : n.nested->attributes) out.insert(a.name);
    if (n.block) {
      for (const value::NestedBlock& nb : n.block->block_types) out.insert(nb.type_name);
    }
    return out;
  }

  // What a section holds, its member `skip` left out.
  std::string Contents(const Node& n, const std::string& skip) const {
    std::string out;
    if (n.object) {
      for (const auto& [name, t] : n.object->Attributes()) {
        if (name != skip) out += name + ":" + t.ToJSON() + "\n";
      }
      return out;
    }
    ShapeOf(n.block ? n.block->attributes : n.nested->attributes, n.path, "", out, &skip);
    if (n.block) ShapeOfBlocks(*n.block, n.path, "", out, &skip);
    return out;
  }

  // When `child` (the member `name` of `parent`) holds what `parent` holds, and so on down to
  // a level without `name`: the sentence that says so on the child's line, in place of its
  // sections. Nothing when the levels stop repeating before that.
  std::optional<std::string> Repeats(const Node& parent, const Node& child, const std::string& name) const {
    if (MemberNames(parent) != MemberNames(child)) return std::nullopt;
    const std::string shape = Contents(parent, name);
    int levels = 1;
    std::string deepest = fmt::format("the deepest has no `{}`", name);
    std::optional<Node> level = child;
    while (level) {
      if (MemberNames(*level).empty()) {
        deepest = fmt::format("the deepest one's `{}` has no members", name);
        break;
      }
      if (Contents(*level, name) != shape) return std::nullopt;
      ++levels;
      level = ChildNamed(*level, name);
    }
    return fmt::format("The same members as [`{}`](#{}) again, nested {} levels deep in all; {}.", parent.path,
                       parent.anchor, levels, deepest);
  }

  // ---- members that every block of a section has ----

  // Blocks fewer than this keep their own lines.
  static constexpr size_t kSharedAmong = 3;

  // Where a section's blocks all have the same members (the same lines), those lines once, and
  // each block's section without them but with a line that points there; only where the page
  // gets shorter.
  std::string Shared(const Node& n, std::vector<Item>& items, bool root) {
    std::vector<Item*> kids;
    for (Item& i : items) {
      if (i.child && i.child->IsSection()) kids.push_back(&i);
    }
    if (kids.size() < kSharedAmong) return {};
    std::vector<Item> common;
    for (Item& i : Items(*kids[0]->child)) {
      if (!i.child) common.push_back(std::move(i));
    }
    for (size_t k = 1; k < kids.size() && !common.empty(); ++k) {
      std::map<std::string, Item> theirs;
      for (Item& i : Items(*kids[k]->child)) {
        if (!i.child) theirs.emplace(i.name, std::move(i));
      }
      std::erase_if(common, [&](const Item& c) {
        auto it = theirs.find(c.name);
        return it == theirs.end() || it->second.group != c.group || it->second.bare != c.bare;
      });
    }
    if (common.empty()) return {};
    bool all_blocks = true, no_blocks = true;
    for (const Item* k : kids) {
      all_blocks = all_blocks && k->block;
      no_blocks = no_blocks && !k->block;
    }
    const std::string what = all_blocks ? "block" : no_blocks ? "nested attribute" : "block and nested attribute";
    const std::string anchor = root ? "shared" : n.anchor + "--shared";
    const std::string link =
        root ? fmt::format("Also [the members every top-level {} has](#{}).", what, anchor)
             : fmt::format("Also [the members every {} of `{}` has](#{}).", what, n.path, anchor);
    std::string list = fmt::format("<a id=\"{}\"></a>\nEvery {} above also has these members:\n\n", anchor, what) +
                       Groups(common, false);
    size_t lines = 0;
    for (const Item& c : common) lines += c.line.size() + 1;
    if (lines * kids.size() <= (link.size() + 2) * kids.size() + list.size()) return {};
    Found(common, kids[0]->child->path);
    std::set<std::string> names;
    for (const Item& c : common) names.insert(c.name);
    for (Item* k : kids) {
      k->child->omitted = names;
      k->child->shared_link = link;
    }
    return list;
  }

  static std::string Groups(std::vector<Item> items, bool root) {
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    std::string out;
    for (auto [g, title] : {std::pair{Group::kRequired, "Required"}, std::pair{Group::kOptional, "Optional"},
                            std::pair{Group::kReadOnly, "Read-Only"}}) {
      std::string lines;
      for (const Item& i : items) {
        if (i.group == g) lines += i.line + "\n";
      }
      if (lines.empty()) continue;
      out += root ? fmt::format("### {}\n\n", title) : fmt::format("{}:\n\n", title);
      out += lines + "\n";
    }
    return out;
  }

  std::string Timeouts() {
    std::vector<Item> items;
    timeout_entries_ = true;
    if (timeouts_block_) {
      items = MemberItems(timeouts_block_->attributes, &timeouts_block_->block_types, "timeouts");
    } else if (timeouts_nested_) {
      items = MemberItems(timeouts_nested_->attributes, nullptr, "timeouts");
    }
    timeout_entries_ = false;
    bool defaults = false;
    for (const Item& i : items) {
      const std::string lower = ToLowerASCII(i.line);
      defaults = defaults || lower.find("default") != std::string::npos || lower.find("when not set") != std::string::npos;
    }
    Found(items, "timeouts");
    std::string out = "<a id=\"timeouts\"></a>\n## Timeouts\n\n";
    if (!timeouts_block_ && timeouts_nested_ && !items.empty()) {
      // Written as a block, an attribute is refused ("Unsupported block type"): say its form.
      out += fmt::format(
          "The `timeouts` attribute sets how long each operation may take, as a duration such as `30s` or `2h45m`. "
          "It is an attribute, not a block: `timeouts = {{ {} = \"30m\" }}`",
          items.front().name);
    } else {
      out += "The `timeouts` block sets how long each operation may take, as a duration such as `30s` or `2h45m`";
    }
    out += defaults ? "; an entry left out keeps its default.\n\n" : ".\n\n";
    for (const Item& i : items) out += i.line + "\n";
    return out + "\n";
  }

  // What a nested section shows, with the paths below it relative.
  std::string Shape(const Node& n) const {
    std::string out;
    if (!n.omitted.empty()) out += fmt::format("without {}:", fmt::join(n.omitted, ","));
    if (n.block) {
      ShapeOf(n.block->attributes, n.path, "", out);
      ShapeOfBlocks(*n.block, n.path, "", out);
    } else if (n.nested) {
      out += fmt::format("n{}:", static_cast<int>(n.nested->nesting));
      ShapeOf(n.nested->attributes, n.path, "", out);
    } else {
      out += fmt::format("o{}:{}\n", static_cast<int>(n.group), n.object->ToJSON());
      ShapeOf(*n.object, n.path, "", out);
    }
    return out;
  }
  // An object's members are described only in the facts.
  void ShapeOf(const value::Type& object, const std::string& base, const std::string& rel,
               std::string& out) const {
    for (const auto& [name, t] : object.Attributes()) {
      std::string r = Join(rel, name);
      const AttrFacts* f = Facts(Join(base, r));
      out += fmt::format("m{}|{}|{}\n", r, f ? f->description : "",
                         FactsText(Join(base, r), f ? f->description : ""));
      if (const value::Type* inner = ObjectIn(t)) ShapeOf(*inner, base, r, out);
    }
  }
  void ShapeOf(const std::vector<value::Attribute>& attrs, const std::string& base, const std::string& rel,
               std::string& out, const std::string* skip = nullptr) const {
    for (const value::Attribute& a : attrs) {
      if (skip && a.name == *skip) continue;
      std::string r = Join(rel, a.name);
      const std::string path = Join(base, r), said = FactsText(path, a.description);
      out += fmt::format("a{}|{}{}{}{}{}{}|{}|{}|{}|{}|{}\n", r, a.required, a.optional, a.computed,
                         a.sensitive, a.write_only, a.deprecated, a.nested ? "" : a.type.ToJSON(),
                         a.description, said, fmt::join(FactMarks(path, !a.required), ","),
                         KeptText(a, path, JoinSentences(Trim(a.description), said)));
      out += a.deprecation_message + "\n";
      if (a.nested) {
        out += fmt::format("n{}\n", static_cast<int>(a.nested->nesting));
        ShapeOf(a.nested->attributes, base, r, out);
      }
    }
  }
  // A section shows its blocks' descriptions on their lines, not its own.
  void ShapeOfBlocks(const value::Block& b, const std::string& base, const std::string& rel, std::string& out,
                     const std::string* skip = nullptr) const {
    for (const value::NestedBlock& nb : b.block_types) {
      if (skip && nb.type_name == *skip) continue;
      std::string r = Join(rel, nb.type_name);
      out += fmt::format("b{}|{}|{}|{}|{}|{}|{}|{}|{}\n", r, static_cast<int>(nb.nesting), nb.min_items,
                         nb.max_items, nb.block->description, nb.block->deprecated,
                         nb.block->deprecation_message, FactsText(Join(base, r), nb.block->description),
                         fmt::join(FactMarks(Join(base, r), nb.min_items == 0), ","));
      ShapeOf(nb.block->attributes, base, r, out);
      ShapeOfBlocks(*nb.block, base, r, out);
    }
  }

  void Found(const std::vector<Item>& items, const std::string& path) {
    if (!findings_) return;
    const size_t dot = path.rfind('.');
    const std::string parent = path.empty() ? type_name_ : dot == std::string::npos ? path : path.substr(dot + 1);
    std::vector<DescribedLine> lines;
    for (const Item& i : items) lines.push_back({i.name, i.path, i.description, i.block, i.member});
    CheckLines(lines, owner_, parent, type_name_, *findings_);
  }

  const std::map<std::string, AttrFacts>& facts_;
  const std::vector<Rule>& rules_;
  const bool managed_;
  std::string owner_, type_name_;
  std::vector<Finding>* findings_ = nullptr;
  std::map<std::string, std::pair<std::string, std::string>> shapes_;  // shape -> anchor, path
  std::deque<Node> pending_;
  std::map<std::string, std::vector<Written>> written_;  // full sections by their last name
  bool timeouts_ = false;
  bool timeout_entries_ = false;  // the lines being made are the timeouts section's
  const value::Block* timeouts_block_ = nullptr;
  const value::NestedObject* timeouts_nested_ = nullptr;
};

}  // namespace

std::string SchemaSection(const value::Block& root, const std::map<std::string, AttrFacts>& facts,
                          const std::vector<Rule>& rules, bool managed) {
  return SchemaWriter(facts, rules, managed).Write(root);
}

std::vector<std::string> KeptWhenLeftOut(const TypeInfo& t) {
  std::vector<std::string> out;
  if (t.kind != Kind::kResource) return out;
  SchemaWriter(t.facts, t.rules, /*managed=*/true).KeptIn(t.schema.block.attributes, &t.schema.block.block_types, "",
                                                          out);
  return out;
}

void SchemaFindings(const value::Block& root, const std::map<std::string, AttrFacts>& facts,
                    const std::vector<Rule>& rules, const std::string& owner, const std::string& type_name,
                    std::vector<Finding>& out) {
  SchemaWriter(facts, rules).Collect(owner, type_name, &out).Write(root);
}

}  // namespace tivrak::docsgen
