// Imports: by an import block during a plan, and the legacy import command's walk.
#include "testing/tfdriver/command.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "testing/tfdriver/checks.h"
#include "tfplugin/value/codec.h"

namespace tivrak::tfdriver {

namespace {

// ImportResourceState with the checks both forms of import make; nullopt after a problem.
std::optional<server::ImportResourceStateResponse> ImportCall(Command& w, Proc& p, const std::string& address,
                                                              const std::string& type, const std::string& id) {
  // Recorded before the call, so an import that the provider answers with errors is still in the
  // record.
  w.Record(p, "ImportResourceState", type);
  auto resp = p.p().ImportResourceState(Context::Background(), {type, id, w.caps});
  if (!w.Diags(resp.diagnostics, address)) return std::nullopt;
  return resp;
}

// Whether an imported object conforms to its type; reports it when not.
bool ImportedConforms(Command& w, const std::string& address, const Value& state, const Type& t) {
  auto conf = TestConformance(state, t);
  if (conf.empty()) return true;
  // Only the first mismatch is reported, its path prefixed with the resource's address, even when
  // there are several.
  w.Error("Provider produced invalid object", fmt::format("Provider {} produced an invalid value for import of {}.{}",
                                                          QuoteJson(w.Addr()), conf[0].Prefixed(address), kBug),
          address);
  return false;
}

// ReadResource after an import; a gone object is Terraform's error.
std::optional<Command::Read> ReadImported(Command& w, Proc& p, const std::string& address, const std::string& type,
                                       const Value& state, const std::string& private_) {
  auto rd = w.Refresh(p, address, type, state, private_);
  if (!rd) return std::nullopt;
  // The read itself can succeed and still return null, which means the object is gone. A failed
  // read has already returned above, so the two cases don't share a message.
  if (rd->value.IsNull()) {
    w.Error("Cannot import non-existent remote object",
            fmt::format("While attempting to import an existing object to {}, the provider detected that no object "
                        "exists with the given id. Only pre-existing objects can be imported; check that the id is "
                        "correct and that it is associated with the provider's configured region or endpoint, or use "
                        "\"terraform apply\" to create a new remote object for this resource.", QuoteJson(address)),
            address);
    return std::nullopt;
  }
  return rd;
}

// The legacy import command checks less: a deferral is ignored, no object is no error, and every
// object is imported, each under the address with its own type, "-1", "-2", ... added to the name
// of a repeated one.
std::optional<std::vector<std::pair<std::string, Command::Read>>> ImportLegacy(Command& w, Proc& p, const std::string& address,
                                                                           const std::string& type,
                                                                           const std::string& id) {
  auto resp = ImportCall(w, p, address, type, id);
  if (!resp) return std::nullopt;
  const value::Schema* target = w.ResourceSchema(type);
  // Write-only values are looked for in all objects before one is converted or read. The flag lets
  // the loops run to the end, so each offending attribute gets its own error before the import
  // stops.
  bool ok = true;
  for (const auto& im : resp->imported_resources) {
    for (const auto& wo : NonNullWriteOnly(target->block, im.state)) {
      w.Error("Import returned a non-null value for a write-only attribute",
              fmt::format("Provider {} returned a value for the write-only attribute \"{}{}\" during import. Write-only "
                          "attributes cannot be read back from the provider. This is a bug in the provider, which should be "
                          "reported in the provider's own issue tracker.", QuoteJson(w.ConfigAddr(p)), address, wo.ToString()),
              address);
      ok = false;
    }
  }
  if (!ok) return std::nullopt;
  // The part after the first dot: "a.web" gives "web". It is shared by all objects the provider
  // returns.
  const std::string name = address.substr(address.find('.') + 1);
  std::map<std::string, int> seen;
  std::vector<std::pair<std::string, Command::Read>> out;
  for (const auto& im : resp->imported_resources) {
    std::string at = im.type_name + "." + name;
    // The count is kept under the address without its suffix, as the suffix is added after the
    // lookup. Answers of types a, b, a and a for the name web become a.web, b.web, a.web-1 and
    // a.web-2.
    if (int n = seen[at]++; n > 0) at += fmt::format("-{}", n);
    // The provider may answer with types other than the one asked for, so each object is checked
    // against the schema of its own type.
    const value::Schema* sc = w.ResourceSchema(im.type_name);
    if (!sc) {
      w.Error("Unknown resource type", fmt::format("The provider does not support resource type {}.", QuoteJson(im.type_name)), at);
      return std::nullopt;
    }
    Type t = w.TypeOf(sc->block);
    Value state = Typed(im.state, t);
    if (!ImportedConforms(w, at, state, t)) return std::nullopt;
    auto rd = ReadImported(w, p, at, im.type_name, state, im.private_);
    // One failure discards the objects already read, so the caller gets the whole list or nothing.
    if (!rd) return std::nullopt;
    out.emplace_back(at, std::move(*rd));
  }
  return out;
}

}  // namespace

// Imports exactly one object and returns it as read back from the provider, without storing it. No
// value comes back either after a reported error or after a deferral, for which no error is raised
// here, so the caller can't tell the two apart by the result alone.
std::optional<Command::Read> Import(Command& w, Proc& p, const std::string& address, const std::string& type,
                                 const std::string& id) {
  auto resp = ImportCall(w, p, address, type, id);
  if (!resp) return std::nullopt;
  // Returns nullopt itself, so that one return statement both reports the error and leaves Import.
  auto fail = [&](std::string summary, std::string detail) {
    w.Error(std::move(summary), std::move(detail), address);
    return std::nullopt;
  };
  // Must come before the counts below, or a deferred answer that carries no object would be
  // reported as an import without resources.
  if (resp->deferred) {
    w.Deferred(address);
    return std::nullopt;
  }
  if (resp->imported_resources.size() > 1) {
    return fail("Multiple import states not supported",
                fmt::format("While attempting to import with ID {}, the provider returned multiple resource instance states. "
                            "This is not currently supported.", id));
  }
  if (resp->imported_resources.empty()) {
    return fail("Import returned no resources", fmt::format("While attempting to import with ID {}, the providerreturned no instance states.", id));
  }
  // The two checks above leave exactly one object, which makes this index valid.
  const auto& im = resp->imported_resources[0];
  const value::Schema* sc = w.ResourceSchema(type);  // the target's type, whatever the answer names
  Type t = w.TypeOf(sc->block);
  Value state = Typed(im.state, t);
  // Tested before conformance, so that a missing state gets its own message.
  if (state.IsNull()) {
    return fail("Import returned null resource",
                fmt::format("While attempting to import with ID {}, the providerreturned an instance with no state.", id));
  }
  if (!ImportedConforms(w, address, state, t)) return std::nullopt;
  // The body returns on its first pass, so only the first write-only attribute is reported, where
  // ImportLegacy reports each one.
  for (const auto& wo : NonNullWriteOnly(sc->block, state)) {
    return fail("Import returned a non-null value for a write-only attribute",
                fmt::format("While attempting to import with ID {}, the provider {} returned a value for the write-only "
                            "attribute \"{}{}\". Write-only attributes cannot be read back from the provider. This is a bug "
                            "in the provider, which should be reported in the provider's own issue tracker.",
                            id, QuoteJson(w.ConfigAddr(p)), address, wo.ToString()));
  }
  return ReadImported(w, p, address, type, state, im.private_);
}

// Refuses a target that is not configured or is already in the state before a provider is started.
// True means that the import ran without a problem, which includes an answer with no objects: then
// nothing is stored.
bool ImportWalk(Command& w, const std::string& address, const std::string& id) {
  const ResourceBlock* rb = w.cfg.Resource(address);
  // A block at this address that is not a managed resource is refused with the same message as a
  // missing one.
  if (!rb || rb->mode != ResourceBlock::Mode::kManaged) {
    w.Error("Configuration for import target does not exist",
            fmt::format("The configuration does not contain {}. Before importing this resource, please create its "
                        "configuration in the root module.", address));
    return false;
  }
  if (w.state.Find(address)) {
    w.Error("Resource already managed by Terraform",
            fmt::format("Terraform is already managing a remote object for {}. To import to this address you must first "
                        "remove the existing object from the state.", address));
    return false;
  }
  if (!w.StartAll({rb->provider_alias})) return false;
  Proc* p = w.ProcFor(rb->provider_alias);
  Scope known;
  known.markers_known = true;
  auto cfg = w.ProviderConfig(rb->provider_alias, known);
  // From here on a failure clears this flag instead of returning, so that CloseAll at the end is
  // reached on each path.
  bool ok = cfg.has_value();
  // An unknown anywhere in the configuration is enough to stop: the provider is needed now, and
  // this walk has no later step that could supply the value.
  if (ok && !cfg->IsWhollyKnown()) {
    w.Error("Invalid provider configuration",
            "The configuration for " + w.ProviderLabel(rb->provider_alias) +
                " depends on values that cannot be determined until apply.");
    ok = false;
  }
  // The short circuit keeps a provider from being configured when its configuration failed to
  // evaluate or is not wholly known.
  ok = ok && w.Configure(rb->provider_alias, true);
  if (ok) {
    auto objects = ImportLegacy(w, *p, address, rb->type, id);
    if (objects) {
      // Storing starts only once ImportLegacy has returned every object, so a failure on a later
      // one leaves the state without the earlier ones.
      for (const auto& [at, rd] : *objects) {
        // The type is taken from the object's own address, "a" from "a.web-1", since it can differ
        // from the target's. The provider alias and create_before_destroy come from the target's
        // block for all of them.
        w.state.Set(w.Store(at, at.substr(0, at.find('.')), rb->provider_alias, rd.value, rd.private_, {},
                            rb->create_before_destroy, false));
      }
    }
    ok = objects.has_value();
  }
  w.CloseAll();
  return ok;
}

}  // namespace tivrak::tfdriver
