// tivrak_pellor: one key-value namespace on one network. A create first makes sure the account's
// store is initialised; only the retention changes in place; a delete waits for the namespace to
// be empty, asks for its (scheduled) deletion, pulls the schedule forward and waits until it is
// gone.
#include <fmt/format.h>

#include <mutex>

#include "base/rehearsal.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/importid/importid.h"
#include "provider/core/retry/poll.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/morviks/morviks.h"
#include "provider/products/morviks/shared.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::morviks {

namespace {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

// The one account status that ends WaitForPellorInitialization; while another is read, the wait
// goes on.
constexpr std::string_view kInitialized = "INITIALIZED";

// Every configured group id warns: the platform does not use it yet.
sdk::ValidateDiagFunc GroupIDWarning() {
  // The callback ignores the value it is given and returns the warning whatever the group id is.
  // Range errors come from the separate IntAtLeast(0) check that Rows() combines with this one.
  return sdk::Accepting({}, "Any value also warns that the platform does not use it yet.",
                        [](const sdk::Val&, const tfplugin::value::AttributePath& path) {
                          // A warning and not an error, so a valid group id still plans and
                          // applies. The path ties the message to the attribute.
                          return sdk::Diagnostics{sdk::Diagnostic::Warning(
                              R"(Attribute "group_id" is required in order to support the next Pellor API release. Currently the value is not used.)",
                              "", path)};
                        });
}

// The bounds of a retention other than 0: one day and ten years.
constexpr int64_t kMinRetention = 86400, kMaxRetention = 315360000;

// 0, or one day to ten years; when both fail, the failures of both.
sdk::ValidateResult ValidateRetention(const sdk::Val& v, std::string_view key) {
  // The value 0 is tried first, because it lies outside the day-to-ten-years range and would fail
  // the lower bound.
  sdk::ValidateResult zero = sdk::IntInSlice({0})(v, key);
  if (zero.errors.empty() && zero.warnings.empty()) return zero;
  sdk::ValidateResult low = sdk::IntAtLeast(kMinRetention)(v, key);
  sdk::ValidateResult high = sdk::IntAtMost(kMaxRetention)(v, key);
  // Both bounds hold, so the failure of the 0 check is dropped: 86400 fails "one of [0]" but
  // passes both bounds, and the result is empty.
  if (low.errors.empty() && high.errors.empty() && low.warnings.empty() && high.warnings.empty()) return {};
  // Neither form fits, so the bounds' failures are added behind that of the 0 check. For 1 the
  // result reads "one of [0]" and then "at least (86400)"; the upper bound passes and adds
  // nothing.
  for (auto* r : {&low, &high}) {
    zero.errors.insert(zero.errors.end(), r->errors.begin(), r->errors.end());
    zero.warnings.insert(zero.warnings.end(), r->warnings.begin(), r->warnings.end());
  }
  return zero;
}

// The attribute table of the resource. Rows with From name the member of the read answer they are
// filled from; Read() supplies the group id, the network and the retention itself. PellorResource
// keeps a pointer to this table, so it has to outlive that call, which the function-local static
// ensures.
const schemamap::Attrs& Rows() {
  static const schemamap::Attrs rows{{
      schemamap::Attr("namespace_name", tf::RequiredText("Name for the PLRX namespace.").ForceNew())
          .From(&api::GetNamespaceResponse::Name),
      schemamap::Attr("network",
                      NetworkSchema("The network on which the namespace will be activated.").ForceNew()),
      schemamap::Attr(
          "group_id",
          sdk::Int()
              .Required()
              .ForceNew()
              .Validate(tf::AggregateValidations({sdk::ToDiagFunc(sdk::IntAtLeast(0)), GroupIDWarning()}))
              // Taken from the configuration once, at creation.
              .FixedOnceStored()
              .Description("Namespace ACC group ID. It will be used in PLRX API v2. Not updatable.")),
      schemamap::Attr("retention_in_seconds",
                      sdk::Int()
                          .Required()
                          .Validate(sdk::Ruling(fmt::format("0, or from {} (one day) to {} (ten years).", kMinRetention,
                                                            kMaxRetention),
                                                ValidateRetention))
                          .Description(
                          "Retention period for data in this namespace. An update of this value will just affect "
                          "new PLRX items.")),
      // Left out, the platform picks the location and the state keeps what it answers.
      schemamap::Attr("geo_location",
                      // An empty text would be sent as none, and read back as the platform's choice.
                      sdk::String().Optional().Computed().ForceNew().Validate(tf::NotBlank()).Description(
                          "Storage location for data. When left out, the platform chooses it and the state holds "
                          "its answer."))
          .From(&api::GetNamespaceResponse::GeoLocation),
  }};
  return rows;
}

// A value as written: a configured 0 is a value, not an absent one.
Result<int64_t> Configured(std::string_view key, const sdk::ResourceData& d) {
  // Reads from the raw configuration, where a written 0 can be told from an attribute left out.
  // Create uses it for the retention and the group id, Update for the retention.
  return tf::GetInt64Value(key, tf::NewRawConfig(d));
}

// One mutex for the whole process, shared by every Create whatever namespace or network it works
// on. As a function-local static it is built on first use, which the language makes safe between
// threads.
std::mutex& InitialisationLock() {
  static std::mutex m;
  return m;
}

// Polls the account status until it is INITIALIZED. It has no time limit of its own and ends with
// the operation's context. The pause comes before each read, the first included: with the default
// 10 seconds, a store that reads pending twice and then initialised takes three pauses, about 30
// seconds.
Status WaitForPellorInitialization(const Calls& c, const PellorResourceConfig& config) {
  std::string status;
  while (status != kInitialized) {
    // The sleep fails when the context ends; the message then carries the status last read, to
    // show how far the store had come.
    if (Status slept = c.ctx.Sleep(config.init_window); !slept.ok()) {
      return Errorf("retry timeout reached: incorrect status of pellor: {}, {}", status, slept.error());
    }
    Result<api::PellorInitializationStatus> read = c.client->GetPellorInitializationStatus(c.ctx);
    // A failed read ends the wait at once; it is not retried.
    if (!read.ok()) return Errorf("could not get Pellor initialization status: {}", read.error());
    status = read->AccountStatus;
  }
  return Ok();
}

// What wrote each member of the namespace the write `op` sends (base/rehearsal.h); the read that
// follows it names the namespace its answer gave.
void TieNamespace(const Context& ctx, const std::string& op) {
  Rehearsal::Wrote(ctx, "namespace_name", "Name", op);
  Rehearsal::Wrote(ctx, "network", "Network", op);
  Rehearsal::Wrote(ctx, "retention_in_seconds", "Retention", op);
}

// Reads every input first, so a missing or malformed value is reported before a request goes out.
// It then makes sure the store is initialised, creates the namespace and sets the id that Read
// later splits.
Status Create(schemamap::Op& op, const PellorResourceConfig& config) {
  Calls c(op.ctx, op.meta, op.logger());
  TieNamespace(c.ctx, "CreatePellorNamespace");
  Rehearsal::Wrote(c.ctx, "group_id", "GroupID", "CreatePellorNamespace");
  c.log->Debug("Creating Pellor namespace configuration");
  TIVRAK_ASSIGN_OR_RETURN(int64_t retention, Configured("retention_in_seconds", op.d));
  Result<std::string> geo = tf::GetStringValue("geo_location", op.d);
  // An absent location is allowed and leaves the choice to the platform; any other failure to read
  // it stops the create.
  if (!geo.ok() && !Is(geo.error(), tf::ErrNotFound())) return geo.error();
  // 0 is a group id the validation accepts: it is sent, not taken for an absent value.
  TIVRAK_ASSIGN_OR_RETURN(int64_t group, Configured("group_id", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string name, tf::GetStringValue("namespace_name", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string network, tf::GetStringValue("network", op.d));

  api::PellorInitializationStatus init;
  {
    // Namespaces created side by side share one store: the first initialises it, the others then
    // read it pending and wait for it, since the platform refuses a second initialisation.
    std::lock_guard<std::mutex> lock(InitialisationLock());
    // The status has to be read inside the lock. Read before it, two creates could both see
    // UNINITIALIZED and both send the initialisation. The lock is released before the wait below,
    // so a long initialisation does not hold up the others' status reads.
    TIVRAK_ASSIGN_OR_RETURN(init, c.client->GetPellorInitializationStatus(c.ctx));
    if (init.AccountStatus == "UNINITIALIZED") {
      c.log->Debug("Initializing Pellor...");
      if (auto done = c.client->InitializePellor(c.ctx); !done.ok()) {
        return Errorf("could not initialize pellor: {}", done.error());
      }
    }
  }
  // `init` still holds the status from before InitializePellor, so UNINITIALIZED here means that
  // this create has just started the initialisation. PENDING means it was already under way. With
  // any other status the create goes straight on.
  if (init.AccountStatus == "UNINITIALIZED" || init.AccountStatus == "PENDING") {
    TIVRAK_RETURN_IF_ERROR(WaitForPellorInitialization(c, config));
  }
  api::NamespaceRequest body{name, geo.ok() ? *geo : "", retention, group};
  TIVRAK_ASSIGN_OR_RETURN(api::Namespace made, c.client->CreatePellorNamespace(c.ctx, {network, body}));
  // Takes the name from the platform's answer and the network from the configuration, as in
  // "ns1:staging". This must stay in the form PellorImportID parses, since Read gets both parts
  // from the id.
  op.d.SetId(fmt::format("{}:{}", made.Name, network));
  return Ok();
}

struct NamespaceID {
  std::string name, network;
};
// "name:network", and whatever follows another ":" is ignored.
const importid::Format& PellorImportID() {
  static const importid::Format kID =
      importid::Format(":", {importid::Part("namespace_name").Attribute("namespace_name"),
                             importid::Part("network").Attribute("network"), importid::Part("rest")})
          .Optional(2)
          .WrongCount({"invalid Pellor identifier: {id}: it must be namespace_name:network"})
          .SplitWith([](std::string_view whole) -> Result<std::vector<std::string>> {
            // Splits into at most three pieces, so further colons stay in the last one:
            // "ns1:staging:x:y" gives "ns1", "staging" and "x:y".
            return SplitN(whole, ":", 3);
          })
          .Whole("id");
  return kID;
}

// Returns the first two parts and drops the third. Read uses it for every id, whether Create set
// it or an import supplied it.
Result<NamespaceID> SplitID(const std::string& id) {
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, PellorImportID().Parse(id));
  return NamespaceID{parts.Text(0), parts.Text(1)};
}

// A number the platform left out becomes a null value and not 0, since 0 is a real group id and a
// real retention.
sdk::Val Nullable(const std::optional<int64_t>& v) { return v ? sdk::Val::Int64(*v) : sdk::Val(); }

// Works from the id alone, without the other attributes, which is what lets it fill the state
// after an import.
Status Read(schemamap::Op& op) {
  Calls c(op.ctx, op.meta, op.logger());
  c.log->Debug("Reading Pellor namespace configuration");
  TIVRAK_ASSIGN_OR_RETURN(NamespaceID id, SplitID(op.d.Id()));
  Result<api::GetNamespaceResponse> got = c.client->GetPellorNamespace(c.ctx, {id.network, id.name});
  if (!got.ok()) {
    c.log->Errorf("Pellor namespace '{}' not found in network '{}': {}", id.name, id.network, got.error().Message());
    // Returned as it came, without a wrapping text, so that the resource's `gone` list can
    // recognise a missing namespace.
    return got.error();
  }
  // The name and the location are filled through their From rows; these three are given by hand.
  // The network is the one in the id, and the two numbers may be absent from the answer.
  return op.Write(*got, {{"group_id", Nullable(got->GroupID)},
                         {"network", id.network},
                         {"retention_in_seconds", Nullable(got->Retention)}});
}

// Sends the new retention together with the group id already stored. With a stored group id of 0
// and a configured 7, the request carries 0.
Status Update(schemamap::Op& op) {
  Calls c(op.ctx, op.meta, op.logger());
  c.log->Debug("Updating Pellor namespace configuration");
  TieNamespace(c.ctx, "UpdatePellorNamespace");
  Rehearsal::Filled(c.ctx, "GroupID", "the group ID in state, which never changes in place");
  TIVRAK_ASSIGN_OR_RETURN(int64_t retention, Configured("retention_in_seconds", op.d));
  // The group id never changes in place.
  TIVRAK_RETURN_IF_ERROR(tf::RestoreOldValues(op.d, {"group_id"}));
  // Has to follow the restore above: read earlier, it could be the newly configured id.
  const sdk::Val group = op.d.Get("group_id");
  TIVRAK_ASSIGN_OR_RETURN(std::string name, tf::GetStringValue("namespace_name", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string network, tf::GetStringValue("network", op.d));
  // A group id that is null in state is left out of the request and not sent as 0, which would be
  // a valid id.
  api::UpdateNamespace body{name, retention, group.IsNil() ? std::nullopt : std::optional<int64_t>(group.Int())};
  TIVRAK_ASSIGN_OR_RETURN(auto updated, c.client->UpdatePellorNamespace(c.ctx, {network, body}));
  (void)updated;
  return Ok();
}

// The Error record inside `err`, when the platform answered with status 400.
bool IsBadRequest(const Error& err) {
  const api::Error* rec = As<api::Error>(err);
  return rec != nullptr && rec->Status == 400;
}

// Polls the group listing until the namespace is empty or gone, for at most delete_timeout. The
// pause comes first, so even an empty namespace costs one poll_interval; the defaults of 60 and 5
// seconds leave room for about a dozen attempts. Nothing is deleted here: groups that remain make
// the delete fail with a request to remove the items.
Status WaitUntilNoGroupsInNamespace(const Calls& c, const std::string& name, const std::string& network,
                                    const PellorResourceConfig& config) {
  auto [ctx, cancel] = c.ctx.WithTimeout(config.delete_timeout);
  // Calls cancel on every way out of the function, so the derived context is released on the early
  // returns too.
  struct Release {
    std::function<void()>& f;
    ~Release() { f(); }
  } release{cancel};
  // The bad-request error of the latest listing, if that is how it ended. It decides which of the
  // two messages the timeout gives.
  std::optional<Error> last;
  for (;;) {
    if (Status slept = ctx.Sleep(config.poll_interval); !slept.ok()) {
      if (last) {
        return Errorf("could not read groups within namespace '{}' in network '{}': {}", name, network, *last);
      }
      return Errorf("namespace '{}' in network '{}' has groups, please remove all items from this namespace before "
                    "trying to delete the resource",
                    name, network);
    }
    Result<api::ListGroupsResponse> groups = c.client->ListGroupsWithinNamespace(ctx, {network, name});
    if (!groups.ok()) {
      // No group left to wait for, or no namespace any more: the delete goes on.
      if (Is(groups.error(), api::ErrNotFound) || Is(groups.error(), api::ErrNamespaceNotFound)) return Ok();
      if (ctx.Done()) continue;  // cut short by the wait's end: reported as that end
      // Status 400 is retried until the wait ends; other errors stop the delete here.
      if (!IsBadRequest(groups.error())) {
        return Errorf("could not get groups within namespace '{}' in network '{}': {}", name, network,
                      groups.error());
      }
      last = groups.error();
      continue;
    }
    if (groups->empty()) return Ok();
    // The listing worked and showed groups, so an earlier 400 no longer explains the wait. A
    // timeout from here reports the remaining groups instead.
    last.reset();
  }
}

// Moves the scheduled deletion to a nearer time. The schedule may not be known yet right after the
// deletion was asked for, so that one answer is retried after a pause; two such refusals mean
// three requests. There is no limit of its own: the loop ends with the operation's context.
Status RescheduleNamespaceDelete(const Calls& c, const std::string& name, const std::string& network,
                                 const PellorResourceConfig& config) {
  for (;;) {
    // Worked out anew for each attempt, so that time spent waiting does not eat into the margin.
    // With the defaults, an attempt at 12:00:00 asks for 12:05:30.
    const TimePoint at =
        c.ctx.Now() + config.namespace_delete_reschedule_by + config.namespace_delete_safety_buffer;
    auto body = std::make_shared<api::ScheduledDeleteTimeRequest>(api::ScheduledDeleteTimeRequest{Time::FromTimePoint(at)});
    auto moved = c.client->RescheduleNamespaceDelete(c.ctx, {network, name, body});
    // A namespace that is already gone has no schedule left to move, which counts as success.
    if (moved.ok() || Is(moved.error(), api::ErrNamespaceNotFound)) return Ok();
    if (!Is(moved.error(), api::ErrNoCurrentScheduledDelete)) {
      return Errorf("could not reschedule delete for namespace '{}' in network '{}': {}", name, network,
                    moved.error());
    }
    if (Status slept = c.ctx.Sleep(config.poll_interval); !slept.ok()) {
      return Errorf("timed out waiting for namespace '{}' in network '{}' scheduled delete to become available for "
                    "reschedule: {}",
                    name, network, slept.error());
    }
  }
}

// The order matters: the namespace must be empty before its deletion is asked for, and a deletion
// must be scheduled before it can be moved. The last step polls until the namespace no longer
// reads, and the id is cleared after that. A failure at any step returns with the id still set.
Status Delete(schemamap::Op& op, const PellorResourceConfig& config) {
  Calls c(op.ctx, op.meta, op.logger());
  c.log->Debug("Deleting Pellor namespace configuration");
  Result<std::string> name = tf::GetStringValue("namespace_name", op.d);
  if (!name.ok()) return Errorf("could not get 'namespace_name' attribute: {}", name.error());
  Result<std::string> network = tf::GetStringValue("network", op.d);
  if (!network.ok()) return Errorf("could not get 'network' attribute: {}", network.error());
  // This also returns Ok when the namespace is missing, so the deletion request below is sent in
  // that case too.
  TIVRAK_RETURN_IF_ERROR(WaitUntilNoGroupsInNamespace(c, *name, *network, config));
  if (auto asked = c.client->DeletePellorNamespace(c.ctx, {*network, *name, false}); !asked.ok()) {
    return Errorf("could not delete namespace '{}' in network '{}': {}", *name, *network, asked.error());
  }
  TIVRAK_RETURN_IF_ERROR(RescheduleNamespaceDelete(c, *name, *network, config));
  // The time left to the operation, or the configured 20 minutes when the context has no deadline.
  const Duration deadline = retry::GetDeadlineOrNil(c.ctx).value_or(config.namespace_delete_timeout);
  // The usual sense of a poll is turned round: a successful read means the namespace is still
  // there and is retried, and ErrNamespaceNotFound is the error that stops it. Other errors are
  // retried as well, so a passing failure does not end the wait before its deadline.
  retry::Fetched<api::GetNamespaceResponse> gone = retry::Poll<api::GetNamespaceResponse>(
      c.ctx, {.fn = [&](const Context& ctx) -> retry::Fetched<api::GetNamespaceResponse> {
                auto got = c.client->GetPellorNamespace(ctx, {*network, *name});
                if (!got.ok()) return got.error();
                return *got;
              },
              .should_retry_data = [](const api::GetNamespaceResponse&) { return true; },
              .should_retry_error = [](const Error& e) { return !Is(e, api::ErrNamespaceNotFound); },
              .interval = config.poll_interval,
              .deadline = deadline});
  // The delete has succeeded only if the poll ended with ErrNamespaceNotFound. Data or any other
  // error is returned as a failure.
  if (gone.ok() || !Is(*gone.error, api::ErrNamespaceNotFound)) {
    return gone.ok() ? Error::New("received namespace after deletion") : *gone.error;
  }
  // An empty id tells the SDK that the resource is no longer in state.
  op.d.SetId("");
  return Ok();
}

}  // namespace

// Ties the functions above into one resource. The lambdas for create and delete copy `config`,
// because they run long after this function has returned; Read and Update need no settings.
sdk::Resource PellorResource(PellorResourceConfig config) {
  sdk::Resource r = schemamap::NewResource(
      {.log_key = "Pellor",
       .name = "Pellor",
       .gone = {api::ErrNamespaceNotFound, api::ErrNotFound},
       .import_id = PellorImportID().ImportID(),
       .attrs = &Rows(),
       .create = [config](schemamap::Op& op) { return Create(op, config); },
       .read = Read,
       .update = Update,
       .delete_ = [config](schemamap::Op& op) { return Delete(op, config); },
       .destroys = tfplugin::value::Destroys::Deletes("the namespace once it holds no group, waiting until "
                                                      "it is gone")});
  r.description = "Manages a key-value namespace of the edge-compute store on one network.";
  // The importer passes the given id through, and Read then takes the name and network from it.
  r.importer = sdk::PassthroughImporter();
  // The delete is the one operation given a default timeout here, since it may wait for a
  // scheduled deletion minutes ahead.
  r.timeouts = sdk::ResourceTimeout{.delete_ = config.namespace_delete_timeout};
  // Declares two facts about the group id: a change after creation is not sent, and an import
  // stores it.
  r.stated = {tfplugin::value::Stated::NeverSentText(
                  "group_id",
                  "Sent only when the namespace is created: a change of it after that plans nothing."),
              tfplugin::value::Stated::StoredByImport("group_id")};
  return r;
}

}  // namespace tivrak::provider::products::morviks
