#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <re2/re2.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>

#include "base/json.h"
#include "base/text.h"
#include "docsgen/catalog.h"
#include "docsgen/page_files.h"
#include "docsgen/pages.h"
#include "docsgen/readme.h"
#include "docsgen/related.h"
#include "main/entry.h"
#include "main/products.h"
#include "provider/core/subprovider/subprovider.h"
#include "testing/hcl/hcl.h"
#include "tfplugin/framework/facts.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/framework/snapshot.h"
#include "tfplugin/sdk/facts.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/validation.h"
#include "tfplugin/value/rule_text.h"

namespace tivrak::docsgen {
namespace {

namespace fs = std::filesystem;
namespace framework = tfplugin::framework;
namespace sdk = tfplugin::sdk;
namespace value = tfplugin::value;

const Catalog& ServedCatalog() {
  static const Catalog c = [] {
    auto got = BuildCatalog(entry::Products());
    EXPECT_TRUE(got.ok()) << got.error().Message();
    return got.ok() ? *got : Catalog{};
  }();
  return c;
}

// What every served type's page must hold, on the pages as generated now.
TEST(CommittedPagesTest, FitTheRegistryAndNameWhatTheyLink) {
  const std::vector<Page> pages = AllPages(ServedCatalog(), TIVRAK_SOURCE_DIR);
  EXPECT_THAT(Oversized(pages), ::testing::IsEmpty());
  EXPECT_THAT(CheckTables(ServedCatalog()), ::testing::IsEmpty());
  // Every entry of a timeouts block says what an operation gets when it is left out, in one place
  // and wording: "- `create` (String, Default: `30m`) ...".
  auto one_wording = [](const std::string& line) {
    const size_t at = line.find(" (String, Default: `");
    const size_t end = line.find("`) ", at);
    if (at == std::string::npos || end == std::string::npos) return false;
    const std::string d = line.substr(at + 20, end - at - 20);
    return !d.empty() && d.find_first_not_of("0123456789hms") == std::string::npos;
  };
  for (const Page& p : pages) {
    // No line says a sentence twice, nor "Must be set." of an argument it lists as optional: a
    // rule is said once, in its place.
    std::istringstream lines(p.text);
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("- `")) continue;
      EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("Must be set."))) << p.path;
      std::vector<std::string> said;
      for (std::string s : Split(line, ". ")) {
        if (s.ends_with('.')) s.pop_back();  // the line's last sentence
        if (s.size() < 20) continue;         // "Defaults to `0`", a name
        EXPECT_TRUE(std::find(said.begin(), said.end(), s) == said.end()) << p.path << " says twice: " << s;
        said.push_back(s);
      }
    }
    const size_t at = p.text.find("\n## Timeouts\n");
    if (at == std::string::npos) continue;
    std::istringstream in(p.text.substr(at, p.text.find("\n## ", at + 1) - at));
    for (std::string line; std::getline(in, line);) {
      if (!line.starts_with("- `")) continue;
      EXPECT_TRUE(one_wording(line)) << p.path << ": " << line;
      EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("when not set"))) << p.path;
    }
  }
}

// ---- a check as its page states it, read back against the check ----

// One check driven with values: whether it refuses a literal (a text as it is, a number in
// decimal), a collection holding that one element, or a collection of `n` elements. nullopt: it
// takes no values of that kind, so nothing is read there.
struct Driven {
  std::function<std::optional<bool>(const std::string&)> refuses;
  std::function<std::optional<bool>(const std::string&)> refuses_element = [](const std::string&) {
    return std::nullopt;
  };
  std::function<std::optional<bool>(int64_t)> refuses_count = [](int64_t) { return std::nullopt; };
};

// What a page says of one check: the values it takes (or each element takes), whether it says it
// takes more than those, and its sentences.
struct Said {
  std::vector<std::string> values;
  bool of_elements = false;
  bool more = false;
  std::vector<std::string> sentences;
};

// A bound a sentence states in the words the toolkits state bounds in (value::LengthRule,
// RangeRule, SizeRule), of a text's bytes, a number or a collection's elements, of the value or
// of each element ("Each element: ..."), as a sentence of its own.
struct Bound {
  enum class Of { kBytes, kNumber, kElements } of;
  std::optional<int64_t> lo, hi;
  bool each = false;
};

Bound::Of BoundOf(const std::string& unit) {
  if (unit.starts_with(" byte")) return Bound::Of::kBytes;
  if (unit.starts_with(" element")) return Bound::Of::kElements;
  return Bound::Of::kNumber;
}

int64_t BoundNumber(const std::string& n) { return n == "one" ? int64_t{1} : std::stoll(n); }

std::vector<Bound> BoundsIn(std::string sentence) {
  bool each = false;
  if (sentence.starts_with("Each element: ")) {
    each = true;
    sentence = sentence.substr(14);
  }
  static const RE2 between(R"((?:^|[.;:] )(?:From|An integer from) (-?\d+) to (-?\d+)( bytes| elements)?\.)");
  static const RE2 least(R"((?:^|[.;:] )At least (-?\d+|one)( bytes| elements?)?\.)");
  static const RE2 most(R"((?:^|[.;:] )At most (-?\d+)( bytes| elements)?\.)");
  static const RE2 exactly(R"((?:^|[.;:] )Exactly (\d+|one)( bytes?| elements?)\.)");
  static const RE2 not_empty(R"((?:^|[.;:,] )(?:N|n)ot empty\.)");
  std::vector<Bound> out;
  std::string a, b, unit;
  re2::StringPiece in(sentence);
  while (RE2::FindAndConsume(&in, between, &a, &b, &unit)) {
    out.push_back({BoundOf(unit), BoundNumber(a), BoundNumber(b), each});
  }
  in = sentence;
  while (RE2::FindAndConsume(&in, least, &a, &unit)) out.push_back({BoundOf(unit), BoundNumber(a), std::nullopt, each});
  in = sentence;
  while (RE2::FindAndConsume(&in, most, &b, &unit)) out.push_back({BoundOf(unit), std::nullopt, BoundNumber(b), each});
  in = sentence;
  while (RE2::FindAndConsume(&in, exactly, &a, &unit)) {
    out.push_back({BoundOf(unit), BoundNumber(a), BoundNumber(a), each});
  }
  if (RE2::PartialMatch(sentence, not_empty)) out.push_back({Bound::Of::kBytes, 1, std::nullopt, each});
  return out;
}

// A sentence the toolkits and the generated trees write a check in, read whole: alternatives
// ("Empty, one of `A` or `B`, from 1 to 5 bytes, matched by the pattern `p`, or holding a
// variable reference (`{{...}}`).") each taking some texts, and the texts near its edges.
struct Reading {
  std::vector<std::function<bool(const std::string&)>> takes;
  std::vector<std::string> edges;
  bool Takes(const std::string& v) const {
    return std::any_of(takes.begin(), takes.end(), [&](const auto& t) { return t(v); });
  }
};

