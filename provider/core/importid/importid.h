// Composite import IDs ("policy_id:network", "origin,network,version"): the one parser of every
// type's ID of several parts, and the one declaration of what a type's import ID is made of. A
// format names its parts in order and what each must be; a wrong ID is refused saying which part
// is wrong, its value and what it must be, and a wrong number of parts saying what the whole must
// be. A type whose own words for a failure are fixed keeps them (`Words`); a type whose parts come
// from one of the shared splitters keeps that splitter's texts (`Listed`, `Hinted`). The parts
// that name their attribute (`Attribute`) give the import ID the type declares (`ImportID()`): the
// page's form and the ID of a stored object.
//
//   static const importid::Format kID =
//       importid::Format(":", {importid::Part("policy_id").Int().Attribute("policy_id"),
//                              importid::Part("network").NotEmpty().Attribute("network")})
//           .WrongCount({"import id should be of format: {form}"});  // policy_id:network
//   TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, kID.Parse(d.Id()));
//   int64_t policy = parts.Int(0);
//   r.import_id = kID.ImportID();  // POLICY_ID:NETWORK
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/result.h"
#include "tfplugin/value/import_id.h"

namespace tivrak::provider::importid {

// A refused ID, worded for a diagnostic: typed resources show the summary and the detail,
// schema-map importers the error's text (the summary, the detail after ": " when both are set).
class Refusal final : public ErrorRecord {
 public:
  Refusal(std::string summary, std::string detail, std::vector<Error> causes = {})
      : summary(std::move(summary)), detail(std::move(detail)), causes_(std::move(causes)) {}
  std::string Message() const override;
  std::vector<Error> Unwrap() const override { return causes_; }
  const std::string summary, detail;

 private:
  std::vector<Error> causes_;
};

// A type's own words for one failure. In both texts {id} is the whole ID, {value} the part's
// text, {number} the number it gave, {error} the text of a failed number or flag parse, {count}
// the number of parts, {parts} the parts as a list prints ("[a b c]") and {form} what the whole
// must be (Format::Form); {id:q} and {value:q} are quoted as Quote does.
struct Words {
  std::string summary{}, detail{};
};

// One part of the ID: its name in messages and the checks its text must pass, in order.
class Part {
 public:
  explicit Part(std::string name) : name_(std::move(name)) {}

  Part& NotEmpty();
  // A decimal whole number (64 bits, an optional sign), after `prefix` where the text starts with
  // it; Parts::Int gives it.
  Part& Int(std::string prefix = {});
  // After Int: greater than `floor`.
  Part& Above(int64_t floor);
  // Exactly one of `values`.
  Part& OneOf(std::vector<std::string> values);
  // "true" or "false" (and the other spellings ParseBool takes); Parts::Bool gives it.
  Part& Bool();
  // Any other rule: `must` completes "it ..." in the message ("must be a UUID").
  Part& Must(std::string must, std::function<bool(std::string_view)> ok);
  // The type's own words for a failure of the check added last.
  Part& Say(Words words);
  // A failure of the check added last is also the package's own error value `cause` (it matches
  // it), and its text starts with the cause's.
  Part& Wrap(const Error& cause);

  // The attribute whose value the part is in a stored object, and the part's name in the page's
  // form (by default the attribute's last name in capitals). A part that names none is no part of
  // the import ID the format declares (a tail the parse takes and ignores), nor are those after it.
  Part& Attribute(std::string attribute, std::string shown = {});
  // What the import takes for the part left out ("true"): a trailing part that holds it is left
  // out of the ID formed from a state.
  Part& Implied(std::string text);

  const std::string& name() const { return name_; }

 private:
  friend class Format;
  std::optional<tfplugin::value::ImportID::Part> id_part_;
  struct Check {
    enum class Kind { kNotEmpty, kInt, kAbove, kOneOf, kBool, kOther } kind;
    std::string must;
    std::function<bool(std::string_view)> ok{};
    int64_t floor = 0;
    std::string prefix{};
    std::vector<std::string> values{};
    std::optional<Words> words{};
    std::optional<Error> cause{};
  };
  Part& Add(Check c);
  std::string name_;
  std::vector<Check> checks_;
};

// The parts of an accepted ID.
class Parts {
 public:
  size_t size() const { return text_.size(); }
  bool Has(size_t i) const { return i < text_.size(); }
  const std::string& Text(size_t i) const { return text_.at(i); }
  const std::vector<std::string>& Texts() const { return text_; }
  // The number of an Int part, the flag of a Bool part.
  int64_t Int(size_t i) const { return number_.at(i); }
  bool Bool(size_t i) const { return number_.at(i) != 0; }

