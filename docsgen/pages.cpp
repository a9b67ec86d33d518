#include "docsgen/pages.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>

#include "base/text.h"
#include "docsgen/related.h"

namespace tivrak::docsgen {

namespace value = tfplugin::value;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string TrimEnd(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
  return s;
}

std::string Trim(std::string s) {
  s = TrimEnd(std::move(s));
  size_t i = 0;
  while (i < s.size() && (s[i] == '\n' || s[i] == ' ' || s[i] == '\r' || s[i] == '\t')) ++i;
  return s.substr(i);
}

// Later lines of a text that continues a list item are indented under it.
std::string IndentContinuation(const std::string& s, const std::string& indent) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '\n') out += indent;
  }
  return out;
}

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

// "`a`", "`a` and `b`", "`a`, `b` and `c`" (or with "or").
std::string NameList(const std::vector<std::string>& names, std::string_view conj) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? fmt::format(" {} ", conj) : ", ";
    out += "`" + names[i] + "`";
  }
  return out;
}

// Groups longer than this are named in full only in the Rules list.
constexpr size_t kNamedOnTheLine = 5;

// A rule as the Rules list states it.
std::string RuleSentence(const Rule& r) {
  const std::vector<std::string> rest(r.paths.begin() + 1, r.paths.end());
  switch (r.kind) {
    case Rule::Kind::kConflicting:
      return fmt::format("`{}` cannot be set together with {}.", r.paths[0], NameList(rest, "or"));
    case Rule::Kind::kAtMostOne: return fmt::format("At most one of {} can be set.", NameList(r.paths, "and"));
    case Rule::Kind::kExactlyOne: return fmt::format("Exactly one of {} must be set.", NameList(r.paths, "and"));
    case Rule::Kind::kAtLeastOne: return fmt::format("At least one of {} must be set.", NameList(r.paths, "and"));
    case Rule::Kind::kRequiredTogether:
      return fmt::format("{} are set together or not at all.", NameList(r.paths, "and"));
    case Rule::Kind::kAlsoRequires:
      return fmt::format("When `{}` is set, {} must be set too.", r.paths[0], NameList(rest, "and"));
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
  }
  return {};
}

