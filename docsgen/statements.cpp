/*
 * Reads the statements a page makes about an attribute's check back into claims and tries them on
 * the check itself. ServedChecks walks the products' schemas once and pairs each check it keeps
 * with a Said, the page's words and values, and a Driven, which runs the check on a literal.
 * Misstated takes such a pair: a lone sentence that Read understands to its end is tried on probe
 * texts, other sentences on the bounds BoundsIn finds in them. EmptyDocumentUnsaid asks about JSON
 * texts only. SDK drivers refer to their schema without owning it, so ServedChecks keeps the
 * schemas for the life of the process.
 */
#include "docsgen/statements.h"

#include <re2/re2.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <regex>

#include "base/text.h"
#include "main/entry.h"
#include "main/products.h"
#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/framework/facts.h"
#include "tfplugin/framework/snapshot.h"
#include "tfplugin/sdk/facts.h"
#include "tfplugin/sdk/validation.h"
#include "tfplugin/value/rule_text.h"

namespace tivrak::docsgen {

namespace framework = tfplugin::framework;
namespace sdk = tfplugin::sdk;
namespace value = tfplugin::value;

namespace {

// A bound a sentence states in the words the toolkits state bounds in (value::LengthRule,
// RangeRule, SizeRule), of a text's bytes, a number or a collection's elements, of the value or
// of each element ("Each element: ..."), as a sentence of its own.
struct Bound {
  enum class Of { kBytes, kNumber, kElements } of;
  // Both ends are inclusive and nullopt leaves a side open: "At least 3 bytes." gives lo 3 and no
  // hi, "Exactly 4 bytes." gives 4 for both.
  std::optional<int64_t> lo, hi;
  bool each = false;
};

// The unit keeps the leading space the patterns capture with it, and is matched by prefix so that
// singular and plural are one; an empty unit means a plain number.
Bound::Of BoundOf(const std::string& unit) {
  if (unit.starts_with(" byte")) return Bound::Of::kBytes;
  if (unit.starts_with(" element")) return Bound::Of::kElements;
  return Bound::Of::kNumber;
}

int64_t BoundNumber(const std::string& n) { return n == "one" ? int64_t{1} : std::stoll(n); }

// Runs each pattern over the sentence on its own, so bounds of different forms can come out of one
// text. Apart from "not empty", a bound must open with a capital and end in a full stop: "Empty,
// or from 1 to 5 bytes." yields nothing.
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
  // FindAndConsume moves `in` past its match, so `in` is set back to the full sentence before each
  // further pattern.
  re2::StringPiece in(sentence);
  // An optional group that takes no part in the match leaves its string empty, so the unit of an
  // earlier match cannot cling to a bound that has none.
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
  // Counts as a lower bound of one byte. On a collection the driver has no answer for a text, so
  // the bound is passed over there.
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

// Eighteen digits always fit an int64_t, so std::stoll cannot overflow here; a longer number is
// not an integer to this reader. Leading zeros pass, which is what Decimal adds a check for.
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
  // The minimum of two characters leaves at least one in `rest` once the full stop is cut, as the
  // next step writes to rest[0].
  if (sentence.size() < 2 || sentence.back() != '.') return std::nullopt;
  std::string rest = sentence.substr(0, sentence.size() - 1);
  // Only the first letter is lowered, so that an alternative reads the same at the head of the
  // sentence as later on; values and patterns in backquotes keep their case.
  rest[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
  Reading r;
  // Adds one alternative on a text's length and, for each bound given, probes one below, at and
  // one above it: 1 to 5 bytes gives lengths 0, 1, 2, 4, 5 and 6.
  const auto bytes = [&](std::optional<int64_t> lo, std::optional<int64_t> hi) {
    // Captured by copy, since the test lives on in the returned Reading after `lo` and `hi` are
    // gone.
    r.takes.push_back([=](const std::string& v) {
      const auto n = static_cast<int64_t>(v.size());
      return (!lo || n >= *lo) && (!hi || n <= *hi);
    });
    for (const std::optional<int64_t>& e : {lo, hi}) {
      if (!e) continue;
      for (int64_t n : {*e - 1, *e, *e + 1}) {
        // A bound of 0 has no length below it, and -1 cast to size_t would ask for an enormous
        // string.
        if (n >= 0) r.edges.push_back(std::string(static_cast<size_t>(n), 'a'));
      }
    }
  };
  // The same for numbers, where edges below zero are kept. A text that is no integer fails the
  // test whatever the bounds, while "007" passes as 7.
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
  // A value that holds a backquote stands between double ones, so just one of the two groups is
  // filled. "one of" is optional because only the first value of a list carries it.
  static const RE2 code(R"((?:one of )?(?:`([^`]+)`|`` (.+?) ``))");
  static const RE2 pattern(R"(matched by the pattern (?:`([^`]+)`|`` (.+?) ``))");
  // The longer form comes first: were ", " tried before ", or ", the "or " would stay behind and
  // the next alternative would not be recognised.
  static const RE2 separator(R"((?:, or |, | or | and ))");
  re2::StringPiece in(rest);
  while (!in.empty()) {
    std::string a, b, unit;
    if (RE2::Consume(&in, pattern, &a, &b)) {
      std::string text = a.empty() ? b : a;
      // Shared, so that copying the test does not copy the compiled expression.
      std::shared_ptr<const std::regex> re;
      try {
        re = std::make_shared<const std::regex>(text, std::regex::ECMAScript);
      } catch (const std::regex_error&) {
        // A pattern that std::regex cannot compile makes the sentence one that is not read whole,
        // rather than throwing out to the caller.
        return std::nullopt;
      }
      // The pattern may match anywhere in the text unless it anchors itself. The empty text is
      // never taken by it, even for `^a*$`; a sentence that allows it has to name "empty" as an
      // alternative of its own.
      r.takes.push_back([re](const std::string& v) { return !v.empty() && std::regex_search(v, *re); });
    } else if (RE2::Consume(&in, range, &a, &b, &unit)) {
      unit.empty() ? number(std::stoll(a), std::stoll(b)) : bytes(std::stoll(a), std::stoll(b));
    } else if (RE2::Consume(&in, least, &a, &unit)) {
      unit.empty() ? number(std::stoll(a), std::nullopt) : bytes(std::stoll(a), std::nullopt);
    } else if (RE2::Consume(&in, most, &b, &unit)) {
      // The explicit 0 refuses nothing more but adds probes: "at most 5 bytes" is tried at lengths
      // 0 and 1 as well as 4, 5 and 6.
      unit.empty() ? number(std::nullopt, std::stoll(b)) : bytes(0, std::stoll(b));
    } else if (RE2::Consume(&in, exactly, &a)) {
      bytes(BoundNumber(a), BoundNumber(a));
    } else if (in.starts_with("holding a variable reference (`{{...}}`)")) {
      in.remove_prefix(std::string_view("holding a variable reference (`{{...}}`)").size());
      r.takes.push_back([](const std::string& v) {
        const size_t open = v.find("{{");
        // Searching from open + 3 asks for at least one character between the braces: "{{a}}"
        // closes at 3 and is taken, "{{}}" closes at 2 and is not.
        return open != std::string::npos && v.find("}}", open + 3) != std::string::npos;
      });
      r.edges.insert(r.edges.end(), {"{{user.PMUSER_A}}", "a{{b}}c", "{{}}", "{{a"});
    } else if (in.starts_with("not 0")) {
      in.remove_prefix(5);
      // Integer goes first because std::stoll throws on a text that is no number.
      r.takes.push_back([](const std::string& v) { return Integer(v) && std::stoll(v) != 0; });
      r.edges.insert(r.edges.end(), {"-1", "0", "1"});
    } else if (in.starts_with("not empty")) {
      in.remove_prefix(9);
      bytes(1, std::nullopt);
    } else if (in.starts_with("empty")) {
      in.remove_prefix(5);
      // Needs no edge of its own: the empty text heads Corpus, so Probes picks it each time.
      r.takes.push_back([](const std::string& v) { return v.empty(); });
    } else if (in.starts_with("an integer")) {
      // Has to come after the range pattern, which takes "an integer from 1 to 5" as one piece;
      // here " from 1 to 5" would be left over and the reading would fail.
      in.remove_prefix(10);
      number(std::nullopt, std::nullopt);
    } else if (in.starts_with("a finite number")) {
      in.remove_prefix(15);
      static const RE2 decimal(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
      r.takes.push_back([](const std::string& v) { return RE2::FullMatch(v, decimal); });
    } else if (RE2::Consume(&in, code, &a, &b)) {
      std::string value = a.empty() ? b : a;
      r.takes.push_back([value](const std::string& v) { return v == value; });
      // The value with a letter added at either end shows whether the check wants the whole text
      // or is content to find the value inside it.
      r.edges.insert(r.edges.end(), {value, value + "x", "x" + value});
    } else {
      return std::nullopt;
    }
    // Words left over after an alternative end the reading. "From 1 to 5 elements." stops at "
    // elements", so a count of elements is never mistaken for a number and goes to BoundsIn
    // instead.
    if (!in.empty() && !RE2::Consume(&in, separator)) return std::nullopt;
  }
  return r;
}

// Texts every whole reading is tried on besides its own edges: words, numbers, names, addresses,
// paths, codes and forms the generated trees' patterns take or refuse.
const std::vector<std::string>& Corpus() {
  // The order matters: Probes keeps just the first few texts of each group, so one added near the
  // front can push a later one out.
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
  // Held through the reading too, so two threads cannot fill the same entry at once.
  std::lock_guard<std::mutex> hold(mu);
  // A new entry starts as nullopt and stays so when the sentence cannot be read, which means a
  // failed reading is remembered and not tried again.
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
        // Four groups, by whether the text is a plain decimal and whether the sentence takes it,
        // with up to four texts each, so at most 16 come from the corpus. "007" counts among the
        // words.
        if (counts[Decimal(t, &n)][takes]++ < 4) probes.emplace_back(t, takes);
      }
      it->second = std::move(probes);
    }
  }
  // The pointer outlives the lock: map nodes do not move, and an entry is neither changed nor
  // erased once filled.
  return it->second ? &*it->second : nullptr;
}

}  // namespace

