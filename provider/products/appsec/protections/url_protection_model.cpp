// The URL protection policy model: attributes, the builder from the API's record and the request
// body from configured values.
#include "provider/products/appsec/protections/url_protection_model.h"

#include "apiclient/appsec/appsec.h"
#include "provider/core/common/convert/convert.h"
#include "provider/products/appsec/protections/typed_values.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace framework = tfplugin::framework;
namespace value = tfplugin::value;
using framework::Attribute;
using framework::Bool;
using framework::Int64;
using framework::String;

}  // namespace

// Builds one attribute list for two uses. With ReadAs::kOne the two IDs are inputs the user must
// supply to pick a policy; with any other value they are computed like the rest, because the
// policies are then elements of a list. Nested attributes and their names are the same in both
// cases, so the same model can hold either, and a rename here has to be matched wherever the
// model's fields are tied to attribute names.
std::vector<Attribute> URLProtectionPolicyAttributes(ReadAs read) {
  const bool identified = read == ReadAs::kOne;
  // Where the single data source and the list's elements word a description differently.
  auto say = [identified](const char* single, const char* element) { return identified ? single : element; };
  // Config and policy IDs share this helper so that they switch between required and computed
  // together.
  auto id = [identified](const char* name, const char* description) {
    Attribute a = framework::Int64Attribute(name).Description(description);
    return identified ? std::move(a).Required() : std::move(a).Computed();
  };
  return {
      id("config_id", "Unique identifier of the security configuration"),
      id("url_protection_policy_id", "Unique identifier of the URL protection policy"),
      Computed("name", "Name of the URL protection policy"),
      Computed("description",
               say("Description of the URL protection", "Description of the URL protection policy")),
      framework::ListNestedAttribute(
          "bypass_conditions",
          {Computed("type", "Type of condition (e.g., RequestHeaderCondition, NetworkListCondition)"),
           ComputedStrings("names", "List of header names for RequestHeaderCondition"),
           ComputedBool("name_wildcard", "Whether to use wildcard matching for header names"),
           ComputedStrings("values", "List of values for the condition"),
           ComputedBool("value_case_sensitive", "Whether the value matching is case sensitive"),
           ComputedBool("value_wildcard", "Whether to use wildcard matching for values")})
          .Computed()
          .Description("List of bypass conditions for the URL protection policy"),
      framework::Int64Attribute("max_rate_threshold")
          .Computed()
          .Description(say("Maximum rate threshold for the URL protection",
                           "Maximum rate threshold for the URL protection policy")),
      framework::ListNestedAttribute(
          "api_definitions",
          {framework::Int64Attribute("api_definition_id")
               .Computed()
               .Description("Unique identifier of the API definition"),
           ComputedBool("defined_resources", "Whether defined resources are included"),
           framework::ListAttribute("resource_ids", value::Type::Number())
               .Computed()
               .Description("List of resource IDs"),
           ComputedBool("undefined_resources", "Whether undefined resources are included")})
          .Computed()
          .Description("List of API definitions associated with the URL protection policy"),
      framework::ListNestedAttribute("hostname_paths",
                                     {Computed("hostname", say("Hostname for the URL protection",
                                                               "Hostname for the URL protection policy")),
                                      ComputedStrings("paths", "List of paths associated with the hostname")})
          .Computed()
          .Description("List of hostname and path configurations"),
      framework::SingleNestedAttribute(
          "intelligent_load_shedding",
          {framework::Int64Attribute("hits_per_sec")
               .Computed()
               .Description("Number of hits per second threshold"),
           ComputedStrings("categories", "List of categories for intelligent load shedding"),
           framework::ListNestedAttribute(
               "custom_criteria",
               {Computed("type", "Type of custom criteria (e.g., CLIENT_LIST)"),
                ComputedStrings("list_ids", "List of client list IDs"),
                ComputedBool("positive_match", "Whether this is a positive match condition")})
               .Computed()
               .Description("Custom criteria for intelligent load shedding")})
          .Computed()
          .Description("Intelligent load shedding configuration"),
      ComputedBool("used", "Whether you're currently using the URL protection policy"),
      Computed("create_date", "Date when the URL protection policy was created"),
      Computed("created_by", "User who created the URL protection policy"),
      Computed("update_date", "Date when the URL protection policy was last updated"),
      Computed("updated_by", "User who last updated the URL protection policy"),
  };
}

