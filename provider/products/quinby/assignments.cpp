#include "provider/products/quinby/assignments.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>

#include "base/text.h"
#include "provider/products/quinby/lookups.h"
#include "provider/products/quinby/quinby.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::quinby {

namespace {

namespace framework = tfplugin::framework;
using framework::Nested;
using framework::String;
using typed::Op;

std::string Text(const String& s) { return s.IsKnown() ? s.ValueString() : std::string(); }

// ---- connectors ----

std::vector<std::string> Names(const framework::Set& set) {
  std::vector<std::string> out;
  if (set.IsNullOrUnknown()) return out;
  for (const tfplugin::value::Value& v : set.Elements()) {
    if (!v.IsNull() && v.IsKnown()) out.push_back(v.AsString());
  }
  return out;
}

framework::Set NameSet(const std::vector<std::string>& names) {
  std::vector<tfplugin::value::Value> out;
  for (const std::string& n : names) out.push_back(tfplugin::value::Value::String(n));
  return framework::Set::Known(tfplugin::value::Type::String(), std::move(out));
}

Result<std::vector<api::AppAgent>> ListAppAgents(Op& op, api::QUINBY& client, const AppRef& app) {
  auto objects = ListAll<
      api::AppAgentObject>(op.ctx, [&](int64_t offset, int64_t limit) -> Result<Page<api::AppAgentObject>> {
    TIVRAK_ASSIGN_OR_RETURN(auto r, client.ListAppAgents(op.ctx, {app.uuid, app.contract, limit, offset}));
    return Page<api::AppAgentObject>{std::move(r.Agents), r.Meta};
  });
  if (!objects.ok()) return objects.error();
  std::vector<api::AppAgent> out;
  for (auto& o : *objects) out.push_back(std::move(o.Agent));
  return out;
}

// One connector named twice in different case would be assigned once and read back once.
void ValidateAgents(const framework::Set& agents, framework::Diagnostics* diags) {
  std::map<std::string, std::vector<std::string>> groups;
  for (const std::string& n : Names(agents)) groups[ToLowerASCII(n)].push_back(n);
  for (auto& [key, names] : groups) {
    if (names.size() < 2) continue;
    std::sort(names.begin(), names.end());
    std::vector<std::string> quoted;
    for (const std::string& n : names) quoted.push_back(Quote(n));
    diags->AddError(
        "Duplicate Connector Names",
        fmt::format("connector names {} differ only in case and name the same connector; set it once",
                    fmt::join(quoted, ", ")),
        framework::AttributePath().Attr("agents"));
  }
}

// Assigns the missing connectors, then unassigns the rest; an unknown name changes nothing.
Result<bool> ReconcileAgents(Op& op, api::QUINBY& client, const AppRef& app, const framework::Set& planned,
                             const framework::Set* prior) {
  std::vector<std::string> names = Names(planned);
  std::sort(names.begin(), names.end());
  std::vector<api::AppAgent> current;
  if (prior) {  // a new application has none yet
    auto got = ListAppAgents(op, client, app);
    if (!got.ok()) {
      return op.AddError("Failed to Read Connectors",
                         fmt::format("connectors of application {}: {}", app.uuid, got.error().Message()));
    }
    current = std::move(*got);
  }
  std::vector<std::string> wanted;
  api::AssignAgentsRequest assign{app.uuid, {}, app.contract};
  if (!names.empty()) {
    auto all = ListConnectors(op.ctx, client, app.contract);
    if (!all.ok()) return op.AddError("Failed to List Connectors", AppDetail(app.uuid, all.error()));
    for (const std::string& n : names) {
      // A connector replaced with create_before_destroy lists beside the old one of its name until the
      // old one is deleted, later in the same apply; the platform lists connectors as they were made, and
      // the last of the name is the one meant.
      auto last = std::find_if(all->rbegin(), all->rend(),
                               [&](const api::Connector& c) { return EqualFold(c.Name, n); });
      auto c = last == all->rend() ? all->end() : std::prev(last.base());
      if (c == all->end()) {
        return op.AddError("Failed to Find Connector", fmt::format("connector {} not found", Quote(n)));
      }
      if (std::find(wanted.begin(), wanted.end(), c->UUIDURL) != wanted.end()) continue;
      wanted.push_back(c->UUIDURL);
      const bool assigned = std::any_of(current.begin(), current.end(),
                                        [&](const api::AppAgent& a) { return a.UUIDURL == c->UUIDURL; });
      if (!assigned) assign.Body.Agents.push_back({c->UUIDURL});
    }
  }
  api::UnAssignAgentsRequest unassign{app.uuid, {}, app.contract};
  for (const api::AppAgent& a : current) {
    if (std::find(wanted.begin(), wanted.end(), a.UUIDURL) == wanted.end())
      unassign.Body.Agents.push_back(a.UUIDURL);
  }
  if (!assign.Body.Agents.empty()) {
    if (auto r = client.AssignAgents(op.ctx, assign); !r.ok()) {
      return op.AddError("Failed to Assign Connectors", AppDetail(app.uuid, r.error()));
    }
  }
  if (!unassign.Body.Agents.empty()) {
    if (Status st = client.UnAssignAgents(op.ctx, unassign); !st.ok()) {
      return op.AddError("Failed to Unassign Connectors", AppDetail(app.uuid, st.error()));
    }
  }
  return false;
}

// The assigned connectors, each under the name the configuration wrote for it.
Result<framework::Set> ReadAgents(Op& op, api::QUINBY& client, const AppRef& app,
                                  const framework::Set& current, bool) {
  auto got = ListAppAgents(op, client, app);
  if (!got.ok()) {
    return op.AddError("Failed to Read Connectors",
                       fmt::format("connectors of application {}: {}", app.uuid, got.error().Message()));
  }
  if (got->empty() && current.IsNull()) return current;
  const std::vector<std::string> known = Names(current);
  std::vector<std::string> out;
  for (const api::AppAgent& a : *got) {
    auto k =
        std::find_if(known.begin(), known.end(), [&](const std::string& n) { return EqualFold(n, a.Name); });
    out.push_back(k != known.end() ? *k : a.Name);
  }
  return NameSet(out);
}

// ---- identity provider ----

constexpr const char* kInherit = "inherit";

std::string EnableMFAValue(const std::string& s) { return s.empty() ? kInherit : s; }

struct ResolvedDirectory {
  api::DirectoryData directory;
  std::string enable_mfa;
  std::vector<api::AppGroupAssignment> groups;
};
struct Resolved {
  api::IDPData idp;
  std::vector<ResolvedDirectory> directories;
};

Result<std::vector<api::AppIDPMembership>> ListAppIDPMemberships(Op& op, api::QUINBY& client,
                                                                 const AppRef& app) {
  return ListAll<api::AppIDPMembership>(
      op.ctx, [&](int64_t offset, int64_t limit) -> Result<Page<api::AppIDPMembership>> {
        TIVRAK_ASSIGN_OR_RETURN(auto r,
                                client.ListAppIDPMembership(op.ctx, {app.uuid, app.contract, limit, offset}));
        return Page<api::AppIDPMembership>{std::move(r.AppIDPMemberships), r.Meta};
      });
}

// Where a name of the identity-provider block is, for its refusal.
framework::AttributePath AuthPath() { return framework::AttributePath::Root().Attr("app_authentication").Index(0); }

// The configured names turned into the platform's identifiers; none when there is nothing to
// assign. Every name is resolved before anything is changed. While `planning`, a listing that
// fails refuses nothing: the apply resolves the names again.
Result<std::optional<Resolved>> Resolve(Op& op, api::QUINBY& client, const AppRef& app,
                                        const AppAuthenticationModel& a, bool planning = false) {
  const std::vector<AppDirectoryModel>& dirs = Elements(a.app_directories);
  const std::string name = Text(a.app_idp);
  if (name.empty()) {
    if (dirs.empty()) return std::optional<Resolved>();
    return op.AddError("Failed to Assign Identity Provider",
                       "app_authentication.app_idp is required to assign directories");
  }
  auto idps = ListIDPs(op.ctx, client, app.contract);
  if (!idps.ok()) {
    if (planning) return std::optional<Resolved>();
    return op.AddError(
        "Failed to Find Identity Provider",
        fmt::format("IDP {} for application {}: {}", Quote(name), app.uuid, idps.error().Message()));
  }
  auto idp = std::find_if(idps->begin(), idps->end(), [&](const api::IDPData& i) { return i.Name == name; });
  if (idp == idps->end()) {
    return op.AddError("Failed to Find Identity Provider", fmt::format("IDP {} not found", Quote(name)),
                       AuthPath().Attr("app_idp"));
  }
  Resolved out{*idp, {}};
  if (dirs.empty()) return std::optional<Resolved>(std::move(out));
  auto listed = ListIDPDirectories(op.ctx, client, idp->UUIDURL, app.contract);
  if (!listed.ok()) {
    if (planning) return std::optional<Resolved>();
    return op.AddError("Failed to Find Directory",
                       fmt::format("directories of IDP {} for application {}: {}", Quote(name), app.uuid,
                                   listed.error().Message()));
  }
  for (size_t i = 0; i < dirs.size(); ++i) {
    const AppDirectoryModel& d = dirs[i];
    const framework::AttributePath at = AuthPath().Attr("app_directories").Index(static_cast<int64_t>(i));
    const std::string dir_name = Text(d.name);
    auto found = std::find_if(listed->begin(), listed->end(),
                              [&](const api::DirectoryData& x) { return x.Name == dir_name; });
    if (found == listed->end()) {
      return op.AddError("Failed to Find Directory",
                         fmt::format("directory {} not found in IDP {}", Quote(dir_name), Quote(name)),
                         at.Attr("name"));
    }
    ResolvedDirectory r{*found, Text(d.enable_mfa), {}};
    const std::vector<AppGroupModel>& groups = Elements(d.app_groups);
    if (groups.empty()) {
      for (const api::GroupData& g : found->Groups) r.groups.push_back({g.UUIDURL, kInherit});
    }
    for (size_t j = 0; j < groups.size(); ++j) {
      const std::string group_name = Text(groups[j].name);
      auto grp = std::find_if(found->Groups.begin(), found->Groups.end(),
                              [&](const api::GroupData& x) { return x.Name == group_name; });
      if (grp == found->Groups.end()) {
        return op.AddError("Failed to Find Group",
                           fmt::format("group {} not found in directory {}", Quote(group_name), Quote(found->Name)),
                           at.Attr("app_groups").Index(static_cast<int64_t>(j)).Attr("name"));
      }
      r.groups.push_back({grp->UUIDURL, Text(groups[j].enable_mfa)});
    }
    out.directories.push_back(std::move(r));
  }
  return std::optional<Resolved>(std::move(out));
}

// Every name of the block known.
bool NamesKnown(const AppAuthenticationModel& a) {
  if (!a.app_idp.IsKnown() || !a.app_directories.IsKnown()) return false;
  for (const AppDirectoryModel& d : Elements(a.app_directories)) {
    if (!d.name.IsKnown() || d.app_groups.IsUnknown()) return false;
    for (const AppGroupModel& g : Elements(d.app_groups)) {
      if (!g.name.IsKnown()) return false;
    }
  }
  return true;
}

// Adds the resolved directories and their groups to the application, one directory at a time.
Status AssignDirectories(Op& op, api::QUINBY& client, const AppRef& app, const Resolved& r) {
  for (const ResolvedDirectory& d : r.directories) {
    api::AssignIDPDirectoryRequest req;
    req.ContractID = app.contract;
    api::AssignIDPDirectoryBodyItem item;
    item.Apps = std::vector<std::string>{app.uuid};
    item.Directories = std::vector<api::DirectoryAssignment>{{d.directory.UUID, d.enable_mfa}};
    req.Body.Data = std::vector<api::AssignIDPDirectoryBodyItem>{std::move(item)};
    if (auto st = client.AssignIDPDirectory(op.ctx, req); !st.ok()) {
      return op.AddError("Failed to Assign Directory",
                         fmt::format("directory {} to application {}: {}", Quote(d.directory.Name), app.uuid,
                                     st.error().Message()));
    }
    if (d.groups.empty()) continue;
    api::AssignIDPDirectoryGroupsRequest greq;
    greq.ContractID = app.contract;
    api::AssignIDPDirectoryGroupsBodyItem gitem;
    gitem.Apps = std::vector<std::string>{app.uuid};
    gitem.Groups = d.groups;
    greq.Body.Data = std::vector<api::AssignIDPDirectoryGroupsBodyItem>{std::move(gitem)};
    if (auto st = client.AssignIDPDirectoryGroups(op.ctx, greq); !st.ok()) {
      return op.AddError("Failed to Assign Groups",
                         fmt::format("groups of directory {} to application {}: {}", Quote(d.directory.Name),
                                     app.uuid, st.error().Message()));
    }
  }
  return Ok();
}

bool IsTrue(const String& s) { return s.IsKnown() && s.ValueString() == "true"; }

Result<bool> ReconcileAuthentication(Op& op, api::QUINBY& client, const AppRef& app, const AuthAssignment& m,
                                     const AuthAssignment* s) {
  const std::vector<AppAuthenticationModel>& planned = Elements(m.app_authentication);
  if (s && planned.empty() && Elements(s->app_authentication).empty()) return false;
  std::optional<Resolved> wanted;
  if (IsTrue(m.auth_enabled) && !planned.empty()) {
    TIVRAK_ASSIGN_OR_RETURN(wanted, Resolve(op, client, app, planned.front()));
  }
  if (!s && !wanted) return false;
  auto members = ListAppIDPMemberships(op, client, app);
  if (!members.ok()) {
    return op.AddError(
        "Failed to Read Identity Providers",
        fmt::format("identity providers of application {}: {}", app.uuid, members.error().Message()));
  }
  if (wanted && members->size() == 1 && members->front().IDP.IDPUUIDURL == wanted->idp.UUIDURL &&
      (!s || !IDPMayBeReassigned(m, s))) {
    TIVRAK_RETURN_IF_ERROR(AssignDirectories(op, client, app, *wanted));
    return false;
  }
  if (!members->empty()) {
    api::BulkUnAssignAppIDPRequest req;
    req.ContractID = app.contract;
    std::vector<std::string> ids;
    for (const api::AppIDPMembership& x : *members) ids.push_back(x.UUIDURL);
    req.Body.AppIDPUUIDURLs = std::move(ids);
    if (Status st = client.BulkUnAssignAppIDP(op.ctx, req); !st.ok()) {
      return op.AddError("Failed to Unassign Identity Providers", AppDetail(app.uuid, st.error()));
    }
  }
  if (!wanted) return false;
  api::AssignAppIDPRequest req;
  req.ContractID = app.contract;
  req.Body = {app.uuid, wanted->idp.UUIDURL};
  if (auto r = client.AssignAppIDP(op.ctx, req); !r.ok()) {
    return op.AddError(
        "Failed to Assign Identity Provider",
        fmt::format("IDP {} to application {}: {}", Quote(wanted->idp.Name), app.uuid, r.error().Message()));
  }
  TIVRAK_RETURN_IF_ERROR(AssignDirectories(op, client, app, *wanted));
  return true;
}

// Every group of `dir`, each with "inherit": what a directory configured without groups assigns.
bool AllGroupsAssigned(const api::DirectoryData& dir, const std::vector<api::AppGroupMembership>& members) {
  if (dir.Groups.size() != members.size()) return false;
  for (const api::AppGroupMembership& m : members) {
    if (EnableMFAValue(m.EnableMFA) != kInherit) return false;
    if (std::none_of(dir.Groups.begin(), dir.Groups.end(),
                     [&](const api::GroupData& g) { return g.UUIDURL == m.Group.GroupUUIDURL; })) {
      return false;
    }
  }
  return true;
}

Nested<std::vector<AppDirectoryModel>> BuildAppDirectories(
    const std::vector<api::AppDirectoryMembership>& dirs, const std::vector<api::AppGroupMembership>& groups,
    const std::optional<std::vector<api::DirectoryData>>& idp,
    const Nested<std::vector<AppDirectoryModel>>& current) {
  std::vector<std::string> names;
  for (const AppDirectoryModel& d : Elements(current)) names.push_back(Text(d.name));
  std::vector<AppDirectoryModel> out;
  for (const api::AppDirectoryMembership& d :
       OrderLike(dirs, names, [](const api::AppDirectoryMembership& x) { return x.Directory.Name; })) {
    std::vector<api::AppGroupMembership> mine;
    for (const api::AppGroupMembership& g : groups) {
      if (g.Group.DirUUIDURL == d.Directory.DirectoryUUIDURL) mine.push_back(g);
    }
    bool all = false;
    std::vector<std::string> group_names;
    auto cur =
        std::find_if(Elements(current).begin(), Elements(current).end(), [&](const AppDirectoryModel& c) {
          return c.name.IsKnown() && c.name.ValueString() == d.Directory.Name;
        });
    if (cur != Elements(current).end()) {
      all = Elements(cur->app_groups).empty();
      for (const AppGroupModel& g : Elements(cur->app_groups)) group_names.push_back(Text(g.name));
    } else if (idp) {
      auto listed = std::find_if(idp->begin(), idp->end(), [&](const api::DirectoryData& x) {
        return x.UUID == d.Directory.DirectoryUUIDURL;
      });
      all = listed != idp->end() && AllGroupsAssigned(*listed, mine);
    }
    std::vector<AppGroupModel> app_groups;
    if (!all) {
      for (const api::AppGroupMembership& g :
           OrderLike(mine, group_names, [](const api::AppGroupMembership& x) { return x.Group.GroupName; })) {
        app_groups.push_back({String::Known(g.Group.GroupName), String::Known(EnableMFAValue(g.EnableMFA))});
      }
    }
    out.push_back(
        {String::Known(d.Directory.Name), String::Known(EnableMFAValue(d.EnableMFA)), std::move(app_groups)});
  }
  return out;
}

Result<AuthAssignment> ReadAuthentication(Op& op, api::QUINBY& client, const AppRef& app,
                                          const AuthAssignment& cur, bool importing) {
  const std::vector<AppAuthenticationModel>& elems = Elements(cur.app_authentication);
  AuthAssignment out = cur;
  if (!IsTrue(cur.auth_enabled) || (!importing && elems.empty())) {
    if (!cur.app_authentication.IsKnown()) out.app_authentication.emplace();
    return out;
  }
  auto members = ListAppIDPMemberships(op, client, app);
  if (!members.ok()) {
    return op.AddError(
        "Failed to Read Identity Providers",
        fmt::format("identity providers of application {}: {}", app.uuid, members.error().Message()));
  }
  auto dirs = ListAll<api::AppDirectoryMembership>(
      op.ctx, [&](int64_t offset, int64_t limit) -> Result<Page<api::AppDirectoryMembership>> {
        TIVRAK_ASSIGN_OR_RETURN(
            auto r, client.ListAppDirectoryMembership(op.ctx, {app.uuid, app.contract, limit, offset}));
        return Page<api::AppDirectoryMembership>{std::move(r.AppDirectoryMemberships), r.Meta};
      });
  if (!dirs.ok()) {
    return op.AddError("Failed to Read Directories",
                       fmt::format("directories of application {}: {}", app.uuid, dirs.error().Message()));
  }
  auto groups = ListAll<api::AppGroupMembership>(
      op.ctx, [&](int64_t offset, int64_t limit) -> Result<Page<api::AppGroupMembership>> {
        TIVRAK_ASSIGN_OR_RETURN(
            auto r, client.ListAppGroupMembership(op.ctx, {app.uuid, app.contract, limit, offset}));
        return Page<api::AppGroupMembership>{std::move(r.AppGroupMemberships), r.Meta};
      });
  if (!groups.ok()) {
    return op.AddError("Failed to Read Groups",
                       fmt::format("groups of application {}: {}", app.uuid, groups.error().Message()));
  }
  // After an import nothing says which directories were configured without groups: a directory
  // that has every group with "inherit" is read as one.
  std::optional<std::vector<api::DirectoryData>> idp_dirs;
  if (importing) {
    if (members->empty()) {
      out.app_authentication.emplace();
      return out;
    }
    const api::AppIDPMembership& first = members->front();
    auto listed = ListIDPDirectories(op.ctx, client, first.IDP.IDPUUIDURL, app.contract);
    if (!listed.ok()) {
      return op.AddError("Failed to Read Directories",
                         fmt::format("directories of IDP {} for application {}: {}", Quote(first.IDP.Name),
                                     app.uuid, listed.error().Message()));
    }
    idp_dirs = std::move(*listed);
  }
  const Nested<std::vector<AppDirectoryModel>> current_dirs =
      elems.empty() ? Nested<std::vector<AppDirectoryModel>>() : elems.front().app_directories;
  AppAuthenticationModel a;
  a.app_idp = members->empty() ? String::Null() : String::Known(members->front().IDP.Name);
  a.app_directories = BuildAppDirectories(*dirs, *groups, idp_dirs, current_dirs);
  out.app_authentication = std::vector<AppAuthenticationModel>{std::move(a)};
  return out;
}

}  // namespace

