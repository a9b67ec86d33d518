// tivrak_networklist_activations: a list activated on the staging or production network at the
// configured sync point. Each create or update sends a new activation; destroying the resource
// only forgets it (the list stays active).
#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <typeinfo>

#include "apiclient/networklists/networklists.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/schemamap/activation.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/networklists/networklists.h"
#include "provider/products/networklists/shared.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::networklists {

namespace {

namespace nl = apiclient::networklists;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

constexpr int kMaxRetryablePollFailures = 5;
// A read that finds the list deactivated on its network: the activation is gone.
const Error ErrNotActive = Error::New("the network list is not active on the network");
constexpr std::string_view kActivated = "ACTIVATED";

// Polls are never closer together than the settings' floor.
Duration PollInterval(const ActivationSettings& settings) {
  return std::max(settings.poll_interval, settings.min_poll_interval);
}

// The platform takes one activation request at a time from this process. The lock covers a
// request only, never a pause between attempts, so one list's retries do not hold up the others.
std::mutex& ActivationLock() {
  static std::mutex m;
  return m;
}

bool Retryable(const Error& err) {
  const nl::Error* api = As<nl::Error>(err);
  return api != nullptr && (api->StatusCode >= 500 || api->StatusCode == 422 || api->StatusCode == 409);
}

// The type of an error that carries no API error record, as the message names it.
std::string TypeName(const Error& err) {
  if (err.record() == nullptr) return "tivrak::Error";
  const std::type_info& t = typeid(*err.record());
  int status = 0;
  char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : t.name();
  std::free(name);
  return out;
}

// What makes an activation. The comments and recipients travel with it: their change alone is
// stored and sends nothing, and the next activation sends the stored ones.
const std::vector<std::string> kActivating = {"network_list_id", "network", "sync_point"};

schemamap::OpFunc Activate(ActivationSettings settings, bool update) {
  return [settings, update](schemamap::Op& op) -> Status {
    const Context& ctx = op.ctx;
    sdk::ResourceData& d = op.d;
    op.log().Debug(update ? "Updating resource activation" : "Creating resource activation");
    auto client = ClientOf(op.meta);
    nl::CreateActivationsRequest req;
    req.Action = "ACTIVATE";
    TIVRAK_ASSIGN_OR_RETURN(req.UniqueID, StringOrEmpty("network_list_id", d));
    TIVRAK_ASSIGN_OR_RETURN(req.Network, StringOrEmpty("network", d));
    TIVRAK_ASSIGN_OR_RETURN(req.Comments, StringOrEmpty("notes", d));
    // An empty set, which the platform takes, notifies no one: an update sends it as the create did.
    Result<sdk::Set> emails = tf::GetSetValue("notification_emails", d);
    if (!emails.ok() && !Is(emails.error(), tf::ErrNotFound())) return emails.error();
    req.NotificationRecipients =
        json::List<std::string>(emails.ok() ? tf::SetToStringSlice(*emails) : std::vector<std::string>{});

    TIVRAK_ASSIGN_OR_RETURN(nl::CreateActivationsResponse made, RequestActivation(ctx, *client, req, settings));
    // From here on the activation exists: a failure keeps it in state.
    d.SetId(FormatInt(made.ActivationID));
    TIVRAK_RETURN_IF_ERROR(d.Set("status", made.ActivationStatus));
    TIVRAK_ASSIGN_OR_RETURN(nl::GetActivationResponse looked, client->GetActivation(ctx, {made.ActivationID}));
    return PollActivation(ctx, *client, looked.ActivationStatus, looked.ActivationID, settings);
  };
}

// What the list's status on its network says when nothing of it is live there.
bool Deactivated(std::string_view status) { return status == "INACTIVE" || status == "DEACTIVATED"; }

Status Read(schemamap::Op& op) {
  op.log().Debug("Reading resource activation");
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, ParseInt(op.d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(nl::GetActivationResponse got, ClientOf(op.meta)->GetActivation(op.ctx, {id}));
  // The request keeps its own status after the list was deactivated outside Terraform; the list's
  // status on the network, which the record carries beside it, tells: a deactivated list holds no
  // activation.
  if (Deactivated(got.NetworkList.ActivationStatus)) return ErrNotActive;
  if (Status st = op.d.Set("status", got.ActivationStatus); !st.ok()) return st;
  op.d.SetId(FormatInt(got.ActivationID));
  return Ok();
}

Status Delete(schemamap::Op& op) {
  op.log().Debug("removing activation from local state");
  op.AddWarning("removing activation resource (will be removed from local state only)");
  return Ok();
}

const std::vector<Error>& GoneOrNotActive() {
  static const std::vector<Error> kGone = [] {
    std::vector<Error> out = Gone();
    out.push_back(ErrNotActive);
    return out;
  }();
  return kGone;
}

}  // namespace

Result<nl::GetActivationsResponse> RequestActivation(const Context& ctx, nl::NetworkList& client,
                                                     const nl::CreateActivationsRequest& req,
                                                     const ActivationSettings& settings) {
  const auto log = apiclient::log::FromContext(ctx);
  Duration pause = settings.first_retry;
  while (true) {
    log->Debug("creating activation");
    Result<nl::CreateActivationsResponse> made = [&] {
      std::lock_guard<std::mutex> lock(ActivationLock());
      return client.CreateActivations(ctx, req);
    }();
    if (made.ok()) return made;
    // Requested, but its status could not be read back: keep that activation, never send a second.
    if (const auto* requested = As<nl::ActivationRequested>(made.error()); requested && requested->ActivationID != 0) {
      nl::GetActivationsResponse kept;
      kept.ActivationID = requested->ActivationID;
      return kept;
    }
    log->Debugf("create activation failed: retrying: {}", made.error().Message());
    if (!Retryable(made.error())) {
      return Error::New(fmt::format("create activation failed: {}", made.error().Message()));
    }
    if (Status slept = ctx.Sleep(pause); !slept.ok()) {
      return Error::New(fmt::format("activation context terminated: {}", slept.error().Message()));
    }
    pause = std::min(pause * 2, settings.max_retry);
  }
}

Status PollActivation(const Context& ctx, nl::NetworkList& client, std::string status, int64_t activation_id,
                      const ActivationSettings& settings) {
  int failures = 0;
  const Duration interval = PollInterval(settings);
  while (status != kActivated) {
    if (Status slept = ctx.Sleep(interval); !slept.ok()) {
      return Error::New(fmt::format("activation context terminated: {}", slept.error().Message()));
    }
    Result<nl::GetActivationResponse> got = client.GetActivation(ctx, {activation_id});
    if (got.ok()) {
      status = got->ActivationStatus;
      failures = 0;
      continue;
    }
    // A read that the end of the context cut short ends the wait as a pause would have.
    if (std::optional<Error> ended = ctx.Err()) {
      return Error::New(fmt::format("activation context terminated: {}", ended->Message()));
    }
    if (As<nl::Error>(got.error()) == nullptr) {
      return Error::New(fmt::format("error has unexpected type: {}: {}", TypeName(got.error()), got.error().Message()));
    }
    if (!Retryable(got.error())) return got.error();
    if (++failures > kMaxRetryablePollFailures) {
      return Error::New(fmt::format("reached max number of 5xx retries: {}", failures));
    }
  }
  return Ok();
}

sdk::Resource ActivationsResource(ActivationSettings settings) {
  static const schemamap::Attrs rows{{
      schemamap::Attr("network_list_id",
                      tf::RequiredText("Unique identifier of the network list").ForceNew()),
      schemamap::Attr("network",
                      sdk::String()
                          .Optional()
                          .Default("STAGING")
                          .Validate(sdk::ToDiagFunc(sdk::StringInSlice({"STAGING", "PRODUCTION"}, true)))
                          .Description(
                          "The Tivrak network on which the list is activated: STAGING or PRODUCTION")),
      schemamap::Attr("notes", sdk::String()
                                   .Optional()
                                   .Default("Activation Comments")
                                   .Description("Descriptive text to accompany the activation")),
      schemamap::Attr("notification_emails",
                      sdk::SetOf(sdk::String())
                          .Required()
                          .Description("List of email addresses of Helmcourt users who receive an email when "
                                       "activation of this list is complete; an empty set notifies no one")),
      schemamap::Attr("sync_point", sdk::Int().Required().Description(
                                        "Identifies the sync point of the network list to be activated")),
      schemamap::Attr("status",
                      sdk::String().Computed().Description(
                          "This network list's current activation status in the environment specified by "
                          "the \"network\" attribute")),
  }};
  sdk::Resource r = schemamap::NewResource({.log_key = "NETWORKLIST",
                                 .name = "Network List Activation",
                                 .log_names = {{schemamap::Verb::kCreate, "resourceActivationsCreate"},
                                               {schemamap::Verb::kRead, "resourceActivationsRead"},
                                               {schemamap::Verb::kUpdate, "resourceActivationsUpdate"},
                                               {schemamap::Verb::kDelete, "resourceActivationsDelete"}},
                                 .gone = GoneOrNotActive(),
                                 .attrs = &rows,
                                 .create = Activate(settings, false),
                                 .read = Read,
                                 .update = schemamap::ActivatingOn(kActivating, Activate(settings, true)),
                                 .delete_ = Delete,
                                 .destroys = tfplugin::value::Destroys::OnlyForgets("the list stays active "
                                                                                    "on its network")});
  r.description = "Activates a network list on the STAGING or PRODUCTION network.";
  r.stated = {tfplugin::value::Stated::Text(
      "", fmt::format("Once an activation is sent, its status is read every {} seconds until it is `{}`: any other "
                      "status, a failed one too, keeps the wait going until the operation's time-out ({}) ends it "
                      "with an error.",
                      std::chrono::duration_cast<std::chrono::seconds>(PollInterval(settings)).count(), kActivated,
                      FormatShortDuration(sdk::kDefaultTimeout))),
               schemamap::StoredUntilActivation("notes", kActivating),
               schemamap::StoredUntilActivation("notification_emails", kActivating),
               // The list's every update writes its elements, and only the platform's answer says
               // whether that gave a new sync point.
               tfplugin::value::Stated::Text(
                   "sync_point",
                   "Where it is the list's `sync_point`, it is known only after apply wherever the list changes, "
                   "so the plan shows an update of the activation; where the platform keeps the sync point (a new "
                   "name or description alone), the apply then activates nothing.")};
  // Every activation is a new one, whose number is the ID.
  r.id_unknown_on = {.keys = kActivating};
  return r;
}

}  // namespace tivrak::provider::products::networklists