// ---- descriptions that say nothing ----

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      cur += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!cur.empty()) {
      out.push_back(std::move(cur));
      cur.clear();
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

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
  if (words.size() <= kind.size() || !std::equal(kind.rbegin(), kind.rend(), words.rbegin())) return false;
  words.resize(words.size() - kind.size());
  const std::vector<std::string> name = Words(t.ShortName());
  for (const std::string& w : words) {
    if (!Filler(w) && std::find(name.begin(), name.end(), w) == name.end()) return false;
  }
  return true;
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

// What the lines of one section say that says nothing: `parent` is the name of what holds them
// (the type's short name at the top), `type_words` the words of the type's name.
void Classify(const std::vector<Item>& items, const std::string& owner, const std::string& parent,
              const std::vector<std::string>& type_words, std::vector<Finding>& out) {
  std::map<std::string, std::string> texts;
  for (const Item& i : items) texts[i.name] = Trim(i.description);
  for (const Item& i : items) {
    const std::string where = owner + ": " + i.path;
    const std::string t = Spaced(i.description);
    const std::string n = Spaced(i.name);
    if (t.empty()) {
      out.push_back({i.member  ? Finding::Kind::kMemberUndescribed
                     : i.block ? Finding::Kind::kBlockUndescribed
                               : Finding::Kind::kAttributeUndescribed,
                     where});
      continue;
    }
    if (i.name.ends_with("_var")) {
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
      size_t others = 0;
      for (const std::string& w : Words(t.substr(of.size()))) {
        if (!Filler(w) && std::find(allowed.begin(), allowed.end(), w) == allowed.end()) ++others;
      }
      if (others <= 1) out.push_back({Finding::Kind::kTheNameOfParent, where});
    }
  }
}

class SchemaWriter {
 public:
  SchemaWriter(const std::map<std::string, AttrFacts>& facts, const std::vector<Rule>& rules)
      : facts_(facts), rules_(rules) {}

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

  static std::string Sentence(std::string text, const std::string& more) {
    if (more.empty()) return text;
    if (!text.empty() && std::string_view(".!?:").find(text.back()) == std::string_view::npos) text += '.';
    return text.empty() ? more : text + " " + more;
  }

  // What the toolkits know that the description does not already say: a description that names
  // a default, or every allowed value, is left as it is. Then the rules the attribute is in.
  std::string FactsText(const std::string& path, const std::string& description) const {
    std::string out;
    if (const AttrFacts* f = Facts(path)) {
      std::string lower = ToLowerASCII(description);
      bool all_named = !f->allowed.empty();
      for (const std::string& v : f->allowed) all_named = all_named && description.find(v) != std::string::npos;
      const bool default_named = lower.find("default") != std::string::npos ||
                                 description.find(f->default_value + " when not set") != std::string::npos;
      if (!f->default_value.empty() && !default_named) out = fmt::format("Defaults to `{}`.", f->default_value);
      if (!f->allowed.empty() && !all_named) {
        std::string values;
        for (size_t i = 0; i < f->allowed.size(); ++i) values += fmt::format("{}`{}`", i ? ", " : "", f->allowed[i]);
        out = Sentence(out, fmt::format("{} {}.", f->allowed_elements ? "Each element is one of" : "Allowed values:",
                                        values));
      }
      if (!f->limits.empty()) out = Sentence(out, f->limits);
    }
    for (const Rule& r : rules_) out = Sentence(out, RuleMention(r, path));
    return out;
  }

  Item MakeItem(const std::string& name, Group group, const std::string& kind, const std::vector<std::string>& marks,
                const std::string& description, const std::string& path, bool deprecated,
                const std::string& deprecation) const {
    std::string head = kind;
    for (const std::string& m : marks) head += ", " + m;
    std::string text = Sentence(Trim(description), FactsText(path, description));
    if (deprecated && !Trim(deprecation).empty()) text = Sentence(text, "**Deprecated:** " + Trim(deprecation));
    Item i{name, group};
    i.description = description;
    i.path = path;
    i.bare = fmt::format("- `{}` ({})", name, head);
    if (!text.empty()) i.bare += " " + IndentContinuation(text, "  ");
    i.line = i.bare;
    return i;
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
      Item i = MakeItem(a.name, GroupOf(a), kind, marks, a.description, path, a.deprecated, a.deprecation_message);
      if (a.nested && prefix.empty() && a.name == "timeouts") {
        timeouts_nested_ = a.nested.get();
        timeouts_ = true;
        Link(i, "timeouts");
      } else if (a.nested) {
        i.child = Node{Anchor("att", path), path, nullptr, a.nested.get(), nullptr, GroupOf(a)};
      } else if (const value::Type* obj = ObjectIn(a.type)) {
        i.child = Node{Anchor("att", path), path, nullptr, nullptr, obj, GroupOf(a)};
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
        Item i = MakeItem(nb.type_name, GroupOf(nb), kind, marks, nb.block->description, path, nb.block->deprecated,
                          nb.block->deprecation_message);
        i.block = true;
        if (prefix.empty() && nb.type_name == "timeouts") {
          timeouts_block_ = nb.block.get();
          timeouts_ = true;
          Link(i, "timeouts");
        } else {
          i.child = Node{Anchor("block", path), path, nb.block.get(), nullptr, nullptr, GroupOf(nb)};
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
    if (timeouts_block_) {
      items = MemberItems(timeouts_block_->attributes, &timeouts_block_->block_types, "timeouts");
    } else if (timeouts_nested_) {
      items = MemberItems(timeouts_nested_->attributes, nullptr, "timeouts");
    }
    bool defaults = false;
    for (const Item& i : items) {
      const std::string lower = ToLowerASCII(i.line);
      defaults = defaults || lower.find("default") != std::string::npos || lower.find("when not set") != std::string::npos;
    }
    Found(items, "timeouts");
    std::string out = "<a id=\"timeouts\"></a>\n## Timeouts\n\n";
    out += "The `timeouts` block sets how long each operation may take, as a duration such as `30s` or `2h45m`";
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
      out += fmt::format("a{}|{}{}{}{}{}{}|{}|{}|{}\n", r, a.required, a.optional, a.computed, a.sensitive,
                         a.write_only, a.deprecated, a.nested ? "" : a.type.ToJSON(), a.description,
                         FactsText(Join(base, r), a.description));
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
      out += fmt::format("b{}|{}|{}|{}|{}|{}|{}|{}\n", r, static_cast<int>(nb.nesting), nb.min_items, nb.max_items,
                         nb.block->description, nb.block->deprecated, nb.block->deprecation_message,
                         FactsText(Join(base, r), nb.block->description));
      ShapeOf(nb.block->attributes, base, r, out);
      ShapeOfBlocks(*nb.block, base, r, out);
    }
  }

  void Found(const std::vector<Item>& items, const std::string& path) {
    if (!findings_) return;
    const size_t dot = path.rfind('.');
    const std::string parent = path.empty() ? type_name_ : dot == std::string::npos ? path : path.substr(dot + 1);
    Classify(items, owner_, parent, Words(type_name_), *findings_);
  }

  const std::map<std::string, AttrFacts>& facts_;
  const std::vector<Rule>& rules_;
  std::string owner_, type_name_;
  std::vector<Finding>* findings_ = nullptr;
  std::map<std::string, std::pair<std::string, std::string>> shapes_;  // shape -> anchor, path
  std::deque<Node> pending_;
  std::map<std::string, std::vector<Written>> written_;  // full sections by their last name
  bool timeouts_ = false;
  const value::Block* timeouts_block_ = nullptr;
  const value::NestedObject* timeouts_nested_ = nullptr;
};

// The comment lines of an import file as text, a paragraph per run of lines; the rest as code.
void SplitImport(const std::string& text, std::string& prose, std::string& code) {
  std::istringstream in(text);
  std::string line;
  bool in_prose = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("#!")) continue;
    bool comment = line.starts_with("#") || line.starts_with("//");
    if (comment && in_prose) {
      std::string body = line.substr(line.starts_with("#") ? 1 : 2);
      if (!body.empty() && body[0] == ' ') body.erase(0, 1);
      prose += body.empty() ? "\n" : body + "\n";
      continue;
    }
    if (line.empty() && code.empty()) continue;
    in_prose = false;
    code += line + "\n";
  }
  prose = Trim(prose);
  code = TrimEnd(code);
}

