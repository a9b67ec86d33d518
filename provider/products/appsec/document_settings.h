// A family of settings documents of products built on this core: one JSON text that a
// configuration version (or one security policy of it) always holds, read and replaced whole and
// never removed. Each member is a row; its resource is a row of the version-object base
// (version_object.h) and its data source one of the security data sources, over the product's
// client `C` (taken through the client factory with `make`).
//
// Every member imports by its ID ("configID" or "configID:securityPolicyID") and stores it
// normalised ("042" becomes "42"); the top-level members where the platform says where a
// document lives (`platform_members`) stay out of state and out of the comparison, and members it
// fills in by itself stay out of state after a write, so a configuration without them plans nothing.
#pragma once

#include <fmt/format.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apiclient/errs/problem.h"
#include "base/json.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "base/wording.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/schemamap.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/documents.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/validators.h"
#include "provider/products/appsec/version_object.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::appsec {

// How a product names its steps in the log: "resource<name>Create" and "dataSource<name>Read", or
// "createResource<name>" and "readDataSource<name>".
enum class StepNames { kNounFirst, kVerbFirst };

template <typename C>
struct DocumentSetting {
  using Object = json::Map<json::Any>;
  std::string type{};       // the type name
  // What the document is ("the bot management settings of a security policy"): the resource
  // manages it, the data source reads it.
  std::string description{};
  std::string product{};    // the logger's product
  std::string name{};       // in the steps' names (see StepNames)
  StepNames step_names = StepNames::kNounFirst;
  std::string delete_name{};  // the delete step's name, when it does not follow `step_names`
  std::string display{};    // the warning of a read that finds it gone
  std::string attribute{};  // the JSON attribute
  std::string attribute_description{};
  bool policy = false;      // a security policy's document, else the configuration's
  // A document that is not required may be absent on the platform: an answer without an object
  // then clears the attribute (and the data source writes no `json`). A required one stores
  // "null". The argument is required either way: every write sends one.
  bool required = true;
  // Names the writer in the version look-up's log; the update's and the delete's when not `label`.
  std::string label{}, update_label{}, delete_label{};
  std::vector<std::string> platform_members{};
  // A read of a policy document logs a malformed ID before failing on it.
  bool log_malformed_id = false;
  // The descriptions of `config_id` and `security_policy_id`, when not the core's.
  std::string config_id_description{}, policy_id_description{};
  std::function<Result<Object>(C&, const Context&, const DocumentPlace&)> read{};
  std::function<Result<Object>(C&, const Context&, const DocumentPlace&, std::string)> write{};
  // Removes the document on delete; none: the platform keeps it and delete only forgets it.
  std::function<Status(C&, const Context&, const DocumentPlace&)> remove{};
  // What `remove` does on the platform, for the page.
  tfplugin::value::Destroys destroys{};
  // Error-level lines of failed calls, "{}" taking the error's text.
  Wording<std::string> create_failed{}, read_failed{}, update_failed{}, delete_failed{}, data_source_failed{};
  // The info line of a delete, which only forgets the resource.
  std::string forgotten{};

  std::string Step(std::string_view verb) const {
    return step_names == StepNames::kNounFirst ? fmt::format("resource{}{}", name, verb)
                                               : fmt::format("{}Resource{}", Lower(verb), name);
  }
  std::string DataSourceStep() const {
    return step_names == StepNames::kNounFirst ? fmt::format("dataSource{}Read", name)
                                               : fmt::format("readDataSource{}", name);
  }
  const std::string& UpdateLabel() const { return update_label.empty() ? label : update_label; }
  const std::string& DeleteLabel() const { return delete_label.empty() ? label : delete_label; }

 private:
  static std::string Lower(std::string_view verb) {
    std::string out(verb);
    if (!out.empty()) out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
    return out;
  }
};


