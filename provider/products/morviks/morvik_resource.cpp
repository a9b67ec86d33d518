// tivrak_morvik: an edge-compute function's identity and its code. The code bundle's content
// hash decides at plan time whether a new version is uploaded; destroying the function
// deactivates what is live on either network (side by side), deletes its versions, then the
// function.
#include <fmt/format.h>

#include <cstdlib>
#include <mutex>
#include <thread>

#include "apiclient/http/message.h"
#include "base/rehearsal.h"
#include "base/request_counts.h"
#include "provider/core/common/gone/gone.h"
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/resource.h"
#include "provider/core/timeouts/timeouts.h"
#include "provider/products/morviks/activations.h"
#include "provider/products/morviks/bundle.h"
#include "provider/products/morviks/morviks.h"
#include "provider/products/morviks/shared.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::morviks {

namespace {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

const char* const kNetworks[] = {"STAGING", "PRODUCTION"};

// The bundle used when none is configured: the environment's, else the built-in one.
std::string DefaultBundle(const MorvikResourceConfig& config) {
  const char* env = std::getenv("MVX_DEFAULT_BUNDLE_URL");
  return env != nullptr && *env != '\0' ? std::string(env) : config.bundle_url;
}

schemamap::Attrs MakeRows(const MorvikResourceConfig& config) {
  return schemamap::Attrs{{
      schemamap::Attr("morvik_id", sdk::Int().Computed().Description("The unique identifier of the Morvik"))
          .From(&api::MorvikID::MorvikId),
      schemamap::Attr("name", tf::RequiredText("The Morvik name")).From(&api::MorvikID::Name),
      // Written with or without "grp_"; the read stores the number alone, and so does the plan.
      schemamap::Attr("group_id", sdk::String()
                                      .Required()
                                      .Stored(tf::WithoutPrefix("grp_"))
                                      .Validate(tf::AggregateValidations({tf::NotBlank(), tf::PrefixedNumber("grp_")}))
                                      .Description("Defines the group association for the Morvik")),
      schemamap::Attr("resource_tier_id",
                      // A tier of 0 reads as none, which the create cannot send.
                      sdk::Int().Required().ForceNew().Validate(sdk::IntAtLeast(1)).Description(
                          "The unique identifier of a resource tier"))
          .From(&api::MorvikID::ResourceTierID),
      schemamap::Attr(
          "local_bundle",
          sdk::String()
              .Optional()
              .Default(sdk::Val(DefaultBundle(config)))
              .Validate(tf::NotBlank())
              .Description("The path to the Morviks tgz code bundle. If the value is not provided, the content of the "
                           "`MVX_DEFAULT_BUNDLE_URL` environment variable is used. If that is also not set, it falls "
                           "back to the default hello-world package.")),
      schemamap::Attr("local_bundle_hash", sdk::String().Computed().Description("The local bundle hash for the Morvik")),
      schemamap::Attr("version", sdk::String().Computed().Description("The bundle version")),
      schemamap::Attr("warnings", sdk::ListOf(sdk::String())
                                      .Computed()
                                      .Description("The list of warnings returned by Morvik validation")),
      schemamap::Attr("timeouts", timeouts::Block("Enables to set timeout for processing")),
  }};
}

const char* const kVersionAttrs[] = {"local_bundle_hash", "version", "warnings"};

BundleSource SourceOf(std::string local_bundle, const MorvikResourceConfig& config) {
  return {std::move(local_bundle), config.bundle_url, config.bundle_download_path};
}

Result<int64_t> ParseID(const std::string& id) {
  Result<int64_t> n = common::str::GetInt64ID(id, "");
  if (!n.ok()) return Errorf("{}: {}", tf::ErrValueShouldBeType(), n.error());
  return n;
}

// Plan: the bundle's hash against the stored one; a difference makes the version attributes
// unknown, so the plan holds an update even when nothing configured changed (hand-written: the
// rule turns on the bundle file's contents, not on a key).
Status BundleHashCustomDiff(const Context& ctx, sdk::ResourceDiff& d, const MorvikResourceConfig& config) {
  auto mark_unknown = [&]() -> Status {
    for (const char* key : kVersionAttrs) {
      if (Status st = d.SetNewComputed(key); !st.ok()) {
        return Errorf("cannot set new computed for '{}': {}", key, st.error());
      }
    }
    return Ok();
  };
  Result<std::string> stored = tf::GetStringValue("local_bundle_hash", d);
  if (!stored.ok()) {
    if (Is(stored.error(), tf::ErrNotFound())) return mark_unknown();
    return Errorf("cannot get 'local_bundle_hash' value: {}", stored.error());
  }
  // A path known only at apply names a bundle the plan cannot hash: the apply's update hashes it.
  if (!d.NewValueKnown("local_bundle")) return mark_unknown();
  Result<std::string> path = tf::GetStringValue("local_bundle", d);
  if (!path.ok()) return Errorf("cannot get 'local_bundle' value: {}", path.error());
  TIVRAK_ASSIGN_OR_RETURN(std::shared_ptr<apiclient::http::Reader> stream,
                          OpenBundleFile(ctx, SourceOf(*path, config)));
  Result<std::string> hash = GetSHAFromBundle(*stream);
  stream->Close();
  if (!hash.ok()) return Errorf("error calculating bundle hash: {}", hash.error());
  if (*hash == *stored) return Ok();
  return mark_unknown();
}

// Validates the bundle and stores its warnings; the platform's errors stop the upload.
Status ValidateAndKeepWarnings(const Calls& c, schemamap::Op& op, const std::string& bytes) {
  TIVRAK_ASSIGN_OR_RETURN(api::ValidateBundleResponse checked, c.client->ValidateBundle(c.ctx, {api::Bundle::Of(bytes)}));
  if (!checked.Errors.empty()) {
    RequestCounts::Denied(c.ctx);
    return Errorf("local bundle is not valid: {}", FormatIssues(checked.Errors));
  }
  Result<std::vector<std::string>> warnings = ConvertWarningsToListOfStrings(checked);
  if (!warnings.ok()) return Errorf("cannot marshal json {}", warnings.error());
  return op.Set({{"warnings", sdk::Val(*warnings)}});
}

// What wrote each member of the function's identity and versions (base/rehearsal.h).
void TieFunction(const Context& ctx) {
  Rehearsal::Wrote(ctx, "name", "Name");
  Rehearsal::Wrote(ctx, "group_id", "GroupID");
  Rehearsal::Wrote(ctx, "resource_tier_id", "ResourceTierID");
  Rehearsal::Wrote(ctx, "local_bundle", "Bundle.Reader");
  Rehearsal::Wrote(ctx, "local_bundle", "ContentBundle");
  Rehearsal::Filled(ctx, "MorvikID", "the function's ID, which its create gives");
}

Status Create(schemamap::Op& op, const MorvikResourceConfig& config) {
  Calls c(op.ctx, op.meta, op.logger());
  TieFunction(c.ctx);
  c.log->Debug("Creating Morvik");
  TIVRAK_ASSIGN_OR_RETURN(std::string name, tf::GetStringValue("name", op.d));
  TIVRAK_ASSIGN_OR_RETURN(int64_t tier, tf::GetIntValue("resource_tier_id", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string group_text, tf::GetStringValue("group_id", op.d));
  Result<int64_t> group = common::str::GetInt64ID(group_text, "grp_");
  if (!group.ok()) return Errorf("invalid group_id provided: {}", group.error());
  TIVRAK_ASSIGN_OR_RETURN(std::string path, tf::GetStringValue("local_bundle", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string bytes, ConvertLocalBundleFileIntoBytes(c.ctx, SourceOf(path, config)));
  TIVRAK_RETURN_IF_ERROR(ValidateAndKeepWarnings(c, op, bytes));

  api::CreateMorvikIDRequest req;
  req.Name = name;
  req.GroupID = *group;
  req.ResourceTierID = tier;
  TIVRAK_ASSIGN_OR_RETURN(api::MorvikID made, op.Calling("CreateMorvikID", c.client->CreateMorvikID(c.ctx, req)));
  // From here the function is in the state, whatever happens to its first version.
  op.d.SetId(std::to_string(made.MorvikId));
  TIVRAK_ASSIGN_OR_RETURN(api::MorvikVersion version,
                          op.Calling("CreateMorvikVersion",
                                     c.client->CreateMorvikVersion(c.ctx, {made.MorvikId, api::Bundle::Of(bytes)})));
  (void)version;
  return Ok();
}

Status Read(schemamap::Op& op) {
  Calls c(op.ctx, op.meta, op.logger());
  c.log->Debug("Reading Morvik");
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, ParseID(op.d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(api::MorvikID got, c.client->GetMorvikID(c.ctx, {id}));
  TIVRAK_ASSIGN_OR_RETURN(api::ListMorvikVersionsResponse versions, c.client->ListMorvikVersions(c.ctx, {id}));
  std::string version, hash;
  if (!versions.MorvikVersions.empty()) {
    Result<std::string> latest = GetLatestMorvikIDBundleVersion(versions);
    if (!latest.ok()) return Error::New("cannot indicate the latest version for morvik bundle");
    version = *latest;
    // The function is there: a listed version whose bundle does not read fails the read, and is
    // never the function gone (its 404 would drop a live function and plan another).
    Result<api::Bundle> content = c.client->GetMorvikVersionContent(c.ctx, {id, version});
    if (!content.ok()) {
      return common::gone::ListedUnread(fmt::format("the bundle of version {} of function {}", version, id),
                                        content.error());
    }
    TIVRAK_ASSIGN_OR_RETURN(hash, GetSHAFromBundle(*content->Reader));
  }
  return op.Write(got, {{"group_id", sdk::Val(std::to_string(got.GroupID))},
                        {"local_bundle_hash", sdk::Val(hash)},
                        {"version", sdk::Val(version)}});
}

Status Update(schemamap::Op& op, const MorvikResourceConfig& config) {
  Calls c(op.ctx, op.meta, op.logger());
  TieFunction(c.ctx);
  c.log->Debug("Updating Morvik version");
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, ParseID(op.d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(std::string path, tf::GetStringValue("local_bundle", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string bytes, ConvertLocalBundleFileIntoBytes(c.ctx, SourceOf(path, config)));
  TIVRAK_ASSIGN_OR_RETURN(std::string hash, GetSHAFromBundleBytes(bytes));
  // The hash the prior state holds; an empty one (a function without versions) gets its first.
  const sdk::Val stored = op.d.GetChange("local_bundle_hash").first;
  const std::string stored_hash = stored.kind() == sdk::Val::Kind::kString ? stored.String() : "";
  if (hash != stored_hash) {
    TIVRAK_RETURN_IF_ERROR(ValidateAndKeepWarnings(c, op, bytes));
    TIVRAK_ASSIGN_OR_RETURN(api::MorvikVersion version,
                            op.Calling("CreateMorvikVersion",
                                       c.client->CreateMorvikVersion(c.ctx, {id, api::Bundle::Of(bytes)})));
    (void)version;
  }
  TIVRAK_ASSIGN_OR_RETURN(std::string group_text, tf::GetStringValue("group_id", op.d));
  TIVRAK_ASSIGN_OR_RETURN(int64_t group, common::str::GetInt64ID(group_text, "grp_"));
  TIVRAK_ASSIGN_OR_RETURN(std::string name, tf::GetStringValue("name", op.d));
  TIVRAK_ASSIGN_OR_RETURN(int64_t tier, tf::GetIntValue("resource_tier_id", op.d));
  api::UpdateMorvikIDRequest req;
  req.MorvikID = id;
  req.Body = {name, group, tier};
  TIVRAK_ASSIGN_OR_RETURN(api::MorvikID updated, op.Calling("UpdateMorvikID", c.client->UpdateMorvikID(c.ctx, req)));
  (void)updated;
  return Ok();
}

// What is live on each network; a network with nothing live is skipped.
Result<std::vector<api::Activation>> CheckMorvikActivations(const Context& ctx, api::Morviks& client, int64_t id,
                                                            const ActivationResourceConfig& config) {
  std::vector<api::Activation> out;
  for (const char* network : kNetworks) {
    Result<api::Activation> current = GetCurrentActivation(ctx, client, id, network, false, config);
    if (!current.ok()) {
      if (Is(current.error(), ErrMorvikNotActive)) continue;
      return current.error();
    }
    out.push_back(*current);
  }
  return out;
}

// `sent` once the deactivation went out.
Status DeactivateMorvikVersion(const Context& ctx, api::Morviks& client, int64_t id,
                               const std::string& network, const std::string& version,
                               const ActivationResourceConfig& config, char& sent) {
  api::DeactivateVersionRequest req;
  req.MorvikID = id;
  req.DeactivateVersion.Network = api::ActivationNetwork(network);
  req.DeactivateVersion.Version = version;
  TIVRAK_ASSIGN_OR_RETURN(api::Deactivation asked, client.DeactivateVersion(ctx, req));
  sent = 1;
  TIVRAK_ASSIGN_OR_RETURN(api::Deactivation done,
                          WaitForMorvikDeactivation(ctx, client, id, asked.DeactivationID, config));
  (void)done;
  return Ok();
}

// One task per activation on a shared child context; the first failure cancels the others, and
// every task has ended before this returns. A failure once one deactivation went out is the
// destroy's own request not seen to end (op.Sent).
Status DeactivateMorvikVersions(const schemamap::Op& op, const Context& ctx, api::Morviks& client,
                                const std::vector<api::Activation>& live,
                                const ActivationResourceConfig& config) {
  Context::Cancelable group = ctx.WithCancel();
  std::mutex mu;
  std::optional<Error> first;
  // One flag a task, each written by its task alone and read once all have ended: op.Sent() is no
  // call for several threads, and a vector<bool> would pack the flags into shared words.
  std::vector<char> sent(live.size(), 0);
  std::vector<std::thread> tasks;
  tasks.reserve(live.size());
  for (size_t i = 0; i < live.size(); ++i) {
    tasks.emplace_back([&, i] {
      const api::Activation& a = live[i];
      Status st =
          DeactivateMorvikVersion(group.ctx, client, a.MorvikID, a.Network, a.Version, config, sent[i]);
      if (st.ok()) return;
      {
        std::lock_guard lock(mu);
        if (!first) first = st.error();
      }
      group.cancel();
    });
  }
  for (std::thread& t : tasks) t.join();
  group.cancel();
  if (!first) return Ok();
  if (std::find(sent.begin(), sent.end(), 1) != sent.end()) op.Sent();
  return *first;
}

Status Delete(schemamap::Op& op, const ActivationResourceConfig& config) {
  Calls c(op.ctx, op.meta, op.logger());
  c.log->Debug("Deleting Morvik and its bundle version");
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, common::str::GetInt64ID(op.d.Id(), ""));
  TIVRAK_ASSIGN_OR_RETURN(std::vector<api::Activation> live, CheckMorvikActivations(c.ctx, *c.client, id, config));
  if (Status st = DeactivateMorvikVersions(op, c.ctx, *c.client, live, config); !st.ok()) {
    return Errorf("error deactivating morvik version: {}", st.error());
  }
  TIVRAK_ASSIGN_OR_RETURN(api::ListMorvikVersionsResponse versions, c.client->ListMorvikVersions(c.ctx, {id}));
  // A version gone already (404) needs no delete; the morvik's own says whether it is still there.
  for (const api::MorvikVersion& v : versions.MorvikVersions) {
    Status deleted = c.client->DeleteMorvikVersion(c.ctx, {id, v.Version});
    if (!deleted.ok() && !Is(deleted.error(), api::StatusError(404))) return deleted;
  }
  return c.client->DeleteMorvikID(c.ctx, {id});
}

Status Import(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto log = meta::Must(meta)->Log({"Morviks", "resourceMorvikImport"});
  log->Debug("Importing Morvik version");
  auto client = meta::Must(meta)->Client()->Get(api::Client);
  Result<int64_t> id = common::str::GetInt64ID(d.Id(), "");
  if (!id.ok()) return Errorf("invalid morvik ID format: {}", id.error());
  TIVRAK_ASSIGN_OR_RETURN(api::ListMorvikVersionsResponse versions, client->ListMorvikVersions(ctx, {*id}));
  if (versions.MorvikVersions.empty()) return Ok();
  Result<std::string> latest = GetLatestMorvikIDBundleVersion(versions);
  if (!latest.ok()) return Error::New("unable to determine the latest morvik bundle version");
  TIVRAK_ASSIGN_OR_RETURN(api::Bundle content, client->GetMorvikVersionContent(ctx, {*id, *latest}));
  TIVRAK_ASSIGN_OR_RETURN(std::string bytes, content.ReadAll());
  TIVRAK_ASSIGN_OR_RETURN(api::ValidateBundleResponse checked, client->ValidateBundle(ctx, {api::Bundle::Of(bytes)}));
  Result<std::vector<std::string>> warnings = ConvertWarningsToListOfStrings(checked);
  if (!warnings.ok()) return Errorf("cannot marshal json {}", warnings.error());
  return schemamap::SetAttrs(d, {{"warnings", sdk::Val(*warnings)}});
}

}  // namespace

sdk::Resource MorvikResource(MorvikResourceConfig config, ActivationResourceConfig activation) {
  // The default bundle is part of the schema, so each provider builds its own rows.
  auto rows = std::make_shared<const schemamap::Attrs>(MakeRows(config));
  sdk::Resource r = schemamap::NewResource(
      {.log_key = "Morviks",
       .name = "Morvik",
       .gone = {api::StatusError(404)},
       .import_id = tfplugin::value::ImportID({"id", "MORVIK_ID"}),
       .attrs = rows.get(),
       .create = [config](schemamap::Op& op) { return Create(op, config); },
       .read = [rows](schemamap::Op& op) { return Read(op); },  // keeps the rows alive
       .update = [config](schemamap::Op& op) { return Update(op, config); },
       .delete_ = [activation](schemamap::Op& op) { return Delete(op, activation); },
       .destroys = tfplugin::value::Destroys::Deletes("the function")
                       .After({"DELETE", "/morviks/v1/ids/*/versions/*",
                               "after deleting every version of its bundle"})
                       .Also("Each version active on a network is deactivated before anything is deleted.")});
  r.description = "Manages an edge-compute function and its code bundle; a changed bundle uploads a new version.";
  r.importer = sdk::Importer{Import};
  r.customize_diff = sdk::CustomizeDiffAll({[config](const Context& ctx, sdk::ResourceDiff& d, const sdk::Meta&) {
    return BundleHashCustomDiff(ctx, d, config);
  }});
  r.timeouts = sdk::ResourceTimeout{.default_ = sdk::kDefaultTimeout};
  r.stated = {tfplugin::value::Stated::NeverSentText(
      "local_bundle", "Only the plug-in reads the path: the bundle's content goes out when its hash differs from the "
                      "stored one, so another path to the same bundle sends nothing, and an import cannot know it.")};
  return r;
}

}  // namespace tivrak::provider::products::morviks