std::string FrontMatter(const std::string& title, const std::string& family, const std::string& description) {
  std::string out = "---\n";
  out += fmt::format("page_title: \"{}\"\n", title);
  if (!family.empty()) out += fmt::format("subcategory: \"{}\"\n", family);
  std::string d = Trim(description);
  if (d.empty()) {
    out += "description: \"\"\n";
  } else {
    out += "description: |-\n  " + IndentContinuation(d, "  ") + "\n";
  }
  return out + "---\n\n";
}

std::string PagePath(const TypeInfo& t) { return fmt::format("{}/{}.md", KindFolder(t.kind), t.ShortName()); }

// A text as an HCL string literal.
std::string HCLString(const std::string& s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if ((c == '$' || c == '%') && i + 1 < s.size() && s[i + 1] == '{') {
      out += c;
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The address and ID of each `terraform import` line.
std::vector<std::pair<std::string, std::string>> ImportCommands(const std::string& code) {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(code);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> w = ShellWords(line);
    if (w.size() == 4 && w[0] == "terraform" && w[1] == "import") out.emplace_back(w[2], w[3]);
  }
  return out;
}

// The address and ID of each import block, as import.tf writes them (`to = ...`, `id = "..."`).
std::vector<std::pair<std::string, std::string>> ImportBlocks(const std::string& code) {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(code);
  std::string to;
  for (std::string line; std::getline(in, line);) {
    const std::string t = Trim(line);
    auto value = [&](std::string_view key) -> std::optional<std::string> {
      if (!t.starts_with(key)) return std::nullopt;
      std::string rest = Trim(t.substr(key.size()));
      if (!rest.starts_with("=")) return std::nullopt;
      return Trim(rest.substr(1));
    };
    if (auto v = value("to")) to = *v;
    if (auto v = value("id"); v && v->size() >= 2 && v->front() == '"' && v->back() == '"') {
      out.emplace_back(to, v->substr(1, v->size() - 2));
    }
  }
  return out;
}

// The import block (Terraform 1.5 and later) and the import command, each from the file that
// has it or made from the other one.
std::string ImportSection(const ExampleFiles& examples) {
  std::string out = "## Import\n\n";
  std::string prose, blocks, commands;
  if (!examples.import_tf.empty()) SplitImport(examples.import_tf, prose, blocks);
  if (!examples.import_sh.empty()) {
    std::string sh_prose;
    SplitImport(examples.import_sh, sh_prose, commands);
    if (prose.empty()) prose = sh_prose;
  }
  const auto from_commands = ImportCommands(commands);
  const auto from_blocks = ImportBlocks(blocks);
  if (blocks.empty() && !from_commands.empty()) {
    const auto& [to, id] = from_commands.front();
    blocks = fmt::format("import {{\n  to = {}\n  id = {}\n}}", to, HCLString(id));
  }
  if (commands.empty()) {
    for (const auto& [to, id] : from_blocks) commands += fmt::format("terraform import {} '{}'\n", to, id);
    commands = TrimEnd(commands);
  }
  if (blocks.empty() && commands.empty()) {
    return out + "This resource can be imported; its import example is not written yet.\n\n";
  }
  if (!prose.empty()) out += prose + "\n\n";
  if (!blocks.empty()) {
    out += "With Terraform 1.5 or later, an `import` block imports it during `terraform plan` and `terraform apply`";
    out += from_commands.size() > 1 && from_blocks.size() <= 1
               ? " (its `id` takes each form the commands below show):\n\n"
               : ":\n\n";
    out += "```terraform\n" + blocks + "\n```\n\n";
  }
  if (!commands.empty()) {
    out += blocks.empty() ? "With the import command:\n\n" : "Or with the import command:\n\n";
    out += "```shell\n" + commands + "\n```\n\n";
  }
  return out;
}

std::string RelatedSection(const TypeInfo& t, const Catalog& c) {
  std::string out;
  for (const Relation* r : RelationsOf(t)) {
    std::string links;
    for (std::string_view ref : r->types) {
      const TypeRef other = ParseRef(ref);
      if (other == TypeRef{t.kind, t.name}) continue;
      const TypeInfo* o = c.Find(other.kind, other.name);
      if (!o) continue;
      const char* kind = o->kind == Kind::kResource ? "" : o->kind == Kind::kDataSource ? " (data source)" : " (action)";
      links += fmt::format("{}[`{}`](../{}){}", links.empty() ? "" : ", ", o->name, PagePath(*o), kind);
    }
    if (!links.empty()) out += fmt::format("- {} See {}.\n", r->why, links);
  }
  return out.empty() ? out : "## Related Types\n\n" + out + "\n";
}

}  // namespace

