// tivrak_quinby_connector: the agent that links the access service to a private network. It is
// approved on apply when the configuration asks for it and the service reports it waiting.
#include <arpa/inet.h>

#include <array>

#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/log/log.h"
#include "provider/core/typed/typed.h"
#include "provider/products/quinby/quinby.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::quinby {

namespace {

namespace framework = tfplugin::framework;
using framework::Bool;
using framework::Int64;
using framework::Nested;
using framework::String;
using typed::Op;

// The API's package number is the position plus 1.
constexpr std::array<std::string_view, 11> kPackages = {"vmware", "vbox",   "aws",       "kvm",     "hyperv",
                                                         "docker", "aws_classic", "azure", "google", "softlayer",
                                                         "fujitsu_k5"};
// The API's state number is the position.
constexpr std::array<std::string_view, 9> kStates = {"not_created",  "created",  "not_installed",
                                                      "not_verified", "verified", "unenrolled",
                                                      "enrolled",     "not_configured", "configured"};
// Stands for "no block" in both directions: NetworkInfo sends it when the model holds no block,
// and FromConnector drops it again when it comes back alone. Without that pairing, a configuration
// that omits the block would show a change on each plan.
constexpr std::string_view kDefaultNetwork = "0.0.0.0/0";

// The range check comes before the indexing: 1 gives `vmware`, 11 gives `fujitsu_k5`, and 0 or 12
// give an error. FromConnector puts that error's text after "has an", so its wording has to read
// on from there.
Result<std::string> PackageName(int64_t n) {
  if (n < 1 || n > static_cast<int64_t>(kPackages.size())) {
    return Error::New(fmt::format("unsupported package value {}", n));
  }
  return std::string(kPackages[static_cast<size_t>(n - 1)]);
}
// Zero is a valid state, unlike a package number: 0 gives `not_created`, 8 gives `configured`, and
// 9 or a negative number fails. Since the position is the number, a new state may only go at the
// place its API number demands.
Result<std::string> StateName(int64_t n) {
  if (n < 0 || n >= static_cast<int64_t>(kStates.size())) return Error::New(fmt::format("unsupported state value {}", n));
  return std::string(kStates[static_cast<size_t>(n)]);
}
// The inverse of PackageName: `aws` sits at index 2 and gives 3. A name outside the table gives 0,
// which no package has; PackageRules accepts names from this same table only, so a validated name
// finds its number.
int64_t PackageNumber(const std::string& name) {
  for (size_t i = 0; i < kPackages.size(); ++i) {
    if (kPackages[i] == name) return static_cast<int64_t>(i) + 1;
  }
  return 0;
}

// An address, a slash and a prefix no longer than the address; host bits may be set.
bool IsCIDR(const std::string& s) {
  const size_t slash = s.find('/');
  if (slash == std::string::npos) return false;
  const std::string addr = s.substr(0, slash), bits = s.substr(slash + 1);
  // Three digits at most keep std::stoi from overflowing, and the digits-only test leaves it
  // nothing to throw on. It also turns away the signs and leading spaces that std::stoi would
  // otherwise accept.
  if (bits.empty() || bits.size() > 3 || bits.find_first_not_of("0123456789") != std::string::npos) return false;
  if (bits.size() > 1 && bits[0] == '0') return false;
  const int n = std::stoi(bits);
  // Sixteen bytes hold the longer of the two address forms, IPv6. The parsed bytes are thrown
  // away; just the result of inet_pton counts.
  unsigned char buf[16];
  if (inet_pton(AF_INET, addr.c_str(), buf) == 1) return n <= 32;
  if (inet_pton(AF_INET6, addr.c_str(), buf) == 1) return n <= 128;
  return false;
}

// Judges one string; NetworkInfoRules applies it to each element of the list, so the error carries
// the path of the element at fault.
framework::ValidatorPtr CIDRValidator() {
  return framework::MakeValidator<String>(
      "value must be a valid CIDR block",
      [](const Context&, const framework::TypedValidatorRequest<String>& req, framework::Diagnostics* diags) {
        // A value that is not known yet passes, because there is no text to judge until it is
        // resolved.
        if (!req.config_value.IsKnown() || IsCIDR(req.config_value.ValueString())) return;
        diags->AddError("Invalid CIDR Block",
                        fmt::format("{} must be a valid CIDR block, e.g. 10.0.0.0/16", Quote(req.config_value.ValueString())),
                        req.path);
      });
}

// The minimum of one matters to NetworkInfo: it sends a present block's list as it stands, so an
// empty list would go out as no networks, not as the default one.
framework::Attribute NetworkInfoRules(framework::Attribute a) {
  return std::move(a).Validators({framework::ListSizeAtLeast(1), framework::ValuesAre({CIDRValidator()})});
}
// The last pattern alone would let through an empty name and one made of spaces, which is why the
// length and non-blank rules stand beside it. The rule on a leading digit depends on `package` as
// well, so it lives in CheckName.
framework::Attribute NameRules(framework::Attribute a) {
  return std::move(a).Validators({framework::StringLengthAtLeast(1), framework::StringRegexMatches(R"(\S)", "must not be blank"),
                   framework::StringRegexMatches("^[a-zA-Z0-9_ -]*$",
                                                 "must contain only letters, digits, spaces, hyphens, and underscores")});
}
// The lower bound refuses an empty string, so a connector without a description is written by
// leaving the attribute out.
framework::Attribute DescriptionRules(framework::Attribute a) {
  return std::move(a).Validators({framework::StringLengthBetween(1, 128)});
}
// With a default, an omitted flag is planned as a known `false`, not as a value to be filled in
// later. Both `debug_channel_permitted` and `approve` rely on it.
framework::Attribute FalseByDefault(framework::Attribute a) { return std::move(a).Default(framework::StaticBool(false)); }
// The accepted names come straight from kPackages, so validation and PackageNumber can't drift
// apart, but the list in the description is typed by hand and has to be edited with the table.
// `aws_classic` passes here on purpose: whether it is allowed depends on the prior state, which
// CheckNewPackage looks at.
framework::Attribute PackageRules(framework::Attribute a) {
  return std::move(a)
      .Validators({framework::StringOneOf({kPackages.begin(), kPackages.end()})})
      .MarkdownDescription(
          "The environment the connector image is built for. Possible values are `vmware`, `vbox`, `aws`, `kvm`, "
          "`hyperv`, `docker`, `aws_classic`, `azure`, `google`, `softlayer`, or `fujitsu_k5`.\n\n`aws_classic` is "
          "accepted only for connectors that already exist, for example imported ones; use `aws` for new "
          "connectors. The package can't be changed after creation, except when changing `contract_id` replaces "
          "the connector.");
}
// The two states named in the description are the ones Pending tests for; a change to one has to
// be made in the other.
framework::Attribute ApproveRules(framework::Attribute a) {
  return FalseByDefault(std::move(a))
      .MarkdownDescription(
          "Whether to keep the connector approved. When `true`, every apply approves the connector if it is "
          "waiting for approval (`state` is `created` or `not_verified`); in any other state it does nothing.\n\n"
          "A connector whose virtual machine checks in after an apply is approved on the next apply. Setting it "
          "back to `false` doesn't revoke an approval. Defaults to `false`.");
}
// NetworkInfo reads the first block and ignores others, so a second one must be refused before it
// gets there.
framework::Block AtMostOne(framework::Block b) { return std::move(b).Validators({framework::ListSizeAtMost(1)}); }

// A field added here also has to be handled in SettingsChanged, Settings and FromConnector, which
// each deal with `network_info` by name.
struct ConnectorSettingsModel {
  framework::List network_info;
  TIVRAK_ROWS(ConnectorSettingsModel,
              TIVRAK_ATTR(network_info)
                  .Required("The networks the connector can reach, in CIDR notation, for example `10.0.0.0/16`.")
                  .With(NetworkInfoRules))
};

// The rows with a Copy are filled from the API's connector by typed::FromAPI. The five without
// one, `contract_id`, `package`, `approve`, `state` and `advanced_settings`, are set by hand in
// FromConnector, and a new row of that kind needs a line there too.
struct ConnectorModel {
  String contract_id, name, description;
  Bool debug_channel_permitted;
  String package;
  Bool approve;
  String state, uuid_url;
  Int64 type, reach;
  String os_version, public_ip, private_ip, region, download_url;
  Nested<std::vector<ConnectorSettingsModel>> advanced_settings;
  TIVRAK_ROWS(
      ConnectorModel,
      TIVRAK_ATTR(contract_id)
          .Required("The unique identifier for the contract. The connector is managed within this contract.")
          .With(ContractRules),
      TIVRAK_ATTR(name)
          .Required("The name of the connector. It can contain only letters, digits, spaces, hyphens, and "
                    "underscores, and must be unique. Names of `aws` connectors can't start with a digit.")
          .With(NameRules)
          .Copy(&api::Connector::Name),
      TIVRAK_ATTR(description)
          .Optional("The description of the connector, up to 128 characters.")
          .With(DescriptionRules)
          .EmptyNull()
          .Copy(&api::Connector::Description),
      TIVRAK_ATTR(debug_channel_permitted)
          .OptionalComputed(
              "Whether Tivrak support can open a debug channel to the connector. Defaults to `false`.")
          .With(FalseByDefault)
          .Copy(&api::Connector::DebugChannelPermitted),
      TIVRAK_ATTR(package).Required("The environment the connector image is built for.").With(PackageRules),
      TIVRAK_ATTR(approve).OptionalComputed("Whether to keep the connector approved.").With(ApproveRules),
      TIVRAK_ATTR(state).Computed(
          "The provisioning state of the connector. Possible values are `not_created`, `created`, "
          "`not_installed`, `not_verified`, `verified`, `unenrolled`, `enrolled`, `not_configured`, or "
          "`configured`."),
      TIVRAK_ATTR(uuid_url)
          .Computed("The connector's URL-safe identifier, used to reference it from other QUINBY resources.")
          .KeepState()
          .Copy(&api::Connector::UUIDURL),
      TIVRAK_ATTR(type)
          .Computed(
              "The connector's deployment type: `1` for a virtual machine, `2` for IPsec, or `3` for GRE.")
          .KeepState()
          .Copy(&api::Connector::AgentType),
      TIVRAK_ATTR(reach)
          .Computed("The connector's reachability: `0` for unreachable or `1` for reachable.")
          .Copy(&api::Connector::Reach),
      TIVRAK_ATTR(os_version)
          .Computed("The operating system version of the connector. Reported after the connector's virtual "
                    "machine checks in.")
          .EmptyNull()
          .Copy(&api::Connector::OSVersion),
      TIVRAK_ATTR(public_ip)
          .Computed("The public IP address of the connector. Reported after the connector's virtual machine "
                    "checks in.")
          .EmptyNull()
          .Copy(&api::Connector::PublicIP),
      TIVRAK_ATTR(private_ip)
          .Computed("The private IP address of the connector. Reported after the connector's virtual machine "
                    "checks in.")
          .EmptyNull()
          .Copy(&api::Connector::PrivateIP),
      TIVRAK_ATTR(region)
          .Computed(
              "The region where the connector is located. Reported after the connector's virtual machine "
              "checks in.")
          .EmptyNull()
          .Copy(&api::Connector::Region),
      TIVRAK_ATTR(download_url)
          .Computed("The URL to download the connector image from. Available once the image is built, and "
                    "removed after the connector checks in.")
          .EmptyNull()
          .Copy(&api::Connector::DownloadURL),
      TIVRAK_ATTR(advanced_settings)
          .Optional("Advanced connector settings. When omitted, the connector uses the default network "
                    "`0.0.0.0/0`. Removing the block from an existing connector resets it to the default.")
          .AsBlock(AtMostOne))
};

// The networks to send: the block's, or the default one without a block.
std::vector<std::string> NetworkInfo(const ConnectorModel& m) {
  // Sending the default outright, not leaving the field out, is what makes removing the block
  // reset an existing connector.
  if (!m.advanced_settings.IsKnown() || m.advanced_settings->empty()) return {std::string(kDefaultNetwork)};
  return Strings(m.advanced_settings->front().network_info);
}

// Tells Update whether a request is needed. `approve` is left out because it is never sent, so
// switching it on alone leads to an approval without an update. `package` is left out because
// CheckPackageKept refuses its change in place.
bool SettingsChanged(const ConnectorModel& plan, const ConnectorModel& state) {
  if (!(plan.name == state.name) || !(plan.description == state.description) ||
      !(plan.debug_channel_permitted == state.debug_channel_permitted)) {
    return true;
  }
  const auto& a = plan.advanced_settings;
  const auto& b = state.advanced_settings;
  // Compares whether each side is null, unknown or known before any contents are touched. Past
  // this line both sides are alike, so one IsKnown test is enough for the two of them.
  if (a.state() != b.state()) return true;
  if (!a.IsKnown()) return false;
  if (a->size() != b->size()) return true;
  for (size_t i = 0; i < a->size(); ++i) {
    // `network_info` is a list, so the same networks in another order count as a change and are
    // sent again.
    if (!((*a)[i].network_info == (*b)[i].network_info)) return true;
  }
  return false;
}

std::string Q(const String& s) { return Quote(s.ValueString()); }

// The connector as read, over the model's contract and approve flag. An unknown package fails;
// an unknown state is a warning and leaves the state empty.
Status FromConnector(Op& op, const api::Connector& c, ConnectorModel& m) {
  // The package is resolved first, and the result is built in a separate model, so a failure here
  // returns with `m` untouched.
  Result<std::string> package = PackageName(c.Package);
  if (!package.ok()) {
    return op.AddError("Unsupported connector value",
                       fmt::format("Connector {} has an {}. Upgrade the provider to manage this connector.",
                                   Quote(c.UUIDURL), package.error().Message()));
  }
  Result<std::string> state = StateName(c.State);
  ConnectorModel next;
  // Neither value is copied from the API's connector, so without these two lines each read would
  // lose the contract and the approve flag.
  next.contract_id = m.contract_id;
  next.approve = m.approve;
  if (!state.ok()) {
    op.AddWarning("Unsupported connector value",
                  fmt::format("Connector {} has an {}, so its state is left empty and it is never approved. Upgrade "
                              "the provider to get the state name.",
                              Quote(c.UUIDURL), state.error().Message()));
    // A null state matches neither name in Pending, which is how the promise in the warning, that
    // the connector is never approved, is kept.
    next.state = String::Null();
  } else {
    next.state = String::Known(*state);
  }
  typed::FromAPI(c, next);
  next.package = String::Known(*package);
  std::vector<std::string> networks(c.AdvancedSettings.NetworkInfo.begin(), c.AdvancedSettings.NetworkInfo.end());
  // Without a block the default network is what the configuration asked for.
  const bool had_block = m.advanced_settings.IsKnown() && !m.advanced_settings->empty();
  if (!had_block && networks.size() == 1 && networks[0] == kDefaultNetwork) networks.clear();
  // Makes the block list known and empty, so the next line has a vector to add to, and a connector
  // on the default network gets an empty list, not a null one.
  next.advanced_settings = std::vector<ConnectorSettingsModel>{};
  if (!networks.empty()) next.advanced_settings->push_back({StringList(networks)});
  m = std::move(next);
  return Ok();
}

// Takes both identifiers from the model, so they must be set before the call: Create fills
// `uuid_url` from the create response, Update copies both from the prior state, and Import parses
// them from the ID.
Result<api::Connector> GetConnector(Op& op, api::QUINBY& client, const ConnectorModel& m) {
  return client.GetConnector(op.ctx, {m.uuid_url.ValueString(), m.contract_id.ValueString()});
}

// An unknown or null state is not pending. ModifyPlan asks this of the prior state to foresee an
// approval, and ApproveIfPending asks it of the fresh one to carry it out.
bool Pending(const ConnectorModel& m) {
  return m.state.IsKnown() && (m.state.ValueString() == "created" || m.state.ValueString() == "not_verified");
}

// One approval at most, decided on the connector as just read back.
Status ApproveIfPending(Op& op, api::QUINBY& client, ConnectorModel& m, std::string_view approve_hint,
                        std::string_view read_hint) {
  // The decision rests on `m.state`, so FromConnector has to run on `m` first. The two hints
  // differ by caller because a failed create ends in a replacement, while a failed update can be
  // tried again.
  if (!(m.approve.IsKnown() && m.approve.ValueBool()) || !Pending(m)) return Ok();
  op.KeepModel();  // a failure below still stores the connector as read
  if (auto a = client.ApproveConnector(op.ctx, {m.uuid_url.ValueString(), m.contract_id.ValueString()}); !a.ok()) {
    return op.AddError("Unable to approve connector",
                       fmt::format("Failed to approve connector {} for contract {}: {}. {}", Q(m.uuid_url),
                                   Q(m.contract_id), a.error().Message(), approve_hint));
  }
  // The approval changes the state on the service, so the connector is read once more; otherwise
  // the stored state would still be the one from before it.
  Result<api::Connector> got = GetConnector(op, client, m);
  if (!got.ok()) {
    return op.AddError("Unable to read connector",
                       fmt::format("Connector {} for contract {} was approved, but reading it back failed: {}. {}",
                                   Q(m.uuid_url), Q(m.contract_id), got.error().Message(), read_hint));
  }
  // The copy gives FromConnector the contract and approve flag to carry over, and `m` is replaced
  // only after the whole conversion has succeeded.
  ConnectorModel approved = m;
  TIVRAK_RETURN_IF_ERROR(FromConnector(op, *got, approved));
  m = std::move(approved);
  return Ok();
}

// Shared by Create and Update, so both send the same networks for the same model, the default
// included.
api::ConnAdvancedSettings Settings(const ConnectorModel& m) {
  api::ConnAdvancedSettings s;
  s.NetworkInfo = NetworkInfo(m);
  return s;
}

// Terraform taints a resource whose create reports an error after the object was stored, so this
// text fits Create alone; Update passes hints of its own.
constexpr std::string_view kTainted = "It is marked as tainted and will be replaced on the next apply.";

// What wrote each member of the connector's create, update and approval (base/rehearsal.h).
void TieConnector(const Context& ctx) {
  Rehearsal::Wrote(ctx, "name", "Body.Name");
  Rehearsal::Wrote(ctx, "package", "Body.Package");
  // The fixed index 0 is enough because AtMostOne allows a single block.
  Rehearsal::Wrote(ctx, "advanced_settings.0.network_info.*", "Body.AdvancedSettings.NetworkInfo.*");
  Rehearsal::Filled(ctx, "ConnectorUUIDURL", "the connector's ID, which its create gives");
}

// Runs in a fixed order: create, read back, convert, approve. Of the create response only the
// identifier is used; the stored values come from the read that follows.
Status Create(Op& op, ConnectorModel& m) {
  TieConnector(op.ctx);
  auto client = op.Client(api::Client);
  api::CreateConnectorRequest req;
  req.ContractID = m.contract_id.ValueString();
  req.Body.Name = m.name.ValueString();
  req.Body.Description = m.description.ValueStringPointer();
  req.Body.Status = 1;
  req.Body.AdvancedSettings = Settings(m);
  req.Body.AuthService = req.Body.DataService = true;
  // A flag that is not known is sent as `false`, so a debug channel is never permitted by accident
  // of a missing value.
  req.Body.DebugChannelPermitted = m.debug_channel_permitted.IsKnown() && m.debug_channel_permitted.ValueBool();
  req.Body.Package = PackageNumber(m.package.ValueString());
  Result<api::Connector> made = client->CreateConnector(op.ctx, req);
  if (!made.ok()) {
    return op.AddError("Unable to create connector", fmt::format("Failed to create connector {} for contract {}: {}",
                                                                 Q(m.name), Q(m.contract_id), made.error().Message()));
  }
  // Must come before the read, since GetConnector and the error message below both take the
  // identifier from the model.
  m.uuid_url = String::Known(made->UUIDURL);
  Result<api::Connector> got = GetConnector(op, *client, m);
  if (!got.ok()) {
    return op.AddError("Unable to read connector",
                       fmt::format("Connector {} was created for contract {}, but reading it back failed: {}. {}",
                                   Q(m.uuid_url), Q(m.contract_id), got.error().Message(), kTainted));
  }
  TIVRAK_RETURN_IF_ERROR(FromConnector(op, *got, m));
  return ApproveIfPending(op, *client, m, kTainted, kTainted);
}

Status Read(Op& op, ConnectorModel& m) {
  auto client = op.Client(api::Client);
  Result<api::Connector> got = GetConnector(op, *client, m);
  // Tested ahead of the general failure, because a missing connector is not an error for a
  // refresh: it leaves the state with a warning. The import ID in the message has the identifier
  // first and the contract second, the order Import expects.
  if (!got.ok() && Is(got.error(), api::ErrNotFound)) {
    return op.RemoveWithWarning(
        "Connector not found",
        fmt::format(
            "The API did not find connector {} in contract {} ({}), so it has been removed from state. If it "
            "still exists, for example after changing account_key, import it as {},{} instead of creating it "
            "again.",
            Q(m.uuid_url), Q(m.contract_id), got.error().Message(), m.uuid_url.ValueString(),
            m.contract_id.ValueString()));
  }
  if (!got.ok()) {
    return op.AddError("Unable to read connector", fmt::format("Failed to read connector {} for contract {}: {}",
                                                               Q(m.uuid_url), Q(m.contract_id), got.error().Message()));
  }
  // A refresh stops here even when the connector is waiting; approval is left to Create and
  // Update, so reading changes nothing on the service.
  return FromConnector(op, *got, m);
}

// `m` comes in as the plan and leaves as the connector read back. With no changed setting the
// update request is skipped, but the read and the approval still run, which is the path an
// approval on its own takes.
Status Update(Op& op, ConnectorModel& m, const ConnectorModel& prior) {
  TieConnector(op.ctx);
  auto client = op.Client(api::Client);
  // Requests have to address the connector that already exists, so both identifiers come from the
  // prior state and not from the plan.
  m.uuid_url = prior.uuid_url;
  m.contract_id = prior.contract_id;
  if (SettingsChanged(m, prior)) {
    api::UpdateConnectorRequest req;
    req.ConnectorUUIDURL = prior.uuid_url.ValueString();
    req.ContractID = prior.contract_id.ValueString();
    req.Body.Name = m.name.ValueString();
    req.Body.Description = m.description.ValueStringPointer();
    req.Body.AdvancedSettings = Settings(m);
    req.Body.DebugChannelPermitted = m.debug_channel_permitted.IsKnown() && m.debug_channel_permitted.ValueBool();
    // Sent with each update although it can't change in place; CheckPackageKept has made sure at
    // plan time that it equals the prior one.
    req.Body.Package = PackageNumber(m.package.ValueString());
    req.Body.UUIDURL = prior.uuid_url.ValueString();
    if (auto up = client->UpdateConnector(op.ctx, req); !up.ok()) {
      return op.AddError("Unable to update connector",
                         fmt::format("Failed to update connector {} for contract {}: {}", Q(prior.uuid_url),
                                     Q(prior.contract_id), up.error().Message()));
    }
  }
  // Needed even when nothing was sent: the approval must be decided on the current state, and
  // values that ModifyPlan made unknown must be known by the end of the apply.
  Result<api::Connector> got = GetConnector(op, *client, m);
  if (!got.ok()) {
    return op.AddError(
        "Unable to read connector",
        fmt::format("Connector {} for contract {} was updated, but reading it back failed: {}. The next refresh "
                    "reads the updated connector.",
                    Q(m.uuid_url), Q(m.contract_id), got.error().Message()));
  }
  TIVRAK_RETURN_IF_ERROR(FromConnector(op, *got, m));
  return ApproveIfPending(op, *client, m, "The next apply retries the approval.",
                          "The next refresh reads the approved connector.");
}

Status Delete(Op& op, const ConnectorModel& m) {
  Status st = op.Client(api::Client)->DeleteConnector(op.ctx, {m.uuid_url.ValueString(), m.contract_id.ValueString()});
  if (st.ok()) return Ok();
  // A connector that is already gone is the wanted outcome, so a destroy succeeds when it is
  // repeated or when the connector was removed elsewhere.
  if (Is(st.error(), api::ErrNotFound)) {
    log::FromContext(op.ctx)->Debug("QUINBY connector already deleted", "uuid_url", m.uuid_url.ValueString());
    return Ok();
  }
  return op.AddError("Unable to delete connector", fmt::format("Failed to delete connector {} for contract {}: {}",
                                                               Q(m.uuid_url), Q(m.contract_id), st.error().Message()));
}

// Sets only what Read can't find out: the two identifiers and the approve flag. Terraform reads
// the resource after an import, and that fills in the rest. With no block in the model, a
// connector on the default network is imported without one.
Status Import(Op& op, std::string_view id, ConnectorModel& m) {
  auto parts = SplitImportID(id);
  if (!parts.ok()) return op.AddError("Incorrect Import ID", parts.error().Message());
  m.uuid_url = String::Known(parts->first);
  m.contract_id = String::Known(parts->second);
  // Equals the attribute's default, so a configuration that doesn't mention `approve` shows no
  // change after the import.
  m.approve = Bool::Known(false);
  return Ok();
}

const framework::AttributePath kPackagePath = framework::AttributePath().Attr("package");

// Needs both values, so it passes while either is unknown. "1-edge" is refused for `aws` and
// accepted for `vmware`.
void CheckName(const ConnectorModel& plan, framework::Diagnostics* out) {
  if (!plan.package.IsKnown() || plan.package.ValueString() != "aws" || !plan.name.IsKnown()) return;
  const std::string& name = plan.name.ValueString();
  // The empty test guards the index; an empty name is reported by NameRules instead.
  if (!name.empty() && name[0] >= '0' && name[0] <= '9') {
    out->AddError("Invalid Attribute Value",
                  fmt::format("names of {} connectors can't start with a digit, got: {}", Quote("aws"), Quote(name)),
                  framework::AttributePath().Attr("name"));
  }
}

// The same contract's connector is updated in place; any other plan makes a new one.
bool InPlace(const typed::Checked<ConnectorModel>& c) {
  // False without a prior state and false when the contract changes, so a replacement is held to
  // the rules for new connectors. CheckPackageKept and CheckNewPackage take opposite sides of this
  // test, so one plan can't fail both.
  return c.prior && c.m.contract_id == c.prior->contract_id;
}

void CheckPackageKept(const typed::Checked<ConnectorModel>& c, framework::Diagnostics* out) {
  // InPlace has to come first: it proves that `prior` is set before it is dereferenced.
  if (InPlace(c) && c.m.package.IsKnown() && !(c.m.package == c.prior->package)) {
    out->AddError("Update not Supported", "updating field `package` is not possible", kPackagePath);
  }
}

void CheckNewPackage(const typed::Checked<ConnectorModel>& c, framework::Diagnostics* out) {
  // An imported `aws_classic` connector stays manageable because its plans are in place. Changing
  // its `contract_id` is refused here, since that would create a new one.
  if (!InPlace(c) && c.m.package.IsKnown() && c.m.package.ValueString() == "aws_classic") {
    out->AddError("Unsupported package",
                  "\"aws_classic\" is no longer supported for new connectors, please use \"aws\" instead", kPackagePath);
  }
}

// A name is checked where it is new: on a new connector, or changed in place.
void CheckNewName(const typed::Checked<ConnectorModel>& c, framework::Diagnostics* out) {
  // An existing `aws` connector whose name already starts with a digit can still have its other
  // settings changed. Looking at the name alone is enough, because the package can't change in
  // place.
  if (!InPlace(c) || !(c.m.name == c.prior->name)) CheckName(c.m, out);
}

Status ModifyPlan(Op&, typed::Change<ConnectorModel>& c) {
  // A destroy, a create and a change of contract leave early. There is no prior state of the same
  // connector to judge in those cases, and Create does its own approval.
  if (c.IsDestroy() || !c.prior || !(c.plan->contract_id == c.prior->contract_id)) return Ok();
  ConnectorModel& plan = *c.plan;
  // Covers a connector whose virtual machine checked in after the last apply: the refresh stores
  // `not_verified`, the configuration is unchanged, and without unknown values Terraform would see
  // nothing to do. With them Update runs, finds no changed setting, sends no update and approves.
  if (plan.approve.IsKnown() && plan.approve.ValueBool() && Pending(*c.prior)) {
    // Unknown values make Terraform run the update, which approves.
    for (String* s : {&plan.state, &plan.os_version, &plan.public_ip, &plan.private_ip, &plan.region,
                      &plan.download_url}) {
      *s = String::Unknown();
    }
    // Set apart from the loop above, which holds String pointers. Terraform rejects an apply whose
    // result differs from a known planned value, so whatever may differ after the approval has to
    // be unknown here.
    plan.reach = Int64::Unknown();
  }
  return Ok();
}

}  // namespace

