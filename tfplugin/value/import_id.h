// What a resource type's import ID is made of, declared once beside the type: the form its
// reference page shows (`CONFIG_ID:SECURITY_POLICY_ID[:API_ENDPOINT_ID]`), the ID of a stored
// object formed from its state (what a user imports it by again), and so the name the messages
// that say it is gone give it. It is the plug-in's own knowledge: no schema answer carries it.
//
//   value::ImportID(":", {"config_id", "security_policy_id", "rule_id"})   // "43001:ptwo_120101:678"
//   value::ImportID(",", {{"id", "REPORTING_GROUP_ID"}, "access_group.group_id"}).Optional(1)
//   value::ImportID(":", {"config_id", "security_policy_id"}).Whole("id")  // the ID as imported
//   value::ImportID::Formed("DOMAIN_NAME:SCOPE[,DOMAIN_NAME:SCOPE...]").Whole("id")
//
// A type that declares nothing is imported by its `id` attribute.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tivrak::tfplugin::value {

class Value;

class ImportID {
 public:
  // One part: the attribute whose value it is (a path through single nested objects,
  // "access_group.group_id"), and its name in the form, by default the attribute's last name in
  // capitals ("GROUP_ID").
  struct Part {
    Part(const char* attribute) : Part(std::string(attribute)) {}  // NOLINT(google-explicit-constructor)
    Part(std::string attribute, std::string name = {});            // NOLINT(google-explicit-constructor)
    // What the import takes for a part left out ("true"): a trailing part that holds it is left
    // out too.
    Part&& Implied(std::string text) && {
      implied = std::move(text);
      return std::move(*this);
    }
    std::string attribute, name, implied{};
  };
  // What forms the ID from a state where attribute parts cannot say it; nullopt when it cannot.
  using Forming = std::function<std::optional<std::string>(const Value& state)>;

  // Nothing declared: the `id` attribute.
  ImportID() = default;
  // One part alone.
  explicit ImportID(Part part) : parts_{std::move(part)} {}
  // These parts in order, joined by `separator`.
  ImportID(std::string separator, std::vector<Part> parts);
  // A form that attribute parts cannot express (a list of pairs, a part that takes a prefix the
  // state lacks): its text as the page shows it, and what forms the ID (or, with Whole, the
  // attribute that holds it).
  static ImportID Formed(std::string form, Forming of = {});

  // The parts from `first` on may be left out, the last first ("A[:B[:C]]").
  ImportID& Optional(size_t first) &;
  ImportID&& Optional(size_t first) && { return std::move(Optional(first)); }
  // The numbers of parts an ID may have, where the parts left out go in groups ({1, 3}: "A[,B,C]").
  ImportID& Counts(std::vector<size_t> counts) &;
  ImportID&& Counts(std::vector<size_t> counts) && { return std::move(Counts(std::move(counts))); }

  // `attribute` holds the whole ID as it was imported (an import that takes the ID as the
  // object's own ID, as it is): Of gives it where it is set, and forms the ID from the parts only
  // where it is not.
  ImportID& Whole(std::string attribute) &;
  ImportID&& Whole(std::string attribute) && { return std::move(Whole(std::move(attribute))); }

  bool declared() const { return !parts_.empty() || static_cast<bool>(of_) || !form_.empty() || !whole_.empty(); }
  // The form: the parts' names joined by the separator, the parts that may be left out in
  // brackets; "ID" for nothing declared.
  std::string Form() const;
  // The ID of the object `state` holds (the object as stored, decoded with the type's schema):
  // the parts as their attributes hold them (numbers in decimal, flags as true or false), the
  // trailing ones that may be left out left out where the state holds them null or empty, or
  // what the import takes for them when left out; nullopt when a part that cannot be left out
  // is missing.
  std::optional<std::string> Of(const Value& state) const;

 private:
  std::string separator_;
  std::vector<Part> parts_;
  std::vector<size_t> counts_;  // ascending, the last the whole; empty: the whole only
  std::string whole_;
  std::string form_;
  Forming of_;
};

// The plain text of a known value of a primitive type, as an ID part shows it: strings as they
// are, numbers in decimal, flags as true or false; nullopt for a null or unknown value.
std::optional<std::string> PartText(const Value& v);

}  // namespace tivrak::tfplugin::value