framework::Attribute EnableMFARules(framework::Attribute a) {
  static const std::vector<std::string> kValues = {"inherit", "enable", "disable"};
  return std::move(a)
      .Validators({framework::StringOneOf(kValues)})
      .Default(framework::StaticString(kInherit));
}

const ReconcileStep<framework::Set>& AgentsStep() {
  static const ReconcileStep<framework::Set> step{
      ValidateAgents, "No two of `agents` differ only in letter case: they name the same connector.", ReconcileAgents,
      ReadAgents};
  return step;
}

bool AuthNeedsReassign(const AppAuthenticationModel& p, const AppAuthenticationModel& r) {
  if (p.app_directories.IsUnknown()) return true;
  const std::vector<AppDirectoryModel>& pd = Elements(p.app_directories);
  for (const AppDirectoryModel& rd : Elements(r.app_directories)) {
    auto d =
        std::find_if(pd.begin(), pd.end(), [&](const AppDirectoryModel& x) { return x.name == rd.name; });
    if (d == pd.end() || d->app_groups.IsUnknown()) return true;
    const std::vector<AppGroupModel>& pg = Elements(d->app_groups);
    const std::vector<AppGroupModel>& rg = Elements(rd.app_groups);
    if (pg.empty() != rg.empty()) return true;
    for (const AppGroupModel& g : rg) {
      if (std::none_of(pg.begin(), pg.end(), [&](const AppGroupModel& x) {
            return x.name == g.name && x.enable_mfa == g.enable_mfa;
          })) {
        return true;
      }
    }
  }
  return false;
}

