// The properties half of the property API's model: properties, versions, hostnames, rule trees,
// search, includes, activations, hostname buckets and the identity API's property read and move.
#include "provider/products/property/testsupport/fake_api.h"

#include "provider/products/property/testsupport/fake_api_internal.h"
#include "testing/fakeplatform/kit.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "base/text.h"

namespace tivrak::provider::products::property::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;

using fixture::Etag;
using fixture::Guarded;
using fixture::kAccount;
using fixture::kBase;
using fixture::kContract;
using fixture::Problem;
using fixture::Updated;
using fixture::WithPrefix;

namespace {

// The refusal of an activation request without its type, network, addresses or version.
std::optional<fp::Reply> RefusedActivation(const json& body, const char* version_key) {
  // Both callers have checked that `body` is an object before this point, which value() needs,
  // since it throws on other kinds of JSON. A missing member becomes an empty string here and so
  // fails the comparisons below like any unknown word.
  const std::string type = body.value("activationType", "");
  const std::string network = body.value("network", "");
  if (type != "ACTIVATE" && type != "DEACTIVATE") return Problem(400, "Bad Request", "activationType must be set");
  if (network != "STAGING" && network != "PRODUCTION") return Problem(400, "Bad Request", "network must be set");
  if (!body.contains("notifyEmails") || !body["notifyEmails"].is_array() || body["notifyEmails"].empty()) {
    return Problem(400, "Bad Request", "notifyEmails must name at least one address");
  }
  // `version_key` is "propertyVersion" for a property and "includeVersion" for an include. The
  // number must be a JSON integer: 3 passes, while "3" and 3.0 are refused. Whether such a version
  // exists is left to the caller, which answers 404 for it.
  if (!body.contains(version_key) || !body[version_key].is_number_integer()) {
    return Problem(400, "Bad Request", std::string(version_key) + " must be set");
  }
  return std::nullopt;
}

// The path segments after /tumvel/v1/properties/: ID, "versions", number, ...
std::vector<std::string> Segments(const std::string& path) {
  // The fixed front of the path is cut by length, not searched for: 10 characters of kBase and 12
  // of "/properties/". From /tumvel/v1/properties/prp_1/versions/2 that leaves prp_1/versions/2,
  // split into "prp_1", "versions" and "2". The route's pattern makes sure at least one character
  // follows the cut.
  return Split(std::string_view(path).substr(kBase.size() + std::string_view("/properties/").size()), "/");
}

// A rule tree as the platform gives it back: null options dropped, empty lists left out, every
// rule with its criteria match mode, variables in name order, members in its own key order.
void PlatformForm(json& rule) {
  // Works in place and calls itself for the children, so one call on the top rule treats the whole
  // tree. Anything that is not an object is left as it came.
  if (!rule.is_object()) return;
  for (const char* list : {"behaviors", "criteria"}) {
    if (!rule.contains(list)) continue;
    for (json& b : rule[list]) {
      if (!b.contains("options") || !b["options"].is_object()) continue;
      for (auto it = b["options"].begin(); it != b["options"].end();) {
        // erase() already returns the iterator after the removed member, so the loop may step
        // forward itself only when nothing was removed; doing both would skip a member.
        it = it->is_null() ? b["options"].erase(it) : std::next(it);
      }
    }
  }
  if (rule.contains("variables") && rule["variables"].is_array()) {
    // A variable without a name compares as the empty string and so comes first. The order of two
    // variables with the same name is not defined, because std::sort does not keep it.
    std::sort(rule["variables"].begin(), rule["variables"].end(),
              [](const json& a, const json& b) { return a.value("name", "") < b.value("name", ""); });
  }
  if (rule.contains("children")) {
    for (json& c : rule["children"]) PlatformForm(c);
  }
  // Only these four lists are dropped when empty. A behavior whose options were all null keeps its
  // now empty options object, and the rule's own options stay even when empty, as the last step
  // below adds them where they are missing.
  for (const char* list : {"behaviors", "criteria", "children", "variables"}) {
    if (rule.contains(list) && rule[list].is_array() && rule[list].empty()) rule.erase(list);
  }
  // These are the values NewProperty and AddIncludeLocked put into a new version's top rule, so a
  // tree that was written and one that never was have the same members here.
  if (!rule.contains("criteriaMustSatisfy")) rule["criteriaMustSatisfy"] = "all";
  if (!rule.contains("options")) rule["options"] = json::object();
}

// A version is inactive only until its first successful activation. End sets DEACTIVATED, not
// INACTIVE, when a version goes off a network, so such a version stays closed to PUT requests for
// good and further changes need a new version.
bool Inactive(const FakeAPI::Version& v) {
  return v.staging == "INACTIVE" && v.production == "INACTIVE";
}

// Takes what follows the first underscore: "grp_100" gives 100. Without an underscore find()
// returns npos, npos + 1 wraps to 0 and the whole text is read. std::stoll throws when no digits
// are there, so group ids need a numeric end.
int64_t GroupNumber(const std::string& group_id) {
  return std::stoll(group_id.substr(group_id.find('_') + 1));
}

}  // namespace