std::vector<std::string> ShellWords(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  bool any = false;
  char quote = 0;
  for (char c : line) {
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else {
        cur += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      any = true;
    } else if (c == ' ' || c == '\t') {
      if (any || !cur.empty()) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
    }
  }
  if (any || !cur.empty()) out.push_back(cur);
  return out;
}

std::vector<fs::path> UseFiles(const fs::path& dir, Kind kind) {
  const std::string main(ExampleFile(kind));
  const std::string stem = main.substr(0, main.size() - 3) + "-";
  std::vector<fs::path> more;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.starts_with(stem) && name.ends_with(".tf")) more.push_back(e.path());
  }
  std::sort(more.begin(), more.end());
  std::vector<fs::path> out;
  if (fs::exists(dir / main)) out.push_back(dir / main);
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

ExampleUse TitledExample(const std::string& text) {
  const size_t end = text.find('\n');
  if (!text.starts_with("# ") || end == std::string::npos || end + 1 >= text.size() || text[end + 1] != '\n') {
    return {"", text};
  }
  return {Trim(text.substr(2, end - 2)), text.substr(end + 2)};
}

ExampleFiles ReadExamples(const fs::path& examples_root, const TypeInfo& t) {
  fs::path dir = examples_root / KindFolder(t.kind) / t.name;
  ExampleFiles f;
  const std::vector<fs::path> files = UseFiles(dir, t.kind);
  for (const fs::path& p : files) {
    f.uses.push_back(files.size() > 1 ? TitledExample(ReadFile(p)) : ExampleUse{"", ReadFile(p)});
  }
  if (t.kind == Kind::kResource) {
    f.import_sh = ReadFile(dir / "import.sh");
    f.import_tf = ReadFile(dir / "import.tf");
  }
  return f;
}