// The resource of a member; `s` must outlive it (rows are kept in a static table).
template <typename C, typename Make>
tfplugin::sdk::Resource DocumentSettingResource(const DocumentSetting<C>& s, Make make, std::vector<Error> gone) {
  namespace sdk = tfplugin::sdk;
  namespace vo = version_object;
  using Object = VersionObject<C>;
  sdk::Schema config_id = ConfigIDArg();
  if (!s.config_id_description.empty()) config_id = std::move(config_id).Description(s.config_id_description);
  sdk::SchemaMap schema = {{"config_id", std::move(config_id)}};
  if (s.policy) {
    sdk::Schema policy_id = PolicyIDArg();
    if (!s.policy_id_description.empty())
      policy_id = std::move(policy_id).Description(s.policy_id_description);
    schema.emplace("security_policy_id", std::move(policy_id));
  }
  sdk::Schema document = JSONDocumentAttr(s.platform_members).Description(s.attribute_description);
  schema.emplace(s.attribute, std::move(document).Required());
  tfplugin::value::Rules rules = {Unchanged(s.product, "config_id")};
  if (s.policy) rules.push_back(Unchanged(s.product, "security_policy_id"));
  // Every member is read back as an object: the configuration alone shows one that is not.
  rules.push_back(ObjectDocument(s.attribute));
  Object o{
      .type = s.type,
      .product = s.product,
      .create_name = s.Step("Create"),
      .read_name = s.Step("Read"),
      .update_name = s.Step("Update"),
      .delete_name = s.delete_name.empty() ? s.Step("Delete") : s.delete_name,
      .display = s.display,
      .label = s.label,
      .update_label = s.UpdateLabel(),
      .delete_label = s.DeleteLabel(),
      .layout = {.policy = s.policy ? vo::Policy::kRequired : vo::Policy::kNone},
      .schema = std::move(schema),
      .input = [&s](const sdk::ResourceData& d, const DocumentPlace&, bool) -> Result<typename Object::Send> {
        TIVRAK_ASSIGN_OR_RETURN(std::string text, RequiredString(d, s.attribute));
        return typename Object::Send(
            [&s, text = std::move(text)](const typename Object::Frame& f, DocumentPlace& p, bool create) -> Status {
              // The record carries the document as its payload, under either spelling.
              Rehearsal::Document(f.ctx, s.attribute, "JsonPayload");
              Rehearsal::Document(f.ctx, s.attribute, "JSONPayload");
              TIVRAK_RETURN_IF_ERROR(
                  f.Call(create ? s.create_failed : s.update_failed, s.write(*f.api, f.ctx, p, text)));
              return Ok();
            });
      },
      .get = version_object::Reads<typename DocumentSetting<C>::Object, C>(
          [&s](const typename Object::Frame& f, const DocumentPlace& p, bool) {
            return f.Call(s.read_failed, s.read(*f.api, f.ctx, p));
          },
          [&s](sdk::ResourceData& d, typename DocumentSetting<C>::Object got,
               const DocumentPlace&) -> Status {
            // An optional document the platform lacks clears the attribute.
            std::string text;
            if (!got.IsNull() || s.required) {
              TIVRAK_ASSIGN_OR_RETURN(std::string prior, OptionalString(d, s.attribute));
              TIVRAK_ASSIGN_OR_RETURN(text, StoredDocument(std::move(got), prior, s.platform_members));
            }
            return Set(d, s.attribute, text);
          }),
      .id_from_read = true,
      .gone = std::move(gone),
      .rules = std::move(rules),
  };
  if (s.log_malformed_id && s.policy) {
    o.check_id = [](const typename Object::Frame& f, std::string_view id) {
      if (!SplitID(id, 2, "configID:securityPolicyID").ok()) {
        f.log->Errorf("invalid ID format for resource {}: expected format 'configID:securityPolicyID'", Quote(id));
      }
    };
  }
  if (s.remove) {
    o.remove = [&s](const typename Object::Frame& f, const DocumentPlace& p) -> Status {
      return f.Removed(s.delete_failed, s.remove(*f.api, f.ctx, p));
    };
    o.destroys = s.destroys;
  } else {
    o.forgotten = s.forgotten;
    o.destroys = tfplugin::value::Destroys::OnlyForgets("the platform keeps the document as last written");
  }
  sdk::Resource r = VersionObjectResource(std::move(o), make);
  if (!s.description.empty()) r.description = fmt::format("Manages {}.", s.description);
  r.import_stores = WholeAnswerImported(s.attribute);
  return r;
}

// The data source of a member: `config_id` (and `security_policy_id`) in, the whole answer as
// `json` out, the ID as the resource's.
template <typename C, typename Make>
tfplugin::sdk::Resource DocumentSettingDataSource(const DocumentSetting<C>& s, Make make) {
  namespace sdk = tfplugin::sdk;
  sdk::Schema config_id = ConfigIDArg();
  if (!s.config_id_description.empty()) config_id = std::move(config_id).Description(s.config_id_description);
  sdk::SchemaMap schema = {{"config_id", std::move(config_id)}, {"json", JSONAttr()}};
  if (s.policy) {
    sdk::Schema policy_id = PolicyIDArg();
    if (!s.policy_id_description.empty())
      policy_id = std::move(policy_id).Description(s.policy_id_description);
    schema.emplace("security_policy_id", std::move(policy_id));
  }
  sdk::Resource ds = DataSource({
      .name = s.DataSourceStep(),
      .product = s.product,
      .schema = std::move(schema),
      // The member always exists: the read answers it, the JSON null when it was never set.
      .nothing_matches = NothingMatches::Empty(),
      .read = [&s, make](Reading& r) -> Result<Output> {
        r.step.Enter();
        auto client = r.step.meta->Client()->Get(make);
        const DocumentPlace p{r.config_id, r.version, r.policy_id};
        auto got = s.read(*client, r.step.ctx, p);
        if (!got.ok()) {
          r.step.log->Error(s.data_source_failed(got.error().Message()));
          return got.error();
        }
        Output out{.id = version_object::IDOf({.policy = s.policy ? version_object::Policy::kRequired
                                                                          : version_object::Policy::kNone},
                                               p)};
        if (!got->IsNull() || s.required) {
          TIVRAK_ASSIGN_OR_RETURN(out.json, DocumentText(std::move(*got)));
        }
        return out;
      },
  });
  if (!s.description.empty()) ds.description = fmt::format("Reads {}.", s.description);
  return ds;
}

}  // namespace tivrak::provider::products::appsec