 private:
  friend class Format;
  std::vector<std::string> text_;
  std::vector<int64_t> number_;
};

class Format {
 public:
  // An ID of exactly these parts, joined by `separator`.
  Format(std::string separator, std::vector<Part> parts);

  // The parts from `first` on may be left out, the last first.
  Format& Optional(size_t first);
  // The numbers of parts accepted, where they are not all from one count to the whole.
  Format& Counts(std::vector<size_t> counts);
  // Blanks around the whole ID are dropped before it is split, and around each part after.
  Format& Trimmed();
  // The type's own words for a wrong number of parts, or for exactly `count` parts.
  Format& WrongCount(Words words);
  Format& WrongCount(size_t count, Words words);
  // The order the parts' checks run in, where it is not first to last.
  Format& Order(std::vector<size_t> parts);
  // No part may be empty: checked for every part before any part's own checks.
  Format& NoneEmpty(Words words);
  // Splits with one of the shared splitters, whose refusals keep their texts (as the detail
  // under `summary`); the parts' checks still run on what it gives.
  Format& SplitWith(std::function<Result<std::vector<std::string>>(std::string_view)> split,
                    std::string summary = {});
  // Splits with the shared comma splitter (text::ImportIDSplitter) under the format hint `hint`,
  // accepting the format's numbers of parts; its refusals keep their texts, as the detail under
  // `summary`, and the parts come trimmed.
  Format& Listed(std::string hint, std::string summary = {});
  // Splits at every ":" with the shared splitter of composite IDs (common::id::Split) under the
  // format hint `hint` (by default the format's own Form): exactly the format's number of parts,
  // else its text "id '%s' is incorrectly formatted: should be of form '%s'".
  Format& Hinted(std::string hint);
  Format& Hinted() { return Hinted(Form()); }
  // The summary of typed diagnostics for the refusals worded here; without one the text is the
  // summary.
  Format& Summary(std::string summary);
  // What the messages call the whole: "import ID", or "ID" for a resource's own ID read back.
  Format& Noun(std::string noun);

  // `attribute` holds the whole ID as it was imported: the ID of a stored object is its value where
  // it is set (tfplugin::value::ImportID::Whole).
  Format& Whole(std::string attribute);
  // The page's form and what forms the ID from a state, where the parts' attributes cannot say
  // them (tfplugin::value::ImportID::Formed); the parse still takes the parts.
  Format& Formed(std::string form, tfplugin::value::ImportID::Forming of = {});

  // What the whole must be: the part names joined, optional ones in brackets ("a:b[:c]").
  std::string Form() const;
  Result<Parts> Parse(std::string_view id) const;
  // The import ID the type declares: the leading parts that name their attribute, in the numbers
  // of parts the format accepts up to them, or what Formed says; nothing declared where neither is.
  tfplugin::value::ImportID ImportID() const;

 private:
  Error Refuse(const std::optional<Words>& own, std::string_view id, const Parts& parts,
               std::optional<size_t> part, std::string_view error, std::string detail,
               const std::optional<Error>& cause = std::nullopt) const;

  std::string separator_;
  std::vector<Part> parts_;
  std::vector<size_t> counts_;
  bool trimmed_ = false;
  std::optional<Words> wrong_count_;
  std::vector<std::pair<size_t, Words>> wrong_counts_;
  std::vector<size_t> order_;
  std::optional<Words> none_empty_;
  std::function<Result<std::vector<std::string>>(std::string_view)> split_;
  std::string split_summary_;
  std::string listed_hint_, colon_hint_;
  std::string summary_;
  std::string noun_ = "import ID";
  std::string whole_;
  std::string formed_;
  tfplugin::value::ImportID::Forming of_;
};

// Adds a refusal to a typed operation's diagnostics (its summary and detail; a text alone as the
// summary), and any other error with its text as the summary; returns what AddError returns.
template <typename Op>
Error Report(Op& op, const Error& err) {
  const Refusal* r = As<Refusal>(err);
  if (r == nullptr) return op.AddError(err.Message());
  if (r->summary.empty()) return op.AddError(r->detail);
  return op.AddError(r->summary, r->detail);
}

}  // namespace tivrak::provider::importid
