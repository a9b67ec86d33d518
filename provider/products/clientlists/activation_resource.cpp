// tivrak_clientlist_activation: the latest version of a client list activated on the staging or
// production network; destroying it deactivates the list. Changes of the comments, recipients
// or ticket alone are stored and send nothing: they travel with the next activation.
#include <fmt/format.h>

#include <map>
#include <set>

#include "apiclient/clientlists/clientlists.h"
#include "base/rehearsal.h"
#include "base/request_counts.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/importid/importid.h"
#include "provider/core/schemamap/activation.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/clientlists/clientlists.h"
#include "provider/products/clientlists/shared.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::clientlists {

namespace {

namespace cl = apiclient::clientlists;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

// The one status that counts as done: Activate waits for it, Update skips a request when the state
// holds it, and the plan asks for a new activation when it does not.
constexpr std::string_view kActive = "ACTIVE";
// A change of one of these needs a new activation. Update and id_unknown_on in ActivationResource
// spell out the same names themselves, so a key added here has to be added there too.
const std::vector<std::string> kActivationKeys = {"list_id", "version", "network"};
// Parameters an activation carries but that do not call for one by themselves. ParamsOf names the
// same three, and ParamValue and ParamEqual treat all but the recipients as text.
const std::vector<std::string> kActivationParams = {"comments", "notification_recipients", "siebel_ticket_id"};

// Ends a derived context on every way out.
struct Bounded {
  // Retry and WaitForActivation keep a reference to the ctx inside, so the Bounded has to stay in
  // scope for as long as that context is in use.
  Context::Cancelable c;
  ~Bounded() { c.cancel(); }
};

// Turns only the not-found error into an empty string; any other error still reaches the caller,
// so a value that cannot be read is not mistaken for one left out.
Result<std::string> OptionalString(std::string_view key, const sdk::Fetcher& d) {
  Result<std::string> v = tf::GetStringValue(key, d);
  if (!v.ok() && Is(v.error(), tf::ErrNotFound())) return std::string();
  return v;
}

// Drops nil elements and keeps order and duplicates; ParamEqual removes those by comparing sets.
std::vector<std::string> Strings(const sdk::Val& v) {
  std::vector<std::string> out;
  for (const sdk::Val& e : v.List()) {
    if (!e.IsNil()) out.push_back(e.String());
  }
  return out;
}

// What both kinds of request need from the resource. Activate uses only the list and network from
// it and takes the parameters through ParamForRequest; Delete sends all five fields.
struct Attrs {
  std::string list_id, network, comments, siebel_ticket_id;
  std::vector<std::string> emails;
};

// Fails on the first attribute that cannot be read. The list and network must be present, while a
// missing comment, ticket or recipient set leaves its field empty.
Result<Attrs> GetResourceAttrs(const sdk::ResourceData& d) {
  Attrs a;
  TIVRAK_ASSIGN_OR_RETURN(a.list_id, tf::GetStringValue("list_id", d));
  TIVRAK_ASSIGN_OR_RETURN(a.network, tf::GetStringValue("network", d));
  TIVRAK_ASSIGN_OR_RETURN(a.comments, OptionalString("comments", d));
  TIVRAK_ASSIGN_OR_RETURN(a.siebel_ticket_id, OptionalString("siebel_ticket_id", d));
  Result<sdk::Set> emails = tf::GetSetValue("notification_recipients", d);
  // Not found is let through here, so the recipients stay an empty vector and the request is still
  // built.
  if (!emails.ok() && !Is(emails.error(), tf::ErrNotFound())) return emails.error();
  if (emails.ok()) a.emails = tf::SetToStringSlice(*emails);
  return a;
}

// A parameter for a request: the planned value where the plan knows it, else the configured one.
sdk::Val ParamForRequest(const sdk::ResourceData& d, const tf::RawConfig& raw, const std::string& name) {
  // A parameter that PlanActivationParams planned as unknown has no known value here, so the raw
  // configuration decides what is sent for it.
  if (auto [planned, known] = d.GetOkExists(name); known) return planned;
  return raw.GetOk(name).first;
}

// The parameters as the platform holds them for an activation (a status or an activation record).
template <typename R>
std::map<std::string, sdk::Val> ParamsOf(const R& a) {
  // Serves both the activation record that Activate waits for and the status record that Import
  // reads. The keys must match the schema's attribute names, because the map goes straight to
  // SetAttrs.
  return {{"comments", a.Comments},
          {"notification_recipients",
           sdk::Val(std::vector<std::string>(a.NotificationRecipients.begin(), a.NotificationRecipients.end()))},
          {"siebel_ticket_id", a.SiebelTicketID}};
}

// Builds the body for both directions; only the action tells an activation from a deactivation.
cl::CreateActivationRequest Request(const std::string& list_id, const std::string& network, cl::ActivationAction action,
                                    std::string comments, std::vector<std::string> emails, std::string ticket) {
  cl::CreateActivationRequest req;
  req.ListID = list_id;
  req.Action = std::move(action);
  req.Network = network;
  req.Comments = std::move(comments);
  req.NotificationRecipients = json::List<std::string>(std::move(emails));
  req.SiebelTicketID = std::move(ticket);
  return req;
}

// Shared by Create and Update. It checks the version before sending anything, sends the request
// through Retry, records the ID, waits for ACTIVE and then stores the parameters. It does not
// write status or version; Read fills those in.
Status Activate(const Context& ctx, sdk::ResourceData& d, cl::ClientLists& client, const sdk::Meta& meta,
                const ActivationSettings& settings) {
  TIVRAK_ASSIGN_OR_RETURN(Attrs a, GetResourceAttrs(d));
  Rehearsal::Wrote(ctx, "list_id", "ListID");
  const tf::RawConfig raw = tf::NewRawConfig(d);
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, tf::GetInt64Value("version", raw));
  TIVRAK_ASSIGN_OR_RETURN(cl::GetClientListResponse list, client.GetClientList(ctx, {a.list_id, false}));
  // With version 3 configured and the list already at 4, this ends the apply before any activation
  // is requested. The rule at the end of ActivationResource quotes the same message, so the two
  // texts have to change together.
  if (version != list.Version) return Error::New("only latest version can be activated");
  Rehearsal::Wrote(ctx, "network", "Network");
  cl::CreateActivationRequest req =
      Request(a.list_id, a.network, cl::kActivate, ParamForRequest(d, raw, "comments").String(),
              Strings(ParamForRequest(d, raw, "notification_recipients")),
              ParamForRequest(d, raw, "siebel_ticket_id").String());
  // A Result needs some content before the first attempt. If the context ends before that attempt,
  // the placeholder is not read, since sent carries the error.
  Result<cl::CreateActivationResponse> made = Error::New("not sent");
  // Each attempt overwrites made, and Retry returns ok only straight after a successful call, so
  // made holds a response whenever sent is ok.
  Status sent = Retry(ctx, *LoggerOf(meta, "CreateActivation"), "CreateActivation", settings, [&](const Context& c) {
    made = client.CreateActivation(c, req);
    return made.ok() ? Ok() : Status(made.error());
  });
  if (!sent.ok()) {
    LoggerOf(meta, "Create")->Errorf("calling 'CreateActivation' failed: {}", sent.error().Message());
    return Errorf("activate client list {} on {}: {}", a.list_id, a.network, sent.error());
  }
  d.SetId(FormatInt(made->ActivationID));  // from here on a failure keeps the activation in state
  // If the wait fails, the ID is already set: a later Read stores the activation's real status,
  // and unless that is ACTIVE the next plan asks for another activation.
  Result<cl::GetActivationResponse> done = WaitForActivation(ctx, client, made->ActivationID, kActive, settings);
  if (!done.ok()) return done.error();
  // What the activation holds, the platform's where none was configured; the read leaves them.
  Status st = tf::SetAttrs(d, ParamsOf(*done));
  return st.ok() ? Ok() : Status(SetFailed(st.error()));
}