// Registers the handlers, which keep `this`, so the object must outlive the platform's use of
// them. Each handler takes mu_ itself or calls a method that does, such as ServeInclude. Helpers
// like Find, End, VisibleGroup and NewProperty expect the lock to be held already, so they must
// not call the public methods that take it. The identity routes at the end are not wrapped in
// Guarded and answer without the prefix header.
void FakeAPI::ServeProperties(fp::FakePlatform& platform) {
  platform.Handle(
      "POST", kBase + "/properties", Guarded([this](const fp::RecordedRequest& r) {
        // With these arguments parse() does not throw on bad JSON but returns a discarded value,
        // which the next line tests. contains() is false for anything but an object, so an array
        // or a bare number is refused there too.
        json body = json::parse(r.body, nullptr, false);
        if (body.is_discarded() || !body.contains("propertyName") || !body.contains("productId")) {
          return Problem(400, "Bad Request", "propertyName and productId are required");
        }
        std::lock_guard lock(mu_);
        const std::string contract = WithPrefix(r.QueryValues()["contractId"], "ctr_");
        const std::string group = WithPrefix(r.QueryValues()["groupId"], "grp_");
        const std::string product = WithPrefix(body["productId"].get<std::string>(), "prd_");
        if (!GroupHasContract(group, contract) || !ContractHasProduct(contract, product)) {
          return Problem(404, "Not Found", "contract, group or product not found");
        }
        // The property is created together with its version 1, so code that later calls
        // versions.back() on a property can rely on there being one.
        std::string id =
            NewProperty(body["propertyName"], contract, group, product, body.value("ruleFormat", "latest"),
                        body.value("useHostnameBucket", false));
        return fp::Reply(201, json{{"propertyLink", kBase + "/properties/" + id + "?contractId=" + contract +
                                                        "&groupId=" + group}}
                                  .dump());
      }));
  platform.Handle("GET", kBase + "/properties", Guarded([this](const fp::RecordedRequest& r) {
                    std::lock_guard lock(mu_);
                    if (auto refused =
                            RefusedListing(r.QueryValues()["contractId"], r.QueryValues()["groupId"]))
                      return *refused;
                    json items = json::array();
                    for (auto& [id, p] : properties_) {
                      // Each listing uses up one delayed read of every property it walks over,
                      // including those the filter then leaves out. The result is kept in a
                      // variable because a second call for the same property could already return
                      // the new group.
                      const std::string group = VisibleGroup(p);
                      if (p.contract_id == WithPrefix(r.QueryValues()["contractId"], "ctr_") &&
                          group == WithPrefix(r.QueryValues()["groupId"], "grp_")) {
                        items.push_back(PropertyJSON(p, group));
                      }
                    }
                    return fp::Reply(200, json{{"properties", {{"items", items}}}}.dump());
                  }));

  // Everything under one property: the property, its versions, their hostnames and rules, and
  // its activations.
  const auto one = [this](const fp::RecordedRequest& r) -> fp::Reply {
    // One handler serves every path below a property. The order of the branches matters: each
    // returns when it recognises its path, and later ones assume that the earlier ones did not
    // match.
    const std::vector<std::string> seg = Segments(r.path);
    std::lock_guard lock(mu_);
    Property* p = Find(WithPrefix(seg[0], "prp_"));
    if (!p) return Problem(404, "Not Found", "no such property");
    // Called once per request, so a request counts as one read of a moved property whatever it
    // asks for, even if it is then refused. With a delay of 2, the first two requests after a move
    // still see the old group, and those naming the new group get 403; the third sees the new one.
    const std::string group = VisibleGroup(*p);
    if (const std::string g = r.QueryValues()["groupId"]; !g.empty() && WithPrefix(g, "grp_") != group) {
      return Problem(403, "Forbidden", "the property is not in group " + g);
    }
    if (const std::string c = r.QueryValues()["contractId"];
        !c.empty() && WithPrefix(c, "ctr_") != p->contract_id) {
      return Problem(403, "Forbidden", "the property is not in contract " + c);
    }
    // These members open most answers about the property. The branches copy this object and add
    // their own part, so it has to stay unchanged.
    const json common = {{"accountId", kAccount}, {"contractId", p->contract_id}, {"groupId", group}};

    if (seg.size() == 1) {
      if (r.method == "GET") {
        json out = common;
        out["properties"] = {{"items", json::array({PropertyJSON(*p, group)})}};
        return fp::Reply(200, out.dump());
      }
      if (r.method == "DELETE") {
        // Only ACTIVE on either network blocks the removal. Versions that are INACTIVE or
        // DEACTIVATED on both, and activations still pending, do not.
        for (const Version& v : p->versions) {
          if (v.staging == "ACTIVE" || v.production == "ACTIVE") {
            return Problem(400, "Bad Request", "a property with an active version cannot be removed");
          }
        }
        // `p` points into properties_, so nothing below this line may use it.
        properties_.erase(p->id);
        return fp::Reply(200, R"({"message":"Deletion Successful."})");
      }
      return Problem(405, "Method Not Allowed", r.method);
    }
    if (seg[1] == "activations") {
      if (seg.size() == 2 && r.method == "GET") {
        json out = common;
        out["activations"] = {{"items", ActivationList(*p)}};
        return fp::Reply(200, out.dump());
      }
      if (seg.size() == 2 && r.method == "POST") {
        json body = json::parse(r.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) return Problem(400, "Bad Request", "an activation expected");
        // Runs under the lock taken at the top of this handler; NewActivation does not take it
        // itself.
        return NewActivation(*p, body);
      }
      if (seg.size() == 3 && r.method == "GET") {
        for (Activation& a : p->activations) {
          if (a.record["activationId"] != seg[2]) continue;
          // reads_left is the number of reads that still show PENDING. With 2, the first GET turns
          // it to 1, the second to 0, and the third finds 0, ends the activation and shows the
          // outcome. `ended` is tested first, so later reads neither count further nor end it
          // again. The lookup goes by id, and reading the list counts nothing.
          if (!a.ended && a.reads_left-- == 0) End(p->versions, a);
          json out = common;
          out["activations"] = {{"items", json::array({a.record})}};
          return fp::Reply(200, out.dump());
        }
        return Problem(404, "Not Found", "no such activation");
      }
      return Problem(405, "Method Not Allowed", r.method);
    }
    if (seg[1] == "hostnames" && seg.size() == 3 && seg[2] == "diff" && r.method == "GET") {
      // std::atoll gives 0 for empty text, so a request without an offset starts at 0, while one
      // without a limit has limit 0 and is refused below. The same reading of both parameters is
      // used for the other paged lists.
      const int64_t offset = std::atoll(r.QueryValues()["offset"].c_str());
      const int64_t limit = std::atoll(r.QueryValues()["limit"].c_str());
      if (offset < 0 || limit < 1 || limit > 999) return Problem(400, "Bad Request", "offset and limit expected");
      json items = json::array();
      // A hostname set up on one network lacks the other network's members. They are answered as
      // empty strings, so every item has the same set of members.
      const auto text = [](const json& h, const char* key) { return h.value(key, std::string()); };
      // With 5 hostnames, offset 3 and limit 10 this gives items 3 and 4. An offset past the end
      // gives an empty list and still the full total, which lets a client see that it has read
      // everything.
      for (int64_t i = offset; i < offset + limit && i < static_cast<int64_t>(p->bucket_hostnames.size()); ++i) {
        const json& h = p->bucket_hostnames[i];
        items.push_back({{"cnameFrom", text(h, "cnameFrom")},
                         {"stagingCnameType", text(h, "cnameType")},
                         {"productionCnameType", text(h, "cnameType")},
                         {"stagingEdgeHostnameId", text(h, "stagingEdgeHostnameId")},
                         {"productionEdgeHostnameId", text(h, "productionEdgeHostnameId")},
                         {"stagingCertProvisioningType", text(h, "stagingCertType")},
                         {"productionCertProvisioningType", text(h, "productionCertType")},
                         {"stagingCnameTo", text(h, "stagingCnameTo")},
                         {"productionCnameTo", text(h, "productionCnameTo")}});
      }
      json out = common;
      out["propertyId"] = p->id;
      out["hostnames"] = {{"items", items},
                          {"currentItemCount", items.size()},
                          {"totalItems", p->bucket_hostnames.size()}};
      return fp::Reply(200, out.dump());
    }
    if (seg[1] == "hostnames" && seg.size() == 2 && r.method == "GET") {
      const int64_t offset = std::atoll(r.QueryValues()["offset"].c_str());
      const int64_t limit = std::atoll(r.QueryValues()["limit"].c_str());
      if (offset < 0 || limit < 1 || limit > 999) return Problem(400, "Bad Request", "offset and limit expected");
      // Only the hostnames set up on the network asked for.
      const std::string network = r.QueryValues()["network"];
      // Without a network this picks the staging key, but the filter below then lets every
      // hostname through, so the key has no effect.
      const std::string edge_key = network == "PRODUCTION" ? "productionEdgeHostnameId" : "stagingEdgeHostnameId";
      json on = json::array();
      for (const json& h : p->bucket_hostnames) {
        // The filter runs before the paging, so that offset and totalItems both count the
        // hostnames of the chosen network and a client can walk the pages without gaps.
        if (network.empty() || !h.value(edge_key, "").empty()) on.push_back(h);
      }
      json items = json::array();
      for (int64_t i = offset; i < offset + limit && i < static_cast<int64_t>(on.size()); ++i) {
        json h = on[i];
        // `h` is a copy, so leaving the certificate status out of this answer does not remove it
        // from the bucket.
        if (r.QueryValues()["includeCertStatus"] != "true") h.erase("certStatus");
        items.push_back(h);
      }
      json out = common;
      out["propertyId"] = p->id;
      out["hostnames"] = {{"items", items}, {"currentItemCount", items.size()}, {"totalItems", on.size()}};
      return fp::Reply(200, out.dump());
    }
    // The two GETs above answer whether or not the property uses a bucket. What comes here, such
    // as PATCH on the hostnames and all requests for hostname activations, is refused by
    // ServeBucket when it does not.
    if ((seg[1] == "hostnames" && seg.size() == 2) || seg[1] == "hostname-activations") {
      return ServeBucket(*p, seg, r, common);
    }
    if (seg[1] != "versions") return Problem(404, "Not Found", r.path);

    json head = common;
    // The answers about versions, hostnames and rules copy or extend this. RulesAnswer is the
    // exception and builds its own members.
    head.update(json{{"propertyId", p->id}, {"propertyName", p->name}, {"assetId", p->asset_id}});
    if (seg.size() == 2) {
      if (r.method == "GET") {
        json items = json::array();
        for (auto it = p->versions.rbegin(); it != p->versions.rend(); ++it)
          items.push_back(VersionJSON(*p, *it));
        head["versions"] = {{"items", items}};
        return fp::Reply(200, head.dump());
      }
      if (r.method == "POST") {
        json body = json::parse(r.body, nullptr, false);
        if (body.is_discarded() || !body.contains("createFromVersion") ||
            !body["createFromVersion"].is_number()) {
          return Problem(400, "Bad Request", "createFromVersion is required");
        }
        const int64_t from = body["createFromVersion"];
        // Versions are numbered from 1 without gaps and none is removed singly, so version n is at
        // index n - 1. The range check has to come before each such access.
        if (from < 1 || from > static_cast<int64_t>(p->versions.size())) {
          return Problem(404, "Not Found", "no version " + std::to_string(from));
        }
        // The copy keeps the source's hostnames, rules, rule format, comments and includes. It
        // starts inactive on both networks, with an empty note and no writes, so a third version
        // has the etag "etag-3-0" whatever was written to its source.
        Version v = p->versions[from - 1];
        v.number = static_cast<int64_t>(p->versions.size()) + 1;
        v.staging = v.production = "INACTIVE";
        v.note.clear();
        v.hostname_writes = v.rule_writes = 0;
        // push_back may move all versions to new memory, so the reply uses the local `v` and p->id
        // instead of a reference into the vector.
        p->versions.push_back(v);
        return fp::Reply(201, json{{"versionLink", kBase + "/properties/" + p->id + "/versions/" +
                                                       std::to_string(v.number) +
                                                       "?contractId=" + p->contract_id + "&groupId=" + group}}
                                  .dump());
      }
      return Problem(405, "Method Not Allowed", r.method);
    }
    if (seg.size() == 3 && seg[2] == "latest" && r.method == "GET") {
      const std::string on = r.QueryValues()["activatedOn"];
      // Without activatedOn the newest version is the answer and the loop below cannot match. With
      // it the pointer stays null until an active version is found, so an unknown network name
      // also ends in the 404.
      const Version* latest = on.empty() ? &p->versions.back() : nullptr;
      for (const Version& v : p->versions) {
        if ((on == "STAGING" && v.staging == "ACTIVE") || (on == "PRODUCTION" && v.production == "ACTIVE")) {
          latest = &v;
        }
      }
      if (!latest) return Problem(404, "Not Found", "no version is active on " + on);
      head["versions"] = {{"items", json::array({VersionJSON(*p, *latest)})}};
      return fp::Reply(200, head.dump());
    }
    // Text that is not a number becomes 0 and falls to the range check, so a request such as PUT
    // on versions/latest gets 404.
    const int64_t n = std::atoll(seg[2].c_str());
    if (n < 1 || n > static_cast<int64_t>(p->versions.size()))
      return Problem(404, "Not Found", "no such version");
    // A reference, so that the PUT branches below change the stored version. It holds only as long
    // as nothing is added to the vector.
    Version& v = p->versions[n - 1];
    if (seg.size() == 3 && r.method == "GET") {
      head["versions"] = {{"items", json::array({VersionJSON(*p, v)})}};
      return fp::Reply(200, head.dump());
    }
    // Empty for any other path length. It then matches none of the branches below and the request
    // ends in the last 404, as a PUT on a bare version number does.
    const std::string what = seg.size() == 4 ? seg[3] : "";
    if (what == "includes" && r.method == "GET") {
      // Elsewhere below a property both values may be left out and are only compared when given.
      // Here they must be present; their match with the property was already checked at the top.
      if (r.QueryValues()["contractId"].empty() || r.QueryValues()["groupId"].empty()) {
        return Problem(400, "Bad Request", "contractId and groupId are required");
      }
      json items = json::array();
      for (const std::string& inc : v.includes) {
        auto found = includes_.find(inc);
        // A version keeps the id of an include that has since been removed, or that never existed,
        // so ids without an entry are skipped instead of being listed without a name.
        if (found != includes_.end()) items.push_back({{"includeId", inc}, {"includeName", found->second.name}});
      }
      return fp::Reply(200, json{{"includes", {{"items", items}}}}.dump());
    }
    if (what == "external-resources" && r.method == "GET") {
      json available = json::object();
      for (const auto& [id, inc] : includes_) {
        // Lists the includes of the property's stored group, whether or not this version uses
        // them. The stored group changes at once in a move, so this can differ for a few reads
        // from the groupId that other answers show. The rule format is taken from the include's
        // newest version, so an include needs at least one.
        if (inc.group_id != p->group_id) continue;
        available[id] = {{"id", id}, {"name", inc.name}, {"includeType", inc.type},
                         {"fileName", inc.name + ".xml"}, {"productName", inc.product_id},
                         {"ruleFormat", inc.versions.back().rule_format}};
      }
      return fp::Reply(200, json{{"externalResources", {{"include", available}}}}.dump());
    }
    // Stands before both write branches, so that nothing of a refused write is read or stored. The
    // attempt is counted for LiveWrites, which lets a caller find out whether a client tried to
    // change a version that is or was live.
    if (r.method == "PUT" && (what == "hostnames" || what == "rules") && !Inactive(v)) {
      ++live_writes_;
      return Problem(409, "Conflict", "version " + std::to_string(n) + " is active and cannot be changed");
    }
    if (what == "hostnames") {
      if (r.method == "PUT") {
        json body = json::parse(r.body, nullptr, false);
        if (body.is_discarded() || !body.is_array())
          return Problem(400, "Bad Request", "a list of hostnames expected");
        // The new list is built aside and stored only after every hostname has passed. If the
        // third of three is refused, the version keeps its old list and its etag.
        json stored = json::array();
        for (json h : body) {
          if (!h.contains("cnameFrom") || !h.contains("cnameTo") || !h.contains("certProvisioningType")) {
            return Problem(400, "Bad Request", "cnameFrom, cnameTo and certProvisioningType are required");
          }
          // This refusal has a problem type with a path of its own, so the body is written out
          // here instead of through Problem.
          if (h["certProvisioningType"] == "DEFAULT" && !secure_by_default_) {
            return fp::Reply(403, json{{"type",
                                        "https://problems.api.tivrak.com/tumvel/v0/property-version-hostname/"
                                        "default-cert-provisioning-unavailable"},
                                       {"title", "Unable to provision default certificates"},
                                       {"detail", "secure-by-default is not enabled for this account"},
                                       {"status", 403}}
                                      .dump());
          }
          h["cnameType"] = "EDGE_HOSTNAME";
          // The id is derived from the target, so within one run the same cnameTo gets the same id
          // on every write. The remainder keeps the number from 0 to 99999; two different targets
          // can share one.
          h["edgeHostnameId"] =
              "ehn_" + std::to_string(std::hash<std::string>{}(h["cnameTo"].get<std::string>()) % 100000);
          if (h.contains("ostrelCertId"))
            h["ostrelCertLink"] = "/ostrel/v1/certificates/" + h["ostrelCertId"].get<std::string>();
          stored.push_back(h);
        }
        v.hostnames = stored;
        // Changes the etag and the update date: after the first write to version 3 its etag goes
        // from "etag-3-0" to "etag-3-1" and its date moves on by one second.
        ++v.hostname_writes;
      }
      // A PUT goes on into the same answer as a GET, so the client sees the stored form, with
      // cnameType and edgeHostnameId filled in and the new etag.
      json out = head;
      out["propertyVersion"] = n;
      out["etag"] = Etag(v);
      json items = json::array();
      const bool status = r.QueryValues()["includeCertStatus"] == "true";
      for (json h : v.hostnames) {
        // The status is made up for this answer on a copy of the hostname and is not stored.
        // Hostnames whose certificates are not DEFAULT get none even when it is asked for.
        if (status && h["certProvisioningType"] == "DEFAULT") {
          h["certStatus"] = {{"validationCname",
                              {{"hostname", "_acme-challenge." + h["cnameFrom"].get<std::string>()},
                               {"target", "dcv.tivrak.example"}}},
                             {"staging", json::array({{{"status", "PENDING"}}})},
                             {"production", json::array({{{"status", "PENDING"}}})}};
        }
        items.push_back(h);
      }
      out["hostnames"] = {{"items", items}};
      return fp::Reply(200, out.dump());
    }
    if (what == "rules") {
      if (r.method == "PUT") {
        json body = json::parse(r.body, nullptr, false);
        if (body.is_discarded() || !body.is_object() || !body.contains("rules") ||
            !body["rules"].is_object() || !body["rules"].contains("name")) {
          return Problem(400, "Bad Request", "a rule tree with a named top rule expected");
        }
        const std::string type = r.Header("Content-Type");
        const std::string vnd = "application/vnd.tivrak.tumvelrules.";
        // The vendor type carries the rule format between its prefix and "+json": a type ending in
        // tumvelrules.v7+json gives "v7". Plain application/json, also with a charset after it, is
        // accepted and leaves the version's format as it was. Any other type is refused before the
        // rules are touched.
        if (type.rfind(vnd, 0) == 0) {
          v.rule_format = type.substr(vnd.size(), type.find("+json") - vnd.size());
        } else if (type.rfind("application/json", 0) != 0) {
          return Problem(415, "Unsupported Media Type", type);
        }
        v.rules = body["rules"];
        // The tree is brought into the platform's form when it is stored, so the answer to this
        // PUT and all later reads agree with each other, though not necessarily with what the
        // client sent.
        PlatformForm(v.rules);
        // A write without comments clears the old ones. The text is kept twice because the rules
        // answer shows it as "comments" and the version and property answers show it as "note".
        v.comments = body.value("comments", "");
        v.note = v.comments;
        ++v.rule_writes;
      }
      return fp::Reply(200, RulesAnswer(*p, v).dump());
    }
    return Problem(404, "Not Found", r.path);
  };
  // The empty method hands requests of different methods to the same handler, which tells them
  // apart by r.method.
  platform.Handle("", kBase + "/properties/[^/]+(/.*)?", Guarded(one));

  // The active hostnames of every bucket of the account, and the history of one hostname.
  platform.Handle("GET", kBase + "/hostnames", Guarded([this](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    return AccountHostnames(r);
  }));
  platform.Handle("GET", kBase + "/hostnames/[^/]+/audit-history", Guarded([this](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    const std::string path = r.path.substr((kBase + "/hostnames/").size());
    const std::string name = path.substr(0, path.find('/'));
    json items = json::array();
    for (const auto& [id, p] : properties_) {
      for (const Activation& a : p.hostname_activations) {
        // Activations that are pending or ended in another way, such as ABORTED, did not change
        // the bucket and leave no history.
        if (!a.ended || a.outcome != "ACTIVE") continue;
        for (const json& change : a.record["hostnames"]) {
          if (change["cnameFrom"] != name) continue;
          // A removal's change holds nothing but the name and the action, so the certificate type,
          // target and edge hostname are read with an empty string as fallback.
          items.push_back({{"action", change["action"]},
                           {"certProvisioningType", change.value("certProvisioningType", "")},
                           {"cnameTo", change.value("cnameTo", "")},
                           {"contractId", p.contract_id},
                           {"edgeHostnameId", change.value("edgeHostnameId", "")},
                           {"groupId", p.group_id},
                           {"network", a.record["network"]},
                           {"propertyId", p.id},
                           {"timestamp", a.record["updateDate"]},
                           {"user", "tester"}});
        }
      }
    }
    if (items.empty()) return Problem(404, "Not Found", "no history of " + name);
    return fp::Reply(200, json{{"hostname", name}, {"history", {{"items", items}}}}.dump());
  }));
  platform.Handle("", kBase + "/includes", Guarded([this](const fp::RecordedRequest& r) { return NewInclude(r); }));
  platform.Handle("", kBase + "/includes/[^/]+(/.*)?",
                  Guarded([this](const fp::RecordedRequest& r) { return ServeInclude(r); }));

  platform.HandleRead("POST", kBase + "/search/find-by-value", Guarded([this](const fp::RecordedRequest& r) {
                    json body = json::parse(r.body, nullptr, false);
                    if (body.is_discarded() || !body.is_object() || body.size() != 1) {
                      return Problem(400, "Bad Request", "one search member expected");
                    }
                    // The one member's name says what is searched for. A name other than
                    // propertyName, hostname or edgeHostname matches nothing and gives an empty
                    // list, not an error.
                    const std::string key = body.begin().key();
                    const std::string value = body.begin().value();
                    std::lock_guard lock(mu_);
                    json items = json::array();
                    for (auto& [id, p] : properties_) {
                      for (auto it = p.versions.rbegin(); it != p.versions.rend(); ++it) {
                        // The item is built for each version before anything is compared, and its
                        // VisibleGroup call uses up a delayed read every time. After a move with a
                        // delay of 3, one search over a property with three versions uses up the
                        // whole delay, whatever was searched for.
                        json item = {{"accountId", kAccount},
                                     {"assetId", p.asset_id},
                                     {"contractId", p.contract_id},
                                     {"groupId", VisibleGroup(p)},
                                     {"propertyId", p.id},
                                     {"propertyName", p.name},
                                     {"propertyVersion", it->number},
                                     {"stagingStatus", it->staging},
                                     {"productionStatus", it->production},
                                     {"updatedByUser", "tester"},
                                     {"updatedDate", Updated(*it)}};
                        // A search by name gives one item per version. A search by hostname or
                        // edge hostname gives one per matching hostname, so a version can appear
                        // several times; push_back copies the item, which lets the loop reuse it
                        // for the next match.
                        if (key == "propertyName" && p.name == value) items.push_back(item);
                        for (const json& h : it->hostnames) {
                          if ((key == "hostname" && h["cnameFrom"] == value) ||
                              (key == "edgeHostname" && h["cnameTo"] == value)) {
                            item["hostname"] = h["cnameFrom"];
                            item["edgeHostname"] = h["cnameTo"];
                            items.push_back(item);
                          }
                        }
                      }
                    }
                    return fp::Reply(200, json{{"versions", {{"items", items}}}}.dump());
                  }));

  // The identity API's view of a property: its number, name and group.
  platform.Handle(
      "GET", "/identity-management/v3/user-admin/properties/\\d+", [this](const fp::RecordedRequest& r) {
        const std::string number = r.path.substr(r.path.rfind('/') + 1);
        std::lock_guard lock(mu_);
        for (const auto& [id, p] : properties_) {
          // The identity API names a property by the digits of its asset id, not of its "prp_" id:
          // 5001 stands for "aid_5001", which NewProperty pairs with "prp_1".
          if (p.asset_id != "aid_" + number) continue;
          return fp::Reply(200, json{{"propertyId", std::stoll(number)},
                                     {"propertyName", p.name},
                                     {"groupId", GroupNumber(p.group_id)},
                                     {"createdBy", "admin"}}
                                    .dump());
        }
        return Problem(404, "Not Found", "no such property");
      });
  platform.Handle(
      "PUT", "/identity-management/v3/user-admin/properties/\\d+", [this](const fp::RecordedRequest& r) {
        json body = json::parse(r.body, nullptr, false);
        if (body.is_discarded() || !body.contains("destinationGroupId") || !body.contains("sourceGroupId")) {
          return Problem(400, "Bad Request", "destinationGroupId and sourceGroupId are required");
        }
        const std::string asset = "aid_" + r.path.substr(r.path.rfind('/') + 1);
        std::lock_guard lock(mu_);
        for (auto& [id, p] : properties_) {
          if (p.asset_id != asset) continue;
          // Compared with the stored group, not the visible one. A client that takes the source
          // from the property API just after an earlier move is therefore refused until the delay
          // has run out.
          if (body["sourceGroupId"].get<int64_t>() != GroupNumber(p.group_id)) {
            return Problem(400, "Bad Request", "the property is not in the source group");
          }
          const std::string dest = "grp_" + std::to_string(body["destinationGroupId"].get<int64_t>());
          if (!FindGroup(dest)) {
            return Problem(400, "Bad Request", "no such destination group");
          }
          // The old group has to be saved before group_id is overwritten. The next move_delay_
          // calls of VisibleGroup return it. A second move during the delay replaces it with the
          // first move's destination and starts the count again.
          p.moved_from = p.group_id;
          p.group_id = dest;
          p.hide_move = move_delay_;
          ++moves_;
          return fp::Reply(204);
        }
        return Problem(404, "Not Found", "no such property");
      });
}