std::string TypePage(const TypeInfo& t, const ExampleFiles& examples, const Catalog& c) {
  const value::Block& root = t.schema.block;
  std::string out = FrontMatter(fmt::format("{} {} - tivrak", t.name, KindTitle(t.kind)), t.family, root.description);
  out += fmt::format("# {} ({})\n\n", t.name, KindTitle(t.kind));
  if (std::string d = Trim(root.description); !d.empty()) out += d + "\n\n";
  if (root.deprecated) {
    std::string why = Trim(root.deprecation_message);
    out += (why.empty() ? std::string("**Deprecated.**") : "**Deprecated:** " + why) + "\n\n";
  }
  if (t.kind == Kind::kAction) {
    out += fmt::format(
        "Actions need Terraform 1.14 or later. An action keeps nothing in the state: it runs when it is invoked, "
        "as with `terraform apply -invoke=action.{}.<name>`.\n\n",
        t.name);
  }
  if (t.kind == Kind::kDataSource) {
    if (std::string said = NoMatchText(t); !said.empty()) out += said + "\n\n";
  }
  out += RelatedSection(t, c);

  out += "## Example Usage\n\n";
  bool any = false;
  for (const ExampleUse& use : examples.uses) {
    const std::string ex = Trim(use.code);
    if (ex.empty()) continue;
    any = true;
    if (!use.title.empty()) out += "### " + use.title + "\n\n";
    out += "```terraform\n" + ex + "\n```\n\n";
  }
  if (!any) {
    out += fmt::format("No example is written for this {} yet.\n\n", t.kind == Kind::kDataSource ? "data source"
                                                                     : t.kind == Kind::kAction  ? "action"
                                                                                                : "resource");
  }

  out += SchemaWriter(t.facts, t.rules).Write(root);

  if (t.kind == Kind::kResource && t.importable) out += ImportSection(examples);
  return TrimEnd(out) + "\n";
}

namespace {

// "3 min 31 s", "40 s", "2 min".
std::string Minutes(Duration d) {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
  if (s < 60) return fmt::format("{} s", s);
  return s % 60 == 0 ? fmt::format("{} min", s / 60) : fmt::format("{} min {} s", s / 60, s % 60);
}

// How long a host that does not answer takes to fail, from the default retry policy itself.
std::string RetriesText() {
  const RetryTimes r = DefaultRetryTimes();
  return fmt::format(
      "With the default retries a GET that gets no answer is tried {} times, with {} of waits between the tries "
      "in all, so it fails:\n\n"
      "- after about {} when the host's name does not resolve or the host refuses the connection;\n"
      "- after about {} when the host never accepts the connection (each try gives up after {});\n"
      "- after about {} when the host accepts the connection but sends nothing (each try gives up after {} "
      "without a byte).\n\n"
      "A request other than GET (a rate-limited property-configuration request aside), and every request with "
      "`retry_disabled = true`, is tried once: it fails at once, after {} or after {} in the same three cases.",
      r.attempts, Minutes(r.waits), Minutes(r.waits), Minutes(r.waits + r.connect * r.attempts), Minutes(r.connect),
      Minutes(r.waits + r.stall * r.attempts), Minutes(r.stall), Minutes(r.connect), Minutes(r.stall));
}

}  // namespace

