// Reading stored objects: the state upgrade before every use of stored state, and the refresh
// (ReadResource) with the checks Terraform makes of its answer.
#include "testing/tfdriver/command.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "testing/tfdriver/checks.h"
#include "tfplugin/value/codec.h"

namespace tivrak::tfdriver {

// Brings stored state to the current schema through the provider, and returns nullopt once a
// problem has been reported. The call is made even when the stored version equals the schema's, so
// a provider's upgrade code runs on current state too. The answer must then match the schema type,
// be wholly known and hold no write-only value, checked in that order.
std::optional<Value> Command::Upgrade(Proc& p, const ObjectState& o) {
  const value::Schema* sc = ResourceSchema(o.type);
  if (!sc) {
    Error("Invalid resource type", fmt::format("The provider {} does not support resource type {}.", Addr(), QuoteJson(o.type)), o.address);
    return std::nullopt;
  }
  // Only the provider can convert old state forwards, so state newer than the schema is refused
  // before any request goes out. With a schema at version 2, stored version 3 stops here, while 1
  // and 2 go on.
  if (o.schema_version > sc->version) {
    Error("Resource instance managed by newer provider version",
          fmt::format("The current state of {} was created by a newer provider version than is currently selected. "
                      "Upgrade the {} provider to work with this state.", o.address, Addr()),
          o.address);
    return std::nullopt;
  }
  server::UpgradeResourceStateRequest req;
  req.type_name = o.type;
  req.version = o.schema_version;
  // At an equal version, attributes that the schema no longer has are dropped first. Older state
  // goes out untouched, because its shape belongs to an earlier schema and the provider may need
  // the very attributes that have since gone.
  req.raw_state.json = o.schema_version == sc->version ? StripRemoved(o.attributes_json, TypeOf(sc->block))
                                                       : o.attributes_json;
  Record(p, "UpgradeResourceState", o.type);
  auto resp = p.p().UpgradeResourceState(Context::Background(), req);
  if (!Diags(resp.diagnostics, o.address)) return std::nullopt;
  Type t = TypeOf(sc->block);
  Value v = Typed(resp.upgraded_state, t);
  // Terraform names the provider here by the local name its resource types start with.
  const std::string& name = d.options.provider_name;
  auto invalid = [&](const std::string& why) {
    Error("Invalid resource state upgrade",
          fmt::format("The {} provider upgraded the state for {} from a previous version, but produced an invalid result: {}.",
                      name, o.address, why),
          o.address);
  };
  auto conf = TestConformance(v, t);
  // Every mismatch is reported before giving up, so one run shows them all. The write-only check
  // below stops at its first hit instead.
  for (const auto& e : conf) invalid(e.Text());
  if (!conf.empty()) return std::nullopt;
  if (!v.IsWhollyKnown()) {
    invalid("The returned state contains unknown values");
    return std::nullopt;
  }
  for (const auto& wo : NonNullWriteOnly(sc->block, v)) {
    Error("Invalid resource state upgrade",
          fmt::format("While attempting to upgrade state of resource {}, the provider {} returned a value for the write-only "
                      "attribute \"{}{}\". Write-only attributes cannot be read back from the provider. This is a bug in "
                      "the provider, which should be reported in the provider's own issue tracker.",
                      o.address, QuoteJson(name), o.address, wo.ToString()),
          o.address);
    return std::nullopt;
  }
  return v;
}

// Removes object members that the type lacks, at any depth reached through objects, lists, sets
// and maps. With a type that has only id, {"id":"a","old":1} becomes {"id":"a"}. Text that does
// not parse is returned as it came, which leaves the verdict on it to the provider.
std::string Command::StripRemoved(const std::string& json, const Type& t) {
  auto j = ParseJson(json);
  if (!j.ok()) return json;
  std::function<void(Json&, const Type&)> strip = [&](Json& v, const Type& ty) {
    if (ty.kind() == value::TypeKind::kObject && v.IsObject()) {
      // Erasing comes before the recursion: the loop below dereferences AttributeType for each
      // remaining member, which holds only once the unknown names are gone.
      std::erase_if(v.members, [&](const auto& m) { return !ty.AttributeType(m.first); });
      for (auto& [k, mv] : v.members) strip(mv, *ty.AttributeType(k));
    } else if ((ty.kind() == value::TypeKind::kList || ty.kind() == value::TypeKind::kSet) && v.IsArray()) {
      for (auto& e : v.items) strip(e, ty.Element());
    } else if (ty.kind() == value::TypeKind::kMap && v.IsObject()) {
      // Map keys are data and not attribute names, so none are erased; only the values are walked.
      for (auto& [k, mv] : v.members) strip(mv, ty.Element());
    }
  };
  strip(*j, t);
  return j->Dump();
}

// The type must have a schema; Upgrade is where an unknown one gets its error. nullopt means
// either a reported problem or a deferral, and the return value does not tell which.
std::optional<Command::Read> Command::Refresh(Proc& p, const std::string& address, const std::string& type,
                                        const Value& current, const std::string& private_) {
  const value::Schema* sc = ResourceSchema(type);
  server::ReadResourceRequest req;
  req.type_name = type;
  req.current_state = current;
  req.private_ = private_;
  req.client_capabilities = caps;
  Record(p, "ReadResource", type);
  auto resp = p.p().ReadResource(Context::Background(), req);
  if (!Diags(resp.diagnostics, address)) return std::nullopt;
  // A deferred answer ends the refresh before its new state is looked at, so none of the checks
  // below apply to it.
  if (resp.deferred) {
    Deferred(address);
    return std::nullopt;
  }
  Type t = TypeOf(sc->block);
  Value v = Typed(resp.new_state, t);
  if (!v.IsWhollyKnown()) {
    auto unknown = UnknownPaths(v);
    Error("Provider produced invalid object",
          fmt::format("Provider {} planned an invalid value for {} during refresh: The returned state contains unknown "
                      "values.{}", QuoteJson(Addr()), address, kBug),
          address, unknown[0].ToAttributePath());
    return std::nullopt;
  }
  auto conf = TestConformance(v, t);
  for (const auto& e : conf) {
    Error("Provider produced invalid object",
          fmt::format("Provider {} planned an invalid value for {} during refresh: {}.{}", QuoteJson(Addr()), address, e.Text(), kBug),
          address, e.path.ToAttributePath());
  }
  if (!conf.empty()) return std::nullopt;
  bool changed = false;
  // Null blocks are only a legacy warning: the value is repaired and the refresh goes on. This
  // follows the conformance check, and the write-only check and the caller both see the repaired
  // value.
  v = NormalizeNullBlocks(sc->block, v, &changed);
  if (changed) {
    Legacy(fmt::format("Provider {} produced an invalid new value containing null blocks for {} during refresh", QuoteJson(Addr()), QuoteJson(address)));
  }
  for (const auto& wo : NonNullWriteOnly(sc->block, v)) {
    Error("Provider produced invalid object",
          fmt::format("Provider {} returned a value for the write-only attribute \"{}{}\" during refresh. Write-only "
                      "attributes cannot be read back from the provider. This is a bug in the provider, which should be "
                      "reported in the provider's own issue tracker.", QuoteJson(ConfigAddr(p)), address, wo.ToString()),
          address, wo.ToAttributePath());
    return std::nullopt;
  }
  // The private data comes from the answer and takes the place of what was sent.
  return Read{v, resp.private_};
}

// With refresh off, the provider is not called and nothing is recorded: the given value passes
// through with its stored private data, so callers handle both cases alike.
std::optional<Command::Read> Command::RefreshIf(bool refresh, Proc& p, const ObjectState& o, const Value& current) {
  if (!refresh) return Read{current, o.private_};
  return Refresh(p, o.address, o.type, current, o.private_);
}

}  // namespace tivrak::tfdriver
