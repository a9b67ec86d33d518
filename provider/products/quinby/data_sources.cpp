// The look-ups: tivrak_quinby_app_categories, _applications, _tls_cipher_suites, _idps,
// _connectors and _pops. Each reads its lists completely (ListAll) and keeps the API's order.
#include <algorithm>

#include "base/text.h"
#include "provider/core/typed/typed.h"
#include "provider/products/quinby/lookups.h"
#include "provider/products/quinby/quinby.h"

namespace tivrak::provider::products::quinby {

namespace {

namespace framework = tfplugin::framework;
using framework::Bool;
using framework::Int64;
using framework::Nested;
using framework::String;
using typed::Op;

// Builds the error detail shared by the category, application and connector reads, so that a
// failure names the contract it was asked for. With contract C1 and the message "timeout" the text
// is contract_id=, then C1 as Quote renders it, then ": timeout".
std::string ContractDetail(const String& contract, const Error& err) {
  return fmt::format("contract_id={}: {}", Quote(contract.ValueString()), err.Message());
}

// ---- tivrak_quinby_app_categories ----

struct AppCategoryModel {
  String name, uuid_url;
  // Each row ties an attribute name to a member of this struct and, through Copy, to the field of
  // the API object that fills it. typed::FromAPI in ReadCategories relies on these rows, so a new
  // attribute needs both a member and a row here.
  TIVRAK_ROWS(AppCategoryModel,
              TIVRAK_ATTR(name)
                  .Computed("The name of the application category.")
                  .EmptyNull()
                  .Copy(&api::AppCategory::Name),
              TIVRAK_ATTR(uuid_url)
                  .Computed("The UUID URL of the application category.")
                  .EmptyNull()
                  .Copy(&api::AppCategory::UUIDURL))
};
// contract_id comes from the configuration and is the only input; ReadCategories fills the list.
// The same split holds for the applications, IDPs and connectors models below.
struct AppCategoriesModel {
  String contract_id;
  Nested<std::vector<AppCategoryModel>> appcategories;
  TIVRAK_ROWS(AppCategoriesModel,
              TIVRAK_ATTR(contract_id)
                  .Required("The unique identifier for the contract. Only application categories associated with "
                            "this contract are returned.")
                  .With(NonBlank),
              TIVRAK_ATTR(appcategories).Computed("List of application categories."))
};

// Makes a single request and turns each returned category into one row. The list in the model is
// created only once the request has succeeded, so a failed read leaves appcategories as it was.
Status ReadCategories(Op& op, AppCategoriesModel& m) {
  // One answer holds every category: the operation asks for all of them.
  auto got = op.Client(api::Client)->ListAppCategories(op.ctx, {m.contract_id.ValueString()});
  if (!got.ok()) return op.AddError("Unable to list app categories", ContractDetail(m.contract_id, got.error()));
  // Created before the loop, so a contract without categories ends with a list that is present and
  // has no elements, not with one that was never set.
  auto& out = m.appcategories.emplace();
  // emplace_back returns a reference to the new, still blank row, and FromAPI fills it in place
  // through the Copy rows of AppCategoryModel.
  for (const api::AppCategory& c : got->Categories) typed::FromAPI(c, out.emplace_back());
  return Ok();
}

// ---- tivrak_quinby_applications ----

struct ApplicationItemModel {
  String name, uuid_url;
  TIVRAK_ROWS(
      ApplicationItemModel,
      TIVRAK_ATTR(name).Computed("The name of the application.").EmptyNull().Copy(&api::App::Name),
      TIVRAK_ATTR(uuid_url)
          .Computed(
              "The application's URL-safe identifier, used to reference it from other QUINBY resources.")
          .EmptyNull()
          .Copy(&api::App::UUIDURL))
};
// The attribute is called apps, not applications; ApplicationsDataSource repeats that name as a
// string, so the two must change together.
struct ApplicationsModel {
  String contract_id;
  Nested<std::vector<ApplicationItemModel>> apps;
  TIVRAK_ROWS(ApplicationsModel,
              TIVRAK_ATTR(contract_id)
                  .Required("The unique identifier for the contract. Only applications associated with this "
                            "contract are returned.")
                  .With(NonBlank),
              TIVRAK_ATTR(apps).Computed("List of applications, ordered by name."))
};

// Collects every page before it touches the model. An error on a later page therefore discards the
// earlier ones and leaves m.apps unset, so a partial list is never stored.
Status ReadApplications(Op& op, ApplicationsModel& m) {
  auto client = op.Client(api::Client);
  const std::string contract = m.contract_id.ValueString();
  // ListAll drives the paging: it calls this lambda with an offset and a limit and gets back one
  // page and its Meta. The captures by reference are fine because the lambda is used only during
  // this call, while client and contract are still in scope.
  auto apps = ListAll<api::App>(op.ctx, [&](int64_t offset, int64_t limit) -> Result<Page<api::App>> {
    // The request takes limit before offset, the reverse of the lambda's parameters. Both
    // parameters are int64_t, so the compiler would not notice a swap. On failure the macro
    // returns from the lambda, not from ReadApplications; the error arrives through ListAll and is
    // reported below.
    TIVRAK_ASSIGN_OR_RETURN(auto r, client->ListApplications(op.ctx, {contract, limit, offset}));
    // Only the Objects member is moved out of r, so r.Meta is still intact when it is copied into
    // the page.
    return Page<api::App>{std::move(r.Objects), r.Meta};
  });
  if (!apps.ok()) return op.AddError("Unable to list applications", ContractDetail(m.contract_id, apps.error()));
  auto& out = m.apps.emplace();
  for (const api::App& a : *apps) typed::FromAPI(a, out.emplace_back());
  return Ok();
}

// ---- tivrak_quinby_tls_cipher_suites ----

struct CipherSuiteModel {
  // These rows have no Copy because the suite's name is the key of the API's map and not part of
  // the value. ReadCipherSuites fills the struct by position instead, so the order of the members
  // matters: swapping default_ and selected, both Bool, would still compile and exchange their
  // values.
  String name;
  // default is a C++ keyword, hence the trailing underscore. TIVRAK_ATTR takes the attribute's
  // name from the member, so the row for this one uses typed::Attr and spells out "default"
  // itself.
  Bool default_, selected;
  String ssl_cipher, ssl_protocols;
  Bool weak_cipher;
  TIVRAK_ROWS(CipherSuiteModel, TIVRAK_ATTR(name).Computed("The name of the cipher suite."),
              typed::Attr("default", &TivrakRowsSelf::default_).Computed("Whether this is the default cipher suite."),
              TIVRAK_ATTR(selected).Computed("Whether this cipher suite is currently selected."),
              TIVRAK_ATTR(ssl_cipher).Computed("The cipher algorithm name."),
              TIVRAK_ATTR(ssl_protocols)
                  .Computed("The supported SSL/TLS protocol versions, as a single API-formatted string, for example "
                            "`TLSv1.3 TLSv1.2;`."),
              TIVRAK_ATTR(weak_cipher).Computed("Whether this cipher is considered weak."))
};
// Two inputs select the application. The three outputs all come from one pass over the same map,
// which keeps cipher_suites and cipher_suite_names aligned: element i of one describes the same
// suite as element i of the other.
struct TLSCipherSuitesModel {
  String app_uuid_url, contract_id;
  Nested<std::vector<CipherSuiteModel>> cipher_suites;
  framework::List cipher_suite_names;
  String default_suite_name;
  TIVRAK_ROWS(TLSCipherSuitesModel,
              TIVRAK_ATTR(app_uuid_url)
                  .Required("The UUID URL of the application to get TLS cipher suites for.")
                  .With(NonBlank),
              TIVRAK_ATTR(contract_id)
                  .Required("The unique identifier for the contract. The application is looked up within this "
                            "contract.")
                  .With(NonBlank),
              TIVRAK_ATTR(cipher_suites)
                  .Computed("The TLS cipher suites configured on the application, sorted by name."),
              TIVRAK_ATTR(cipher_suite_names)
                  .Computed("The names of the cipher suites in `cipher_suites`, in the same order."),
              TIVRAK_ATTR(default_suite_name).Computed("The name of the cipher suite marked as default."))
};

// Suites have no listing call of their own here; they are read from the TLSCipherSuite map of the
// application, so one GetApplication request serves all three outputs.
Status ReadCipherSuites(Op& op, TLSCipherSuitesModel& m) {
  const std::string app = m.app_uuid_url.ValueString(), contract = m.contract_id.ValueString();
  auto got = op.Client(api::Client)->GetApplication(op.ctx, {app, contract});
  // Must come before the general check below, which would also catch this error and report it as a
  // failed retrieval instead of naming the missing application and its contract.
  if (!got.ok() && Is(got.error(), api::ErrNotFound)) {
    return op.AddError("Application Not Found",
                       fmt::format("No QUINBY application with uuid {} exists under contract {}.", Quote(app),
                                   Quote(contract)));
  }
  if (!got.ok()) {
    return op.AddError("Unable to get TLS cipher suites",
                       fmt::format("Failed to retrieve TLS cipher suites for application {} (contract {}): {}",
                                   Quote(app), Quote(contract), got.error().Message()));
  }
  // The map keeps its names in byte order already.
  auto& suites = m.cipher_suites.emplace();
  std::vector<std::string> names;
  // Starts as null and stays null if no suite is marked as default, so "no default" can be told
  // apart from a suite name.
  m.default_suite_name = String::Null();
  // For the keys A, B and C with Default set on B and C, the rows and the names come out as A, B,
  // C, and default_suite_name is first B, then C.
  for (const auto& [name, s] : got->TLSCipherSuite) {
    // The values are matched to the members of CipherSuiteModel by position: name, default_,
    // selected, ssl_cipher, ssl_protocols, weak_cipher.
    suites.push_back({String::Known(name), Bool::Known(s.Default), Bool::Known(s.Selected), String::Known(s.SSLCipher),
                      String::Known(s.SSLProtocols), Bool::Known(s.WeakCipher)});
    names.push_back(name);
    if (s.Default) m.default_suite_name = String::Known(name);  // the last one marked wins
  }
  m.cipher_suite_names = StringList(names);
  return Ok();
}

// ---- tivrak_quinby_idps ----

struct GroupItemModel {
  String name, uuid_url;
  TIVRAK_ROWS(
      GroupItemModel,
      TIVRAK_ATTR(name).Computed("The name of the group.").EmptyNull().Copy(&api::GroupData::Name),
      TIVRAK_ATTR(uuid_url).Computed("The UUID URL of the group.").EmptyNull().Copy(&api::GroupData::UUIDURL))
};
// Unlike the directories of an IDP, the groups arrive inside the directory object. Their row has a
// Copy, so one FromAPI call on a directory fills its groups too, and ReadIDPs needs no loop over
// them.
struct DirectoryItemModel {
  String name, uuid;
  Nested<std::vector<GroupItemModel>> groups;
  TIVRAK_ROWS(
      DirectoryItemModel,
      TIVRAK_ATTR(name).Computed("The name of the directory.").EmptyNull().Copy(&api::DirectoryData::Name),
      TIVRAK_ATTR(uuid).Computed("The UUID of the directory.").EmptyNull().Copy(&api::DirectoryData::UUID),
      TIVRAK_ATTR(groups).Computed("List of groups within this directory.").Copy(&api::DirectoryData::Groups))
};
// directories has no Copy in its row because IDPs are listed without them; ReadIDPs fetches and
// sets them separately. FromAPI alone fills just name and uuid_url.
struct IDPItemModel {
  String name, uuid_url;
  Nested<std::vector<DirectoryItemModel>> directories;
  TIVRAK_ROWS(
      IDPItemModel,
      TIVRAK_ATTR(name).Computed("The name of the identity provider.").EmptyNull().Copy(&api::IDPData::Name),
      TIVRAK_ATTR(uuid_url)
          .Computed("The UUID URL of the identity provider.")
          .EmptyNull()
          .Copy(&api::IDPData::UUIDURL),
      TIVRAK_ATTR(directories).Computed("List of directories associated with this identity provider."))
};
struct IDPsModel {
  String contract_id;
  Nested<std::vector<IDPItemModel>> idps;
  TIVRAK_ROWS(IDPsModel,
              TIVRAK_ATTR(contract_id)
                  .Required("The unique identifier for the contract. Only identity providers associated with this "
                            "contract are returned.")
                  .With(NonBlank),
              TIVRAK_ATTR(idps).Computed("List of identity providers."))
};

// Lists the IDPs first and then, one after another, the directories of each: three IDPs mean one
// ListIDPs call and three ListIDPDirectories calls. The first failure ends the read. Rows of
// earlier IDPs are already in m by then, so the returned status, not the model, tells whether the
// result is complete.
Status ReadIDPs(Op& op, IDPsModel& m) {
  auto client = op.Client(api::Client);
  const std::string contract = m.contract_id.ValueString();
  auto idps = ListIDPs(op.ctx, *client, contract);
  if (!idps.ok()) {
    return op.AddError("Unable to list IDPs", fmt::format("Failed to list identity providers for contract {}: {}",
                                                          Quote(contract), idps.error().Message()));
  }
  auto& out = m.idps.emplace();
  for (const api::IDPData& idp : *idps) {
    auto dirs = ListIDPDirectories(op.ctx, *client, idp.UUIDURL, contract);
    // The IDP was in the list read just before, so not found here means that it vanished between
    // the two calls. That gets its own message, and must be tested before the general error below,
    // which would match as well.
    if (!dirs.ok() && Is(dirs.error(), api::ErrNotFound)) {
      return op.AddError("IDP No Longer Exists",
                         fmt::format("IDP {} (uuid: {}) was deleted while its directories were being read. Re-run the "
                                     "operation to refresh the list.",
                                     Quote(idp.Name), Quote(idp.UUIDURL)));
    }
    if (!dirs.ok()) {
      return op.AddError("Unable to list IDP directories",
                         fmt::format("Failed to retrieve directories for IDP {} (uuid: {}): {}", Quote(idp.Name),
                                     Quote(idp.UUIDURL), dirs.error().Message()));
    }
    // The row is added only after the directories were read, so an IDP whose directories failed
    // leaves no half-filled row. The reference stays valid because out does not grow again until
    // the next iteration.
    IDPItemModel& item = out.emplace_back();
    typed::FromAPI(idp, item);
    // Set even when dirs is empty, so an IDP without directories shows an empty list.
    auto& directories = item.directories.emplace();
    for (const api::DirectoryData& d : *dirs) typed::FromAPI(d, directories.emplace_back());
  }
  return Ok();
}

// ---- tivrak_quinby_connectors ----

struct ConnectorItemModel {
  String name;
  // These numbers are copied without EmptyNull, unlike the strings around them, because zero is a
  // real value here: reach 0 is unreachable and state 0 is not created.
  Int64 reach, state;
  String os_version, public_ip, private_ip;
  // Named type in the schema but read from AgentType, so a search for the API's name leads to the
  // row below and not to this member.
  Int64 type;
  String region, uuid, uuid_url;
  TIVRAK_ROWS(
      ConnectorItemModel,
      TIVRAK_ATTR(name).Computed("The name of the connector.").EmptyNull().Copy(&api::Connector::Name),
      TIVRAK_ATTR(reach)
          .Computed("The connector's reachability, either `0` for unreachable or `1` for reachable.")
          .Copy(&api::Connector::Reach),
      TIVRAK_ATTR(state)
          .Computed("The connector's provisioning state. Possible values are: `0` not created, `1` created, "
                    "`2` not "
                    "installed, `3` not verified, `4` verified, `5` unenrolled, `6` enrolled, `7` not "
                    "configured, or `8` "
                    "configured.")
          .Copy(&api::Connector::State),
      TIVRAK_ATTR(os_version)
          .Computed("The operating system version of the connector.")
          .EmptyNull()
          .Copy(&api::Connector::OSVersion),
      TIVRAK_ATTR(public_ip)
          .Computed("The public IP address of the connector.")
          .EmptyNull()
          .Copy(&api::Connector::PublicIP),
      TIVRAK_ATTR(private_ip)
          .Computed("The private IP address of the connector.")
          .EmptyNull()
          .Copy(&api::Connector::PrivateIP),
      TIVRAK_ATTR(type)
          .Computed("The connector's deployment type, returned by the API as `agent_type`. Possible "
                    "values are: `1` for a virtual machine, `2` for IPsec, or `3` for GRE.")
          .Copy(&api::Connector::AgentType),
      TIVRAK_ATTR(region)
          .Computed("The region where the connector is located.")
          .EmptyNull()
          .Copy(&api::Connector::Region),
      TIVRAK_ATTR(uuid).Computed("The UUID of the connector.").EmptyNull().Copy(&api::Connector::UUID),
      TIVRAK_ATTR(uuid_url)
          .Computed("The connector's URL-safe identifier, used to reference it from other QUINBY resources.")
          .EmptyNull()
          .Copy(&api::Connector::UUIDURL))
};
struct ConnectorsModel {
  String contract_id;
  Nested<std::vector<ConnectorItemModel>> connectors;
  TIVRAK_ROWS(ConnectorsModel,
              TIVRAK_ATTR(contract_id)
                  .Required("The unique identifier for the contract. Only connectors associated with this contract "
                            "are returned.")
                  .With(NonBlank),
              TIVRAK_ATTR(connectors).Computed("List of connectors."))
};

// Leaves the listing to ListConnectors, where ReadApplications supplies its own page callback, and
// then maps the connectors in the order received. As in the other reads, the error return comes
// before m.connectors is created.
Status ReadConnectors(Op& op, ConnectorsModel& m) {
  auto client = op.Client(api::Client);
  const std::string contract = m.contract_id.ValueString();
  auto all = ListConnectors(op.ctx, *client, contract);
  if (!all.ok()) return op.AddError("Unable to list connectors", ContractDetail(m.contract_id, all.error()));
  auto& out = m.connectors.emplace();
  for (const api::Connector& c : *all) typed::FromAPI(c, out.emplace_back());
  return Ok();
}

// ---- tivrak_quinby_pops ----

struct PopItemModel {
  // The rows of created_at and modified_at have no Copy, so FromAPI does not fill them; ReadPops
  // sets both after it. The other attributes come from their rows.
  String created_at, modified_at, region, description, facility, name;
  framework::List pop_category;
  String pop_type, related_failover_pop, related_failover_name, uuid_url;
  TIVRAK_ROWS(
      PopItemModel, TIVRAK_ATTR(created_at).Computed("The time the POP was created."),
      TIVRAK_ATTR(modified_at).Computed("The time the POP was last modified."),
      TIVRAK_ATTR(region).Computed("The region of the POP.").EmptyNull().Copy(&api::Pop::Region),
      TIVRAK_ATTR(description)
          .Computed("The description of the POP.")
          .EmptyNull()
          .Copy(&api::Pop::Description),
      TIVRAK_ATTR(facility).Computed("The facility of the POP.").EmptyNull().Copy(&api::Pop::Facility),
      TIVRAK_ATTR(name).Computed("The name of the POP.").EmptyNull().Copy(&api::Pop::Name),
      TIVRAK_ATTR(pop_category).Computed("List of POP categories.").Copy(&api::Pop::PopCategory),
      TIVRAK_ATTR(pop_type).Computed("The type of the POP.").EmptyNull().Copy(&api::Pop::PopType),
      TIVRAK_ATTR(related_failover_pop)
          .Computed("The related failover POP.")
          .EmptyNull()
          .Copy(&api::Pop::RelatedFailoverPop),
      TIVRAK_ATTR(related_failover_name)
          .Computed("The name of the related failover POP.")
          .EmptyNull()
          .Copy(&api::Pop::RelatedFailoverName),
      TIVRAK_ATTR(uuid_url).Computed("The UUID URL of the POP.").EmptyNull().Copy(&api::Pop::UUIDURL))
};
// Has no input attribute: the POPs are not looked up by contract, so there is nothing to validate
// and no contract to name in an error.
struct PopsModel {
  Nested<std::vector<PopItemModel>> pops;
  TIVRAK_ROWS(PopsModel, TIVRAK_ATTR(pops).Computed("List of POPs."))
};

// Maps each POP in two steps, first the rows with a Copy and then the two times by hand. A new
// attribute that needs converting belongs in the second step.
Status ReadPops(Op& op, PopsModel& m) {
  auto all = ListSharedPops(op.ctx, *op.Client(api::Client));
  // Passes on the bare message, since ContractDetail has no contract to add here.
  if (!all.ok()) return op.AddError("Unable to list POPs", all.error().Message());
  auto& out = m.pops.emplace();
  for (const api::Pop& p : *all) {
    PopItemModel& pop = out.emplace_back();
    typed::FromAPI(p, pop);
    // The times in UTC with their fraction, none for the zero time: more than a row's copy.
    pop.created_at = TimeOrNull(p.CreatedAt);
    pop.modified_at = TimeOrNull(p.ModifiedAt);
  }
  return Ok();
}

// Joins a model, its texts and its read function into a factory. Callers must name M explicitly:
// it cannot be deduced from a plain function passed as a std::function, and with M given the
// function converts implicitly.
template <typename M>
framework::DataSourceFactory Lookup(std::string type_name, std::string name, std::string description,
                                    typed::NothingMatches nothing_matches,
                                    std::function<Status(Op&, M&)> read) {
  // The schema is given as a lambda, so SchemaOf<M> runs when the schema is asked for and not when
  // the factory is built. The lambda holds its own copy of description, which therefore outlives
  // this call.
  return typed::NewDataSource<M>({.type_name = std::move(type_name),
                                  .name = std::move(name),
                                  .schema = [description] { return typed::SchemaOf<M>(description); },
                                  .nothing_matches = std::move(nothing_matches),
                                  .read = std::move(read)});
}

}  // namespace

// "appcategories" and "contract_id" are attribute names of AppCategoriesModel written as strings.
// The compiler does not tie them to the members, so renaming an attribute means changing it here
// too. The same goes for the other factories below.
framework::DataSourceFactory AppCategoriesDataSource() {
  return Lookup<AppCategoriesModel>(
      "tivrak_quinby_app_categories", "QUINBY App Categories", "List of QUINBY application categories.",
      typed::NothingMatches::Empty("appcategories").UnknownParent({"contract_id"}), ReadCategories);
}
framework::DataSourceFactory ApplicationsDataSource() {
  return Lookup<ApplicationsModel>("tivrak_quinby_applications", "QUINBY Applications",
                                   "List of QUINBY applications.",
                                   typed::NothingMatches::Empty("apps").UnknownParent({"contract_id"}),
                                   ReadApplications);
}
// Uses Error() and not Empty(...), because this look-up is about one named application and not a
// list that may have no entries. It fits ReadCipherSuites, which returns an error when the
// application is not found.
framework::DataSourceFactory TLSCipherSuitesDataSource() {
  return Lookup<TLSCipherSuitesModel>("tivrak_quinby_tls_cipher_suites", "QUINBY TLS Cipher Suites",
                                      "TLS cipher suites configured on an QUINBY application.",
                                      typed::NothingMatches::Error(), ReadCipherSuites);
}
framework::DataSourceFactory IDPsDataSource() {
  return Lookup<IDPsModel>("tivrak_quinby_idps", "QUINBY IDPs",
                           "List of QUINBY identity providers with their directories and groups.",
                           typed::NothingMatches::Empty("idps").UnknownParent({"contract_id"}), ReadIDPs);
}
framework::DataSourceFactory ConnectorsDataSource() {
  return Lookup<ConnectorsModel>(
      "tivrak_quinby_connectors", "QUINBY Connectors", "List of QUINBY connectors.",
      typed::NothingMatches::Empty("connectors").UnknownParent({"contract_id"}), ReadConnectors);
}
// Gives no UnknownParent, unlike the look-ups by contract, because PopsModel has no input
// attribute that could be named there.
framework::DataSourceFactory PopsDataSource() {
  return Lookup<PopsModel>("tivrak_quinby_pops", "QUINBY Pops", "List of QUINBY points of presence (POPs).",
                           typed::NothingMatches::Empty("pops"), ReadPops);
}

}  // namespace tivrak::provider::products::quinby