// Copies the plain fields first, then the optional blocks, and returns an error in place of the
// model as soon as the record breaks a rule. Optional blocks are created with emplace() only when
// the record has content for them, so a block left alone stays in the model's default state.
// URLProtectionPolicyBody does the reverse mapping, so a field added to one usually needs a
// counterpart in the other.
Result<URLProtectionPolicyModel> URLProtectionPolicyFromAPI(const api::GetURLProtectionPolicyResponse& p) {
  URLProtectionPolicyModel m;
  m.config_id = Int64::Known(p.ConfigID);
  m.url_protection_policy_id = Int64::Known(p.URLProtectionPolicyID);
  m.name = String::Known(p.Name);
  m.max_rate_threshold = Int64::Known(p.MaxRateThreshold);
  m.used = Bool::Known(p.Used);
  m.create_date = String::Known(p.CreateDate);
  m.created_by = String::Known(p.CreatedBy);
  m.update_date = String::Known(p.UpdateDate);
  m.updated_by = String::Known(p.UpdatedBy);
  m.description = common::convert::NullIfEmpty(p.Description);

  // A missing condition block and one with no conditions give the same result: bypass_conditions
  // is left unset and no empty list is stored.
  if (p.BypassCondition && !p.BypassCondition->AtomicConditions.empty()) {
    auto& conditions = m.bypass_conditions.emplace();
    for (const auto& c : p.BypassCondition->AtomicConditions) {
      conditions.push_back({.type = String::Known(c.Type),
                            .names = TextListOrNull(c.Names),
                            .name_wildcard = OptionalBool(c.NameWildcard),
                            .values = TextListOrNull(c.Values),
                            .value_case_sensitive = OptionalBool(c.ValueCase),
                            .value_wildcard = OptionalBool(c.ValueWildcard)});
    }
  }

  // A policy covers either API definitions or hostnames; an array present, even empty, counts.
  if (!p.APIDefinitions.IsNull() && !p.HostnamePaths.IsNull()) {
    return Errorf("URLProtectionPolicy cannot have both APIDefinitions and HostnamePaths defined at the same time");
  }
  // At most one of the two arrays is non-null from here on, so the order of the branches does not
  // matter. The check above tests for null while these branches test for content: an empty
  // APIDefinitions beside one hostname entry was already rejected, and an empty APIDefinitions on
  // its own falls through to the last error.
  if (!p.APIDefinitions.empty()) {
    auto& definitions = m.api_definitions.emplace();
    for (const auto& d : p.APIDefinitions) {
      definitions.push_back({Int64::Known(d.APIDefinitionID), Bool::Known(d.DefinedResources),
                             NumberList(d.ResourceIDs), Bool::Known(d.UndefinedResources)});
    }
  } else if (!p.HostnamePaths.empty()) {
    auto& hosts = m.hostname_paths.emplace();
    for (const auto& h : p.HostnamePaths) hosts.push_back({String::Known(h.Hostname), TextListOrNull(h.Paths)});
  } else {
    // Reached when both arrays are null, or when the one that is present has no entries. A policy
    // that covers nothing is therefore an error, not a model with both sections unset.
    return Errorf(
        "There is some problem with the API response, either APIDefinitions or HostnamePaths should be defined "
        "and not both. Please report this issue to the provider developers.");
  }

  if (p.IntelligentLoadShedding) {
    // The threshold is optional in the record but is dereferenced just below, so this check has to
    // come first.
    if (!p.SheddingThresholdHitsPerSec)
      return Errorf("HitsPerSec value is missing for intelligent load shedding configuration");
    URLLoadSheddingModel shedding;
    shedding.hits_per_sec = Int64::Known(*p.SheddingThresholdHitsPerSec);
    if (p.Categories.empty()) {
      // The null list still needs its element type. custom_criteria is not touched on this path,
      // whereas a record with at least one category sets both fields, even if one of them ends up
      // empty.
      shedding.categories = framework::List::Null(value::Type::String());
    } else {
      // The record's single category list is split in two by type. For example, types A,
      // CLIENT_LIST, B give categories [A, B] and one custom criterion. Starting from Empty()
      // means that a record holding only CLIENT_LIST entries yields a plain list with no entries,
      // not a null one.
      json::List<std::string> plain = json::List<std::string>::Empty();
      auto& criteria = shedding.custom_criteria.emplace();
      for (const auto& c : p.Categories) {
        if (c.Type != "CLIENT_LIST") {
          // Just the type name is kept for a plain category; its ListIDs and PositiveMatch are not
          // carried into the model.
          plain.push_back(c.Type);
          continue;
        }
        json::List<std::string> ids = c.ListIDs;
        // A criterion without IDs is given an empty list, so TextList never receives a null one
        // here. Likewise an absent PositiveMatch is stored as a known false.
        if (ids.IsNull()) ids = json::List<std::string>::Empty();
        criteria.push_back({String::Known(c.Type), TextList(ids), Bool::Known(c.PositiveMatch.value_or(false))});
      }
      shedding.categories = TextList(plain);
    }
    m.intelligent_load_shedding = std::move(shedding);
  }
  return m;
}