// Needs mu_ held and checks nothing, so the request handler has to test contract, group and
// product first. The id and the asset id come from one counter, which the includes use as well: a
// counter of 1 gives prp_1 and aid_5001, and an include made next gets inc_2 and aid_5002. No
// asset id is therefore given to both a property and an include.
std::string FakeAPI::NewProperty(const std::string& name, const std::string& contract_id,
                                         const std::string& group_id, const std::string& product_id,
                                         const std::string& rule_format, bool bucket) {
  Property p;
  p.id = "prp_" + std::to_string(next_id_);
  p.asset_id = "aid_" + std::to_string(next_id_ + 5000);
  ++next_id_;
  p.name = name;
  p.contract_id = contract_id;
  p.group_id = group_id;
  p.bucket = bucket;
  Version v;
  v.number = 1;
  v.product_id = product_id;
  v.rule_format = rule_format;
  v.rules = {{"name", "default"}, {"options", json::object()}, {"criteriaMustSatisfy", "all"}};
  v.hostnames = json::array();
  p.versions.push_back(v);
  properties_[p.id] = p;
  return p.id;
}

// Unlike a request, this does not check that the group, contract and product belong together. An
// empty group means the default one, and the contract is the default one in either case.
std::string FakeAPI::AddProperty(const std::string& name, const std::string& group_id,
                                         const std::string& product_id, bool bucket) {
  std::lock_guard lock(mu_);
  return NewProperty(name, made_in_contract_, group_id.empty() ? made_in_group_ : group_id, product_id, "latest",
                     bucket);
}