bool IDPMayBeReassigned(const AuthAssignment& plan, const AuthAssignment* prior) {
  if (plan.app_authentication.IsUnknown()) return true;
  const std::vector<AppAuthenticationModel>& elems = Elements(plan.app_authentication);
  if (elems.empty()) return false;
  const AppAuthenticationModel& a = elems.front();
  if (a.app_idp.IsNull() || (a.app_idp.IsKnown() && a.app_idp.ValueString().empty())) return false;
  if (!plan.auth_enabled.IsUnknown() && !IsTrue(plan.auth_enabled)) return false;
  if (!prior || a.app_idp.IsUnknown() || plan.auth_enabled.IsUnknown() || !IsTrue(prior->auth_enabled))
    return true;
  const std::vector<AppAuthenticationModel>& before = Elements(prior->app_authentication);
  if (before.empty()) return true;
  if (!(a.app_idp == before.front().app_idp)) return true;
  return AuthNeedsReassign(a, before.front());
}

Status CheckAuthenticationNames(Op& op, api::QUINBY& client, const std::string& contract,
                                const AuthAssignment& planned, const AuthAssignment* prior) {
  if (!IsTrue(planned.auth_enabled) || !planned.app_authentication.IsKnown()) return Ok();
  const std::vector<AppAuthenticationModel>& elems = Elements(planned.app_authentication);
  if (elems.empty() || !NamesKnown(elems.front())) return Ok();
  if (prior && IsTrue(prior->auth_enabled) && typed::Same(planned.app_authentication, prior->app_authentication)) {
    return Ok();
  }
  TIVRAK_ASSIGN_OR_RETURN(std::optional<Resolved> resolved, Resolve(op, client, {"", contract}, elems.front(), true));
  (void)resolved;
  return Ok();
}

const ReconcileStep<AuthAssignment>& AuthenticationStep() {
  static const ReconcileStep<AuthAssignment> step{nullptr, nullptr, ReconcileAuthentication, ReadAuthentication};
  return step;
}

}  // namespace tivrak::provider::products::quinby