// Needs two calls: the activation gives the list, network and status, and the list gives the
// version active on that network. A list with nothing active there gives version 0, the value
// Delete tests for, which differs from a configured version and so plans an update.
Status Read(schemamap::Op& op) {
  const std::shared_ptr<apiclient::log::Interface>& log = op.logger();
  log->Debug("Reading client list activation");
  auto client = ClientOf(op.meta);
  // The ID must be the decimal activation number that Activate or Import stored. The list and
  // network form used for importing does not parse here, which is why Import replaces it.
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, ParseInt(op.d.Id()));
  auto activation = client->GetActivation(op.ctx, {id});
  if (!activation.ok()) {
    log->Errorf("calling 'GetActivation' failed: {}", activation.error().Message());
    return activation.error();
  }
  auto list = client->GetClientList(op.ctx, {activation->ListID, false});
  if (!list.ok()) {
    log->Errorf("calling 'GetClientList' failed: {}", list.error().Message());
    return list.error();
  }
  // The version active on the network, so that a newer version of the list plans an activation.
  const int64_t active = activation->Network == cl::kProduction ? list->ProductionActiveVersion
                                                                 : list->StagingActiveVersion;
  // The parameters stay as the state holds them: the activation's own, or ones changed since and
  // stored for the next activation.
  Status st = tf::SetAttrs(op.d, {{"list_id", activation->ListID},
                                  {"network", activation->Network.value},
                                  {"version", active},
                                  {"status", activation->ActivationStatus.value}});
  return st.ok() ? Ok() : Status(SetFailed(st.error()));
}