// Goes from the listed values to one value off the list, then through the sentences. An answer of
// nullopt equals neither true nor false, so the comparisons below pass over it and no finding
// comes of a value the check cannot be given.
std::vector<std::string> Misstated(const Said& said, const Driven& check) {
  std::vector<std::string> out;
  const auto refuses = [&](const std::string& v, bool element) {
    return element ? check.refuses_element(v) : check.refuses(v);
  };
  const auto shown = [](const std::string& v) {
    if (v.empty()) return std::string("the empty text");
    // A long run of `a` is one of the length probes, so its size says more than its letters: 300
    // of them show as "300 bytes".
    if (v.size() > 12 && v.find_first_not_of('a') == std::string::npos) return std::to_string(v.size()) + " bytes";
    return "`" + v + "`";
  };
  for (const std::string& v : said.values) {
    if (refuses(v, said.of_elements) == true) out.push_back("it lists `" + v + "`, which the check refuses");
  }
  if (!said.values.empty() && !said.more) {
    // One value off the list stands for all others. A list of integers needs an integer, as a
    // number check has no answer for a text: 1, 5 and 10 give "11", while `A` and `B` give
    // "A-unlisted".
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
          // Asks about the value itself, never an element: Read does not know the words "Each
          // element:", so such a sentence has no probes.
          const std::optional<bool> refused = refuses(p, false);
          // `takes` and `refused` are opposites, so equal values are the disagreement and
          // different ones mean that page and check agree.
          if (!refused || *refused != takes) continue;
          out.push_back("\"" + sentence + "\", which " + (*refused ? "takes " : "refuses ") + shown(p) +
                        ", and the check " + (*refused ? "refuses" : "takes") + " it");
          break;  // one text shows it
        }
        // The probes already hold the edges of the sentence's bounds, so the reading by bounds
        // below is not needed.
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
      // For "From 3 to 5 bytes." the letter is looked for at length 3, then lengths 2 and 6 must
      // be refused and lengths 3 and 5 taken.
      if (b.of == Bound::Of::kBytes) {
        const int64_t within = std::max<int64_t>(b.lo.value_or(1), 1);
        std::optional<char> taken;
        for (char f : {'a', '1', 'A', 'x'}) {
          // With an upper bound of 0 no text of one byte or more lies within, so no letter is
          // found.
          if (b.hi && within > *b.hi) break;
          if (at(within, f) == false) {
            taken = f;
            break;
          }
        }
        // A text that is too short must be refused whatever its letters, so this is tried even
        // when no letter was found.
        if (b.lo && *b.lo > 0) outside(*b.lo - 1, 'a');
        // Uses a letter the check is known to take where there is one, so that a refusal comes
        // from the length and not from the letter.
        if (b.hi) outside(*b.hi + 1, taken.value_or('a'));
        if (!taken) continue;
        c = *taken;
      } else {
        // For a count with a lower bound of 0 this asks about -1 elements, to which the driver
        // gives no answer.
        if (b.lo) outside(*b.lo - 1, c);
        if (b.hi) outside(*b.hi + 1, c);
        if (!said.values.empty() || said.sentences.size() > 1) continue;  // the edges may meet another rule
      }
      for (const std::optional<int64_t>& edge : {b.lo, b.hi}) {
        // A byte edge of 0 is left out, as it would be the empty text, which no letter can stand
        // for.
        if (edge && (b.of != Bound::Of::kBytes || *edge > 0) && at(*edge, c) == true) {
          out.push_back("\"" + sentence + "\", and the check refuses " + std::to_string(*edge));
        }
      }
    }
    // A lone `{` is never valid JSON, so a check that takes it does not do what the sentence says.
    if (sentence.find("A JSON ") != std::string::npos) {
      if (check.refuses("{") == false) out.push_back("\"" + sentence + "\", and the check takes `{`");
      if (sentence.find("or empty") != std::string::npos && check.refuses("") == true) {
        out.push_back("\"" + sentence + "\", and the check refuses the empty text");
      }
    }
  }
  return out;
}

