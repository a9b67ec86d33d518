// What a typed attribute's validators tell a reader of the schema, for reference pages. None of it
// reaches the protocol schema.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::tfplugin::framework {

// The values a StringOneOf, Int64OneOf or Accepting validator accepts, as written; empty for any
// other.
std::vector<std::string> AllowedValues(const Validator& v);
// The sentence an Accepting validator gives beside its values; empty for any other.
std::string AcceptedText(const Validator& v);
// The rule a length, range, size or pattern check holds the value to, from its own bounds or
// message, as a sentence ("From 3 to 85 characters."); for ValuesAre, its checks' rules on each
// element; empty for any other validator.
std::string RuleText(const Validator& v);
// The time a timeouts entry left out gives the operation, from the entry's check, where the
// resource declares it (TimeoutsOptions::defaults); nullopt otherwise and for any other validator.
std::optional<Duration> TimeoutDefault(const Validator& v);
// The values every element must be one of, for ValuesAre of such validators; empty otherwise.
std::vector<std::string> AllowedElementValues(const Validator& v);
// Whether it is a timeouts entry's check of its duration text (which the entry's text states).
bool ChecksDuration(const Validator& v);
// Whether it was made with Demanding: the attribute or block must be set.
bool Demands(const Validator& v);
// Whether a page can state what `v` (at `self`) holds the value to: its values, its rule, what
// else it takes, the combination it demands, the duration it reads or that it must be set.
bool StatesItself(const Validator& v, const AttributePath& self);

// What a combination check demands of the paths it names.
struct CombinationFact {
  enum class Kind {
    kExactlyOne,        // exactly one of `paths` is set
    kAtLeastOne,        // at least one of `paths` is set
    kConflicting,       // at most one of `paths` is set
    kRequiredTogether,  // all of `paths` or none
    kAlsoRequires,      // when `paths[0]` is set, every other one of `paths` is too
  };
  Kind kind = Kind::kExactlyOne;
  // The attribute a check is attached to comes first, the others after it in their order.
  std::vector<AttributePath> paths;
};
// The combination an attribute's ExactlyOneOf, AtLeastOneOf, ConflictsWith or AlsoRequires check
// (at `self`) enforces; nullopt for any other validator. Conflicting there means: `self` is not set
// together with any of the others.
std::optional<CombinationFact> CombinationOf(const Validator& v, const AttributePath& self);
// The same for the whole-configuration checks (ExactlyOneOfConfig, ...).
std::optional<CombinationFact> CombinationOf(const ConfigValidator& v);

}  // namespace tivrak::tfplugin::framework