std::string IndexPage(const Catalog& c, const std::string& index_template, const std::string& provider_example) {
  std::string example = Trim(provider_example).empty()
                            ? "No example is written for the provider block yet.\n"
                            : "```terraform\n" + Trim(provider_example) + "\n```\n";
  std::string schema = SchemaWriter(c.provider_facts, c.provider_rules).Write(c.provider.block);

  // Families in name order, each with what its product is and its pages by kind.
  std::map<std::string, std::map<Kind, std::vector<const TypeInfo*>>> families;
  std::map<std::string, std::set<std::string>> packages;
  for (const TypeInfo& t : c.types) {
    families[t.family][t.kind].push_back(&t);
    packages[t.family].insert(t.package);
  }
  std::string list;
  for (const auto& [family, kinds] : families) {
    list += fmt::format("### {}\n\n", family);
    for (const std::string& p : packages[family]) {
      if (std::string_view s = c.Summary(p); !s.empty()) list += std::string(s) + "\n\n";
    }
    for (Kind k : {Kind::kResource, Kind::kDataSource, Kind::kAction}) {
      auto it = kinds.find(k);
      if (it == kinds.end()) continue;
      std::string links;
      for (const TypeInfo* t : it->second) links += fmt::format("{}[`{}`]({})", links.empty() ? "" : ", ", t->name, PagePath(*t));
      const char* label = k == Kind::kResource ? "Resources" : k == Kind::kDataSource ? "Data sources" : "Actions";
      list += fmt::format("- {}: {}\n", label, links);
    }
    list += "\n";
  }

  std::string out = index_template;
  auto fill = [&out](std::string_view key, const std::string& text) {
    for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + text.size())) {
      out.replace(at, key.size(), text);
    }
  };
  fill("{{example}}", TrimEnd(example));
  fill("{{schema}}", TrimEnd(schema));
  fill("{{retries}}", RetriesText());
  fill("{{families}}", TrimEnd(list));
  return TrimEnd(out) + "\n";
}

std::vector<Page> AllPages(const Catalog& c, const fs::path& root) {
  std::vector<Page> pages;
  pages.push_back({"index.md", IndexPage(c, ReadFile(root / "docsgen" / "index.md.tmpl"),
                                         ReadFile(root / "examples" / "provider" / "provider.tf"))});
  for (const TypeInfo& t : c.types) pages.push_back({PagePath(t), TypePage(t, ReadExamples(root / "examples", t), c)});
  return pages;
}

namespace {

// The page folders the generator owns; any other page there is one of a type no longer served.
constexpr const char* kPageFolders[] = {"resources", "data-sources", "actions"};

}  // namespace

std::vector<std::string> Differences(const fs::path& docs, const std::vector<Page>& pages) {
  std::vector<std::string> out;
  std::set<std::string> made;
  for (const Page& p : pages) {
    made.insert(p.path);
    fs::path file = docs / p.path;
    if (!fs::exists(file)) {
      out.push_back("missing: docs/" + p.path);
    } else if (ReadFile(file) != p.text) {
      out.push_back("stale: docs/" + p.path);
    }
  }
  for (const char* folder : kPageFolders) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(docs / folder, ec)) {
      std::string rel = std::string(folder) + "/" + e.path().filename().string();
      if (e.path().extension() == ".md" && !made.count(rel)) out.push_back("not generated: docs/" + rel);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

Status WritePages(const fs::path& docs, const std::vector<Page>& pages) {
  std::set<std::string> made;
  for (const Page& p : pages) {
    made.insert(p.path);
    fs::path file = docs / p.path;
    if (fs::exists(file) && ReadFile(file) == p.text) continue;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << p.text;
    if (!out) return Error::New("cannot write " + file.string());
  }
  for (const char* folder : kPageFolders) {
    std::error_code ec;
    std::vector<fs::path> gone;
    for (const auto& e : fs::directory_iterator(docs / folder, ec)) {
      std::string rel = std::string(folder) + "/" + e.path().filename().string();
      if (e.path().extension() == ".md" && !made.count(rel)) gone.push_back(e.path());
    }
    for (const fs::path& g : gone) fs::remove(g, ec);
  }
  return Ok();
}

std::vector<std::string> Oversized(const std::vector<Page>& pages) {
  std::vector<std::string> out;
  for (const Page& p : pages) {
    if (p.text.size() > kMaxPageBytes) out.push_back(fmt::format("docs/{}: {} bytes", p.path, p.text.size()));
  }
  return out;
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
  return "";
}

std::vector<Finding> EmptyDescriptions(const Catalog& c) {
  std::vector<Finding> out;
  SchemaWriter(c.provider_facts, c.provider_rules).Collect("provider", "provider", &out).Write(c.provider.block);
  for (const TypeInfo& t : c.types) {
    const std::string d = Trim(t.schema.block.description);
    if (d.empty()) out.push_back({Finding::Kind::kTypeUndescribed, t.name});
    if (!d.empty() && RestatesName(t, d)) out.push_back({Finding::Kind::kPageRestatesName, t.name});
    SchemaWriter(t.facts, t.rules).Collect(t.name, t.ShortName(), &out).Write(t.schema.block);
  }
  return out;
}

}  // namespace tivrak::docsgen