// Puts a version live at once, without the checks, the count, the waiting reads or the chosen
// outcome that a request goes through. The version has to exist: for a number that does not, End
// finds nothing to activate but still deactivates the version that was active on the network.
void FakeAPI::Activate(const std::string& property_id, int64_t version, const std::string& network) {
  std::lock_guard lock(mu_);
  Property* p = Find(property_id);
  if (!p) return;
  const std::string now = Stamp();
  Activation a;
  a.record = {{"activationId", "atv_" + std::to_string(next_activation_++)},
              {"propertyId", p->id},
              {"propertyName", p->name},
              {"propertyVersion", version},
              {"network", network},
              {"activationType", "ACTIVATE"},
              {"status", "PENDING"},
              {"submitDate", now},
              {"updateDate", now},
              {"note", ""},
              {"notifyEmails", json::array({"someone@example.com"})},
              {"acknowledgeAllWarnings", false}};
  a.outcome = "ACTIVE";
  p->activations.push_back(a);
  // End has to work on the stored activation, not on the local `a`, which was copied into the
  // list.
  End(p->versions, p->activations.back());
}

// "2026-01-02T00:00:01Z", one second later on every call, so that later requests sort later.
std::string FakeAPI::Stamp() {
  // Counts up before use. A count of 90061 is one day, one hour, one minute and one second, which
  // gives day 03 and 01:01:01. The month is fixed, so the result is a real date only while the
  // count stays below 30 days, or 2592000 calls.
  const int64_t s = ++seconds_;
  return fmt::format("2026-01-{:02}T{:02}:{:02}:{:02}Z", 2 + s / 86400, s / 3600 % 24, s / 60 % 60, s % 60);
}

json FakeAPI::ActivationList(const Property& p) const {
  json items = json::array();
  // Newest first, as the platform lists them.
  for (auto it = p.activations.rbegin(); it != p.activations.rend(); ++it) items.push_back(it->record);
  return items;
}

// Needs mu_ held. The checks go from the form of the request to the state of the property, and the
// first that fails decides the answer. A refused request changes nothing: it is not counted, uses
// no id and moves no clock.
fp::Reply FakeAPI::NewActivation(Property& p, const json& body) {
  if (auto refused = RefusedActivation(body, "propertyVersion")) return *refused;
  const std::string type = body["activationType"];
  const std::string network = body["network"];
  for (const char* platform_field : {"activationId", "status", "submitDate", "updateDate", "propertyId"}) {
    if (body.contains(platform_field)) return Problem(400, "Bad Request", std::string(platform_field) + " is read-only");
  }
  const int64_t n = body["propertyVersion"];
  if (n < 1 || n > static_cast<int64_t>(p.versions.size())) return Problem(404, "Not Found", "no such version");
  const Version& v = p.versions[n - 1];
  // Any network but STAGING means production here. RefusedActivation has already made sure that
  // there is no third name.
  const std::string& status = network == "STAGING" ? v.staging : v.production;
  if (type == "DEACTIVATE" && status != "ACTIVE") {
    return Problem(422, "Unprocessable Entity", "version " + std::to_string(n) + " is not active on " + network);
  }
  // The rule errors are set for the whole account and not per version, so while they are set no
  // property version can be activated. Deactivation stays possible.
  if (type == "ACTIVATE" && !rule_errors_.empty()) {
    return Problem(400, "Bad Request", "the version has rule errors");
  }
  // One activation may be pending per network: one on STAGING blocks a second there, but not one
  // on PRODUCTION.
  for (const Activation& a : p.activations) {
    if (a.record["network"] == network && !a.ended) {
      return Problem(409, "Conflict", "another activation is pending on " + network);
    }
  }
  // Counted before an answer can be lost, so the count is of activations that were really made,
  // including those the client got a 500 for.
  ++activation_requests_;
  const std::string now = Stamp();
  Activation a;
  const std::string id = "atv_" + std::to_string(next_activation_++);
  a.record = {{"activationId", id},
              {"propertyId", p.id},
              {"propertyName", p.name},
              {"propertyVersion", n},
              {"network", network},
              {"activationType", type},
              {"status", "PENDING"},
              {"submitDate", now},
              {"updateDate", now},
              {"note", body.value("note", "")},
              {"notifyEmails", body["notifyEmails"]},
              {"acknowledgeAllWarnings", body.value("acknowledgeAllWarnings", false)}};
  if (body.contains("complianceRecord")) a.record["complianceRecord"] = body["complianceRecord"];
  // Both settings are copied into the activation now, so changing them later affects only
  // activations made afterwards. They must be set before push_back, which stores a copy.
  a.reads_left = activation_reads_;
  a.outcome = activation_outcome_;
  p.activations.push_back(a);
  // With no waiting reads the activation ends before the answer is sent, so it is not seen
  // pending. The stored copy has to be ended, not the local one.
  if (a.reads_left == 0) End(p.versions, p.activations.back());
  // The activation exists although the client is told of a failure. A client that simply repeats
  // the request gets 409 while the first is pending, or makes a second one once it has ended, so
  // it has to look in the list first. The counter is shared with include activations.
  if (lose_activation_answers_ > 0) {
    --lose_activation_answers_;
    return Problem(500, "Internal Server Error", "the answer was lost");
  }
  return fp::Reply(201, json{{"activationLink", kBase + "/properties/" + p.id + "/activations/" + id}}.dump());
}

// Ends an activation for a property or an include and applies it to `versions`; needs mu_ held.
// The two kinds of record keep the version number under different names, so callers with an
// include must pass "includeVersion".
void FakeAPI::End(std::vector<Version>& versions, Activation& a, const char* version_key) {
  a.ended = true;
  a.record["status"] = a.outcome;
  a.record["updateDate"] = Stamp();
  // Any outcome but ACTIVE only marks the record as finished and leaves the versions as they were,
  // so a failed activation keeps the previous version live.
  if (a.outcome != "ACTIVE") return;
  const std::string network = a.record["network"];
  const int64_t n = a.record[version_key];
  const bool activate = a.record["activationType"] == "ACTIVATE";
  // Activating version 3 while 2 is active makes 3 ACTIVE and 2 DEACTIVATED, so a network has at
  // most one active version. Deactivating changes the named version alone. The other network's
  // status is not touched in either case.
  for (Version& v : versions) {
    std::string& status = network == "STAGING" ? v.staging : v.production;
    if (v.number == n) {
      status = activate ? "ACTIVE" : "DEACTIVATED";
    } else if (activate && status == "ACTIVE") {
      status = "DEACTIVATED";
    }
  }
}

// Ends each pending activation with the outcome it was given when it was made, however many reads
// it had left. Hostname activations of buckets are not included.
void FakeAPI::EndPendingActivations() {
  std::lock_guard lock(mu_);
  for (auto& [id, p] : properties_) {
    for (Activation& a : p.activations) {
      if (!a.ended) End(p.versions, a);
    }
  }
  for (auto& [id, inc] : includes_) {
    for (Activation& a : inc.activations) {
      if (!a.ended) End(inc.versions, a, "includeVersion");
    }
  }
}

// Sets how many reads by id show a new activation as pending, for properties and includes alike; 0
// ends it within the request. Activations already made keep their own number.
void FakeAPI::SetActivationReads(int reads) {
  std::lock_guard lock(mu_);
  activation_reads_ = reads;
}

// The status that activations requested from now on will end with. Any text but "ACTIVE" means
// that the versions stay as they are. Activate and ActivateInclude do not use it.
void FakeAPI::SetActivationOutcome(const std::string& status) {
  std::lock_guard lock(mu_);
  activation_outcome_ = status;
}

// The next `n` accepted activation requests are carried out but answered with 500. Refused
// requests do not use up the count.
void FakeAPI::LoseActivationAnswers(int n) {
  std::lock_guard lock(mu_);
  lose_activation_answers_ = n;
}

int FakeAPI::ActivationRequests() const {
  std::lock_guard lock(mu_);
  return activation_requests_;
}

// Reads the records without counting as a read of the API, so looking here does not bring a
// pending activation closer to its end. An unknown property gives an empty list.
json FakeAPI::Activations(const std::string& property_id) const {
  std::lock_guard lock(mu_);
  const Property* p = Find(property_id);
  return p ? ActivationList(*p) : json::array();
}