// The settings are captured by value, so the returned function does not depend on the caller's
// copy; Update, Delete and Import do the same.
schemamap::OpFunc Create(ActivationSettings settings) {
  return [settings](schemamap::Op& op) {
    op.log().Debug("Creating client list activation");
    return Activate(op.ctx, op.d, *ClientOf(op.meta), op.meta, settings);
  };
}

schemamap::OpFunc Update(ActivationSettings settings) {
  return [settings](schemamap::Op& op) -> Status {
    op.log().Debug("Updating client list activation");
    // Changing only the comments of an ACTIVE activation ends here: nothing is sent and the
    // planned text is kept. A new version, or a status that is not ACTIVE, goes on to Activate and
    // gets a new activation ID.
    if (op.d.Get("status").String() == kActive && !op.d.HasChanges({"list_id", "version", "network"}))
      return Ok();
    return Activate(op.ctx, op.d, *ClientOf(op.meta), op.meta, settings);
  };
}

// Looks up whether the list is still active on the network, sends a deactivation if so, and waits
// until it is finished. The ID is cleared only on the two successful ways out, so a failed destroy
// leaves the resource in state and can be run again.
schemamap::OpFunc Delete(ActivationSettings settings) {
  return [settings](schemamap::Op& op) -> Status {
    const Context& ctx = op.ctx;
    sdk::ResourceData& d = op.d;
    const sdk::Meta& meta = op.meta;
    const std::shared_ptr<apiclient::log::Interface>& log = op.logger();
    log->Debug("Deleting client list activation");
    auto client = ClientOf(meta);
    TIVRAK_ASSIGN_OR_RETURN(Attrs a, GetResourceAttrs(d));
    // Nothing active on the network (deactivated outside Terraform): nothing to deactivate.
    auto list = client->GetClientList(ctx, {a.list_id, false});
    if (!list.ok()) {
      log->Errorf("calling 'GetClientList' failed: {}", list.error().Message());
      return list.error();
    }
    // An active version of 0 means none on that network. Every network other than production is
    // read as staging, which relies on the schema and the import format admitting just those two.
    if ((a.network == cl::kProduction.value ? list->ProductionActiveVersion : list->StagingActiveVersion) == 0) {
      log->Debugf("client list {} is not active on {}, nothing to deactivate", a.list_id, a.network);
      // An empty ID tells Terraform that the resource is gone, so it leaves the state although no
      // request was sent.
      d.SetId("");
      return Ok();
    }
    const cl::CreateDeactivationRequest req =
        Request(a.list_id, a.network, cl::kDeactivate, a.comments, a.emails, a.siebel_ticket_id);
    // Same arrangement as in Activate: replaced by each attempt and read only after Retry reports
    // success.
    Result<cl::CreateDeactivationResponse> made = Error::New("not sent");
    Status sent = Retry(ctx, *LoggerOf(meta, "CreateDeactivation"), "CreateDeactivation", settings,
                        [&](const Context& c) {
                          made = client->CreateDeactivation(c, req);
                          return made.ok() ? Ok() : Status(made.error());
                        });
    if (!sent.ok()) {
      log->Errorf("calling 'CreateDeactivation' failed: {}", sent.error().Message());
      return Errorf("deactivate client list {} on {}: {}", a.list_id, a.network, sent.error());
    }
    // The deactivation is an activation record with its own number, so the wait polls that number
    // and not the ID held in state.
    Result<cl::GetActivationResponse> done = WaitForActivation(ctx, *client, made->ActivationID, "DEACTIVATED", settings);
    if (!done.ok()) return done.error();
    d.SetId("");
    return Ok();
  };
}

