// The bot-management data sources beyond the settings documents, one row each on the security
// core's reader: the filtered lists of a configuration or a policy (the whole list in `json`, or
// only the entries with the given ID, JSON null when none has it), the orders (a list attribute),
// the account's catalogues (through the cached look-ups), its value lists and the endpoint
// coverage report.
#include <fmt/format.h>

#include <functional>
#include <vector>

#include "apiclient/truvam/truvam.h"
#include "base/wording.h"
#include "provider/core/common/hash/hash.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/document_settings.h"
#include "provider/products/truvam/cache.h"
#include "provider/products/truvam/orders.h"
#include "provider/products/truvam/truvam.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::truvam {

namespace {

namespace api = apiclient::truvam;
namespace sdk = tfplugin::sdk;
using appsec::DocumentPlace;
using appsec::Output;
using appsec::Reading;
using appsec::RequestAt;

// What a read of a row answers: the JSON text of a list, or the IDs of an order.
template <typename T>
using Call = std::function<Result<T>(api::Truvam&, const Context&, const DocumentPlace&, const std::string& input)>;

// The data source's ID: the configuration alone, with the row's input when one was given, or with
// the policy.
enum class Shown { kConfig, kConfigInput, kConfigPolicy };

// One line of a table, turned into a data source by RowDataSource. T fixes at compile time what
// the call answers, while `output` decides at run time which schema is built, so the two must
// agree: a ListRow leaves `output` empty and an OrderRow names its attribute there. Each field has
// a default, so a row states only what differs, and designated initialisers must follow the order
// of declaration here.
template <typename T>
struct Row {
  // The name under which DataSources registers the row, as opposed to `name`, which goes to the
  // reader and the log.
  std::string type{};
  std::string description{};
  std::string name{};    // the read's name in the log
  std::string input{};   // the filter (optional) or, for an order, its required scope
  bool policy = false;   // takes `security_policy_id`
  // With the default the read leaves Output::id unset; the other two values make it build a
  // two-part ID.
  Shown id = Shown::kConfig;
  bool debug = false;    // logs "in <name>"
  Wording<std::string> failed{};  // the error line of a failed call, "{}" the error's text
  std::string output{};  // an order's list attribute; `json` for a list
  std::string input_description{}, output_description{};
  appsec::NothingMatches nothing_matches{};
  Call<T> call{};
};
using ListRow = Row<std::string>;
using OrderRow = Row<OrderAnswer>;

// A list operation of the client, filtered on the field `filter` (empty: the whole list).
template <typename Req, typename Resp>
Call<std::string> List(Result<Resp> (api::Truvam::*op)(const Context&, Req), std::string Req::*filter) {
  // The member pointers are captured by value, so the returned call stays usable after List has
  // returned. Req and Resp are deduced from `op`, which makes a filter field of another request
  // type fail to compile.
  return [op, filter](api::Truvam& c, const Context& ctx, const DocumentPlace& p,
                      const std::string& id) -> Result<std::string> {
    // The configuration, version and policy come from the place; the filter is the one field this
    // function sets itself.
    Req r = RequestAt<Req>(p);
    // Assigned without a test: an omitted argument reaches here as an empty string and leaves the
    // filter empty, which asks for the whole list.
    r.*filter = id;
    // A failed call returns here, so only a successful answer is marshalled. The error is logged
    // by the read in RowDataSource, not in this lambda.
    TIVRAK_ASSIGN_OR_RETURN(Resp got, (c.*op)(ctx, std::move(r)));
    // A failure to marshal travels back as the call's own result, so the read logs it with the
    // same "calling '...'" wording as a failed request.
    return json::Marshal(got);
  };
}

// What a list read writes when the platform lists nothing: the answer without its list.
template <typename Resp>
std::string NothingListed() {
  // Marshalling a default-constructed answer keeps this text in step with the response type: when
  // its fields change, the JSON for nothing changes with them.
  Result<std::string> text = json::Marshal(Resp{});
  // This runs while the static table of rows is being built, where there is no caller to hand an
  // error to, so a failed marshal becomes an empty string.
  return text.ok() ? *text : std::string();
}

// The `json` of a list read that `input` narrows, which says what a narrowing to nothing gives.
std::string NarrowedJSON(const std::string& description, const std::string& input) {
  // Without an argument there is nothing to narrow by, so the description stays as it is. This is
  // also the path of the account rows that take no name.
  if (input.empty()) return description;
  // Doubled braces are fmt's escape for literal ones. With "JSON representation" and `action_id`
  // the text reads: JSON representation. Where `action_id` matches nothing, the document's list is
  // null (`{"<list>":null}`), not an empty list. The full stop after the description is added
  // here, so a row with an input should give its description without one.
  return fmt::format("{}. Where `{}` matches nothing, the document's list is null (`{{\"<list>\":null}}`), not an "
                     "empty list",
                     description, input);
}

// A row's data source on the security core's reader.
template <typename T>
sdk::Resource RowDataSource(const Row<T>& row) {
  // Every row of this kind is read within a configuration, so `config_id` is not a choice of the
  // row; the account's data goes through AccountDataSource instead.
  sdk::SchemaMap schema = {{"config_id", appsec::ConfigIDArg()}};
  if (row.policy) schema.emplace("security_policy_id", appsec::PolicyIDArg());
  // A named output attribute is what marks an order. The flag drives the schema below and, inside
  // the read, how the input is fetched.
  const bool order = !row.output.empty();
  if (!row.input.empty()) {
    // This choice mirrors the read, which fetches an order's input with RequiredString and a
    // list's with OptionalString. Changing one side alone would make schema and read disagree on
    // whether the argument may be left out.
    sdk::Schema input = order ? sdk::String().Required() : sdk::String().Optional();
    input = std::move(input).Description(row.input_description);
    schema.emplace(row.input, std::move(input));
  }
  // An order is published as a list of strings that keeps its sequence, a list read as a single
  // JSON string.
  sdk::Schema output = order ? sdk::ListOf(sdk::String()).Computed() : sdk::String().Computed();
  const std::string described = row.output_description.empty() ? "JSON representation" : row.output_description;
  // The note about a null list concerns the JSON document only, so an order keeps its description
  // unchanged.
  output = std::move(output).Description(order ? described : NarrowedJSON(described, row.input));
  // This key has to match what the read fills: an order's IDs are set under `row.output`, and a
  // list's text travels in Output::json.
  schema.emplace(order ? row.output : "json", std::move(output));
  // The read captures `row` by reference and `order` by value. The flag is a local of this
  // function and would dangle as a reference once the data source is returned, whereas the row
  // lives in a static table.
  sdk::Resource ds = appsec::DataSource({
      .name = row.name,
      .product = std::string(kProduct),
      .schema = std::move(schema),
      .nothing_matches = row.nothing_matches,
      .read = [&row, order](Reading& r) -> Result<Output> {
        // Logged before the arguments are looked at, so a read that then fails on a missing
        // argument still leaves its entry line.
        if (row.debug) r.step.Enter();
        // The policy starts out empty and stays so for rows that do not take one.
        DocumentPlace p{r.config_id, r.version, ""};
        // The same condition added the argument to the schema, so it is asked for only where it
        // exists. A missing policy ends the read here, before any request and without the row's
        // error line.
        if (row.policy) {
          TIVRAK_ASSIGN_OR_RETURN(p.policy_id, appsec::RequiredString(r.d, "security_policy_id"));
        }
        // Stays empty when the row has no input or the user gave none. List takes that as no
        // filter, and the ID below takes it as nothing to append.
        std::string input;
        if (!row.input.empty()) {
          // An order cannot be read without its scope, so its absence is an error, while a list
          // without a filter is an ordinary read of everything.
          TIVRAK_ASSIGN_OR_RETURN(input, order ? appsec::RequiredString(r.d, row.input)
                                               : appsec::OptionalString(r.d, row.input));
        }
        // The client is fetched at each read and not when the tables are built, so registering the
        // data sources needs no client.
        auto client = r.step.meta->Client()->Get(api::Client);
        Result<T> got = row.call(*client, r.step.ctx, p, input);
        if (!got.ok()) {
          // The row's wording goes to the log only; the error returned next is the one the call
          // gave. An error text of "timeout" on the challenge action row is logged as: calling
          // 'GetChallengeActionList': timeout.
          r.step.log->Error(row.failed(got.error().Message()));
          return got.error();
        }
        Output out;
        // The choice has to be made at compile time, because a string has no `ids` or `report` and
        // the order branch would not compile for a ListRow.
        if constexpr (std::is_same_v<T, std::string>) {
          // `got` is not used again after this branch, so the text can be moved out instead of
          // copied.
          out.json = std::move(*got);
        } else {
          // An order goes straight into the resource data under its own attribute and Output::json
          // stays unset. If setting it fails, the read ends with that error before any ID is
          // built.
          TIVRAK_RETURN_IF_ERROR(appsec::Set(r.d, row.output, sdk::Val(got->ids)));
          // What the platform reports of the order, shown beside what the read publishes.
          out.notes = std::move(got->report);
        }
        // Configuration 123 with policy pol_1 gives the ID "123:pol_1". The row must have `policy`
        // set, or the part after the colon would be empty.
        if (row.id == Shown::kConfigPolicy) out.id = fmt::format("{}:{}", p.config_id, p.policy_id);
        // Configuration 123 with action_id 7 gives "123:7". With the filter omitted no ID is set
        // here, which avoids a trailing colon and leaves the configuration alone as the ID.
        if (row.id == Shown::kConfigInput && !input.empty())
          out.id = fmt::format("{}:{}", p.config_id, input);
        return out;
      },
  });
  ds.description = row.description;
  return ds;
}

// The rows outlive every call: the reads keep references to them.
const std::vector<ListRow>& Lists() {
  // Built once, on the first call, and const from then on, so the vector never reallocates and the
  // address of each row stays valid. Returning it by value would break the references the reads
  // hold. The transactional endpoint row also computes its JSON for an empty match during this
  // initialisation.
  static const std::vector<ListRow> rows = {
      {.type = "tivrak_truvam_challenge_action",
       .description = "Reads the challenge actions of a security configuration, or one of them.",
       .name = "dataSourceChallengeActionRead",
       .input = "action_id",
       .id = Shown::kConfigInput,
       .failed = "calling 'GetChallengeActionList': {}",
       .input_description = "Unique identifier of the challenge action to read; all when omitted",
       .nothing_matches = appsec::NothingMatches::Empty(),
       .call = List(&api::Truvam::GetChallengeActionList, &api::GetChallengeActionListRequest::ActionID)},
      {.type = "tivrak_truvam_conditional_action",
       .description = "Reads the conditional actions of a security configuration, or one of them.",
       .name = "dataSourceConditionalActionRead",
       .input = "action_id",
       .id = Shown::kConfigInput,
       .failed = "calling 'GetConditionalActionList': {}",
       .input_description = "Unique identifier of the conditional action to read; all when omitted",
       .nothing_matches = appsec::NothingMatches::Empty(),
       .call = List(&api::Truvam::GetConditionalActionList, &api::GetConditionalActionListRequest::ActionID)},
      {.type = "tivrak_truvam_custom_deny_action",
       .description = "Reads the custom deny actions of a security configuration, or one of them.",
       .name = "dataSourceCustomDenyActionRead",
       .input = "action_id",
       .id = Shown::kConfigInput,
       .failed = "calling 'GetCustomDenyActionList': {}",
       .input_description = "Unique identifier of the custom deny action to read; all when omitted",
       .nothing_matches = appsec::NothingMatches::Empty(),
       .call = List(&api::Truvam::GetCustomDenyActionList, &api::GetCustomDenyActionListRequest::ActionID)},
      {.type = "tivrak_truvam_serve_alternate_action",
       .description = "Reads the serve alternate actions of a security configuration, or one of them.",
       .name = "dataSourceServeAlternateActionRead",
       .input = "action_id",
       .id = Shown::kConfigInput,
       .failed = "calling 'GetServeAlternateActionList': {}",
       .input_description = "Unique identifier of the serve alternate action to read; all when omitted",
       .nothing_matches = appsec::NothingMatches::Empty(),
       .call = List(&api::Truvam::GetServeAlternateActionList,
                    &api::GetServeAlternateActionListRequest::ActionID)},
      {.type = "tivrak_truvam_custom_bot_category",
       .description = "Reads the custom bot categories of a security configuration, or one of them.",
       .name = "dataSourceCustomBotCategoryRead",
       .input = "category_id",
       .failed = "calling 'GetCustomBotCategoryList': {}",
       .input_description = "Unique identifier of the custom bot category to read; all when omitted",
       .nothing_matches = appsec::NothingMatches::Empty(),
       .call =
           List(&api::Truvam::GetCustomBotCategoryList, &api::GetCustomBotCategoryListRequest::CategoryID)},
      {.type = "tivrak_truvam_custom_client",
       .description = "Reads the custom clients of a security configuration, or one of them.",
       .name = "dataSourceCustomClientRead",
       .input = "custom_client_id",
       .debug = true,
       .failed = "calling 'GetCustomClientList': {}",
       .input_description = "Unique identifier of the custom client to read; all when omitted",
       .nothing_matches = appsec::NothingMatches::Empty(),
       .call = List(&api::Truvam::GetCustomClientList, &api::GetCustomClientListRequest::CustomClientID)},
      {.type = "tivrak_truvam_custom_defined_bot",
       .description = "Reads the custom defined bots of a security configuration, or one of them.",
       .name = "dataSourceCustomDefinedBotRead",
       .input = "bot_id",
       .failed = "calling 'getCustomDefinedBotList': {}",
       .input_description = "Unique identifier of the custom defined bot to read; all when omitted",
       .nothing_matches = appsec::NothingMatches::Empty(),
       .call = List(&api::Truvam::GetCustomDefinedBotList, &api::GetCustomDefinedBotListRequest::BotID)},
      {.type = "tivrak_truvam_recategorized_tivrak_defined_bot",
       .description =
           "Reads the predefined bots a security configuration moved into other categories, or one of them.",
       .name = "dataSourceRecategorizedTivrakDefinedBotRead",
       .input = "bot_id",
       .debug = true,
       .failed = "calling 'GetRecategorizedTivrakDefinedBotList': {}",
       .input_description = "Unique identifier of the predefined bot to read; all when omitted",
       .nothing_matches = appsec::NothingMatches::Empty(),
       .call = List(&api::Truvam::GetRecategorizedTivrakDefinedBotList,
                    &api::GetRecategorizedTivrakDefinedBotListRequest::BotID)},
      {.type = "tivrak_truvam_response_action",
       .description = "Reads the response actions of a security configuration, or one of them.",
       .name = "dataSourceResponseActionRead",
       .input = "action_id",
       .debug = true,
       .failed = "calling 'GetResponseActionList': {}",
       .input_description = "Unique identifier of the response action to read; all when omitted",
       .nothing_matches = appsec::NothingMatches::Empty(),
       .call = List(&api::Truvam::GetResponseActionList, &api::GetResponseActionListRequest::ActionID)},
      // A policy's lists.
      {.type = "tivrak_truvam_tivrak_bot_category_action",
       .description =
           "Reads the actions a security policy takes on predefined bot categories, or on one of them.",
       .name = "dataSourceTivrakBotCategoryActionRead",
       .input = "category_id",
       .policy = true,
       .id = Shown::kConfigPolicy,
       .failed = "calling 'GetTivrakBotCategoryActionList': {}",
       .input_description =
           "Unique identifier of the predefined bot category whose action to read; all when omitted",
       .nothing_matches = appsec::NothingMatches::Empty(),
       .call = List(&api::Truvam::GetTivrakBotCategoryActionList,
                    &api::GetTivrakBotCategoryActionListRequest::CategoryID)},
      {.type = "tivrak_truvam_bot_detection_action",
       .description = "Reads the actions a security policy takes on bot detections, or on one of them.",
       .name = "dataSourceBotDetectionActionRead",
       .input = "detection_id",
       .policy = true,
       .id = Shown::kConfigPolicy,
       .debug = true,
       .failed = "calling 'GetBotDetectionActionList': {}",
       .input_description = "Unique identifier of the bot detection whose action to read; all when omitted",
       .nothing_matches = appsec::NothingMatches::Empty(),
       .call = List(&api::Truvam::GetBotDetectionActionList,
                    &api::GetBotDetectionActionListRequest::DetectionID)},
      {.type = "tivrak_truvam_custom_bot_category_action",
       .description =
           "Reads the actions a security policy takes on custom bot categories, or on one of them.",
       .name = "dataSourceCustomBotCategoryActionsRead",
       .input = "category_id",
       .policy = true,
       .failed = "calling 'GetCustomBotCategoryActionList': {}",
       .input_description =
           "Unique identifier of the custom bot category whose action to read; all when omitted",
       .nothing_matches = appsec::NothingMatches::Empty(),
       .call = List(&api::Truvam::GetCustomBotCategoryActionList,
                    &api::GetCustomBotCategoryActionListRequest::CategoryID)},
      {.type = "tivrak_truvam_content_protection_rule",
       .description = "Reads the content protection rules of a security policy, or one of them.",
       .name = "dataSourceContentProtectionRuleRead",
       .input = "content_protection_rule_id",
       .policy = true,
       .id = Shown::kConfigPolicy,
       .debug = true,
       .failed = "calling 'GetContentProtectionRuleList': {}",
       .input_description = "Unique identifier of a content protection rule",
       .output_description = "JSON representation",
       .nothing_matches = appsec::NothingMatches::Empty(),
       .call = List(&api::Truvam::GetContentProtectionRuleList,
                    &api::GetContentProtectionRuleListRequest::ContentProtectionRuleID)},
      {.type = "tivrak_truvam_content_protection_javascript_injection_rule",
       .description =
           "Reads the content protection JavaScript injection rules of a security policy, or one of them.",
       .name = "dataSourceContentProtectionJavaScriptInjectionRuleRead",
       .input = "content_protection_javascript_injection_rule_id",
       .policy = true,
       .id = Shown::kConfigPolicy,
       .debug = true,
       .failed = "calling 'GetContentProtectionJavaScriptInjectionRuleList': {}",
       .input_description = "Unique identifier of a content protection JavaScript injection rule",
       .output_description = "JSON representation",
       .nothing_matches = appsec::NothingMatches::Empty(),
       .call = List(&api::Truvam::GetContentProtectionJavaScriptInjectionRuleList,
                    &api::GetContentProtectionJavaScriptInjectionRuleListRequest::
                        ContentProtectionJavaScriptInjectionRuleID)},
      {.type = "tivrak_truvam_transactional_endpoint",
       .description = "Reads the transactional endpoints of a security policy, or one of them.",
       .name = "dataSourceTransactionalEndpointRead",
       .input = "operation_id",
       .policy = true,
       .id = Shown::kConfigPolicy,
       .debug = true,
       .failed = "calling 'GetTransactionalEndpointList': {}",
       .input_description =
           "Unique identifier of the API operation whose transactional endpoint to read; all when omitted",
       .nothing_matches =
           appsec::NothingMatches::Gives("json", NothingListed<api::GetTransactionalEndpointListResponse>()),
       .call = List(&api::Truvam::GetTransactionalEndpointList,
                    &api::GetTransactionalEndpointListRequest::OperationID)},
  };
  // A reference to the static table itself; RowDataSource captures addresses inside it.
  return rows;
}

// The orders, on the same reader as the lists. Each row pairs an operation with the response
// member that holds its IDs, and names its list attribute twice where an empty order is allowed:
// in `output` and in NothingMatches::Empty. The two names must stay equal. The item sequence is
// the one row with an input, a category that must be given, and the one whose missing match is an
// error.
const std::vector<OrderRow>& OrderRows() {
  // Static for the same reason as in Lists: the reads refer to these rows long after this function
  // has returned.
  static const std::vector<OrderRow> rows = {
      {.type = "tivrak_truvam_custom_bot_category_sequence",
       .description =
           "Reads the order in which a security configuration evaluates its custom bot categories.",
       .name = "dataSourceCustomBotCategorySequenceRead",
       .debug = true,
       .failed = "calling 'GetCustomBotCategorySequence': {}",
       .output = "category_ids",
       .output_description =
           "Unique identifiers of the custom bot categories, in the order of their evaluation",
       .nothing_matches = appsec::NothingMatches::Empty("category_ids"),
       .call = ReadOrder(&api::Truvam::GetCustomBotCategorySequence,
                         &api::CustomBotCategorySequenceResponse::Sequence)},
      {.type = "tivrak_truvam_custom_client_sequence",
       .description = "Reads the order in which a security configuration evaluates its custom clients.",
       .name = "dataSourceCustomClientSequenceRead",
       .debug = true,
       .failed = "calling 'GetCustomClientSequence': {}",
       .output = "custom_client_ids",
       .output_description = "Unique identifiers of the custom clients, in the order of their evaluation",
       .nothing_matches = appsec::NothingMatches::Empty("custom_client_ids"),
       .call =
           ReadOrder(&api::Truvam::GetCustomClientSequence, &api::CustomClientSequenceResponse::Sequence)},
      {.type = "tivrak_truvam_custom_bot_category_item_sequence",
       .description = "Reads the order of the bots in a custom bot category.",
       .name = "dataSourceCustomBotCategoryItemSequenceRead",
       .input = "category_id",
       .id = Shown::kConfigInput,
       .failed = "calling 'GetCustomBotCategoryItemSequence': {}",
       .output = "bot_ids",
       .input_description = "Unique identifier of the bot category",
       .output_description = "Unique identifiers of bots in this category, sorted in preferred order",
       .nothing_matches = appsec::NothingMatches::Error(),
       .call = ReadOrder(&api::Truvam::GetCustomBotCategoryItemSequence,
                         &api::GetCustomBotCategoryItemSequenceResponse::Sequence)},
      {.type = "tivrak_truvam_content_protection_rule_sequence",
       .description = "Reads the order in which a security policy evaluates its content protection rules.",
       .name = "dataSourceContentProtectionRuleSequenceRead",
       .policy = true,
       .debug = true,
       .failed = "calling 'GeContentProtectionRuleSequence': {}",
       .output = "content_protection_rule_ids",
       .output_description =
           "Unique identifiers of content protection rules, listed in the order of their evaluation",
       .nothing_matches = appsec::NothingMatches::Empty("content_protection_rule_ids"),
       .call = ReadOrder(&api::Truvam::GetContentProtectionRuleSequence,
                         &api::GetContentProtectionRuleSequenceResponse::ContentProtectionRuleSequence)},
  };
  return rows;
}

// The account's data: no configuration, the ID the digest of the JSON text.
struct AccountRow {
  // The rows are initialised by position, and these first five members are all strings, so two
  // swapped values would still compile. A new member belongs at the end with a default; one
  // inserted earlier would shift the values of every row.
  std::string type, description, name, input, input_description;
  Wording<std::string> failed;
  appsec::NothingMatches nothing_matches;
  // Takes the whole step and not just a client, because the look-ups behind Named need it; Values
  // takes the client out of the step itself.
  std::function<Result<std::string>(const appsec::Step&, const std::string& input)> read;
  // Being last and defaulted, it can be left off a row, and AccountDataSource then falls back to
  // "JSON representation".
  std::string json_description{};
};

// Adapts a free look-up function, whatever its answer type, to the one signature AccountRow::read
// has, by turning the typed answer into JSON text.
template <typename Resp>
std::function<Result<std::string>(const appsec::Step&, const std::string&)> Named(
    Result<Resp> (*lookup)(const appsec::Step&, const std::string&)) {
  // `lookup` is a plain function pointer copied into the lambda, so nothing here depends on the
  // lifetime of Named's arguments.
  return [lookup](const appsec::Step& f, const std::string& name) -> Result<std::string> {
    // The name is passed on even when empty, which is how a read without the argument asks for
    // everything. An error of the look-up returns unchanged and is logged by AccountDataSource.
    TIVRAK_ASSIGN_OR_RETURN(Resp got, lookup(f, name));
    return json::Marshal(got);
  };
}

// The counterpart of Named for operations that take no argument. It calls the client directly, so
// each read makes its own request.
std::function<Result<std::string>(const appsec::Step&, const std::string&)> Values(
    Result<api::Object> (api::Truvam::*op)(const Context&)) {
  // The second parameter is unnamed because it is unused; it is there to fit AccountRow::read. The
  // rows built with Values have no input, so it receives an empty string.
  return [op](const appsec::Step& f, const std::string&) -> Result<std::string> {
    // The outer parentheses are needed: a function call binds tighter than `.*`, so without them
    // the member pointer itself would be called before being applied to the client.
    TIVRAK_ASSIGN_OR_RETURN(api::Object got, ((*f.meta->Client()->Get(api::Client)).*op)(f.ctx));
    return json::Marshal(got);
  };
}

// Three rows look things up by an optional name. The two value lists take no argument, and their
// two empty strings keep the later positional values in place while telling AccountDataSource to
// add no argument to the schema.
const std::vector<AccountRow>& Account() {
  // Held for the life of the process, since AccountDataSource captures each row by reference.
  static const std::vector<AccountRow> rows = {
      {"tivrak_truvam_tivrak_bot_category", "Reads the predefined bot categories, or the one of a name.",
       "dataSourceTivrakBotCategoryRead", "category_name",
       "Name of the bot category to read; all when omitted", "calling 'GetTivrakBotCategoryList': {}",
       appsec::NothingMatches::Empty(), Named(&GetTivrakBotCategoryList)},
      {"tivrak_truvam_tivrak_defined_bot", "Reads the predefined bots, or the one of a name.",
       "dataSourceTivrakDefinedBotRead", "bot_name", "Name of the bot to read; all when omitted",
       "calling 'GetTivrakDefinedBotList': {}", appsec::NothingMatches::Empty(),
       Named(&GetTivrakDefinedBotList)},
      {"tivrak_truvam_bot_detection", "Reads the bot detections the platform offers, or the one of a name.",
       "dataSourceBotDetectionRead", "detection_name", "Name of the bot detection to read; all when omitted",
       "calling 'GetBotDetectionList': {}", appsec::NothingMatches::Empty(), Named(&GetBotDetectionList)},
      {"tivrak_truvam_bot_analytics_cookie_values",
       "Reads the values the bot analytics cookie settings can take.",
       "dataSourceBotAnalyticsCookieValuesRead", "", "", "calling 'GetBotAnalyticsCookieValues': {}",
       appsec::NothingMatches::Empty(), Values(&api::Truvam::GetBotAnalyticsCookieValues)},
      {"tivrak_truvam_bot_analytics_settings_values", "Reads the values the bot analytics settings can take.",
       "dataSourceBotAnalyticsSettingsValuesRead", "", "", "calling 'GetBotAnalyticsSettingsValues': {}",
       appsec::NothingMatches::Empty(), Values(&api::Truvam::GetBotAnalyticsSettingsValues),
       "JSON-formatted list of bot analytics settings values."},
  };
  return rows;
}

// The account counterpart of RowDataSource. It declares no configuration or policy, its input is
// at most an optional name, and its result is always JSON text.
sdk::Resource AccountDataSource(const AccountRow& row) {
  // The fallback text is chosen first and the note on empty matches added after it, so a row
  // without an input shows its description exactly as written.
  sdk::SchemaMap schema = {{"json", appsec::JSONAttr(NarrowedJSON(
                                        row.json_description.empty() ? "JSON representation" : row.json_description,
                                        row.input))}};
  // The read below tests the same condition before fetching the argument, so an attribute that was
  // never declared is never asked for.
  if (!row.input.empty())
    schema.emplace(row.input, sdk::String().Optional().Description(row.input_description));
  // `row` is captured by reference and must therefore be an element of the static table, not a
  // temporary or a copy.
  sdk::Resource ds = appsec::DataSource({
      .name = row.name,
      .product = std::string(kProduct),
      .schema = std::move(schema),
      .nothing_matches = row.nothing_matches,
      .read = [&row](Reading& r) -> Result<Output> {
        std::string input;
        if (!row.input.empty()) {
          TIVRAK_ASSIGN_OR_RETURN(input, appsec::OptionalString(r.d, row.input));
        }
        // Named and Values both end in this call, so a failed request and a failed marshal arrive
        // here alike and share the log line below.
        Result<std::string> got = row.read(r.step, input);
        if (!got.ok()) {
          r.step.log->Error(row.failed(got.error().Message()));
          return got.error();
        }
        // The text is copied, not moved, into `json`: the initialisers run in order, and the
        // digest that follows still reads `*got`. With no configuration to name the read, the ID
        // follows the content, so the same text gives the same ID and a changed text a new one.
        Output out{.json = *got, .id = common::hash::GetSHAString(*got)};
        return out;
      },
  });
  ds.description = row.description;
  return ds;
}

// The endpoint coverage report of a configuration's latest version, or of the whole account
// without `config_id` (or with 0).
sdk::Resource CoverageReportDataSource() {
  // Written out by hand and not as a row, because its configuration is optional and its ID takes
  // one of two forms. The read captures nothing, so it has no tie to a static table.
  sdk::Resource ds = appsec::DataSource({
      .name = "dataSourceBotEndpointCoverageReportRead",
      .product = std::string(kProduct),
      .schema = {{"config_id", sdk::Int().Optional().Description(
                                   "Unique identifier of the security configuration whose latest version the "
                                   "report covers; the whole account when omitted")},
                 {"operation_id",
                  sdk::String().Optional().Description(
                      "Unique identifier of the API operation to report on; all when omitted")},
                 {"json", appsec::JSONAttr()}},
      .nothing_matches = appsec::NothingMatches::Empty().UnknownParent({"config_id"}),
      .read = [](Reading& r) -> Result<Output> {
        r.step.Enter();
        api::GetBotEndpointCoverageReportRequest req;
        TIVRAK_ASSIGN_OR_RETURN(req.ConfigID, appsec::OptionalInt(r.d, "config_id"));
        // Zero stands for the whole account, which has no version to look up, so the request then
        // keeps its default version. For a configuration, a failed look-up of the latest version
        // ends the read before the report is requested.
        if (req.ConfigID != 0) {
          TIVRAK_ASSIGN_OR_RETURN(req.Version, r.step.Latest(req.ConfigID));
        }
        // Optional in both cases, so one operation can be picked out of a configuration's report
        // or the account's.
        TIVRAK_ASSIGN_OR_RETURN(req.OperationID, appsec::OptionalString(r.d, "operation_id"));
        auto got = r.step.meta->Client()->Get(api::Client)->GetBotEndpointCoverageReport(r.step.ctx, req);
        if (!got.ok()) {
          // Only the failed request is logged here. An error from the arguments, the version
          // look-up or the marshalling is returned without this line.
          r.step.log->Error(fmt::format("calling 'GetBotEndpointCoverageReport': {}", got.error().Message()));
          return got.error();
        }
        Output out;
        // Has to come before the ID, which for an account report is computed from this text.
        TIVRAK_ASSIGN_OR_RETURN(out.json, json::Marshal(*got));
        // Configuration 123 gives the ID "123", whatever operation was asked for. An account
        // report has no number to use, so it takes the digest of its JSON and its ID changes when
        // the report does.
        out.id = req.ConfigID != 0 ? std::to_string(req.ConfigID) : common::hash::GetSHAString(*out.json);
        return out;
      },
  });
  ds.description =
      "Reads how far bot detection covers the API endpoints of a security configuration or of the account.";
  return ds;
}

}  // namespace

// Builds the complete set from the three tables and the one data source without a row. A new row
// in a table is registered by these loops with no change here; a data source built outside them
// needs its own line.
Types DataSources() {
  Types types;
  // The loop variable must stay a reference. RowDataSource keeps the address it is given, so a
  // copy made for each pass would be gone by the time a read runs.
  for (const ListRow& row : Lists()) types.data_sources.emplace_back(row.type, RowDataSource(row));
  for (const OrderRow& row : OrderRows()) types.data_sources.emplace_back(row.type, RowDataSource(row));
  // Account rows go through their own builder because they have a different row type and no
  // configuration.
  for (const AccountRow& row : Account()) types.data_sources.emplace_back(row.type, AccountDataSource(row));
  types.data_sources.emplace_back("tivrak_truvam_bot_endpoint_coverage_report", CoverageReportDataSource());
  return types;
}

}  // namespace tivrak::provider::products::truvam