// Gives 0 both for an unknown property and for one with nothing active, which no version number
// can be as they start at 1. Any name but "STAGING" is taken as production.
int64_t FakeAPI::ActiveVersion(const std::string& property_id, const std::string& network) const {
  std::lock_guard lock(mu_);
  const Property* p = Find(property_id);
  if (!p) return 0;
  for (const Version& v : p->versions) {
    if ((network == "STAGING" ? v.staging : v.production) == "ACTIVE") return v.number;
  }
  return 0;
}

// Copies the newest version with its note and write counts, which the request that makes a version
// resets. After three writes to version 2 the new one therefore starts with the etag "etag-3-3".
int64_t FakeAPI::AddVersion(const std::string& property_id) {
  std::lock_guard lock(mu_);
  Property* p = Find(property_id);
  if (!p) return 0;
  Version v = p->versions.back();
  v.number = static_cast<int64_t>(p->versions.size()) + 1;
  v.staging = v.production = "INACTIVE";
  p->versions.push_back(v);
  return v.number;
}

// Stores the list as it is: live versions are not protected, the etag does not change and no
// cnameType or edgeHostnameId is added. Each item needs cnameFrom and cnameTo, because the search
// reads both without a fallback. An unknown property or version is ignored.
void FakeAPI::SetHostnames(const std::string& property_id, int64_t version, json hostnames) {
  std::lock_guard lock(mu_);
  Property* p = Find(property_id);
  if (p && version >= 1 && version <= static_cast<int64_t>(p->versions.size())) {
    p->versions[version - 1].hostnames = std::move(hostnames);
  }
}

// Replaces the whole bucket without making an activation, and does not turn the property into one
// that uses a bucket. Each item needs cnameFrom. The given order stays until the next successful
// hostname activation sorts the bucket by name.
void FakeAPI::SetBucketHostnames(const std::string& property_id, json items) {
  std::lock_guard lock(mu_);
  if (Property* p = Find(property_id)) p->bucket_hostnames = std::move(items);
}

// Removes the property even when a version is active, which a DELETE request refuses. An unknown
// id has no effect.
void FakeAPI::RemoveProperty(const std::string& property_id) {
  std::lock_guard lock(mu_);
  properties_.erase(property_id);
}

bool FakeAPI::HasProperty(const std::string& property_id) const {
  std::lock_guard lock(mu_);
  return Find(property_id) != nullptr;
}

// Returns a copy, so what the caller holds does not change with later requests.
std::optional<FakeAPI::Version> FakeAPI::GetVersion(const std::string& property_id,
                                                                    int64_t version) const {
  std::lock_guard lock(mu_);
  const Property* p = Find(property_id);
  if (!p || version < 1 || version > static_cast<int64_t>(p->versions.size())) return std::nullopt;
  return p->versions[version - 1];
}

int64_t FakeAPI::LatestVersion(const std::string& property_id) const {
  std::lock_guard lock(mu_);
  const Property* p = Find(property_id);
  return p ? static_cast<int64_t>(p->versions.size()) : 0;
}

// Gives the stored group, so a move shows here at once and the delayed reads are not used up.
std::string FakeAPI::GroupOf(const std::string& property_id) const {
  std::lock_guard lock(mu_);
  const Property* p = Find(property_id);
  return p ? p->group_id : "";
}

std::string FakeAPI::AssetOf(const std::string& property_id) const {
  std::lock_guard lock(mu_);
  const Property* p = Find(property_id);
  return p ? p->asset_id : "";
}

std::string FakeAPI::IDByName(const std::string& name) const {
  std::lock_guard lock(mu_);
  for (const auto& [id, p] : properties_) {
    if (p.name == name) return id;
  }
  return "";
}

// The errors apply to the whole account. They appear in the rules answers of properties and
// includes and make property activations fail with 400. An empty list takes them away again.
void FakeAPI::SetRuleErrors(json errors) {
  std::lock_guard lock(mu_);
  rule_errors_ = std::move(errors);
}

void FakeAPI::SetSecureByDefault(bool on) {
  std::lock_guard lock(mu_);
  secure_by_default_ = on;
}

// Sets for later moves how many reads still show the old group. A move already made keeps the
// count it started with.
void FakeAPI::SetMoveDelay(int reads) {
  std::lock_guard lock(mu_);
  move_delay_ = reads;
}

int FakeAPI::LiveWrites() const {
  std::lock_guard lock(mu_);
  return live_writes_;
}

int FakeAPI::Moves() const {
  std::lock_guard lock(mu_);
  return moves_;
}

// The id must carry its "prp_" prefix; request handlers add it, the public methods pass on what
// they were given. The pointer leads into properties_, so it is good only while mu_ is held and
// the property is not removed.
FakeAPI::Property* FakeAPI::Find(const std::string& id) {
  auto it = properties_.find(id);
  return it == properties_.end() ? nullptr : &it->second;
}

const FakeAPI::Property* FakeAPI::Find(const std::string& id) const {
  auto it = properties_.find(id);
  return it == properties_.end() ? nullptr : &it->second;
}

// A move becomes visible only after a few reads, as the platform's copies catch up.
std::string FakeAPI::VisibleGroup(Property& p) {
  // Reading changes the state, which is why this takes a non-const property and why callers ask
  // once and pass the result on.
  if (p.hide_move > 0) {
    --p.hide_move;
    return p.moved_from;
  }
  return p.group_id;
}

// The group comes from the caller, so that building the answer does not use up another delayed
// read.
json FakeAPI::PropertyJSON(const Property& p, const std::string& group) const {
  json out = {{"accountId", kAccount},
              {"assetId", p.asset_id},
              {"contractId", p.contract_id},
              {"groupId", group},
              {"latestVersion", p.versions.size()},
              {"note", p.versions.back().note},
              {"propertyId", p.id},
              {"propertyName", p.name}};
  // A network without an active version has no member at all, instead of a 0 or null that a client
  // might take for a version.
  for (const Version& v : p.versions) {
    if (v.staging == "ACTIVE") out["stagingVersion"] = v.number;
    if (v.production == "ACTIVE") out["productionVersion"] = v.number;
  }
  if (p.bucket) out["propertyType"] = "HOSTNAME_BUCKET";
  return out;
}

json FakeAPI::VersionJSON(const Property&, const Version& v) const {
  return {{"propertyVersion", v.number},
          {"updatedByUser", "tester"},
          {"updatedDate", Updated(v)},
          {"productionStatus", v.production},
          {"stagingStatus", v.staging},
          {"etag", Etag(v)},
          {"productId", v.product_id},
          {"ruleFormat", v.rule_format},
          {"note", v.note}};
}

// Gives the stored group, not the visible one, and adds the account's rule errors without looking
// at the query. The rules answer for includes differs there: it leaves them out when validateRules
// is "false".
json FakeAPI::RulesAnswer(const Property& p, const Version& v) const {
  json out = {{"accountId", kAccount},       {"contractId", p.contract_id},
              {"groupId", p.group_id},       {"propertyId", p.id},
              {"propertyVersion", v.number}, {"etag", Etag(v)},
              {"ruleFormat", v.rule_format}, {"rules", v.rules}};
  if (!v.comments.empty()) out["comments"] = v.comments;
  if (!rule_errors_.empty()) out["errors"] = rule_errors_;
  return out;
}

// `versions` should be at least 1, since the list of external resources reads the newest version
// of an include. The other details are fixed defaults.
std::string FakeAPI::AddInclude(const std::string& name, int versions) {
  std::lock_guard lock(mu_);
  return AddIncludeLocked(name, "MICROSERVICES", made_in_contract_, made_in_group_, "prd_Fresca", "latest", versions);
}

// Needs mu_ held, which lets both AddInclude and the request handler use it; the checks on
// contract, group and product are the handler's. All versions start with the same default rule
// tree and the same rule format.
std::string FakeAPI::AddIncludeLocked(const std::string& name, const std::string& type,
                                      const std::string& contract_id, const std::string& group_id,
                                      const std::string& product_id, const std::string& rule_format,
                                      int versions) {
  Include inc;
  inc.id = "inc_" + std::to_string(next_id_);
  inc.asset_id = "aid_" + std::to_string(next_id_ + 5000);
  ++next_id_;
  inc.name = name;
  inc.type = type;
  inc.contract_id = contract_id;
  inc.group_id = group_id;
  inc.product_id = product_id;
  for (int i = 1; i <= versions; ++i) {
    Version v;
    v.number = i;
    v.product_id = inc.product_id;
    v.rule_format = rule_format;
    v.rules = {{"name", "default"}, {"options", json::object()}, {"criteriaMustSatisfy", "all"}};
    inc.versions.push_back(v);
  }
  includes_[inc.id] = inc;
  return inc.id;
}

// Ends at once with success, like Activate, but `type` can also ask for a deactivation. The
// version has to exist for the same reason as there.
void FakeAPI::ActivateInclude(const std::string& include_id, int64_t version, const std::string& network,
                                      const std::string& type) {
  std::lock_guard lock(mu_);
  auto it = includes_.find(include_id);
  if (it == includes_.end()) return;
  Include& inc = it->second;
  const std::string now = Stamp();
  Activation a;
  a.record = {{"activationId", "atv_" + std::to_string(next_activation_++)},
              {"includeId", inc.id},
              {"includeName", inc.name},
              {"includeType", inc.type},
              {"includeVersion", version},
              {"network", network},
              {"activationType", type},
              {"status", "PENDING"},
              {"submitDate", now},
              {"updateDate", now},
              {"note", ""},
              {"notifyEmails", json::array({"someone@example.com"})}};
  a.outcome = "ACTIVE";
  inc.activations.push_back(a);
  End(inc.versions, inc.activations.back(), "includeVersion");
}

// Sets how many reads by id answer 404 for an include activation made from now on. The list of
// activations shows it from the start.
void FakeAPI::SetIncludeListingReads(int reads) {
  std::lock_guard lock(mu_);
  include_listing_reads_ = reads;
}

json FakeAPI::IncludeActivations(const std::string& include_id) const {
  std::lock_guard lock(mu_);
  json items = json::array();
  auto it = includes_.find(include_id);
  if (it == includes_.end()) return items;
  for (auto a = it->second.activations.rbegin(); a != it->second.activations.rend(); ++a) items.push_back(a->record);
  return items;
}

int64_t FakeAPI::ActiveIncludeVersion(const std::string& include_id, const std::string& network) const {
  std::lock_guard lock(mu_);
  auto it = includes_.find(include_id);
  if (it == includes_.end()) return 0;
  for (const Version& v : it->second.versions) {
    if ((network == "STAGING" ? v.staging : v.production) == "ACTIVE") return v.number;
  }
  return 0;
}