// Splits an ID such as 123_ABC:PRODUCTION into the list 123_ABC and the network PRODUCTION; an ID
// without the colon gets the wrong-count message, and another network name gets the network
// message. The static is built on first use and shared by Import and the resource's import_id.
const importid::Format& ActivationImportID() {
  static const importid::Format kID =
      importid::Format(":", {importid::Part("list_id").Attribute("list_id"),
                             importid::Part("network")
                                 .OneOf({cl::kStaging.value, cl::kProduction.value})
                                 .Say({"invalid network attribute: {value} "})
                                 .Attribute("network")})
          .WrongCount({"invalid client list activation identifier: {id}. Correct format is: {form}. For "
                       "example: 123_ABC:PRODUCTION"});
  return kID;
}

// Finds the activation from the list and network, waits if it is still pending, refuses a failed
// one, and swaps the typed ID for the activation number that Read expects. A deactivated list can
// be imported; its status then makes the next plan activate it.
sdk::ImportFunc Import(ActivationSettings settings) {
  return [settings](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) -> Status {
    LoggerOf(meta, "importActivationState")->Debug("Importing client list activation");
    TIVRAK_ASSIGN_OR_RETURN(importid::Parts id, ActivationImportID().Parse(d.Id()));
    const std::vector<std::string>& parts = id.Texts();
    auto client = ClientOf(meta);
    TIVRAK_ASSIGN_OR_RETURN(cl::GetActivationStatusResponse status,
                            client->GetActivationStatus(ctx, {parts[0], parts[1]}));
    // Kept apart from the response because a wait can change it: a PENDING_ACTIVATION that
    // finishes is stored as ACTIVE.
    std::string final_status = status.ActivationStatus.value;
    if (final_status == "PENDING_ACTIVATION" || final_status == "PENDING_DEACTIVATION") {
      auto done = WaitForActivation(ctx, *client, status.ActivationID,
                                    final_status == "PENDING_ACTIVATION" ? "ACTIVE" : "DEACTIVATED", settings);
      // A failed activation is not returned at once but turned into FAILED below, so that it gets
      // the same import message as one that had failed before the import began. Timeouts and read
      // errors do end the import here.
      if (!done.ok() && !Is(done.error(), ErrActivationFailed)) return done.error();
      final_status = done.ok() ? done->ActivationStatus.value : "FAILED";
    }
    // A failed activation is nothing Terraform could keep: its next plan would activate anyway.
    if (final_status == "FAILED") {
      return Error::New(fmt::format("cannot import the activation of client list {} on {}: activation {} failed; "
                                    "activate the list again instead",
                                    parts[0], parts[1], status.ActivationID));
    }
    d.SetId(FormatInt(status.ActivationID));
    std::map<std::string, sdk::Val> attrs = ParamsOf(status);
    // insert does not replace existing keys, which is no matter here because none of these four is
    // among those from ParamsOf.
    attrs.insert({{"list_id", status.ListID},
                  {"network", status.Network.value},
                  {"version", status.Version},
                  {"status", final_status}});
    Status st = tf::SetAttrs(d, attrs);
    return st.ok() ? Ok() : Status(SetFailed(st.error()));
  };
}