// The one function here visible outside the file. The three rules run at the plan step, where the
// prior state is at hand; InPlace needs it to tell an update from a new connector.
framework::ResourceFactory ConnectorResource() {
  return typed::NewResource<ConnectorModel>({
      .type_name = "tivrak_quinby_connector",
      .name = "QUINBY Connector",
      .identity = {"uuid_url", "contract_id"},
      .schema = [] { return typed::SchemaOf<ConnectorModel>("Manages an QUINBY connector."); },
      .create = Create,
      .read = Read,
      .update = Update,
      .delete_ = Delete,
      .destroys = tfplugin::value::Destroys::Deletes("the connector"),
      .import = Import,
      // The connector record has no such flag: the approval is an action of its own.
      .stated = {tfplugin::value::Stated::NeverSent(
          "approve",
          "The platform never receives it: the plug-in only approves a connector that waits for approval",
          {.alone = "sends nothing otherwise"}),
                 tfplugin::value::Stated::StoredByImport("approve")},
      .modify_plan = ModifyPlan,
      .rules = {typed::Check<ConnectorModel>("An update of the contract's connector keeps `package`.",
                                             CheckPackageKept)
                    .About({"package"})
                    .At(tfplugin::value::RuleStep::kPlan),
                typed::Check<ConnectorModel>("A new connector's `package` is not `aws_classic`.",
                                             CheckNewPackage)
                    .About({"package"})
                    .At(tfplugin::value::RuleStep::kPlan),
                typed::Check<ConnectorModel>("An `aws` connector's `name` does not start with a digit.",
                                             CheckNewName)
                    .About({"name", "package"})
                    .At(tfplugin::value::RuleStep::kPlan)},
  });
}

}  // namespace tivrak::provider::products::quinby