// Holds `s` by reference, so the schema must outlive the returned Driven, and `s.validator` must
// be set. The element and count questions keep their default of no answer.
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
        // Floats are driven with whole numbers only; "1.5" gets no answer.
        if (!Decimal(literal, &n)) return std::nullopt;
        v = sdk::Val(static_cast<double>(n));
        break;
      }
      case sdk::Type::kBool:
        if (literal != "true" && literal != "false") return std::nullopt;
        v = sdk::Val(literal == "true");
        break;
      // A collection has no single literal. The check of its elements is driven apart, through a
      // driver made from the element's own schema.
      default: return std::nullopt;
    }
    return s.validator(*v, name, path).HasError();
  }};
}

namespace {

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
      // Distinct keys keep the map as large as `elements`; a repeated key would be dropped by
      // emplace and the count would be wrong.
      for (size_t i = 0; i < elements.size(); ++i) m.emplace("k" + std::to_string(i), std::move(elements[i]));
      return value::Value::Map(type.Element(), std::move(m));
    }
    default: return std::nullopt;
  }
}

}  // namespace

// The closures copy their arguments, and the schema is shared, but `custom` stays a bare pointer
// whose owner must outlive the result. ServedChecks takes it from a resolved schema that it keeps.
Driven TypedDriven(std::vector<framework::ValidatorPtr> checks, const framework::AttrType* custom, value::Type type,
                   value::AttributePath path, std::shared_ptr<const framework::ResolvedSchema> schema) {
  auto run = [=](const value::Value& v) {
    value::Value raw = schema->empty;
    // Only a top-level attribute is written into the configuration. For a path such as
    // network.port the configuration stays empty, and the check sees the value just through its
    // request.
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
            // Wraps the literal as the sole element, so the collection's check runs as it would on
            // a real value.
            std::optional<value::Value> v = e ? Collection(type, {*e}) : std::nullopt;
            if (!v) return std::nullopt;
            return run(*v);
          },
          .refuses_count = [=](int64_t n) -> std::optional<bool> {
            if (!type.IsCollection() || n < 0) return std::nullopt;
            std::vector<value::Value> elements;
            for (int64_t i = 0; i < n; ++i) {
              // The elements must differ, or a set could fold them and hold fewer than `n`: three
              // become 1000, 1001 and 1002, which serve as texts and as numbers. Booleans get no
              // answer from one element up; an empty collection needs no element at all.
              std::optional<value::Value> e = TypedValue(type.Element(), std::to_string(1000 + i));
              if (!e) return std::nullopt;
              elements.push_back(std::move(*e));
            }
            std::optional<value::Value> v = Collection(type, std::move(elements));
            if (!v) return std::nullopt;
            return run(*v);
          }};
}