// A parameter as requests carry it: a text, or the recipients' texts.
sdk::Val ParamValue(const std::string& name, const sdk::Val& v) {
  // Puts a raw value into the form that ParamEqual and the plan work with; nil recipients are
  // dropped on the way.
  if (name == "notification_recipients") return sdk::Val(Strings(v));
  return sdk::Val(v.String());
}

// Recipients are compared without regard to order or repeats, so a, b equals b, a, a and plans no
// change. The other parameters must match as exact text.
bool ParamEqual(const std::string& name, const sdk::Val& prior, const sdk::Val& configured) {
  if (name != "notification_recipients") return prior.String() == configured.String();
  const std::vector<std::string> a = Strings(prior), b = Strings(configured);
  return std::set<std::string>(a.begin(), a.end()) == std::set<std::string>(b.begin(), b.end());
}

// Decides for each parameter whether the plan shows the configured value, an unknown one or the
// stored one. With an ACTIVE activation and no changed key, a new comment is planned as written
// and a removed one keeps the stored text; if the version changes too, the removed one becomes
// unknown.
Status PlanActivationParams(const Context&, sdk::ResourceDiff& d, const sdk::Meta& meta) {
  auto log = LoggerOf(meta, "planActivationParams");
  // Takes the status from before the change, because the new side may be planned as unknown by
  // MarkStatusComputed. A new resource, or a stored status other than ACTIVE, needs an activation
  // whatever the keys say.
  bool required = d.Id().empty() || d.GetChange("status").first.String() != kActive;
  bool unknown = false;
  for (const std::string& key : kActivationKeys) {
    // A key can be unknown while planning, for example the ID of a list created in the same apply.
    // It may or may not turn out to be a change, so it is tracked apart from required.
    if (!d.NewValueKnown(key)) {
      unknown = true;
    } else if (d.HasChange(key)) {
      required = true;
    }
  }
  const tf::RawConfig raw = tf::NewRawConfig(d);
  for (const std::string& name : kActivationParams) {
    auto [written, known] = raw.GetOk(name);
    // A value known only at apply stays unknown: whatever it turns out to be is planned then.
    if (!known) continue;
    const sdk::Val configured = ParamValue(name, written);
    // Compares with the stored value. When they match, no change is planned for this parameter,
    // even if an activation is coming.
    if (ParamEqual(name, d.GetChange(name).first, configured)) continue;
    Status st = Ok();
    const char* why = required ? "activation required" : unknown ? "activation requirement unknown"
                                                                  : "activation not required";
    // The length test treats a parameter left out, an empty text and an empty set of recipients
    // alike: none of them counts as configured.
    if (configured.Len() > 0) {
      // Planned as written, whether an activation comes or not: alone, the update stores it and
      // sends nothing, so the plan at apply agrees with this one whatever it finds.
      log->Debugf("{}, planning configured value of '{}'", why, name);
      st = d.SetNew(name, configured);
    } else if (required || unknown) {
      // Left out: the activation takes the platform's.
      log->Debugf("{}, planning omitted '{}' as unknown", why, name);
      // Unknown leaves room for whatever the finished activation reports, which Activate writes
      // through ParamsOf. A concrete value planned here could differ from that result, which
      // Terraform rejects after apply.
      st = d.SetNewComputed(name);
    } else {
      log->Debugf("activation not required, keeping the stored '{}' in place of an empty one", name);
      // Drops the planned change, so removing the comments from the configuration alone brings no
      // update and leaves the stored text in place.
      st = d.Clear(name);
    }
    if (!st.ok()) return SetFailed(st.error());
  }
  return Ok();
}

// A status other than ACTIVE is planned anew, which plans an update that activates again.
Status MarkStatusComputed(const Context&, sdk::ResourceDiff& d, const sdk::Meta& meta) {
  // Leaving an ACTIVE status alone matters: marking it unknown would plan an update on every run,
  // and id_unknown_on would make the ID unknown with it.
  if (d.Get("status").String() == kActive) return Ok();
  LoggerOf(meta, "markStatusComputed")->Debug("setting status as new computed");
  if (Status st = d.SetNewComputed("status"); !st.ok()) return SetFailed(st.error());
  return Ok();
}

}  // namespace