// Does not check that the include exists, so a reference to a missing one can be set up; the
// answers leave it out. This is also how a property comes to appear among an include's parents.
void FakeAPI::ReferenceInclude(const std::string& property_id, int64_t version,
                                       const std::string& include_id) {
  std::lock_guard lock(mu_);
  Property* p = Find(property_id);
  if (p && version >= 1 && version <= static_cast<int64_t>(p->versions.size())) {
    p->versions[version - 1].includes.push_back(include_id);
  }
}

int FakeAPI::IncludeActivationRequests() const {
  std::lock_guard lock(mu_);
  return include_activation_requests_;
}

// Checks the include, its group and its contract in one place and then passes the request on with
// the lock held, so ServeIncludeVersions and NewIncludeActivation must not take it.
fp::Reply FakeAPI::ServeInclude(const fp::RecordedRequest& r) {
  const std::vector<std::string> seg =
      Split(std::string_view(r.path).substr(kBase.size() + std::string_view("/includes/").size()), "/");
  std::lock_guard lock(mu_);
  auto it = includes_.find(WithPrefix(seg[0], "inc_"));
  if (it == includes_.end()) return Problem(404, "Not Found", "no such include");
  Include& inc = it->second;
  if (const std::string g = r.QueryValues()["groupId"]; !g.empty() && WithPrefix(g, "grp_") != inc.group_id) {
    return Problem(403, "Forbidden", "the include is not in group " + g);
  }
  if (const std::string c = r.QueryValues()["contractId"];
      !c.empty() && WithPrefix(c, "ctr_") != inc.contract_id) {
    return Problem(403, "Forbidden", "the include is not in contract " + c);
  }
  const json common = {{"accountId", kAccount}, {"contractId", inc.contract_id}, {"groupId", inc.group_id}};
  // Has to come first, because the branches below read seg[1], which a path with nothing but the
  // id does not have.
  if (seg.size() == 1 || seg[1] == "versions") return ServeIncludeVersions(inc, seg, r);
  if (seg.size() == 2 && seg[1] == "parents" && r.method == "GET") {
    json items = json::array();
    for (const auto& [id, p] : properties_) {
      // A property counts as a parent when any of its versions refers to the include, including
      // old and inactive ones. The versions active on each network are added separately, and they
      // need not be the ones that use it.
      const bool uses = std::any_of(p.versions.begin(), p.versions.end(), [&](const Version& v) {
        return std::find(v.includes.begin(), v.includes.end(), inc.id) != v.includes.end();
      });
      if (!uses) continue;
      json item = {{"accountId", kAccount}, {"assetId", p.asset_id}, {"contractId", p.contract_id},
                   {"groupId", p.group_id}, {"propertyId", p.id},    {"propertyName", p.name}};
      for (const Version& v : p.versions) {
        if (v.staging == "ACTIVE") item["stagingVersion"] = v.number;
        if (v.production == "ACTIVE") item["productionVersion"] = v.number;
      }
      items.push_back(item);
    }
    return fp::Reply(200, json{{"properties", {{"items", items}}}}.dump());
  }
  if (seg.size() < 2 || seg[1] != "activations") return Problem(404, "Not Found", r.path);
  if (seg.size() == 2 && r.method == "GET") {
    if (r.QueryValues()["contractId"].empty() || r.QueryValues()["groupId"].empty()) {
      return Problem(400, "Bad Request", "contractId and groupId are required");
    }
    json items = json::array();
    for (auto a = inc.activations.rbegin(); a != inc.activations.rend(); ++a) items.push_back(a->record);
    json out = common;
    out["activations"] = {{"items", items}};
    return fp::Reply(200, out.dump());
  }
  if (seg.size() == 2 && r.method == "POST") {
    json body = json::parse(r.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return Problem(400, "Bad Request", "an activation expected");
    return NewIncludeActivation(inc, body);
  }
  if (seg.size() == 3 && r.method == "GET") {
    for (Activation& a : inc.activations) {
      if (a.record["activationId"] != seg[2]) continue;
      // These reads come before the pending ones and do not use them up. With 1 unlisted and 2
      // pending reads the answers are 404, PENDING, PENDING and then the outcome. An activation
      // that ended within its request is hidden for the same number of reads.
      if (a.unlisted_reads > 0) {
        --a.unlisted_reads;
        return Problem(404, "Not Found", "the activation is not listed yet");
      }
      if (!a.ended && a.reads_left-- == 0) End(inc.versions, a, "includeVersion");
      json out = common;
      out["activations"] = {{"items", json::array({a.record})}};
      // The validation summary is fixed and reports a complete run without errors, whatever the
      // activation's status is.
      out["validations"] = {{"validationSummary", {{"completePercent", 100.0}, {"hasValidationError", false},
                                                   {"hasValidationWarning", false}, {"hasSystemError", false},
                                                   {"hasClientError", false}, {"messageState", "COMPLETE"},
                                                   {"errorMessage", ""}}},
                            {"validationProgressItemList", {{"errorItems", json::array()}}},
                            {"network", a.record["network"]}};
      return fp::Reply(200, out.dump());
    }
    return Problem(404, "Not Found", "no such activation");
  }
  return Problem(405, "Method Not Allowed", r.method);
}

// Follows NewActivation but checks less: fields that the platform sets are not refused, a version
// that is not active may be deactivated, and the account's rule errors do not stop an activation.
// Needs mu_ held.
fp::Reply FakeAPI::NewIncludeActivation(Include& inc, const json& body) {
  if (auto refused = RefusedActivation(body, "includeVersion")) return *refused;
  const std::string type = body["activationType"];
  const std::string network = body["network"];
  const int64_t n = body["includeVersion"];
  if (n < 1 || n > static_cast<int64_t>(inc.versions.size())) return Problem(404, "Not Found", "no such version");
  for (const Activation& a : inc.activations) {
    if (a.record["network"] == network && !a.ended) {
      return Problem(409, "Conflict", "another activation is pending on " + network);
    }
  }
  ++include_activation_requests_;
  const std::string now = Stamp();
  const std::string id = "atv_" + std::to_string(next_activation_++);
  Activation a;
  a.record = {{"activationId", id},
              {"includeId", inc.id},
              {"includeName", inc.name},
              {"includeType", inc.type},
              {"includeVersion", n},
              {"network", network},
              {"activationType", type},
              {"status", "PENDING"},
              {"submitDate", now},
              {"updateDate", now},
              {"note", body.value("note", "")},
              {"notifyEmails", body["notifyEmails"]}};
  if (body.contains("complianceRecord")) a.record["complianceRecord"] = body["complianceRecord"];
  a.reads_left = activation_reads_;
  // Copied when the activation is made, like the number of pending reads, so each activation has
  // its own count.
  a.unlisted_reads = include_listing_reads_;
  a.outcome = activation_outcome_;
  inc.activations.push_back(a);
  if (a.reads_left == 0) End(inc.versions, inc.activations.back(), "includeVersion");
  if (lose_activation_answers_ > 0) {
    --lose_activation_answers_;
    return Problem(500, "Internal Server Error", "the answer was lost");
  }
  return fp::Reply(201, json{{"activationLink", kBase + "/includes/" + inc.id + "/activations/" + id}}.dump());
}

bool FakeAPI::HasInclude(const std::string& include_id) const {
  std::lock_guard lock(mu_);
  return includes_.count(include_id) > 0;
}

void FakeAPI::RemoveInclude(const std::string& include_id) {
  std::lock_guard lock(mu_);
  includes_.erase(include_id);
}

std::optional<FakeAPI::Version> FakeAPI::GetIncludeVersion(const std::string& include_id,
                                                                           int64_t version) const {
  std::lock_guard lock(mu_);
  auto it = includes_.find(include_id);
  if (it == includes_.end() || version < 1 || version > static_cast<int64_t>(it->second.versions.size())) {
    return std::nullopt;
  }
  return it->second.versions[version - 1];
}

int64_t FakeAPI::IncludeLatestVersion(const std::string& include_id) const {
  std::lock_guard lock(mu_);
  auto it = includes_.find(include_id);
  return it == includes_.end() ? 0 : static_cast<int64_t>(it->second.versions.size());
}

json FakeAPI::IncludeJSON(const Include& inc) const {
  json out = {{"accountId", kAccount},   {"contractId", inc.contract_id},  {"groupId", inc.group_id},
              {"assetId", inc.asset_id}, {"includeId", inc.id},      {"includeName", inc.name},
              {"includeType", inc.type}, {"latestVersion", inc.versions.size()}};
  for (const Version& v : inc.versions) {
    if (v.staging == "ACTIVE") out["stagingVersion"] = v.number;
    if (v.production == "ACTIVE") out["productionVersion"] = v.number;
  }
  return out;
}

// Serves both the listing and the creation of includes. A contract is needed for both; a group may
// be left out when listing, which then gives all includes of the contract, but not when creating.
fp::Reply FakeAPI::NewInclude(const fp::RecordedRequest& r) {
  std::lock_guard lock(mu_);
  if (r.QueryValues()["contractId"].empty()) return Problem(400, "Bad Request", "contractId is required");
  const std::string contract = WithPrefix(r.QueryValues()["contractId"], "ctr_");
  const std::string group = WithPrefix(r.QueryValues()["groupId"], "grp_");
  if (!FindContract(contract)) return Problem(403, "Forbidden", "no such contract");
  if (!group.empty() && !GroupHasContract(group, contract)) return Problem(403, "Forbidden", "no such group");
  if (r.method == "GET") {
    json items = json::array();
    for (const auto& [id, inc] : includes_) {
      if (inc.contract_id == contract && (group.empty() || inc.group_id == group)) items.push_back(IncludeJSON(inc));
    }
    return fp::Reply(200, json{{"includes", {{"items", items}}}}.dump());
  }
  if (r.method != "POST") return Problem(405, "Method Not Allowed", r.method);
  if (group.empty()) return Problem(400, "Bad Request", "groupId is required");
  json body = json::parse(r.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return Problem(400, "Bad Request", "an include expected");
  const std::string name = body.value("includeName", "");
  const std::string type = body.value("includeType", "");
  const std::string product = WithPrefix(body.value("productId", ""), "prd_");
  if (name.empty()) return Problem(400, "Bad Request", "includeName is required");
  if (type != "MICROSERVICES" && type != "COMMON_SETTINGS") return Problem(400, "Bad Request", "bad includeType");
  if (!ContractHasProduct(contract, product)) {
    return Problem(404, "Not Found", "no such product");
  }
  const std::string id = AddIncludeLocked(name, type, contract, group, product, body.value("ruleFormat", "latest"), 1);
  return fp::Reply(201, json{{"includeLink", kBase + "/includes/" + id + "?contractId=" + contract +
                                                 "&groupId=" + group}}
                            .dump());
}

// Runs with ServeInclude's lock held. It gets paths with only the include's id and those with
// "versions" after it, so seg[1] needs no further check.
fp::Reply FakeAPI::ServeIncludeVersions(Include& inc, const std::vector<std::string>& seg,
                                                const fp::RecordedRequest& r) {
  const auto where_given = [&] {
    return !r.QueryValues()["contractId"].empty() && !r.QueryValues()["groupId"].empty();
  };
  if (seg.size() == 1) {
    if (r.method == "GET") {
      if (!where_given()) return Problem(400, "Bad Request", "contractId and groupId are required");
      return fp::Reply(200, json{{"includes", {{"items", json::array({IncludeJSON(inc)})}}}}.dump());
    }
    if (r.method == "DELETE") {
      for (const Version& v : inc.versions) {
        if (v.staging == "ACTIVE" || v.production == "ACTIVE") {
          return Problem(400, "Bad Request", "an include with an active version cannot be removed");
        }
      }
      // `inc` refers to the entry being removed, so nothing may use it afterwards; ServeInclude
      // returns this reply directly and does not touch it again.
      includes_.erase(inc.id);
      return fp::Reply(200, R"({"message":"Deletion Successful."})");
    }
    return Problem(405, "Method Not Allowed", r.method);
  }
  const json head = {{"accountId", kAccount},   {"contractId", inc.contract_id},  {"groupId", inc.group_id},
                     {"assetId", inc.asset_id}, {"includeId", inc.id},      {"includeName", inc.name},
                     {"includeType", inc.type}};
  const auto version_json = [&](const Version& v) {
    return json{{"includeVersion", v.number},      {"productionStatus", v.production},
                {"stagingStatus", v.staging},      {"productId", v.product_id},
                {"ruleFormat", v.rule_format},     {"etag", Etag(v)},
                {"updatedByUser", "tester"},       {"updatedDate", Updated(v)},
                {"note", v.note}};
  };
  if (seg.size() == 2) {
    // Below "versions" itself only creating one is served; the versions are read one by one by
    // their number.
    if (r.method != "POST") return Problem(405, "Method Not Allowed", r.method);
    json body = json::parse(r.body, nullptr, false);
    if (body.is_discarded() || !body.contains("createFromVersion") || !body["createFromVersion"].is_number()) {
      return Problem(400, "Bad Request", "createFromVersion is required");
    }
    const int64_t from = body["createFromVersion"];
    if (from < 1 || from > static_cast<int64_t>(inc.versions.size())) {
      return Problem(404, "Not Found", "no version " + std::to_string(from));
    }
    // As for a property, the copy keeps the rules and the rule format and takes the next number,
    // with index n - 1 again holding version n. Resetting rule_writes starts its etag afresh.
    Version v = inc.versions[from - 1];
    v.number = static_cast<int64_t>(inc.versions.size()) + 1;
    v.staging = v.production = "INACTIVE";
    v.rule_writes = 0;
    inc.versions.push_back(v);
    return fp::Reply(201, json{{"versionLink", kBase + "/includes/" + inc.id + "/versions/" +
                                                   std::to_string(v.number) + "?contractId=" + inc.contract_id +
                                                   "&groupId=" + inc.group_id}}
                              .dump());
  }
  // Here both values are needed for reading and writing alike. ServeInclude has already compared
  // the ones that were given with the include's own.
  if (!where_given()) return Problem(400, "Bad Request", "contractId and groupId are required");
  const int64_t n = std::atoll(seg[2].c_str());
  if (n < 1 || n > static_cast<int64_t>(inc.versions.size())) return Problem(404, "Not Found", "no such version");
  Version& v = inc.versions[n - 1];
  if (seg.size() == 3 && r.method == "GET") {
    json out = head;
    out["versions"] = {{"items", json::array({version_json(v)})}};
    return fp::Reply(200, out.dump());
  }
  if (seg.size() != 4 || seg[3] != "rules") return Problem(404, "Not Found", r.path);
  if (r.method == "PUT") {
    // Tested before the body is read, and counted in the same counter as refused writes to
    // properties.
    if (!Inactive(v)) {
      ++live_writes_;
      return Problem(409, "Conflict", "version " + std::to_string(n) + " is active and cannot be changed");
    }
    json body = json::parse(r.body, nullptr, false);
    if (body.is_discarded() || !body.is_object() || !body.contains("rules") || !body["rules"].is_object() ||
        !body["rules"].contains("name")) {
      return Problem(400, "Bad Request", "a rule tree with a named top rule expected");
    }
    const std::string type = r.Header("Content-Type");
    const std::string vnd = "application/vnd.tivrak.tumvelrules.";
    // Only the vendor type is accepted, so every write names its rule format. A property's rules
    // can also be sent as application/json, which is refused here with 415.
    if (type.rfind(vnd, 0) != 0) return Problem(415, "Unsupported Media Type", type);
    v.rule_format = type.substr(vnd.size(), type.find("+json") - vnd.size());
    v.rules = body["rules"];
    PlatformForm(v.rules);
    v.comments = body.value("comments", "");
    ++v.rule_writes;
  } else if (r.method != "GET") {
    return Problem(405, "Method Not Allowed", r.method);
  }
  // Reached by GET and by a successful PUT. It is built after the write, so the etag and the rules
  // are the new ones.
  json out = head;
  out.update(json{{"includeVersion", n},
                  {"etag", Etag(v)},
                  {"ruleFormat", v.rule_format},
                  {"rules", v.rules}});
  if (!v.comments.empty()) out["comments"] = v.comments;
  // The platform validates unless asked not to.
  if (!rule_errors_.empty() && r.QueryValues()["validateRules"] != "false") out["errors"] = rule_errors_;
  return fp::Reply(200, out.dump());
}

void FakeAPI::SetHostnameActivationReads(int reads) {
  std::lock_guard lock(mu_);
  hostname_activation_reads_ = reads;
}

// Adds one hostname to the bucket at once, under an activation id that the caller chooses. The
// edge hostname's id has to start with a prefix of four characters: "ehn_77" gives the target
// 77.edge.tivrak.net. It does not check that the property uses a bucket.
void FakeAPI::ActivateBucketHostname(const std::string& property_id, const std::string& id, const std::string& network,
                                     const std::string& hostname, const std::string& edge_hostname_id) {
  std::lock_guard lock(mu_);
  Property* p = Find(property_id);
  if (!p) return;
  p->hostname_activations.push_back(
      HostnameActivation(*p, id, network, "", json::array({"someone@example.com"}),
                         json::array({{{"cnameFrom", hostname},
                                       {"action", "ADD"},
                                       {"certProvisioningType", "DEFAULT"},
                                       {"edgeHostnameId", edge_hostname_id},
                                       {"cnameTo", edge_hostname_id.substr(4) + ".edge.tivrak.net"}}})));
  EndHostnameActivation(*p, p->hostname_activations.back());
}

json FakeAPI::BucketHostnames(const std::string& property_id) const {
  std::lock_guard lock(mu_);
  const Property* p = Find(property_id);
  return p ? p->bucket_hostnames : json::array();
}

int FakeAPI::BucketPatches() const {
  std::lock_guard lock(mu_);
  return bucket_patches_;
}

size_t FakeAPI::LargestPatch() const {
  std::lock_guard lock(mu_);
  return largest_patch_;
}

// Applies an activation's changes to the bucket; needs mu_ held. As with End, an outcome other
// than ACTIVE, such as ABORTED, only closes the record.
void FakeAPI::EndHostnameActivation(Property& p, Activation& a) {
  a.ended = true;
  a.record["status"] = a.outcome;
  a.record["updateDate"] = Stamp();
  if (a.outcome != "ACTIVE") return;
  const std::string n = a.record["network"] == "STAGING" ? "staging" : "production";
  // By name, so that an activation of thousands of hostnames takes no search per hostname; the
  // bucket is kept in name order.
  std::map<std::string, json> bucket;
  // The entries are moved out of the list, which is useless from here until it is built anew at
  // the end. The name is copied first, since the move empties the entry it comes from.
  for (json& h : p.bucket_hostnames) {
    std::string name = h["cnameFrom"];
    bucket.emplace(std::move(name), std::move(h));
  }
  for (const json& change : a.record["hostnames"]) {
    const std::string name = change["cnameFrom"];
    auto it = bucket.find(name);
    if (change["action"] == "REMOVE") {
      if (it == bucket.end()) continue;
      json& h = it->second;
      // The keys are put together from the network and the ending, such as "staging" and
      // "CnameTo", so the other network's settings stay.
      for (const char* key : {"CertType", "EdgeHostnameId", "CnameTo"}) h.erase(n + key);
      // The hostname leaves the bucket once neither network has an edge hostname for it. Removed
      // from staging alone, it stays listed with its production settings.
      if (h.value("stagingEdgeHostnameId", "").empty() && h.value("productionEdgeHostnameId", "").empty()) {
        bucket.erase(it);
      }
      continue;
    }
    if (it == bucket.end()) it = bucket.emplace(name, json{{"cnameFrom", name}, {"cnameType", "EDGE_HOSTNAME"}}).first;
    json& h = it->second;
    h[n + "CertType"] = change["certProvisioningType"];
    h[n + "EdgeHostnameId"] = change["edgeHostnameId"];
    h[n + "CnameTo"] = change["cnameTo"];
    // Each network's certificate status is its own: activating one leaves the other's as it is.
    if (!h.contains("certStatus")) {
      // Both networks start as DEPLOYED, and the line below then sets the one being activated. A
      // DEFAULT certificate added on staging gives PENDING there and leaves production DEPLOYED.
      h["certStatus"] = {{"staging", json::array({{{"status", "DEPLOYED"}}})},
                         {"production", json::array({{{"status", "DEPLOYED"}}})}};
    }
    h["certStatus"][n] = json::array({{{"status", change["certProvisioningType"] == "DEFAULT" ? "PENDING" : "DEPLOYED"}}});
  }
  p.bucket_hostnames = json::array();
  // The map goes through its keys in order, which is what keeps the bucket sorted by name.
  for (auto& [name, h] : bucket) p.bucket_hostnames.push_back(std::move(h));
}

// Only builds the activation; the caller stores it, sets its pending reads and ends it. It takes a
// time from Stamp, so mu_ must be held. The outcome starts as ACTIVE, and an abort is what changes
// it.
FakeAPI::Activation FakeAPI::HostnameActivation(const Property& p, const std::string& id, const std::string& network,
                                                const std::string& note, json emails, json changes) {
  const std::string now = Stamp();
  Activation a;
  a.record = {{"hostnameActivationId", id},
              {"propertyId", p.id},
              {"propertyName", p.name},
              {"network", network},
              {"activationType", "ACTIVATE"},
              {"status", "PENDING"},
              {"submitDate", now},
              {"updateDate", now},
              {"note", note},
              {"notifyEmails", std::move(emails)},
              {"hostnames", std::move(changes)}};
  a.outcome = "ACTIVE";
  return a;
}

fp::Reply FakeAPI::ServeBucket(Property& p, const std::vector<std::string>& seg, const fp::RecordedRequest& r,
                                       const json& common) {
  if (!p.bucket) return Problem(400, "Bad Request", "the property does not use a hostname bucket");
  if (seg[1] == "hostnames") {
    if (r.method != "PATCH") return Problem(405, "Method Not Allowed", r.method);
    json body = json::parse(r.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return Problem(400, "Bad Request", "a patch expected");
    const std::string network = body.value("network", "");
    if (network != "STAGING" && network != "PRODUCTION") return Problem(400, "Bad Request", "network must be set");
    const json add = body.value("add", json::array());
    const json remove = body.value("remove", json::array());
    if (add.empty() && remove.empty()) return Problem(400, "Bad Request", "nothing to add or remove");
    // Additions and removals count together: 600 and 401 are refused although each list alone
    // would pass.
    if (add.size() + remove.size() > 1000) return Problem(400, "Bad Request", "at most 1000 changes per patch");
    for (const Activation& a : p.hostname_activations) {
      if (!a.ended && a.record["network"] == network) {
        return Problem(409, "Conflict", "another hostname activation is pending on " + network);
      }
    }
    const std::string edge_key = network == "STAGING" ? "stagingEdgeHostnameId" : "productionEdgeHostnameId";
    json changes = json::array();
    // Removals go into the changes before additions and are applied in that order, so a name in
    // both lists is taken out and then added with its new settings. A name has to be set up on the
    // patched network; being in the bucket for the other one is not enough.
    for (const json& name : remove) {
      auto it = std::find_if(p.bucket_hostnames.begin(), p.bucket_hostnames.end(),
                             [&](const json& h) { return h["cnameFrom"] == name && !h.value(edge_key, "").empty(); });
      if (it == p.bucket_hostnames.end()) {
        return Problem(400, "Bad Request", "hostname " + name.dump() + " is not in the bucket on " + network);
      }
      changes.push_back({{"cnameFrom", name}, {"action", "REMOVE"}});
    }
    for (const json& h : add) {
      const std::string edge = h.value("edgeHostnameId", "");
      const std::string type = h.value("certProvisioningType", "");
      // The first bad addition refuses the whole patch. Nothing has been counted or stored by
      // then, as the changes are only gathered here. The edge hostname's id must already have its
      // prefix, which the cut by four characters below depends on.
      if (edge.rfind("ehn_", 0) != 0 || h.value("cnameFrom", "").empty() || h.value("cnameType", "") != "EDGE_HOSTNAME" ||
          (type != "DEFAULT" && type != "HARLO_MANAGED")) {
        return Problem(400, "Bad Request", "an addition needs cnameFrom, cnameType, edgeHostnameId and its type");
      }
      changes.push_back({{"cnameFrom", h["cnameFrom"]},
                         {"action", "ADD"},
                         {"certProvisioningType", type},
                         {"edgeHostnameId", edge},
                         {"cnameTo", edge.substr(4) + ".edge.tivrak.net"}});
    }
    // Counted after all checks, so BucketPatches and LargestPatch cover accepted patches only. The
    // size is the number of additions and removals together.
    ++bucket_patches_;
    largest_patch_ = std::max(largest_patch_, changes.size());
    const std::string id = "hac_" + std::to_string(next_activation_++);
    Activation a = HostnameActivation(p, id, network, body.value("note", ""),
                                      body.value("notifyEmails", json::array()), changes);
    // The activation is left pending even when this is 0, and the bucket does not change within
    // the request. With 0 the first read by id ends it and applies the changes; with 2 it is the
    // third.
    a.reads_left = hostname_activation_reads_;
    p.hostname_activations.push_back(a);
    return fp::Reply(201, json{{"activationLink", kBase + "/properties/" + p.id + "/hostname-activations/" + id},
                               {"activationId", id},
                               {"hostnames", changes}}
                              .dump());
  }
  const auto listed = [](json record) {
    // Works on a copy, since the stored record must keep its hostnames: they are the changes still
    // to be applied and the source of the audit history.
    record.erase("hostnames");
    return record;
  };
  if (seg.size() == 2 && r.method == "GET") {
    const int64_t offset = std::atoll(r.QueryValues()["offset"].c_str());
    const int64_t limit = std::atoll(r.QueryValues()["limit"].c_str());
    if (offset < 0 || limit < 1 || limit > 999) return Problem(400, "Bad Request", "offset and limit expected");
    json items = json::array();
    const int64_t total = static_cast<int64_t>(p.hostname_activations.size());
    // Newest first.
    for (int64_t i = offset; i < offset + limit && i < total; ++i) {
      // Turns the offset from the newest end into an index: of 5 activations, offset 0 is index 4
      // and offset 1 is index 3.
      items.push_back(listed(p.hostname_activations[total - 1 - i].record));
    }
    json out = common;
    out["hostnameActivations"] = {{"items", items}, {"currentItemCount", items.size()}, {"totalItems", total}};
    return fp::Reply(200, out.dump());
  }
  if (seg.size() != 3) return Problem(404, "Not Found", r.path);
  for (Activation& a : p.hostname_activations) {
    if (a.record["hostnameActivationId"] != seg[2]) continue;
    if (r.method == "GET") {
      if (!a.ended && a.reads_left-- == 0) EndHostnameActivation(p, a);
      // Copied after the activation may have ended, so the answer has the new status. The
      // hostnames, which can be many, are left out unless asked for.
      json record = a.record;
      if (r.QueryValues()["includeHostnames"] != "true") record.erase("hostnames");
      json out = common;
      out["hostnameActivation"] = record;
      return fp::Reply(200, out.dump());
    }
    if (r.method == "DELETE") {
      if (a.ended) return Problem(422, "Activation Unprocessable", "the activation is not pending");
      // Has to be set before the activation is ended, because the outcome decides that the changes
      // are dropped and the bucket stays as it was. An activation that has already ended cannot be
      // aborted and gets 422.
      a.outcome = "ABORTED";
      EndHostnameActivation(p, a);
      json out = common;
      out["hostnameActivation"] = listed(a.record);
      return fp::Reply(200, out.dump());
    }
    return Problem(405, "Method Not Allowed", r.method);
  }
  return Problem(404, "Not Found", "no such hostname activation");
}

fp::Reply FakeAPI::AccountHostnames(const fp::RecordedRequest& r) const {
  auto q = r.QueryValues();
  const std::string sort = q["sort"].empty() ? "hostname:a" : q["sort"];
  if (sort != "hostname:a" && sort != "hostname:d") return Problem(400, "Bad Request", "bad sort");
  const std::string network = q["network"];
  if (!network.empty() && network != "STAGING" && network != "PRODUCTION") {
    return Problem(400, "Bad Request", "bad network");
  }
  // "*" matches any run of characters.
  const auto matches = [](const std::string& pattern, const std::string& text) {
    // An empty pattern stands for a filter that was not given and lets everything through.
    if (pattern.empty()) return true;
    const std::vector<std::string> parts = Split(pattern, "*");
    size_t at = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
      const size_t found = text.find(parts[i], at);
      if (found == std::string::npos || (i == 0 && found != 0)) return false;
      at = found + parts[i].size();
    }
    return parts.back().empty() || at == text.size();
  };
  json items = json::array();
  for (const auto& [id, p] : properties_) {
    // The ids are compared as the client sent them, without adding a prefix, and with the stored
    // group, so a recent move counts at once.
    if (!q["contractId"].empty() && q["contractId"] != p.contract_id) continue;
    if (!q["groupId"].empty() && q["groupId"] != p.group_id) continue;
    for (const json& h : p.bucket_hostnames) {
      if (!matches(q["hostname"], h["cnameFrom"])) continue;
      json item = {{"cnameFrom", h["cnameFrom"]},   {"contractId", p.contract_id},
                   {"groupId", p.group_id},         {"latestVersion", p.versions.size()},
                   {"propertyId", p.id},            {"propertyName", p.name},
                   {"propertyType", p.bucket ? "HOSTNAME_BUCKET" : "TRADITIONAL"}};
      // Each filter starts as met when it was not given. Otherwise one of the networks below has
      // to meet it, and networks on which the hostname has no edge hostname are passed over.
      bool on_network = network.empty(), cname_to = q["cnameTo"].empty();
      for (const std::string n : {"staging", "production"}) {
        const std::string edge = h.value(n + "EdgeHostnameId", "");
        if (edge.empty()) continue;
        on_network = on_network || (n == "staging" ? "STAGING" : "PRODUCTION") == network;
        cname_to = cname_to || matches(q["cnameTo"], h.value(n + "CnameTo", ""));
        item[n + "CertType"] = h.value(n + "CertType", "");
        item[n + "CnameTo"] = h.value(n + "CnameTo", "");
        item[n + "CnameType"] = h.value("cnameType", "EDGE_HOSTNAME");
        item[n + "EdgeHostnameId"] = edge;
        // Buckets do not hold a product, so the one of the property's newest version is given for
        // either network.
        item[n + "ProductId"] = p.versions.back().product_id;
      }
      if (on_network && cname_to) items.push_back(item);
    }
  }
  // The hostnames were gathered property by property, so they have to be sorted once more across
  // the account. The order of equal names is not defined.
  std::sort(items.begin(), items.end(), [&](const json& a, const json& b) {
    return sort == "hostname:a" ? a["cnameFrom"] < b["cnameFrom"] : a["cnameFrom"] > b["cnameFrom"];
  });
  // This answer is not paged: all matches are in it, and both counts are the same.
  return fp::Reply(200, json{{"accountId", kAccount},
                             {"availableSort", {"hostname:a", "hostname:d"}},
                             {"currentSort", sort},
                             {"defaultSort", "hostname:a"},
                             {"hostnames", {{"items", items}, {"currentItemCount", items.size()},
                                            {"totalItems", items.size()}}}}
                            .dump());
}

}  // namespace tivrak::provider::products::property::testsupport
