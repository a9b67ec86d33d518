// The bot-management objects kept as one JSON text beside the IDs that locate them, one row each:
//   - a policy's actions on a predefined bot category, a bot detection or a custom bot category,
//     which the platform holds for every one of them: create and update replace the action,
//     delete only forgets it;
//   - objects of a configuration the platform names when they are created (challenge and
//     conditional actions, custom bot categories, custom clients and defined bots, custom deny and
//     serve-alternate actions) or of a policy (content protection rules and their JavaScript
//     injection rules);
//   - a policy's transactional endpoints, named by their operation.
// The object's own ID member never stays in the text the state holds: writes put it in, reads take
// it out. A refresh of a kind that the response cache serves takes the object from the cached list
// of its policy, the read after a write the object alone, and every write forgets that list. An
// object gone from the platform leaves the state with a warning; a delete of one already gone
// succeeds.
#include <fmt/format.h>

#include <functional>
#include <vector>

#include "apiclient/errs/problem.h"
#include "apiclient/truvam/truvam.h"
#include "base/json.h"
#include "base/rehearsal.h"
#include "base/request_counts.h"
#include "base/wording.h"
#include "provider/core/common/tf/validators.h"
#include "provider/products/appsec/document_settings.h"
#include "provider/products/truvam/cache.h"
#include "provider/products/truvam/truvam.h"

namespace tivrak::provider::products::truvam {

namespace {

namespace api = apiclient::truvam;
namespace sdk = tfplugin::sdk;
using appsec::DocumentPlace;

// Where an object lives and its ID.
using Place = DocumentPlace;

// What a read returns when its object is gone from the platform.
const Error ErrGone = Error::New("bot-management object gone");

struct Kind {
  std::string type{};
  std::string description{};
  std::string display{};       // the warning of a read that finds it gone: "<display> not found"
  std::string attribute{};     // the JSON text
  std::string id_attribute{};  // the object's ID
  std::string id_key{};        // the ID's member in the JSON (from the client's table)
  std::string id_member{};     // ... and in the request records
  bool policy = false;         // of a security policy, else of the configuration (the same)
  bool named = false;          // the configuration names the object, else the platform does
  bool by_update = false;      // the platform holds it already: create replaces it, delete forgets it
  std::string id_name{};       // the object's part in a malformed ID's messages, where not its attribute's
  std::string label{};         // names the writer in the version look-up's log
  std::vector<std::string> dropped{};  // the platform's members left out of state, besides the ID
  std::string id_description{}, attribute_description{};
  // The steps' names in the log, where they are not "resource<kind>Create", ...
  std::string create_name{}, read_name{}, update_name{}, delete_name{};
  // Error-level lines of failed calls, "{}" the error's text; where the row names no operation,
  // as the client words any request.
  Wording<std::string> create_failed = "calling 'request': {}", read_failed = "calling 'request': {}",
                       update_failed = "calling 'request': {}", delete_failed{};
  // The info line of a delete that only forgets the object.
  std::string forgotten{};
  // The look-up serving refreshes from its policy's cached list (cache.h); none: read alone.
  std::string lookup{};
  std::function<Result<api::Object>(const appsec::Step&, const Place&)> cached{};
  // The platform's own texts of an object it does not have, and the info line ("{}" the ID) of a
  // read that finds it so.
  bool (*gone_text)(std::string_view) = nullptr;
  Wording<std::string> gone_info{};