// Runs the call until it succeeds, gets an answer not worth repeating, runs out of attempts or
// runs out of time. The pause triples: with a base of 1 second and 4 attempts it waits 1, 3 and 9
// seconds. The call can run several times, so it must cope with being repeated.
Status Retry(const Context& ctx, const apiclient::log::Interface& log, std::string_view name,
             const ActivationSettings& settings, const std::function<Status(const Context&)>& call) {
  // One timeout covers all attempts and the pauses between them, and the call gets this shorter
  // context, so a slow request uses up the time left for later ones.
  Bounded bounded{ctx.WithTimeout(settings.retry_timeout)};
  const Context& c = bounded.c.ctx;
  // Returned as it is if the settings allow no attempts, since the loop body then does not run.
  Error last = Error::New("no attempt made");
  Duration pause = settings.retry_base_delay;
  for (int attempt = 1; attempt <= settings.retry_max_attempts; ++attempt, pause *= 3) {
    // Once the context has ended, its own error is returned in place of the last call's, which by
    // then is only in the log.
    if (std::optional<Error> ended = c.Err()) {
      log.Warnf("{} context cancelled before attempt {}: {}", name, attempt, ended->Message());
      return *ended;
    }
    Status st = call(c);
    if (st.ok()) return st;
    last = st.error();
    // The platform answered: only its internal errors are worth another attempt.
    if (const cl::Error* api = As<cl::Error>(last); api != nullptr && api->StatusCode != 500) return last;
    // Leaves before the pause, so there is no wait after the final attempt and the closing error
    // is logged with the full count.
    if (attempt == settings.retry_max_attempts) break;
    log.Warnf("{} attempt {} failed: {}. Retrying in {}...", name, attempt, last.Message(), FormatDuration(pause));
    if (Status slept = c.Sleep(pause); !slept.ok()) {
      log.Warnf("{} context timeout during retry delay on attempt {}: {}", name, attempt, slept.error().Message());
      return slept.error();
    }
  }
  log.Errorf("{} failed after {} attempts: {}", name, settings.retry_max_attempts, last.Message());
  return last;
}

// Polls until the activation shows the expected status, shows FAILED, cannot be read or runs out
// of time. Any other status means keep waiting: one that settles on something unexpected ends only
// with the timeout or a cancellation.
Result<cl::GetActivationResponse> WaitForActivation(const Context& ctx, cl::ClientLists& client, int64_t activation_id,
                                                    std::string_view expected, const ActivationSettings& settings) {
  Bounded bounded{ctx.WithTimeout(settings.wait_timeout)};
  const Context& c = bounded.c.ctx;
  // Tells the wait's own deadline from a cancellation by the caller, so that a timeout names the
  // activation ID to look up.
  const auto ended_by = [&](const Error& why) -> Error {
    if (Is(why, ErrDeadlineExceeded())) {
      return Error::New(fmt::format("activation polling timed out for activation ID: {}", activation_id));
    }
    return Errorf("activation context terminated: {}", why);
  };
  while (true) {
    // The pause comes before the first read, so even an activation that finishes at once takes one
    // poll interval.
    if (Status slept = c.Sleep(settings.poll_interval); !slept.ok()) return ended_by(slept.error());
    auto got = client.GetActivation(c, {activation_id});
    if (!got.ok()) {
      // A read that the end of the context cut short ends the wait as a pause would have.
      if (std::optional<Error> ended = c.Err()) return ended_by(*ended);
      // A single failed read ends the wait, unlike in Retry. Only the cause's text is kept, so
      // callers cannot match on its kind.
      return Error::New(fmt::format("polling activation failed: {}", got.error().Message()));
    }
    if (got->ActivationStatus.value == expected) return got;
    if (got->ActivationStatus == "FAILED") {
      RequestCounts::Denied(c);
      // Returned without wrapping or added text, so that Import can recognise it with Is.
      return ErrActivationFailed;
    }
  }
}

