/*
 * Builds the schema side of operation timeouts and reads the configured durations back. Entries
 * turns the option flags into entry names, and the block, the attribute and the object type are
 * made from that one list, so they agree. The same names key the descriptions, the defaults and
 * the lookups in Timeouts::Get. Each entry is a string checked by a DurationText, which also
 * carries the default for TimeoutDefault to find.
 */
#include "tfplugin/framework/timeouts.h"

#include "base/text.h"
#include "tfplugin/framework/facts.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::tfplugin::framework {

namespace {

// Checked at validation, so a bad text is refused before any operation starts. It keeps the time
// the entry left out gives, for TimeoutDefault.
class DurationText final : public StringValidator {
 public:
  explicit DurationText(std::optional<Duration> fallback) : fallback_(fallback) {}
  std::string Description() const override {
    return "value must be a duration such as \"30s\", \"10m\" or \"2h45m\"";
  }
  void ValidateTyped(const Context&, const TypedValidatorRequest<String>& req,
                     Diagnostics* diags) const override {
    // Null means the entry was left out, and an unknown value has no text to check yet.
    if (req.config_value.IsNullOrUnknown()) return;
    Result<Duration> d = ParseDuration(req.config_value.ValueString());
    if (d.ok()) return;
    diags->AddError("Invalid Attribute Value",
                    "Attribute " + req.path.ToString() +
                        " must be a duration: numbers with unit suffixes, such as \"30s\", \"10m\" or "
                        "\"2h45m\", got: \"" +
                        req.config_value.ValueString() + "\"",
                    req.path);
  }
  const std::optional<Duration>& fallback() const { return fallback_; }

 private:
  std::optional<Duration> fallback_;
};

// The del flag stands for the entry "delete", the name Timeouts::Delete asks for.
std::vector<std::string> Entries(const TimeoutsOptions& o) {
  std::vector<std::string> out;
  if (o.create) out.push_back("create");
  if (o.read) out.push_back("read");
  if (o.update) out.push_back("update");
  if (o.del) out.push_back("delete");
  if (o.invoke) out.push_back("invoke");
  return out;
}

std::vector<Attribute> EntryAttributes(const TimeoutsOptions& o) {
  std::vector<Attribute> attrs;
  for (const std::string& e : Entries(o)) {
    auto it = o.descriptions.find(e);
    auto fallback = o.defaults.find(e);
    std::string d = it != o.descriptions.end()
                        ? it->second
                        : "How long the " + e + " operation may take, as a duration such as \"30s\", \"10m\" or "
                          "\"2h45m\" (units s, m and h)" +
                              (fallback == o.defaults.end() ? std::string(".")
                                                            : "; " + FormatShortDuration(fallback->second) +
                                                                  " when not set.");
    // The default goes to the validator even when a custom description replaces the text that
    // would state it.
    std::optional<Duration> left_out;
    if (fallback != o.defaults.end()) left_out = fallback->second;
    attrs.push_back(StringAttribute(e)
                        .Optional()
                        .Description(std::move(d))
                        .Validators({std::make_shared<DurationText>(left_out)}));
  }
  return attrs;
}

constexpr const char* kTimeoutsText = "How long the operations may take before they fail.";

}  // namespace

bool ChecksDuration(const Validator& v) { return dynamic_cast<const DurationText*>(&v) != nullptr; }

// nullopt has two meanings: not a duration validator, or one whose entry has no default.
// ChecksDuration tells them apart.
std::optional<Duration> TimeoutDefault(const Validator& v) {
  const auto* d = dynamic_cast<const DurationText*>(&v);
  return d ? d->fallback() : std::nullopt;
}

Block TimeoutsBlock(const TimeoutsOptions& opts) {
  return SingleNestedBlock("timeouts", EntryAttributes(opts)).Description(kTimeoutsText);
}

Attribute TimeoutsAttribute(const TimeoutsOptions& opts) {
  return SingleNestedAttribute("timeouts", EntryAttributes(opts)).Optional().Description(kTimeoutsText);
}

value::Type TimeoutsType(const TimeoutsOptions& opts) {
  std::map<std::string, value::Type> types;
  for (const std::string& e : Entries(opts)) types.emplace(e, value::Type::String());
  return value::Type::Object(std::move(types));
}

// Only the object kind is checked. Null and unknown objects pass, as do ones lacking some entries,
// since Get handles all of these.
Result<Timeouts> Timeouts::FromTerraform(const value::Value& v) {
  if (v.type().kind() != value::TypeKind::kObject) {
    return Errorf("expected a timeouts object, got {}", v.type().FriendlyName());
  }
  return Timeouts(v);
}

// Writes the fallback first, so out is set on every return, errors included. With a 20 minute
// fallback, create = "30m" gives 30 minutes and a null create gives 20.
Diagnostics Timeouts::Get(const std::string& entry, Duration fallback, Duration* out) const {
  Diagnostics diags;
  *out = fallback;
  // The type is asked before GetAttr, so an entry the options did not enable gives the fallback.
  if (v_.IsNull() || !v_.IsKnown() || !v_.type().AttributeType(entry)) return diags;
  value::Value e = v_.GetAttr(entry);
  if (e.IsNull() || !e.IsKnown()) return diags;
  Result<Duration> d = ParseDuration(e.AsString());
  // Validation skips unknown texts, so one that became known later may be parsed here for the
  // first time.
  if (!d.ok()) {
    diags.AddError("Timeout Cannot Be Parsed",
                   "The " + entry + " timeout \"" + e.AsString() + "\" is not a duration: " + d.error().Message(),
                   AttributePath().Attr("timeouts").Attr(entry));
    return diags;
  }
  *out = *d;
  return diags;
}

}  // namespace tivrak::tfplugin::framework