  std::function<Result<api::Object>(api::Truvam&, const Context&, const Place&, std::string)> create{};
  std::function<Result<api::Object>(api::Truvam&, const Context&, const Place&)> get{};
  std::function<Result<api::Object>(api::Truvam&, const Context&, const Place&, std::string)> update{};
  std::function<Status(api::Truvam&, const Context&, const Place&)> remove{};
};

// A request record of a place; the ID goes to `id` where the record has it (an object's
// records derive from the one that names it).
template <typename R, typename B>
R At(const Place& p, std::string B::*id, std::string payload = {}) {
  R r = appsec::RequestAt<R>(p, std::move(payload));
  if constexpr (std::is_base_of_v<B, R>) r.*id = p.id;
  return r;
}

template <typename B, typename G, typename U, typename A, typename C>
void Replace(Kind& k, std::string B::*id, A (api::Truvam::*get)(const Context&, G),
             C (api::Truvam::*update)(const Context&, U)) {
  k.get = [get, id](api::Truvam& c, const Context& ctx, const Place& p) { return (c.*get)(ctx, At<G>(p, id)); };
  k.update = [update, id](api::Truvam& c, const Context& ctx, const Place& p,
                          std::string payload) -> Result<api::Object> {
    return (c.*update)(ctx, At<U>(p, id, std::move(payload)));
  };
}

template <typename B, typename G, typename N, typename U, typename X, typename A, typename C, typename D>
void Calls(Kind& k, std::string B::*id, A (api::Truvam::*get)(const Context&, G),
           C (api::Truvam::*create)(const Context&, N), D (api::Truvam::*update)(const Context&, U),
           Status (api::Truvam::*remove)(const Context&, X)) {
  Replace(k, id, get, update);
  k.create = [create, id](api::Truvam& c, const Context& ctx, const Place& p, std::string payload) {
    return (c.*create)(ctx, At<N>(p, id, std::move(payload)));
  };
  k.remove = [remove, id](api::Truvam& c, const Context& ctx, const Place& p) {
    return (c.*remove)(ctx, At<X>(p, id));
  };
}

template <typename B, typename G>
void Cached(Kind& k, std::string B::*id, Result<api::Object> (*lookup)(const appsec::Step&, const G&)) {
  k.cached = [lookup, id](const appsec::Step& f, const Place& p) { return lookup(f, At<G>(p, id)); };
}

bool IsGone(const Kind& k, const Error& err) {
  return Is(err, apiclient::errs::StatusTarget(404)) || Is(err, ErrNotInList) ||
         (k.gone_text != nullptr && k.gone_text(err.Message()));
}

void ForgetList(const Kind& k, const appsec::Step& f, const Place& p) {
  if (!k.lookup.empty()) Forget(f, k.lookup, p.config_id, p.version, p.policy_id);
}

using Object = appsec::VersionObject<api::Truvam>;

// What a row's writes send: a kind the platform names travels as written when it is created,
// every other write with the object's ID member set.
Object::Send Sender(const Kind& k, std::string payload) {
  return [&k, payload = std::move(payload)](const Object::Frame& f, Place& p, bool create) -> Status {
    // The document is every write's payload; the object's ID the configuration's, or the one the
    // platform gave at the create (base/rehearsal.h).
    Rehearsal::Document(f.ctx, k.attribute, "JsonPayload");
    if (k.named) {
      Rehearsal::Wrote(f.ctx, k.id_attribute, k.id_member);
    } else {
      Rehearsal::Filled(f.ctx, k.id_member, "the ID the platform gave the object at its create");
    }
    if (!create || k.by_update) {
      TIVRAK_RETURN_IF_ERROR(f.Call(create ? k.create_failed : k.update_failed, k.update(*f.api, f.ctx, p, payload)));
      ForgetList(k, f, p);
      return Ok();
    }
    TIVRAK_ASSIGN_OR_RETURN(api::Object made, f.Call(k.create_failed, k.create(*f.api, f.ctx, p, payload)));
    ForgetList(k, f, p);
    auto named = made.find(k.id_key);
    if (named != made.end()) {
      Result<std::string> id = api::IDText(named->second);
      if (id.ok()) p.id = std::move(*id);
    }
    if (p.id.empty()) {
      RequestCounts::Denied(f.ctx);
      return Error::New(fmt::format("the platform's answer to {} names no {}", k.create_name, k.id_key));
    }
    return Ok();
  };
}

// The ID member a configuration writes in the document counts for nothing: the writes that name
// the object send its own ID there. Easily taken for the object's ID, it is warned of.
sdk::ValidateDiagFunc IDMemberWarned(const Kind& k) {
  return [id_key = k.id_key, attribute = k.attribute, id_attribute = k.id_attribute](
             const sdk::Val& v, const tfplugin::value::AttributePath& path) {
    sdk::Diagnostics out;
    if (v.kind() != sdk::Val::Kind::kString) return out;
    Result<json::Any> doc = json::Any::Parse(v.String());
    if (!doc.ok() || doc->kind() != json::Any::Kind::kObject || doc->Find(id_key) == nullptr) return out;
    out.AddWarning(
        fmt::format("The member `{}` of `{}` is not used", id_key, attribute),
        fmt::format("The object's ID is `{}`: the writes that name the object send its own ID as `{}`, "
                    "whatever the document writes there.",
                    id_attribute, id_key),
        path);
    return out;
  };
}

sdk::Resource ObjectResource(const Kind& k) {
  namespace vo = appsec::version_object;
  sdk::SchemaMap schema = {{"config_id", appsec::ConfigIDArg()}};
  if (k.policy) schema.emplace("security_policy_id", appsec::PolicyIDArg());
  sdk::Schema id = k.named ? sdk::String().Required() : sdk::String().Computed();
  id = std::move(id).Description(k.id_description);
  schema.emplace(k.id_attribute, std::move(id));
  // The members a read leaves out do not count when comparing texts either.
  std::vector<std::string> ignored = k.dropped;
  ignored.push_back(k.id_key);
  sdk::Schema text = appsec::JSONDocumentAttr(ignored).Required();
  text = std::move(text).Validate(
      common::tf::AggregateValidations({common::tf::JSONDocument(), IDMemberWarned(k)}));
  // The ID member the writes set in the document is the object's own: one the configuration
  // writes counts for nothing, which the page says.
  text = std::move(text).Description(fmt::format(
      "{}. The object's ID is `{}`; the member `{}`, written here, plans no change and is warned of, and the "
      "writes that name the object send the object's own ID in its place",
      k.attribute_description, k.id_attribute, k.id_key));
  schema.emplace(k.attribute, std::move(text));
  tfplugin::value::Rules rules = {appsec::Unchanged(std::string(kProduct), "config_id")};
  if (k.policy) rules.push_back(appsec::Unchanged(std::string(kProduct), "security_policy_id"));
  if (k.named) rules.push_back(appsec::Unchanged(std::string(kProduct), k.id_attribute));
  // Every write but a create of an unnamed kind sets the ID member in the document, so it is an
  // object: the configuration alone shows one that is not.
  rules.push_back(appsec::ObjectDocument(k.attribute));
  Object o{
      .type = k.type,
      .product = std::string(kProduct),
      .create_name = k.create_name,
      .read_name = k.read_name,
      .update_name = k.update_name,
      .delete_name = k.delete_name,
      .display = k.display,
      .label = k.label,
      .layout = {.policy = k.policy ? vo::Policy::kRequired : vo::Policy::kNone,
                 .id_attribute = k.id_attribute,
                 .named = k.named,
                 .id_name = k.id_name},
      .schema = std::move(schema),
      .input = [&k](const sdk::ResourceData& d, const DocumentPlace& p, bool create) -> Result<Object::Send> {
        TIVRAK_ASSIGN_OR_RETURN(std::string text, appsec::RequiredString(d, k.attribute));
        if (create && !k.named && !k.by_update) return Sender(k, std::move(text));
        TIVRAK_ASSIGN_OR_RETURN(std::string payload, appsec::ObjectPayload(text, k.id_key, p.id));
        return Sender(k, std::move(payload));
      },
      // A refresh of a kind the response cache serves takes the object from its policy's cached
      // list; the read after a write reads it alone, so that it sees what was written.
      .get = appsec::version_object::Reads<api::Object, api::Truvam>(
          [&k](const Object::Frame& f, const Place& p, bool refresh) -> Result<api::Object> {
            Result<api::Object> got =
                refresh && k.cached ? k.cached(f, p) : f.Call(k.read_failed, k.get(*f.api, f.ctx, p));
            if (got.ok()) return got;
            if (!IsGone(k, got.error())) return got.error();
            if (!k.gone_info.empty()) f.log->Info(k.gone_info(p.id));
            return Error::Wrapping(got.error().Message(), {ErrGone});
          },
          [&k, ignored](sdk::ResourceData& d, api::Object got, const DocumentPlace&) -> Status {
            TIVRAK_ASSIGN_OR_RETURN(std::string prior, appsec::OptionalString(d, k.attribute));
            TIVRAK_ASSIGN_OR_RETURN(std::string text, appsec::StoredDocument(std::move(got), prior, ignored));
            return appsec::Set(d, k.attribute, text);
          }),
      .id_from_read = true,
      .gone = {ErrGone},
      .rules = std::move(rules),
  };
  if (k.by_update) {
    o.forgotten = k.forgotten;
    o.destroys = tfplugin::value::Destroys::OnlyForgets("the policy keeps the action last written");
  } else {
    o.remove = [&k](const Object::Frame& f, const Place& p) -> Status {
      TIVRAK_RETURN_IF_ERROR(f.Removed(k.delete_failed, k.remove(*f.api, f.ctx, p)));
      ForgetList(k, f, p);
      return Ok();
    };
    o.destroys = tfplugin::value::Destroys::Deletes();
  }
  sdk::Resource r = appsec::VersionObjectResource(std::move(o), api::Client);
  r.description = k.description;
  r.import_stores = appsec::WholeAnswerImported(k.attribute);
  return r;
}

// What the client's table of kinds says of each: its scope and its ID's member.
struct Facts {
  std::string_view kind, id_key, id_member;
  bool policy;
};
constexpr Facts kFacts[] = {
#define TRUVAM_KIND(kind_, scope_, id_, key_, list_, list_key_, path_) \
  {#kind_, key_, #id_, std::string_view(#scope_) == "Policy"},
#define TRUVAM_TYPED_KIND TRUVAM_KIND
#define TRUVAM_ACTIONS(kind_, scope_, id_, key_, path_) \
  {#kind_, key_, #id_, std::string_view(#scope_) == "Policy"},
#include "apiclient/truvam/kinds.def"
};

// What a row of the client's kind `name` takes from the client's table (its scope and ID member),
// and the steps' names "resource<name>Create" ... where the row does not spell them.
void FromTable(Kind& k, std::string_view name) {
  for (const Facts& f : kFacts) {
    if (f.kind != name) continue;
    k.id_key = std::string(f.id_key);
    k.id_member = std::string(f.id_member);
    k.policy = f.policy;
  }
  for (auto [verb, step] : {std::pair{"Create", &Kind::create_name}, std::pair{"Read", &Kind::read_name},
                            std::pair{"Update", &Kind::update_name}, std::pair{"Delete", &Kind::delete_name}}) {
    if ((k.*step).empty()) k.*step = fmt::format("resource{}{}", name, verb);
  }
}

// A row with its client calls.
Kind With(Kind k, const std::function<void(Kind&)>& calls) {
  calls(k);
  return k;
}

// The policy's actions, which the platform holds for every category or detection.
#define TRUVAM_ACTION_CALLS(kind_, id_)                                                                \
  [](Kind& k) {                                                                                        \
    FromTable(k, #kind_);                                                                              \
    Replace(k, &api::Get##kind_##Request::id_, &api::Truvam::Get##kind_, &api::Truvam::Update##kind_); \
    Cached(k, &api::Get##kind_##Request::id_, &Get##kind_);                                            \
  }
// The kinds with their five operations; a policy's kinds also have a cached look-up.
#define TRUVAM_KIND_CALLS(kind_, id_)                                                                \
  [](Kind& k) {                                                                                      \
    FromTable(k, #kind_);                                                                            \
    Calls(k, &api::Get##kind_##Request::id_, &api::Truvam::Get##kind_, &api::Truvam::Create##kind_, \
          &api::Truvam::Update##kind_, &api::Truvam::Remove##kind_);                                 \
  }
#define TRUVAM_CACHED_KIND_CALLS(kind_, id_)                \
  [](Kind& k) {                                             \
    TRUVAM_KIND_CALLS(kind_, id_)(k);                       \
    Cached(k, &api::Get##kind_##Request::id_, &Get##kind_); \
  }

std::string Forgotten(std::string_view what) {
  return fmt::format("Truvam API does not support {} deletion - resource will only be removed from state", what);
}

// The rows outlive every call: the steps keep references to them.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      With({.type = "tivrak_truvam_tivrak_bot_category_action",
            .description =
                "Manages the action a security policy takes on the bots of a predefined bot category.",
            .display = "Tivrak Bot Category Action",
            .attribute = "tivrak_bot_category_action",
            .id_attribute = "category_id",
            .named = true,
            .by_update = true,
            .label = "tivrakBotCategoryAction",
            .id_description = "Unique identifier of the predefined bot category",
            .attribute_description = "JSON-encoded action taken on the bot category",
            .create_failed = "calling 'UpdateTivrakBotCategoryAction': {}",
            .read_failed = "calling 'GetTivrakBotCategoryAction': {}",
            .update_failed = "calling 'UpdateTivrakBotCategoryAction': {}",
            .forgotten = Forgotten("tivrak bot category action"),
            .lookup = "getTivrakBotCategoryAction",
            .gone_text = CategoryActionNotFound,
            .gone_info =
                "TivrakBotCategoryAction with id: {} does not exist, It may have been deleted outside of "
                "Terraform - resource will only be removed from state"},
           TRUVAM_ACTION_CALLS(TivrakBotCategoryAction, CategoryID)),
      With(
          {.type = "tivrak_truvam_bot_detection_action",
           .description = "Manages the action a security policy takes on the requests a bot detection finds.",
           .display = "Bot Detection Action",
           .attribute = "bot_detection_action",
           .id_attribute = "detection_id",
           .named = true,
           .by_update = true,
           .id_name = "botDetectionID",
           .label = "botDetectionAction",
           .id_description = "Unique identifier of the bot detection",
           .attribute_description = "JSON-encoded action taken on the bot detection",
           .read_failed = "calling 'GetBotDetectionAction': {}",
           .forgotten = Forgotten("bot detection category action"),
           .lookup = "getBotDetectionAction",
           .gone_text = DetectionActionNotFound,
           .gone_info = "BotDetectionAction with id: {} does not exist, It may have been deleted outside of "
                        "Terraform - resource will only be removed from state"},
          TRUVAM_ACTION_CALLS(BotDetectionAction, DetectionID)),
      With({.type = "tivrak_truvam_custom_bot_category_action",
            .description = "Manages the action a security policy takes on the bots of a custom bot category.",
            .display = "Custom Bot Category Action",
            .attribute = "custom_bot_category_action",
            .id_attribute = "category_id",
            .named = true,
            .by_update = true,
            .label = "customBotCategoryAction",
            .id_description = "Unique identifier of the custom bot category",
            .attribute_description = "JSON-encoded action taken on the custom bot category",
            .read_failed = "calling 'GetCustomBotCategoryAction': {}",
            .forgotten = Forgotten("custom bot category action"),
            .lookup = "getCustomBotCategoryAction"},
           TRUVAM_ACTION_CALLS(CustomBotCategoryAction, CategoryID)),
      With({.type = "tivrak_truvam_challenge_action",
            .description = "Manages a challenge action of a security configuration.",
            .display = "Challenge Action",
            .attribute = "challenge_action",
            .id_attribute = "action_id",
            .label = "ChallengeAction",
            .id_description = "Unique identifier of the challenge action",
            .attribute_description = "JSON-encoded challenge action",
            .create_name = "resourceChallengeActionCreateAction",
            .delete_failed = "calling 'removeChallengeAction': {}"},
           TRUVAM_KIND_CALLS(ChallengeAction, ActionID)),
      With({.type = "tivrak_truvam_conditional_action",
            .description = "Manages a conditional action of a security configuration.",
            .display = "Conditional Action",
            .attribute = "conditional_action",
            .id_attribute = "action_id",
            .label = "ConditionalAction",
            .id_description = "Unique identifier of the conditional action",
            .attribute_description = "JSON-encoded conditional action",
            .create_name = "resourceConditionalActionCreateAction",
            .delete_failed = "calling 'removeConditionalAction': {}"},
           TRUVAM_KIND_CALLS(ConditionalAction, ActionID)),
      With({.type = "tivrak_truvam_custom_bot_category",
            .description = "Manages a custom bot category of a security configuration.",
            .display = "Custom Bot Category",
            .attribute = "custom_bot_category",
            .id_attribute = "category_id",
            .label = "CustomBotCategory",
            .dropped = {"metadata", "ruleId"},
            .id_description = "Unique identifier of the custom bot category",
            .attribute_description = "JSON-encoded custom bot category",
            .create_name = "resourceCustomBotCategoryCreateAction",
            .delete_failed = "calling 'removeCustomBotCategory': {}"},
           TRUVAM_KIND_CALLS(CustomBotCategory, CategoryID)),
      With({.type = "tivrak_truvam_content_protection_rule",
            .description = "Manages a content protection rule of a security policy.",
            .display = "Content Protection Rule",
            .attribute = "content_protection_rule",
            .id_attribute = "content_protection_rule_id",
            .label = "ContentProtectionRule",
            .id_description = "Unique identifier of a content protection rule",
            .attribute_description = "The content protection rule",
            .create_name = "resourceContentProtectionRuleCreateAction",
            .update_name = "resourceContentProtectionRuleUpdateAction",
            .delete_name = "resourceContentProtectionRuleDeleteAction",
            .create_failed = "calling 'CreateContentProtectionRule': {}",
            .read_failed = "calling 'GetContentProtectionRule': {}",
            .update_failed = "calling 'UpdateContentProtectionRule': {}",
            .delete_failed = "calling 'RemoveContentProtectionRule': {}",
            .lookup = "getContentProtectionRule"},
           TRUVAM_CACHED_KIND_CALLS(ContentProtectionRule, ContentProtectionRuleID)),
      With({.type = "tivrak_truvam_content_protection_javascript_injection_rule",
            .description = "Manages a content protection JavaScript injection rule of a security policy.",
            .display = "Content Protection JavaScript Injection Rule",
            .attribute = "content_protection_javascript_injection_rule",
            .id_attribute = "content_protection_javascript_injection_rule_id",
            .id_name = "contentProtectionJavaScriptInjectionRuleID",
            .label = "ContentProtectionJavaScriptInjectionRule",
            .id_description = "Unique identifier of a content protection JavaScript injection rule",
            .attribute_description = "The content protection JavaScript injection rule",
            .create_name = "resourceContentProtectionJavaScriptInjectionRuleCreateAction",
            .update_name = "resourceContentProtectionJavaScriptInjectionRuleUpdateAction",
            .delete_name = "resourceContentProtectionJavaScriptInjectionRuleDeleteAction",
            .create_failed = "calling 'CreateContentProtectionJavaScriptInjectionRule': {}",
            .read_failed = "calling 'GetContentProtectionJavaScriptInjectionRule': {}",
            .update_failed = "calling 'UpdateContentProtectionJavaScriptInjectionRule': {}",
            .delete_failed = "calling 'RemoveContentProtectionJavaScriptInjectionRule': {}",
            .lookup = "getContentProtectionJavaScriptInjectionRule"},
           TRUVAM_CACHED_KIND_CALLS(ContentProtectionJavaScriptInjectionRule,
                                    ContentProtectionJavaScriptInjectionRuleID)),
      With({.type = "tivrak_truvam_custom_client",
            .description = "Manages a custom client of a security configuration.",
            .display = "Custom Client",
            .attribute = "custom_client",
            .id_attribute = "custom_client_id",
            .label = "CustomClient",
            .id_description = "Unique identifier of the custom client",
            .attribute_description = "JSON-encoded custom client",
            .create_name = "resourceCustomClientCreateAction",
            .read_name = "resourceCustomClientReadAction",
            .update_name = "resourceCustomClientUpdateAction",
            .delete_name = "resourceCustomClientDeleteAction",
            .create_failed = "calling 'CreateCustomClient': {}",
            .read_failed = "calling 'GetCustomClient': {}",
            .update_failed = "calling 'UpdateCustomClient': {}",
            .delete_failed = "calling 'RemoveCustomClient': {}"},
           TRUVAM_KIND_CALLS(CustomClient, CustomClientID)),
      With({.type = "tivrak_truvam_custom_defined_bot",
            .description = "Manages a custom defined bot of a security configuration.",
            .display = "Custom Defined Bot",
            .attribute = "custom_defined_bot",
            .id_attribute = "bot_id",
            .label = "CustomDefinedBot",
            .id_description = "Unique identifier of the custom defined bot",
            .attribute_description = "JSON-encoded custom defined bot",
            .create_failed = "calling 'CreateCustomDefinedBot': {}",
            .read_failed = "calling 'GetCustomDefinedBot': {}",
            .update_failed = "calling 'UpdateCustomDefinedBot': {}",
            .delete_failed = "calling 'RemoveCustomDefinedBot': {}"},
           TRUVAM_KIND_CALLS(CustomDefinedBot, BotID)),
      With({.type = "tivrak_truvam_custom_deny_action",
            .description = "Manages a custom deny action of a security configuration.",
            .display = "Custom Deny Action",
            .attribute = "custom_deny_action",
            .id_attribute = "action_id",
            .label = "CustomDenyAction",
            .id_description = "Unique identifier of the custom deny action",
            .attribute_description = "JSON-encoded custom deny action",
            .create_name = "resourceCustomDenyActionCreateAction",
            .delete_failed = "calling 'removeCustomDenyAction': {}"},
           TRUVAM_KIND_CALLS(CustomDenyAction, ActionID)),
      With({.type = "tivrak_truvam_serve_alternate_action",
            .description = "Manages a serve alternate action of a security configuration.",
            .display = "Serve Alternate Action",
            .attribute = "serve_alternate_action",
            .id_attribute = "action_id",
            .label = "ServeAlternateAction",
            .id_description = "Unique identifier of the serve alternate action",
            .attribute_description = "JSON-encoded serve alternate action",
            .create_name = "resourceServeAlternateActionCreateAction",
            .delete_failed = "calling 'removeServeAlternateAction': {}"},
           TRUVAM_KIND_CALLS(ServeAlternateAction, ActionID)),
      With({.type = "tivrak_truvam_transactional_endpoint",
            .description = "Manages a transactional endpoint of a security policy: an API operation that bot "
                           "detection protects.",
            .display = "Transactional Endpoint",
            .attribute = "transactional_endpoint",
            .id_attribute = "operation_id",
            .named = true,
            .label = "TransactionalEndpoint",
            .id_description = "Unique identifier of the API operation the endpoint protects",
            .attribute_description = "JSON-encoded transactional endpoint",
            .create_name = "resourceTransactionalEndpointCreateAction",
            .read_name = "resourceTransactionalEndpointReadAction",
            .update_name = "resourceTransactionalEndpointUpdateAction",
            .delete_name = "resourceTransactionalEndpointDeleteAction",
            .create_failed = "calling 'CreateTransactionalEndpoint': {}",
            .read_failed = "calling 'GetTransactionalEndpoint': {}",
            .update_failed = "calling 'UpdateTransactionalEndpoint': {}",
            .delete_failed = "calling 'RemoveTransactionalEndpoint': {}",
            .lookup = "getTransactionalEndpoint"},
           TRUVAM_CACHED_KIND_CALLS(TransactionalEndpoint, OperationID)),
  };
  return kinds;
}

#undef TRUVAM_ACTION_CALLS
#undef TRUVAM_KIND_CALLS
#undef TRUVAM_CACHED_KIND_CALLS

}  // namespace

Types Objects() {
  Types types;
  for (const Kind& k : Kinds()) types.resources.emplace_back(k.type, ObjectResource(k));
  return types;
}

}  // namespace tivrak::provider::products::truvam
