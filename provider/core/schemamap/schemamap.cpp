/*
 * Wraps plain steps that return a Status into functions that return the toolkit's diagnostics,
 * adding the handling that reads, writes and deletes share. Run is the basic conversion, and both
 * RunDelete forms pass through it once a gone object has been turned into success. ThenRead chains
 * a write to a read, and RemoveGone decides whether a missing object means removal from state or a
 * failed write. The last two functions change how a resource is planned instead, so that an
 * unknown new value in the given keys replaces it.
 */
#include "provider/core/schemamap/schemamap.h"

#include "provider/core/common/gone/gone.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::schemamap {

namespace sdk = tfplugin::sdk;

sdk::CrudFunc Run(Step step) {
  return [step = std::move(step)](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
    Status st = step(ctx, d, meta);
    return st.ok() ? sdk::Diagnostics{} : sdk::DiagFromErr(st.error());
  };
}

sdk::CrudFunc RunDelete(std::vector<Error> gone, Step del) {
  return Run([gone = std::move(gone), del = std::move(del)](const Context& ctx, sdk::ResourceData& d,
                                                            const sdk::Meta& meta) {
    return common::gone::Deleted(del(ctx, d, meta), gone);
  });
}

sdk::CrudFunc RunDelete(std::vector<Error> gone, DeleteStep del) {
  return Run([gone = std::move(gone), del = std::move(del)](const Context& ctx, sdk::ResourceData& d,
                                                            const sdk::Meta& meta) {
    // One Destroy per call, so a request marked as sent in one delete has no effect on another.
    common::gone::Destroy destroy;
    const Status st = del(ctx, d, meta, destroy);
    return destroy.Deleted(st, gone);
  });
}

sdk::CrudFunc ReadOrRemove(std::string name, std::vector<Error> gone, Step read) {
  return [name = std::move(name), gone = std::move(gone), read = std::move(read)](
             const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
    Status st = read(ctx, d, meta);
    if (st.ok()) return sdk::Diagnostics{};
    if (!common::gone::Matches(st.error(), gone)) return sdk::DiagFromErr(st.error());
    return RemoveGone(d, name);
  };
}

sdk::Diagnostics Fail(std::string summary, std::string detail) {
  sdk::Diagnostics d;
  d.AddError(std::move(summary), std::move(detail));
  return d;
}

sdk::Diagnostics RemoveGone(sdk::ResourceData& d, std::string_view name) {
  // The name for the message is taken before SetId("") below, as an import ID can be made from the
  // resource's ID.
  const std::string named = d.ImportID();
  // Clearing the ID drops the object from state, so during a write the function returns its error
  // before reaching that point.
  if (d.Writing()) {
    auto [summary, detail] = common::gone::AfterWrite(name, named, d.IsNewResource());
    return Fail(std::move(summary), std::move(detail));
  }
  auto [summary, detail] = common::gone::Warning(name, named);
  d.SetId("");
  sdk::Diagnostics out;
  out.AddWarning(std::move(summary), std::move(detail));
  return out;
}

sdk::CrudFunc ThenRead(Step write, sdk::CrudFunc read) {
  return [write = std::move(write), read = std::move(read)](const Context& ctx, sdk::ResourceData& d,
                                                            const sdk::Meta& meta) {
    Status st = write(ctx, d, meta);
    // A failed write returns before the read; what it already set in d, such as the ID, is left as
    // it is.
    if (!st.ok()) return sdk::DiagFromErr(st.error());
    return read(ctx, d, meta);
  };
}

Step KeepStateOnFailure(Step update) {
  return [update = std::move(update)](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
    Status st = update(ctx, d, meta);
    if (!st.ok()) d.Partial(true);
    // The status is returned unchanged, so a ThenRead around this step still sees the failure and
    // skips its read.
    return st;
  };
}

void ReplacedWhereUnknown(sdk::Resource& r, std::vector<std::string> keys) {
  // A replacement of the type's own plan step: declared, so that only these keys' changes replace.
  for (const std::string& k : keys) r.stated.push_back(tfplugin::value::Stated::Replaces(k, ""));
  sdk::CustomizeDiffFunc replace = [keys = std::move(keys)](const Context&, sdk::ResourceDiff& d,
                                                            const sdk::Meta&) -> Status {
    // Without an ID this is a create, and there is nothing to replace.
    if (d.Id().empty()) return Ok();
    for (const std::string& k : keys) {
      const sdk::Val prior = d.GetChange(k).first;
      const bool empty = prior.IsNil() || (prior.kind() == sdk::Val::Kind::kString && prior.String().empty());
      // With a prior of "L1", an unknown new value forces replacement while a known "L2" does not;
      // with an empty prior neither does. An error from ForceNew ends the step at that key.
      if (!d.NewValueKnown(k) && !empty) TIVRAK_RETURN_IF_ERROR(d.ForceNew(k));
    }
    return Ok();
  };
  // The type's own step is moved into the chain behind this one before the field is overwritten,
  // so it is kept.
  if (r.customize_diff) replace = sdk::CustomizeDiffAll({std::move(replace), std::move(r.customize_diff)});
  r.customize_diff = std::move(replace);
}

void HeldToWhatTheyName(sdk::Resource& r, std::vector<std::string> keys) {
  for (const std::string& k : keys) {
    r.stated.push_back(
        tfplugin::value::Stated::Text(k, std::string(planmodifiers::kReplacedWithWhatItNames)));
  }
  // The keys are handed over last, since the loop above still reads them. The call adds a second
  // entry for each key, the one that declares the replacement.
  ReplacedWhereUnknown(r, std::move(keys));
}

}  // namespace tivrak::provider::schemamap