sdk::Resource ActivationResource(ActivationSettings settings) {
  // Static because the resource keeps a pointer to these rows and must not outlive them. They are
  // built once and do not depend on the settings, which may differ from call to call.
  static const schemamap::Attrs rows{{
      schemamap::Attr("list_id", tf::RequiredText("The client list unique identifier.")),
      schemamap::Attr("version", sdk::Int().Required().Description("The client list version.")),
      schemamap::Attr(
          "network",
          sdk::String()
              .Required()
              .Validate(sdk::StringInSlice({"STAGING", "PRODUCTION"}, false))
              .Description("The network environment where you activate your client list: either STAGING or "
                           "PRODUCTION.")),
      // Each activation carries its own parameters: one left out goes with none, as the page says
      // from their declarations below.
      schemamap::Attr("comments", sdk::String().Optional().Computed().Description(
                                      "A brief description for the activation.")),
      schemamap::Attr("notification_recipients",
                      sdk::SetOf(sdk::String())
                          .Optional()
                          .Computed()
                          .Description("Users to notify via email.")),
      schemamap::Attr("siebel_ticket_id",
                      sdk::String().Optional().Computed().Description(
                          "Identifies the Siebel ticket, if the activation is linked to one.")),
      schemamap::Attr(
          "status",
          sdk::String().Computed().Description(
              "The current activation status, either ACTIVE, INACTIVE, MODIFIED, PENDING_ACTIVATION, "
              "PENDING_DEACTIVATION, or FAILED.")),
  }};
  sdk::Resource r = schemamap::NewResource({.log_key = "CLIENTLIST",
                                            .name = "Client List Activation",
                                            .log_names = {{schemamap::Verb::kCreate, "Create"},
                                                          {schemamap::Verb::kRead, "Read"},
                                                          {schemamap::Verb::kUpdate, "Update"},
                                                          {schemamap::Verb::kDelete, "Delete"}},
                                            .gone = {NotFound()},
                                            .import_id = ActivationImportID().ImportID(),
                                            .attrs = &rows,
                                            .create = Create(settings),
                                            .read = Read,
                                            .update = Update(settings),
                                            .delete_ = Delete(settings),
                                            .destroys = tfplugin::value::Destroys::Deactivates(
                                                "the list on its network, waiting until it is deactivated; a "
                                                "list no longer active there is only removed from the "
                                                "state")});
  r.description = "Activates the latest version of a client list on the STAGING or PRODUCTION network.";
  // Import gets the settings too, because it may have to wait for a pending activation.
  r.importer = sdk::Importer{Import(settings)};
  // Hand-written: the parameters turn on whether an activation is needed, and the status on its
  // own stored value.
  r.customize_diff = sdk::CustomizeDiffAll({PlanActivationParams, MarkStatusComputed});
  // A list replaced in the same apply takes its activation along: the old list is deactivated
  // before it goes.
  schemamap::HeldToWhatTheyName(r, {"list_id"});
  // An update that activates (a new version, network or list, or a status other than ACTIVE,
  // planned unknown above) makes a new activation, whose number is the ID.
  r.id_unknown_on = {.keys = {"list_id", "version", "network", "status"}};
  // Ties each parameter to the keys whose change sends it, matching what Update does when only a
  // parameter changes.
  for (const std::string& p : kActivationParams) r.stated.push_back(schemamap::StoredUntilActivation(p, kActivationKeys));
  r.stated.push_back(tfplugin::value::Stated::Text(
      "network", "A change of it activates the list on the new network in place, and leaves the list active on "
                 "the old one, which no state tracks then: a destroy deactivates the list on the new network only. "
                 "To move the activation, deactivate the old network yourself, or replace the activation "
                 "(`terraform apply -replace`), which deactivates it first."));
  // Checked at apply because planning does not ask the platform for the list; Activate makes the
  // comparison.
  r.rules = {tfplugin::value::Rule::Asks("`version` is the list's latest version on the platform.")
                 .Says("only latest version can be activated")
                 .About({"version"})
                 .At(tfplugin::value::RuleStep::kApply)};
  return r;
}

}  // namespace tivrak::provider::products::clientlists