// Turns configured values into a request body, writing a section only if it is known and leaving
// the body's defaults otherwise. It returns a plain body, not a Result, and does not check that
// exactly one of api_definitions and hostname_paths is given.
api::URLProtectionPolicyRequestBody URLProtectionPolicyBody(const URLProtectionPolicyParts& p) {
  api::URLProtectionPolicyRequestBody body;
  body.Name = p.name.ValueString();
  body.MaxRateThreshold = p.max_rate_threshold.ValueInt64();
  // The pointer form lets an unset description be told apart from an empty string.
  body.Description = p.description.ValueStringPointer();
  if (p.bypass_conditions.IsKnown()) {
    auto& conditions = body.BypassCondition.emplace().AtomicConditions;
    // Assigning Empty() before the loop makes a known list without entries an empty array instead
    // of a null one. The other lists below start the same way.
    conditions = json::List<api::AtomicCondition>::Empty();
    for (const auto& c : *p.bypass_conditions) {
      conditions.push_back({.Type = c.type.ValueString(),
                            .Names = TextsOf(c.names),
                            .NameWildcard = c.name_wildcard.ValueBoolPointer(),
                            .Values = TextsOf(c.values),
                            .ValueCase = c.value_case_sensitive.ValueBoolPointer(),
                            .ValueWildcard = c.value_wildcard.ValueBoolPointer()});
    }
  }
  if (p.api_definitions.IsKnown()) {
    body.APIDefinitions = json::List<api::APIDefinition>::Empty();
    for (const auto& d : *p.api_definitions) {
      body.APIDefinitions.push_back({.APIDefinitionID = d.api_definition_id.ValueInt64(),
                                     .DefinedResources = d.defined_resources.ValueBool(),
                                     .ResourceIDs = NumbersOf(d.resource_ids),
                                     .UndefinedResources = d.undefined_resources.ValueBool()});
    }
  }
  if (p.hostname_paths.IsKnown()) {
    body.HostnamePaths = json::List<api::HostnamePath>::Empty();
    for (const auto& h : *p.hostname_paths) body.HostnamePaths.push_back({h.hostname.ValueString(), TextsOf(h.paths)});
    // One hostname with no path or one path is SINGLE; one hostname with two paths, or two
    // hostnames with one path each, is MULTIPLE, as is a known list with no hostnames. The size
    // test must stay first because front() is not valid on an empty list. ProtectionType is set in
    // this branch alone, so a policy based on API definitions leaves it at its default.
    const bool single = p.hostname_paths->size() == 1 && p.hostname_paths->front().paths.Length() <= 1;
    body.ProtectionType = single ? "SINGLE" : "MULTIPLE";
  }
  if (p.intelligent_load_shedding.IsKnown()) {
    const URLLoadSheddingModel& s = *p.intelligent_load_shedding;
    // The flag is derived from the presence of the section, as the model has no separate on/off
    // field.
    body.IntelligentLoadShedding = true;
    body.SheddingThresholdHitsPerSec = s.hits_per_sec.ValueInt64Pointer();
    body.Categories = json::List<api::Category>::Empty();
    // Plain categories first, then the custom criteria, as the platform lists them.
    for (const std::string& type : TextsOf(s.categories)) {
      // Only Type is filled in, matching what URLProtectionPolicyFromAPI keeps of a plain
      // category.
      api::Category plain;
      plain.Type = type;
      body.Categories.push_back(std::move(plain));
    }
    // Both groups go into the one Categories list, undoing the split made on reading. Their
    // original interleaving is not kept: a record with CLIENT_LIST, A is sent back as A,
    // CLIENT_LIST.
    if (s.custom_criteria.IsKnown()) {
      for (const auto& c : *s.custom_criteria) {
        body.Categories.push_back(
            {.Type = c.type.ValueString(), .PositiveMatch = c.positive_match.ValueBool(), .ListIDs = TextsOf(c.list_ids)});
      }
    }
  }
  return body;
}

}  // namespace tivrak::provider::products::appsec