// Values of the whole come first, and element values are looked up only when there are none, so
// `of_elements` tells Misstated which of the two questions to ask.
Said TypedSaid(const framework::Validator& v, const value::AttributePath& at) {
  Said said{.values = framework::AllowedValues(v), .more = !framework::AcceptedText(v).empty()};
  if (said.values.empty()) {
    said.values = framework::AllowedElementValues(v);
    said.of_elements = !said.values.empty();
  }
  for (const std::string& t : {framework::AcceptedText(v), framework::RuleText(v)}) {
    // An empty text must not be added: Misstated reads a sentence whole only when it is the sole
    // one, and a blank second entry would turn that off.
    if (!t.empty()) said.sentences.push_back(t);
  }
  // A check that does not state itself is known to the page by its description alone, so that is
  // added as a sentence.
  if (!framework::StatesItself(v, at)) said.sentences.push_back(value::MessageRule(v.Description()));
  return said;
}

// Leaves `of_elements` false: the elements' check has a Said of its own, made from the element's
// schema.
Said SDKSaid(const sdk::Schema& s) {
  Said said{.values = sdk::AllowedValues(s), .more = !sdk::AcceptedText(s).empty()};
  for (const std::string& t : {sdk::AcceptedText(s), sdk::RuleText(s)}) {
    if (!t.empty()) said.sentences.push_back(t);
  }
  return said;
}