bool Integer(const std::string& v, int64_t* n = nullptr) {
  static const RE2 form(R"(-?[0-9]{1,18})");
  if (!RE2::FullMatch(v, form)) return false;
  if (n) *n = std::stoll(v);
  return true;
}

// A number's literal, as a number check is given it: in its one decimal form ("7", not "007").
bool Decimal(const std::string& v, int64_t* n) { return Integer(v, n) && std::to_string(*n) == v; }

// nullopt where any part of the sentence is not in those words.
std::optional<Reading> Read(const std::string& sentence) {
  if (sentence.size() < 2 || sentence.back() != '.') return std::nullopt;
  std::string rest = sentence.substr(0, sentence.size() - 1);
  rest[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
  Reading r;
  const auto bytes = [&](std::optional<int64_t> lo, std::optional<int64_t> hi) {
    r.takes.push_back([=](const std::string& v) {
      const auto n = static_cast<int64_t>(v.size());
      return (!lo || n >= *lo) && (!hi || n <= *hi);
    });
    for (const std::optional<int64_t>& e : {lo, hi}) {
      if (!e) continue;
      for (int64_t n : {*e - 1, *e, *e + 1}) {
        if (n >= 0) r.edges.push_back(std::string(static_cast<size_t>(n), 'a'));
      }
    }
  };
  const auto number = [&](std::optional<int64_t> lo, std::optional<int64_t> hi) {
    r.takes.push_back([=](const std::string& v) {
      int64_t n = 0;
      return Integer(v, &n) && (!lo || n >= *lo) && (!hi || n <= *hi);
    });
    for (const std::optional<int64_t>& e : {lo, hi}) {
      if (e) {
        for (int64_t n : {*e - 1, *e, *e + 1}) r.edges.push_back(std::to_string(n));
      }
    }
  };
  static const RE2 range(R"((?:an integer )?from (-?\d+) to (-?\d+)( bytes)?)");
  static const RE2 least(R"(at least (-?\d+)( bytes)?)");
  static const RE2 most(R"(at most (-?\d+)( bytes)?)");
  static const RE2 exactly(R"(exactly (\d+|one) bytes?)");
  static const RE2 code(R"((?:one of )?(?:`([^`]+)`|`` (.+?) ``))");
  static const RE2 pattern(R"(matched by the pattern (?:`([^`]+)`|`` (.+?) ``))");
  static const RE2 separator(R"((?:, or |, | or | and ))");
  re2::StringPiece in(rest);
  while (!in.empty()) {
    std::string a, b, unit;
    if (RE2::Consume(&in, pattern, &a, &b)) {
      std::string text = a.empty() ? b : a;
      std::shared_ptr<const std::regex> re;
      try {
        re = std::make_shared<const std::regex>(text, std::regex::ECMAScript);
      } catch (const std::regex_error&) {
        return std::nullopt;
      }
      r.takes.push_back([re](const std::string& v) { return !v.empty() && std::regex_search(v, *re); });
    } else if (RE2::Consume(&in, range, &a, &b, &unit)) {
      unit.empty() ? number(std::stoll(a), std::stoll(b)) : bytes(std::stoll(a), std::stoll(b));
    } else if (RE2::Consume(&in, least, &a, &unit)) {
      unit.empty() ? number(std::stoll(a), std::nullopt) : bytes(std::stoll(a), std::nullopt);
    } else if (RE2::Consume(&in, most, &b, &unit)) {
      unit.empty() ? number(std::nullopt, std::stoll(b)) : bytes(0, std::stoll(b));
    } else if (RE2::Consume(&in, exactly, &a)) {
      bytes(BoundNumber(a), BoundNumber(a));
    } else if (in.starts_with("holding a variable reference (`{{...}}`)")) {
      in.remove_prefix(std::string_view("holding a variable reference (`{{...}}`)").size());
      r.takes.push_back([](const std::string& v) {
        const size_t open = v.find("{{");
        return open != std::string::npos && v.find("}}", open + 3) != std::string::npos;
      });
      r.edges.insert(r.edges.end(), {"{{user.PMUSER_A}}", "a{{b}}c", "{{}}", "{{a"});
    } else if (in.starts_with("not 0")) {
      in.remove_prefix(5);
      r.takes.push_back([](const std::string& v) { return Integer(v) && std::stoll(v) != 0; });
      r.edges.insert(r.edges.end(), {"-1", "0", "1"});
    } else if (in.starts_with("not empty")) {
      in.remove_prefix(9);
      bytes(1, std::nullopt);
    } else if (in.starts_with("empty")) {
      in.remove_prefix(5);
      r.takes.push_back([](const std::string& v) { return v.empty(); });
    } else if (in.starts_with("an integer")) {
      in.remove_prefix(10);
      number(std::nullopt, std::nullopt);
    } else if (in.starts_with("a finite number")) {
      in.remove_prefix(15);
      static const RE2 decimal(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
      r.takes.push_back([](const std::string& v) { return RE2::FullMatch(v, decimal); });
    } else if (RE2::Consume(&in, code, &a, &b)) {
      std::string value = a.empty() ? b : a;
      r.takes.push_back([value](const std::string& v) { return v == value; });
      r.edges.insert(r.edges.end(), {value, value + "x", "x" + value});
    } else {
      return std::nullopt;
    }
    if (!in.empty() && !RE2::Consume(&in, separator)) return std::nullopt;
  }
  return r;
}

// Texts every whole reading is tried on besides its own edges: words, numbers, names, addresses,
// paths, codes and forms the generated trees' patterns take or refuse.
const std::vector<std::string>& Corpus() {
  static const std::vector<std::string> corpus = {
      "", " ", "a", "abc", "ABC", "Abc-1", "a_b", "a.b", "a b", "a,b", "a;b", "a:b", "*", "%", "-", "_", "é",
      "0", "1", "-1", "7", "42", "007", "255", "256", "1.5", "1e3", ".5", "10s", "5M", "30d", "1KB", "2GB",
      "true", "false", "yes", "example.com", "www.example.com", "a-b.example.net", "192.0.2.1", "300.1.1.1",
      "::1", "http://example.com/x", "https://example.com", "ftp://x", "/", "/a/b", "/a/", "a/b", "#x", "a@b.c",
      "0x1F", "1F", "123e4567-e89b-42d3-a456-426614174000", std::string(40, 'f'), std::string(64, 'a'),
      "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----", "200", "404", "1,2,3", "1-2-3",
      "{{user.PMUSER_A}}", "a{{b}}c", "AbCdEfGhIj", std::string(300, 'a'), "{}", "[]", "{", "null"};
  return corpus;
}

// The texts a sentence read whole is tried on, each with whether the sentence takes it: its edges,
// and of the corpus the first few it takes and the first few it refuses (a check that holds the
// text to another pattern, or none, parts from it there); null where it is not read whole. Read
// once for each sentence, which the generated trees' options say thousands of times.
const std::vector<std::pair<std::string, bool>>* Probes(const std::string& sentence) {
  static std::mutex mu;
  static std::map<std::string, std::optional<std::vector<std::pair<std::string, bool>>>> read;
  std::lock_guard<std::mutex> hold(mu);
  auto [it, fresh] = read.try_emplace(sentence);
  if (fresh) {
    if (const std::optional<Reading> whole = Read(sentence)) {
      std::vector<std::pair<std::string, bool>> probes;
      for (const std::string& t : whole->edges) probes.emplace_back(t, whole->Takes(t));
      // Counted apart for the numbers, which are all a number check is tried on.
      int counts[2][2] = {};
      for (const std::string& t : Corpus()) {
        int64_t n = 0;
        const bool takes = whole->Takes(t);
        if (counts[Decimal(t, &n)][takes]++ < 4) probes.emplace_back(t, takes);
      }
      it->second = std::move(probes);
    }
  }
  return it->second ? &*it->second : nullptr;
}

// What the statements of `said` claim that `check` does not do, each as a sentence: a value it
// lists that the check refuses, or one it does not list that the check takes where nothing else
// is said; a sentence read whole (the check's only statement) that takes a text the check refuses,
// or refuses one it takes; a bound whose value just outside the check takes, or whose value at
// the edge it refuses (as shown with a text the check takes of some length within); the empty
// text a JSON check says it refuses or takes, and broken JSON it takes.
std::vector<std::string> Misstated(const Said& said, const Driven& check) {
  std::vector<std::string> out;
  const auto refuses = [&](const std::string& v, bool element) {
    return element ? check.refuses_element(v) : check.refuses(v);
  };
  const auto shown = [](const std::string& v) {
    if (v.empty()) return std::string("the empty text");
    if (v.size() > 12 && v.find_first_not_of('a') == std::string::npos) return std::to_string(v.size()) + " bytes";
    return "`" + v + "`";
  };
  for (const std::string& v : said.values) {
    if (refuses(v, said.of_elements) == true) out.push_back("it lists `" + v + "`, which the check refuses");
  }
  if (!said.values.empty() && !said.more) {
    std::string other = said.values[0] + "-unlisted";
    if (std::all_of(said.values.begin(), said.values.end(), [](const std::string& v) { return Integer(v); })) {
      int64_t most = 0;
      for (const std::string& v : said.values) most = std::max<int64_t>(most, std::stoll(v));
      other = std::to_string(most + 1);
    }
    if (refuses(other, said.of_elements) == false) {
      out.push_back("it lists values only, and the check takes `" + other + "` too");
    }
  }
  for (const std::string& sentence : said.sentences) {
    // The check's only statement, read whole: it takes exactly what the sentence takes.
    if (said.values.empty() && said.sentences.size() == 1) {
      if (const std::vector<std::pair<std::string, bool>>* probes = Probes(sentence)) {
        for (const auto& [p, takes] : *probes) {
          const std::optional<bool> refused = refuses(p, false);
          if (!refused || *refused != takes) continue;
          out.push_back("\"" + sentence + "\", which " + (*refused ? "takes " : "refuses ") + shown(p) +
                        ", and the check " + (*refused ? "refuses" : "takes") + " it");
          break;  // one text shows it
        }
        continue;
      }
    }
    for (const Bound& b : BoundsIn(sentence)) {
      // A text of `n` bytes of `c`, a number, or `n` elements.
      const auto at = [&](int64_t n, char c) -> std::optional<bool> {
        switch (b.of) {
          case Bound::Of::kBytes: return refuses(std::string(static_cast<size_t>(n), c), b.each);
          case Bound::Of::kNumber: return refuses(std::to_string(n), b.each);
          case Bound::Of::kElements: return check.refuses_count(n);
        }
        return std::nullopt;
      };
      const auto outside = [&](int64_t n, char c) {
        if (at(n, c) == false) out.push_back("\"" + sentence + "\", and the check takes " + std::to_string(n));
      };
      // A text the check takes within the bounds shows its letters; without one the edges are
      // not read (the check holds the text to a form besides).
      char c = 'a';
      if (b.of == Bound::Of::kBytes) {
        const int64_t within = std::max<int64_t>(b.lo.value_or(1), 1);
        std::optional<char> taken;
        for (char f : {'a', '1', 'A', 'x'}) {
          if (b.hi && within > *b.hi) break;
          if (at(within, f) == false) {
            taken = f;
            break;
          }
        }
        if (b.lo && *b.lo > 0) outside(*b.lo - 1, 'a');
        if (b.hi) outside(*b.hi + 1, taken.value_or('a'));
        if (!taken) continue;
        c = *taken;
      } else {
        if (b.lo) outside(*b.lo - 1, c);
        if (b.hi) outside(*b.hi + 1, c);
        if (!said.values.empty() || said.sentences.size() > 1) continue;  // the edges may meet another rule
      }
      for (const std::optional<int64_t>& edge : {b.lo, b.hi}) {
        if (edge && (b.of != Bound::Of::kBytes || *edge > 0) && at(*edge, c) == true) {
          out.push_back("\"" + sentence + "\", and the check refuses " + std::to_string(*edge));
        }
      }
    }
    if (sentence.find("A JSON ") != std::string::npos) {
      if (check.refuses("{") == false) out.push_back("\"" + sentence + "\", and the check takes `{`");
      if (sentence.find("or empty") != std::string::npos && check.refuses("") == true) {
        out.push_back("\"" + sentence + "\", and the check refuses the empty text");
      }
    }
  }
  return out;
}

// A schema-map attribute's check (or its elements' check), driven with values of its kind.
Driven SDKDriven(const std::string& name, const sdk::Schema& s) {
  const value::AttributePath path = value::AttributePath().Attr(name);
  return {.refuses = [&s, name, path](const std::string& literal) -> std::optional<bool> {
    std::optional<sdk::Val> v;
    switch (s.type) {
      case sdk::Type::kString: v = sdk::Val(literal); break;
      case sdk::Type::kInt: {
        int64_t n = 0;
        if (!Decimal(literal, &n)) return std::nullopt;
        v = sdk::Val(n);
        break;
      }
      case sdk::Type::kFloat: {
        int64_t n = 0;
        if (!Decimal(literal, &n)) return std::nullopt;
        v = sdk::Val(static_cast<double>(n));
        break;
      }
      case sdk::Type::kBool:
        if (literal != "true" && literal != "false") return std::nullopt;
        v = sdk::Val(literal == "true");
        break;
      default: return std::nullopt;
    }
    return s.validator(*v, name, path).HasError();
  }};
}

// A typed value of `type` from a literal; nullopt where it is not one.
std::optional<value::Value> TypedValue(const value::Type& type, const std::string& literal) {
  switch (type.kind()) {
    case value::TypeKind::kString: return value::Value::String(literal);
    case value::TypeKind::kNumber: {
      int64_t n = 0;
      if (!Decimal(literal, &n)) return std::nullopt;
      return value::Value::Int(n);
    }
    case value::TypeKind::kBool:
      if (literal != "true" && literal != "false") return std::nullopt;
      return value::Value::Bool(literal == "true");
    default: return std::nullopt;
  }
}

// A collection of `type` holding `elements`.
std::optional<value::Value> Collection(const value::Type& type, std::vector<value::Value> elements) {
  switch (type.kind()) {
    case value::TypeKind::kList: return value::Value::List(type.Element(), std::move(elements));
    case value::TypeKind::kSet: return value::Value::Set(type.Element(), std::move(elements));
    case value::TypeKind::kMap: {
      std::map<std::string, value::Value> m;
      for (size_t i = 0; i < elements.size(); ++i) m.emplace("k" + std::to_string(i), std::move(elements[i]));
      return value::Value::Map(type.Element(), std::move(m));
    }
    default: return std::nullopt;
  }
}

// Typed checks of one attribute of `type` at `path` (with its custom type's own check, when
// given), driven with values in a configuration that sets only it.
Driven TypedDriven(std::vector<framework::ValidatorPtr> checks, const framework::AttrType* custom, value::Type type,
                   value::AttributePath path, std::shared_ptr<const framework::ResolvedSchema> schema) {
  auto run = [=](const value::Value& v) {
    value::Value raw = schema->empty;
    if (path.steps().size() == 1) {
      if (Result<value::Value> set = framework::ReplaceAtPath(raw, path, v); set.ok()) raw = *set;
    }
    const framework::Config config(schema, raw);
    value::Diagnostics diags;
    for (const framework::ValidatorPtr& c : checks) c->Validate(Context::Background(), {path, v, &config}, &diags);
    if (custom) custom->ValidateValue(Context::Background(), v, path, &diags);
    return diags.HasError();
  };
  return {.refuses = [=](const std::string& literal) -> std::optional<bool> {
            std::optional<value::Value> v = TypedValue(type, literal);
            if (!v) return std::nullopt;
            return run(*v);
          },
          .refuses_element = [=](const std::string& literal) -> std::optional<bool> {
            if (!type.IsCollection()) return std::nullopt;
            std::optional<value::Value> e = TypedValue(type.Element(), literal);
            std::optional<value::Value> v = e ? Collection(type, {*e}) : std::nullopt;
            if (!v) return std::nullopt;
            return run(*v);
          },
          .refuses_count = [=](int64_t n) -> std::optional<bool> {
            if (!type.IsCollection() || n < 0) return std::nullopt;
            std::vector<value::Value> elements;
            for (int64_t i = 0; i < n; ++i) {
              std::optional<value::Value> e = TypedValue(type.Element(), std::to_string(1000 + i));
              if (!e) return std::nullopt;
              elements.push_back(std::move(*e));
            }
            std::optional<value::Value> v = Collection(type, std::move(elements));
            if (!v) return std::nullopt;
            return run(*v);
          }};
}

// What a typed check's page says of it, as the catalog reads it (catalog.cpp's AttributeFacts).
Said TypedSaid(const framework::Validator& v, const value::AttributePath& at) {
  Said said{.values = framework::AllowedValues(v), .more = !framework::AcceptedText(v).empty()};
  if (said.values.empty()) {
    said.values = framework::AllowedElementValues(v);
    said.of_elements = !said.values.empty();
  }
  for (const std::string& t : {framework::AcceptedText(v), framework::RuleText(v)}) {
    if (!t.empty()) said.sentences.push_back(t);
  }
  if (!framework::StatesItself(v, at)) said.sentences.push_back(value::MessageRule(v.Description()));
  return said;
}

// What a schema-map check's page says of it (catalog.cpp's SDKFacts).
Said SDKSaid(const sdk::Schema& s) {
  Said said{.values = sdk::AllowedValues(s), .more = !sdk::AcceptedText(s).empty()};
  for (const std::string& t : {sdk::AcceptedText(s), sdk::RuleText(s)}) {
    if (!t.empty()) said.sentences.push_back(t);
  }
  return said;
}

// "network.port": an attribute path as the catalog names it.
std::string SchemaPathText(const value::AttributePath& p) {
  std::string out;
  for (const value::PathStep& s : p.steps()) {
    if (s.kind != value::PathStep::Kind::kAttribute) continue;
    out += (out.empty() ? "" : ".") + s.name;
  }
  return out;
}

// One check of a served type: where it is, what its page says, and the check driven.
struct ServedCheck {
  std::string where;  // "tivrak_x.path", "tivrak_x.path (each element)"
  Said said;
  Driven check;
};

// A text attribute of a served type with checks, all of them driven together.
struct ServedText {
  Kind kind;
  std::string type, path;
  Driven checks;
};

struct Served {
  std::vector<ServedCheck> checks;
  std::vector<ServedText> texts;
};

// Every attribute check of every served type, in both toolkits, the generated trees' included.
const Served& ServedChecks() {
  static const Served served = [] {
    Served out;
    // The schemas stay alive for the checks that hold them.
    static std::vector<std::shared_ptr<const sdk::SchemaMap>> sdk_schemas;
    static std::vector<std::shared_ptr<const framework::ResolvedSchema>> typed_schemas;
    const auto sdk_walk = [&](Kind kind, const std::string& type, const sdk::SchemaMap& m, const std::string& prefix,
                              auto&& self) -> void {
      for (const auto& [name, s] : m) {
        const std::string path = prefix.empty() ? name : prefix + "." + name;
        if (s.IsBlock()) {
          const sdk::Resource& r = *s.elem_resource;
          auto inner = std::make_shared<const sdk::SchemaMap>(r.schema_func ? r.schema_func() : r.schema);
          sdk_schemas.push_back(inner);
          self(kind, type, *inner, path, self);
          continue;
        }
        if (path.starts_with("timeouts.")) continue;
        if (s.validator) {
          out.checks.push_back({type + "." + path, SDKSaid(s), SDKDriven(name, s)});
          if (s.type == sdk::Type::kString) out.texts.push_back({kind, type, path, SDKDriven(name, s)});
        }
        if (s.elem_schema && s.elem_schema->validator) {
          out.checks.push_back(
              {type + "." + path + " (each element)", SDKSaid(*s.elem_schema), SDKDriven(name, *s.elem_schema)});
        }
      }
    };
    const auto typed_walk = [&](Kind kind, const std::string& type,
                                const std::shared_ptr<const framework::ResolvedSchema>& schema,
                                const std::vector<framework::Attribute>& attrs,
                                const std::vector<framework::Block>& blocks, const value::AttributePath& prefix,
                                auto&& self) -> void {
      for (const framework::Attribute& a : attrs) {
        const value::AttributePath at = prefix.Attr(a.name);
        for (const framework::ValidatorPtr& v : a.validators) {
          if (framework::CombinationOf(*v, at) || framework::ChecksDuration(*v)) continue;
          out.checks.push_back({type + "." + SchemaPathText(at), TypedSaid(*v, at),
                                TypedDriven({v}, nullptr, a.Type(), at, schema)});
        }
        if (a.Type().kind() == value::TypeKind::kString && (!a.validators.empty() || a.custom_type)) {
          out.texts.push_back({kind, type, SchemaPathText(at),
                               TypedDriven(a.validators, a.custom_type.get(), a.Type(), at, schema)});
        }
        if (a.IsNested()) self(kind, type, schema, a.attributes, {}, at, self);
      }
      for (const framework::Block& b : blocks) {
        const value::AttributePath at = prefix.Attr(b.name);
        for (const framework::ValidatorPtr& v : b.validators) {
          if (framework::CombinationOf(*v, at)) continue;
          out.checks.push_back({type + "." + SchemaPathText(at), TypedSaid(*v, at),
                                TypedDriven({v}, nullptr, b.Type(), at, schema)});
        }
        self(kind, type, schema, b.attributes, b.blocks, at, self);
      }
    };
    const Context ctx = Context::Background();
    for (const entry::Product& p : entry::Products()) {
      const provider::subprovider::Subprovider sub = p.make();
      for (const auto& [list, kind] : {std::pair{&sub.sdk_resources, Kind::kResource},
                                       std::pair{&sub.sdk_data_sources, Kind::kDataSource}}) {
        for (const auto& [name, r] : *list) {
          auto m = std::make_shared<const sdk::SchemaMap>(r.schema_func ? r.schema_func() : r.schema);
          sdk_schemas.push_back(m);
          sdk_walk(kind, name, *m, "", sdk_walk);
        }
      }
      const auto typed = [&](Kind kind, auto made) {
        framework::MetadataResponse meta;
        made->Metadata(ctx, {.provider_type_name = "tivrak"}, &meta);
        framework::SchemaResponse schema;
        made->Schema(ctx, &schema);
        auto resolved = framework::ResolvedSchema::Resolve(schema.schema);
        typed_schemas.push_back(resolved);
        typed_walk(kind, meta.type_name, resolved, resolved->schema.attributes, resolved->schema.blocks, {},
                   typed_walk);
      };
      for (const auto& f : sub.framework_resources) typed(Kind::kResource, f());
      for (const auto& f : sub.framework_data_sources) typed(Kind::kDataSource, f());
      for (const auto& f : sub.framework_actions) typed(Kind::kAction, f());
    }
    return out;
  }();
  return served;
}

// No served type has a check its page cannot state: each attribute check gives its values, rule or
// sentence (those of the generated rule-format and image-policy trees from the table check they
// are made from), and the whole configuration is checked only through a combination or one of
// the type's rules. And what each says is what the check does: its values, its bounds, what it
// makes of the empty text and of broken JSON.
TEST(CommittedPagesTest, EveryCheckIsStated) {
  for (const TypeInfo& t : ServedCatalog().types) {
    for (const std::string& u : t.unstated) ADD_FAILURE() << t.name << ": " << u;
  }
  for (const ServedCheck& c : ServedChecks().checks) {
    for (const std::string& m : Misstated(c.said, c.check)) ADD_FAILURE() << c.where << ": its page says " << m;
  }
}

// Every served resource type says what its destroy does on the platform (deletes, deactivates,
// writes defaults, only forgets), and its page says it once: the declaration's sentence, not its
// description too.
TEST(CommittedPagesTest, EveryResourceSaysWhatItsDestroyDoes) {
  for (const TypeInfo& t : ServedCatalog().types) {
    if (t.kind != Kind::kResource) continue;
    EXPECT_TRUE(t.destroys.declared()) << t.name << " declares nothing of what its destroy does";
    EXPECT_EQ(ToLowerASCII(t.schema.block.description).find("destroy"), std::string::npos)
        << t.name << ": its description words its destroy, which its declaration says on the page";
  }
}

// The reading of a check's statements finds each kind of statement its check does not keep, and
// nothing in the toolkits' own checks, which state what they do.
TEST(CommittedPagesTest, AStatementItsCheckDoesNotKeepIsFound) {
  const auto text = [](sdk::ValidateDiagFunc f) { return sdk::String().Optional().Validate(std::move(f)); };
  const auto typed = [](framework::ValidatorPtr v, value::Type type = value::Type::String()) {
    framework::Schema schema{.attributes = {framework::StringAttribute("other").Optional()}};
    return std::pair{v, TypedDriven({v}, nullptr, std::move(type), value::AttributePath().Attr("x"),
                                    framework::ResolvedSchema::Resolve(std::move(schema)))};
  };
  const auto any_text = sdk::ToDiagFunc([](const sdk::Val&, std::string_view) { return sdk::ValidateResult{}; });
  const auto refuses_empty = sdk::ToDiagFunc(sdk::StringIsNotEmpty());
  struct SDKCase {
    const char* name;
    sdk::Schema schema;
    std::vector<std::string> found;
  };
  std::vector<SDKCase> sdk_cases{
      {"the toolkit's bounds", text(sdk::ToDiagFunc(sdk::StringLenBetween(1, 10))), {}},
      {"the toolkit's values", text(sdk::ToDiagFunc(sdk::StringInSlice({"A", "B"}, false))), {}},
      {"a bound narrower than the check's", text(sdk::Ruling("From 1 to 10 bytes.", sdk::ToDiagFunc(sdk::StringLenBetween(1, 20)))),
       {"\"From 1 to 10 bytes.\", which refuses `aaaaaaaaaaa`, and the check takes it"}},
      {"a bound wider than the check's", text(sdk::Ruling("From 1 to 20 bytes.", sdk::ToDiagFunc(sdk::StringLenBetween(1, 10)))),
       {"\"From 1 to 20 bytes.\", which takes 19 bytes, and the check refuses it"}},
      {"a number's bound", sdk::Int().Optional().Validate(sdk::Ruling("At least 3.", sdk::ToDiagFunc(sdk::IntAtLeast(1)))),
       {"\"At least 3.\", which refuses `2`, and the check takes it"}},
      {"a bound among other statements", text(sdk::Accepting({"A"}, "From 1 to 3 bytes.", sdk::ToDiagFunc(sdk::StringLenBetween(1, 5)))),
       {"\"From 1 to 3 bytes.\", and the check takes 4"}},
      {"a bound in a sentence of its own", text(sdk::Ruling("Letters only. At most 3 bytes.", sdk::ToDiagFunc(sdk::StringLenBetween(1, 5)))),
       {"\"Letters only. At most 3 bytes.\", and the check takes 4"}},
      {"a value the check refuses", text(sdk::Accepting({"A", "B"}, "", sdk::ToDiagFunc(sdk::StringInSlice({"A"}, false)))),
       {"it lists `B`, which the check refuses"}},
      {"values of a check that takes any", text(sdk::Accepting({"A"}, "", any_text)),
       {"it lists values only, and the check takes `A-unlisted` too"}},
      {"values and what else it takes", text(sdk::Accepting({"A"}, "Or any name.", any_text)), {}},
      {"not empty, of a check that takes it", text(sdk::Ruling("A JSON text, not empty.", any_text)),
       {"\"A JSON text, not empty.\", and the check takes 0", "\"A JSON text, not empty.\", and the check takes `{`"}},
      {"or empty, of a check that refuses it", text(sdk::Accepting({}, "A JSON text, or empty: then nothing is sent.", refuses_empty)),
       {"\"A JSON text, or empty: then nothing is sent.\", and the check takes `{`",
        "\"A JSON text, or empty: then nothing is sent.\", and the check refuses the empty text"}},
  };
  for (const SDKCase& c : sdk_cases) {
    EXPECT_EQ(Misstated(SDKSaid(c.schema), SDKDriven("x", c.schema)), c.found) << c.name;
  }
  struct TypedCase {
    const char* name;
    std::pair<framework::ValidatorPtr, Driven> check;
    std::vector<std::string> found;
  };
  const value::Type names = value::Type::List(value::Type::String());
  for (const TypedCase& c : std::vector<TypedCase>{
           {"the toolkit's length", typed(framework::StringLengthBetween(3, 85)), {}},
           {"the toolkit's size", typed(framework::SizeBetween(1, 2), names), {}},
           {"the toolkit's element values", typed(framework::ValuesAre({framework::StringOneOf({"a", "b"})}), names), {}},
           {"a size the check does not hold", typed(framework::Accepting({}, "At most 2 elements.", framework::SizeAtMost(3)), names),
            {"\"At most 2 elements.\", and the check takes 3"}},
           {"a number's range", typed(framework::Accepting({}, "From 1 to 5.", framework::Int64Between(1, 9)), value::Type::Number()),
            {"\"From 1 to 5.\", which refuses `6`, and the check takes it"}},
           {"values of a check that takes any", typed(framework::Accepting({"x"}, "", framework::StringLengthAtLeast(1))),
            {"it lists values only, and the check takes `x-unlisted` too"}},
           {"a description that states a bound", typed(framework::MakeValidator<framework::String>(
                "Not empty.", [](const Context&, const framework::TypedValidatorRequest<framework::String>&,
                                 value::Diagnostics*) {})),
            {"\"Not empty.\", which refuses the empty text, and the check takes it"}},
       }) {
    EXPECT_EQ(Misstated(TypedSaid(*c.check.first, value::AttributePath().Attr("x")), c.check.second), c.found) << c.name;
  }
}

// What the page of a text whose checks take JSON (they refuse a broken text and take an empty
// object, or the page calls them JSON) fails to say of the empty text: that it is refused ("not
// empty"), or what it does ("or empty: then ..."). Empty when it says it; nullopt for a text
// that takes no JSON.
std::optional<std::string> EmptyDocumentUnsaid(const Driven& checks, const std::string& said) {
  if (checks.refuses("{") != true) return std::nullopt;
  if (checks.refuses("{}") == true && said.find("JSON") == std::string::npos) return std::nullopt;
  if (checks.refuses("") == false) {
    const size_t at = said.find("or empty: ");
    if (at != std::string::npos && said.size() > at + 10) return "";
    return "takes an empty text without saying what it does: " + said;
  }
  if (ToLowerASCII(said).find("not empty") != std::string::npos) return "";
  return "refuses an empty text without saying so: " + said;
}

// The reading of a JSON document's page finds a document whose page does not say what the empty
// text does, in either toolkit; a text that takes no JSON is none.
TEST(CommittedPagesTest, AJSONDocumentThatDoesNotSayWhatAnEmptyOneDoesIsFound) {
  const auto json_document = framework::MakeValidator<framework::String>(
      "a JSON text", [](const Context&, const framework::TypedValidatorRequest<framework::String>& r, value::Diagnostics* d) {
        if (!tivrak::json::Valid(r.config_value.ValueString()).ok()) d->AddError("invalid JSON", "", r.path);
      });
  const auto typed = [](std::vector<framework::ValidatorPtr> checks) {
    framework::Schema schema{.attributes = {framework::StringAttribute("doc").Optional()}};
    return TypedDriven(std::move(checks), nullptr, value::Type::String(), value::AttributePath().Attr("doc"),
                       framework::ResolvedSchema::Resolve(std::move(schema)));
  };
  const sdk::Schema or_empty = sdk::String().Optional().Validate(sdk::ToDiagFunc(sdk::StringIsJSON()));
  const sdk::Schema names = sdk::String().Optional().Validate(sdk::ToDiagFunc(sdk::StringLenBetween(1, 5)));
  const struct {
    const char* name;
    Driven checks;
    std::string said;
    std::optional<std::string> unsaid;
  } cases[] = {
      {"typed, refused empty and said", typed({json_document}), "A JSON text, not empty.", ""},
      {"typed, refused empty, unsaid", typed({json_document}), "A JSON text.",
       "refuses an empty text without saying so: A JSON text."},
      {"typed, taken empty, unsaid", typed({framework::Any({framework::StringLengthAtMost(0), json_document})}), "",
       "takes an empty text without saying what it does: "},
      {"schema-map, taken empty and said", SDKDriven("doc", or_empty), "A JSON text, or empty: then nothing is sent.", ""},
      {"schema-map, taken empty, unsaid", SDKDriven("doc", or_empty), "A JSON text, or empty.",
       "takes an empty text without saying what it does: A JSON text, or empty."},
      {"no JSON", SDKDriven("doc", names), "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(EmptyDocumentUnsaid(c.checks, c.said), c.unsaid) << c.name;
}

// Every JSON document of every served type, in both toolkits, either refuses the empty text while
// the configuration is validated, its page saying "not empty", or takes it with what it then does
// said on its page ("or empty: then ...").
TEST(CommittedPagesTest, EveryJSONDocumentSaysWhatAnEmptyOneDoes) {
  std::vector<std::string> documents;
  for (const ServedText& t : ServedChecks().texts) {
    const TypeInfo* info = ServedCatalog().Find(t.kind, t.type);
    ASSERT_NE(info, nullptr) << t.type;
    const auto it = info->facts.find(t.path);
    std::string said = it == info->facts.end() ? "" : it->second.accepts;
    for (const std::string& l : it == info->facts.end() ? std::vector<std::string>{} : it->second.limits) {
      said += " " + l;
    }
    const std::optional<std::string> unsaid = EmptyDocumentUnsaid(t.checks, said);
    if (!unsaid) continue;
    documents.push_back(t.type + "." + t.path);
    EXPECT_EQ(*unsaid, "") << t.type << "." << t.path;
  }
  // The families that hold JSON documents: security, bot management, account protection, images,
  // and the typed API definitions.
  EXPECT_THAT(documents, ::testing::IsSupersetOf({"tivrak_appsec_custom_deny.custom_deny",
                                                  "tivrak_truvam_transactional_endpoint.transactional_endpoint",
                                                  "tivrak_kelvor_general_settings.general_settings",
                                                  "tivrak_imaging_policy_video.json",
                                                  "tivrak_appsec_rule.condition_exception",
                                                  "tivrak_apidefinitions_api.api"}));
}

// Configuration a page shows can be pasted as it stands: each `terraform` block reads as HCL,
// and no inline code writes a block of several arguments on one line, which HCL refuses.
TEST(CommittedPagesTest, ConfigurationTheyShowCanBePasted) {
  // An inline code span `name { a = 1, b = 2 }`.
  const auto one_line_block = [](std::string_view span) {
    const size_t open = span.find(" { "), close = span.rfind(" }");
    if (open == std::string_view::npos || close != span.size() - 2 || span.find('\n') != std::string_view::npos) {
      return false;
    }
    const std::string_view body = span.substr(open + 3, close - open - 3);
    return body.find(" = ") != std::string_view::npos && body.find(", ") != std::string_view::npos;
  };
  const std::vector<Page> pages = AllPages(ServedCatalog(), TIVRAK_SOURCE_DIR);
  std::string iam_user;
  for (const Page& p : pages) {
    if (p.path == "resources/iam_user.md") iam_user = p.text;
    size_t at = 0;
    while ((at = p.text.find("```terraform\n", at)) != std::string::npos) {
      const size_t begin = at + 13, end = p.text.find("\n```", begin);
      ASSERT_NE(end, std::string::npos) << p.path;
      auto parsed = testing::hcl::Parse(p.text.substr(begin, end - begin + 1), p.path);
      EXPECT_TRUE(parsed.ok()) << p.path << ": " << parsed.error().Message();
      at = end;
    }
    std::istringstream lines(p.text);
    bool fenced = false;
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("```")) fenced = !fenced;
      if (fenced) continue;
      for (size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open + 1)) {
        const size_t close = line.find('`', open + 1);
        if (close == std::string::npos) break;
        const std::string_view span = std::string_view(line).substr(open + 1, close - open - 1);
        EXPECT_FALSE(one_line_block(span)) << p.path << ": " << span;
        open = close;
      }
    }
  }
  // The user's filled-in notifications are such a block, with every field of the fill.
  EXPECT_NE(iam_user.find("```terraform\nuser_notifications {\n"
                          "  api_client_credential_expiry_notification = false\n"
                          "  enable_email_notifications                = true\n"),
            std::string::npos)
      << "resources/iam_user.md shows no block of the notifications the plan fills in";
}

// What the plug-in's own checks take and do, on the pages of the types users wrote wrong.
TEST(CommittedPagesTest, SayWhatTheChecksTakeAndDo) {
  std::map<std::string, std::string> pages;
  for (Page& p : AllPages(ServedCatalog(), TIVRAK_SOURCE_DIR)) pages[p.path] = std::move(p.text);
  struct Row {
    std::string page, line;
    std::vector<std::string> says;
    std::vector<std::string> lacks{};
  } rows[] = {
      {"resources/appsec_rate_policy_action.md", "- `ipv4_action` (String)",
       {"Allowed values: `alert`, `delay`, `deny`, `monitor`, `none`, `slow`, `tarpit`.",
        "Or `deny_custom_`, `cond_action_`, `serve_alt_` or `challenge_` followed by an action ID."}},
      {"resources/appsec_rate_policy_action.md", "- `ipv6_action` (String)", {"`delay`", "`challenge_`"}},
      {"resources/property.md", "- `rule_format` (String)", {"of the form `vYYYY-MM-DD`, or `latest`."}},
      {"resources/property_include.md", "- `rule_format` (String)", {"A rule format's name, of the form `vYYYY-MM-DD`."}},
      {"resources/edge_hostname.md", "- `edge_hostname` (String)",
       {"The platform's suffixes are `edge.tivrak.net`, `shared.tivrak.net` and `secure.tivrak.net`; a name with any "
        "other ending, a mistyped suffix too, gets `.edge.tivrak.net` added after it."}},
      {"resources/appsec_security_policy.md", "- `default_settings` (Boolean)", {"Defaults to `true`."}},
      // Every rule a type's checks and steps hold it to, in their own bounds and words.
      {"resources/property.md", "- `name` (String)",
       {"From 1 to 85 bytes. A name must only contain letters, numbers, and these characters: . _ -"}},
      {"resources/property_include.md", "- `name` (String)", {"From 3 to 85 bytes."}},
      {"resources/edge_hostname.md", "- `edge_hostname` (String)",
       {"before `shared.tivrak.net`, one label of letters, digits and hyphens"}},
      {"resources/networklist_network_list.md", "- `group_id` (Number)", {"Set together with `contract_id`"}},
      {"resources/iam_user.md", "- `user_notifications` (Block List, Max: 1)",
       {"Left out, the plan fills it in with the block shown at the top of the page."}},
      {"resources/networklist_activations.md", "Once an activation is sent",
       {"every 60 seconds until it is `ACTIVATED`", "a failed one too", "time-out (20m)"}},
      {"data-sources/apidefinitions_resource_operations.md", "- `resource_operations` (String)",
       {"a JSON list; the JSON text `null` when none matches."}},
      {"resources/apidefinitions_resource_operations.md", "- `resource_operations` (String)",
       {"An operation takes `method`, `purpose`,", "each of its `parameters`, by name, takes `path`,",
        "Any other member, one in another letter case,"}},
      {"resources/property_domainownership_late_validation.md", "- `hostnames` (Set of String)",
       {"a wildcard (`*.example.com`) as its domain at WILDCARD scope", "or `*.` before such a name."}},
      {"resources/cloudaccess_key.md", "The `timeouts` attribute",
       {"It is an attribute, not a block: `timeouts = { create = \"30m\" }`"}},
      // Checks that said nothing of what they take.
      {"resources/pellor.md", "- `retention_in_seconds` (Number)", {"0, or from 86400 (one day) to 315360000 (ten years)."}},
      {"resources/pellor.md", "- `group_id` (Number)", {"At least 0."}},
      {"resources/fennics_corvane.md", "- `country` (String)", {"A two-letter country code (ISO 3166-1 alpha-2)"}},
      {"resources/property.md", "- `cname_from` (String)", {"Not empty."}},
      {"resources/property.md", "- `ca_set_id` (String)", {"Decimal digits only, not empty."}},
      {"resources/property.md", "- `rules` (String)", {"A JSON object, not empty. Left out, no rule tree is written"}},
      {"resources/appsec_penalty_box_conditions.md", "- `penalty_box_conditions` (String)",
       {"A JSON text, not empty.", "at any depth, is refused."}},
      // JSON documents: refused empty, or what empty does.
      {"resources/truvam_transactional_endpoint.md", "- `transactional_endpoint` (String)", {"A JSON text, not empty."}},
      {"resources/imaging_policy_video.md", "- `json` (String)", {"A JSON text, not empty."}},
      {"resources/property_include.md", "- `rules` (String)",
       {"A JSON text, or empty: then no rule tree is written, and the include keeps the one it has"}},
      // Rules a user can write from, each once in its place.
      {"resources/larkflow.md", "- Each `log_type` needs",
       {"`APPSEC` needs `app_sec_configs` and refuses `dataset_fields`, `environments`",
        "`CDN` needs `dataset_fields` and at least one of `properties` and `environments` and refuses "
        "`app_sec_configs`"}},
      {"resources/larkflow.md", "- `contract_id` (String)", {"Required when `log_type` is not `CDN`."},
       {"Required for APPSEC and ONDREL"}},
      {"resources/larkflow.md", "- `group_id` (String)", {"Required when `log_type` is not `CDN`; a group number"},
       {"Required for APPSEC and ONDREL"}},
      {"resources/sarn_property.md", "- `traffic_target` (Block List)", {"Both are checked at apply, not at plan."}},
      // Checked at plan too: a change of type replaces the zone, so an apply-only refusal would follow its delete.
      {"resources/dns_zone.md", "- `masters` (Set of String)", {"Cannot be set when `type` is not `SECONDARY`"},
       {"checked at apply"}},
      {"resources/cloudcertificates_lineage.md", "- `geo_class` (String)",
       {"Cannot be `CONTIGUOUS_US` or `RESERVED_GLOBAL` when `secure_network` is not `ENHANCED_TLS`."},
       {"need secure_network", "is set and"}},
      // What a user meets beyond the checks.
      {"resources/appsec_advanced_settings_ja4_fingerprint.md", "Destroying it deletes nothing:",
       {"it writes the setting's default"}},
      {"resources/appsec_advanced_settings_request_body.md", "Destroying it deletes nothing:",
       {"`request_body_inspection_limit = \"default\"`, without a policy override"}},
      {"resources/appsec_advanced_settings_request_body.md", "- `security_policy_id` (String)",
       {"Setting it where it was left out, or leaving it out where it was set, replaces the resource"}},
      {"resources/appsec_eval_penalty_box.md", "Destroying it deletes nothing:",
       {"`penalty_box_protection = false` with `penalty_box_action = \"none\"`"}},
      {"resources/appsec_clientside_protection_configuration.md", "Destroying it only removes it from the state",
       {"the policy keeps the configuration last written"}},
      {"resources/appsec_clientside_protection_configuration.md", "- `security_policy_id` (String)",
       {"Changing it replaces the resource"}},
      {"resources/appsec_custom_rule.md", "Destroying it deletes the custom rule.",
       {"The destroy fails, and the resource stays, while a security policy"}},
      // What a destroy that deletes nothing, or is refused, does.
      {"resources/cloudcertificates_activation.md", "Destroying it only removes it from the state",
       {"no call is made", "every promotion it made stays active"}},
      {"resources/harlo_dv_validation.md", "Destroying it only removes it from the state", {}},
      {"resources/property_domainownership_late_validation.md", "Destroying it only removes it from the state",
       {"the hostnames stay validated"}},
      {"resources/networklist_activations.md", "Destroying it only removes it from the state",
       {"the list stays active on its network"}},
      {"resources/imaging_policy_set.md", "Destroying it deletes the policy set.",
       {"The destroy fails, and the resource stays, while it holds a policy other than `.auto`"}},
      {"resources/mtlskeystore_client_certificate_upload.md", "Destroying it only removes it from the state", {}},
      {"resources/appsec_security_policy_default_protections.md", "- `security_policy_prefix` (String)",
       {"Cannot change once the object is created."}, {"sends nothing"}},
      {"resources/appsec_security_policy_default_protections.md", "- `config_id` cannot change once set.", {},
       {"security_policy_id"}},
      {"resources/appsec_api_request_constraints.md", "Changing the policy-wide action writes it to every endpoint",
       {"until their next apply"}},
      {"resources/property_domainownership_validation.md", "- `id` (String)", {"`name:SCOPE`"}},
      {"data-sources/property_hostnames_diff.md", "When nothing matches", {"`hostnames` is empty (`[]`)"}},
      {"data-sources/truvam_transactional_endpoint.md", "When nothing matches",
       {"`json` is `{\"operations\":null}`"}},
      {"data-sources/apidefinitions_openapi.md", "What the platform could not read of the file comes back as warnings",
       {}},
  };
  for (const Row& r : rows) {
    const std::string& text = pages[r.page];
    const size_t at = text.find("\n" + r.line);
    ASSERT_NE(at, std::string::npos) << r.page << ": " << r.line;
    const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    for (const std::string& s : r.says) EXPECT_THAT(line, ::testing::HasSubstr(s)) << r.page;
    for (const std::string& s : r.lacks) EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr(s))) << r.page;
  }
}


// The README's table of families is what the products say of themselves now.
TEST(CommittedPagesTest, TheReadmesTableOfFamiliesIsCurrent) {
  const std::string readme = ReadFile(fs::path(TIVRAK_SOURCE_DIR) / "README.md");
  auto fresh = WithFamilies(readme, ServedCatalog());
  ASSERT_TRUE(fresh.ok()) << fresh.error().Message();
  EXPECT_TRUE(*fresh == readme)
      << "README.md's table of product families is not what main/products.cpp "
         "says now; refresh it with\n  make docs\n";
}

// The committed pages are what the plug-in's schema gives now.
TEST(CommittedPagesTest, MatchAFreshGeneration) {
  const fs::path root = TIVRAK_SOURCE_DIR;
  std::vector<std::string> diffs = Differences(root / "docs", AllPages(ServedCatalog(), root));
  std::string list;
  for (const std::string& d : diffs) list += "  " + d + "\n";
  EXPECT_TRUE(diffs.empty()) << "the reference pages under docs/ are not those the plug-in's schema and examples/ "
                                "give now; refresh them with\n  make docs\n"
                             << list;
}

}  // namespace
}  // namespace tivrak::docsgen