std::optional<std::string> EmptyDocumentUnsaid(const Driven& checks, const std::string& said) {
  // Refusing broken JSON is the first sign of a JSON check; one that takes `{`, or has no answer,
  // is not asked about further.
  if (checks.refuses("{") != true) return std::nullopt;
  // A check that refuses `{}` as well may want another kind of document, such as an array, or be
  // no JSON check at all; the page's own word "JSON" decides.
  if (checks.refuses("{}") == true && said.find("JSON") == std::string::npos) return std::nullopt;
  if (checks.refuses("") == false) {
    const size_t at = said.find("or empty: ");
    // 10 is the length of "or empty: ", so at least one character must follow that says what the
    // empty text does.
    if (at != std::string::npos && said.size() > at + 10) return "";
    return "takes an empty text without saying what it does: " + said;
  }
  if (ToLowerASCII(said).find("not empty") != std::string::npos) return "";
  return "refuses an empty text without saying so: " + said;
}

std::string SchemaPathText(const value::AttributePath& p) {
  std::string out;
  for (const value::PathStep& s : p.steps()) {
    // Steps into an element have no attribute name, so they drop out and all elements of a list
    // share one path.
    if (s.kind != value::PathStep::Kind::kAttribute) continue;
    out += (out.empty() ? "" : ".") + s.name;
  }
  return out;
}

const ServedStatements& ServedChecks() {
  // Built on the first call, once even with several threads, as C++ guarantees for a local static;
  // later calls return the same object.
  static const ServedStatements served = [] {
    ServedStatements out;
    // The schemas stay alive for the checks that hold them.
    static std::vector<std::shared_ptr<const sdk::SchemaMap>> sdk_schemas;
    static std::vector<std::shared_ptr<const framework::ResolvedSchema>> typed_schemas;
    // A lambda cannot name itself, so it is handed itself as `self`; the return type is written
    // out because the recursive call needs it before it could be deduced.
    const auto sdk_walk = [&](Kind kind, const std::string& type, const sdk::SchemaMap& m, const std::string& prefix,
                              auto&& self) -> void {
      for (const auto& [name, s] : m) {
        const std::string path = prefix.empty() ? name : prefix + "." + name;
        if (s.IsBlock()) {
          const sdk::Resource& r = *s.elem_resource;
          auto inner = std::make_shared<const sdk::SchemaMap>(r.schema_func ? r.schema_func() : r.schema);
          // Kept before the walk goes on, as the drivers made inside refer to entries of this map.
          // The vector may grow freely, since that moves the pointers and not the maps.
          sdk_schemas.push_back(inner);
          self(kind, type, *inner, path, self);
          continue;
        }
        // Leaves out what lies in a top-level `timeouts` block; a block of that name deeper down
        // does not match.
        if (path.starts_with("timeouts.")) continue;
        if (s.validator) {
          // The driver gets the attribute's last name, not the dotted path, which only labels the
          // check: for network.port the check is run as `port`.
          out.checks.push_back({type + "." + path, SDKSaid(s), SDKDriven(name, s)});
          if (s.type == sdk::Type::kString) out.texts.push_back({kind, type, path, SDKDriven(name, s)});
        }
        // An attribute can give two entries, one for its own check and one for its elements', each
        // with its own words.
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
          // Each check is driven alone, without the custom type's, so that its answers are set
          // against its own words and nobody else's.
          out.checks.push_back({type + "." + SchemaPathText(at), TypedSaid(*v, at),
                                TypedDriven({v}, nullptr, a.Type(), at, schema)});
        }
        // Here all checks run together with the custom type's, the combination and duration checks
        // skipped above included, since what becomes of an empty text depends on all of them.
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
      // The type's name comes from its metadata and its attributes from the resolved schema, which
      // is kept before the walk because the drivers use what it holds.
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

}  // namespace tivrak::docsgen
