// The flat typed data sources of the account: CIDR blocks of the allowlist, the password policy,
// the properties blocked for a user (with their property-configuration IDs), the APIs a user may
// grant and the account switch keys of an API client.
#include "apiclient/iam/iam.h"
#include "apiclient/tumvel/tumvel.h"
#include "base/text.h"
#include "provider/core/common/str/str.h"
#include "provider/core/typed/typed.h"
#include "provider/products/iam/data_models.h"
#include "provider/products/iam/shared.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::iam {

namespace {

namespace api = apiclient::iam;
namespace fw = tfplugin::framework;
using fw::Bool;
using fw::Int64;
using fw::Nested;
using fw::String;
using typed::Op;
using typed::Use;

// ---- CIDR blocks ----

struct CIDRBlockModel {
  // Serves both as the whole state of tivrak_iam_cidr_block and as the list element of
  // tivrak_iam_cidr_blocks. The ID is computed in the rows below, which suits the list; the single
  // data source overrides that in its own schema.
  Int64 cidr_block_id;
  Nested<ActionsModel> actions;
  String cidr_block, comments, created_by, created_date;
  Bool enabled;
  String modified_by, modified_date;
  // Copy ties an attribute to the member of the API item that typed::FromAPI reads for it. A row
  // without one has to be filled by hand in the read function, or it keeps its initial value.
  TIVRAK_ROWS(CIDRBlockModel,
              TIVRAK_ATTR(cidr_block_id)
                  .Computed("Unique identifier for each CIDR block.")
                  .Copy(&api::CIDRBlockItem::CIDRBlockID),
              TIVRAK_ATTR(actions)
                  .Computed("Specifies activities available for the CIDR block.")
                  .Copy(&api::CIDRBlockItem::Actions),
              TIVRAK_ATTR(cidr_block)
                  .Computed("The value of an IP address or IP address range.")
                  .Copy(&api::CIDRBlockItem::CIDRBlock),
              TIVRAK_ATTR(comments)
                  .Computed("The descriptive label you provide for the CIDR block.")
                  .Copy(&api::CIDRBlockItem::Comments),
              TIVRAK_ATTR(created_by)
                  .Computed("The user who created the CIDR block.")
                  .Copy(&api::CIDRBlockItem::CreatedBy),
              TIVRAK_ATTR(created_date)
                  .Computed("ISO 8601 timestamp indicating when the CIDR block was created.")
                  .Copy(&api::CIDRBlockItem::CreatedDate)
                  .Nano(),
              TIVRAK_ATTR(enabled)
                  .Computed("Whether the CIDR block is enabled on the account's allowlist.")
                  .Copy(&api::CIDRBlockItem::Enabled),
              TIVRAK_ATTR(modified_by)
                  .Computed("The user who last edited the CIDR block.")
                  .Copy(&api::CIDRBlockItem::ModifiedBy),
              TIVRAK_ATTR(modified_date)
                  .Computed("ISO 8601 timestamp indicating when the CIDR block was last modified.")
                  .Copy(&api::CIDRBlockItem::ModifiedDate)
                  .Nano())
};

// The list has no Copy; the read function creates it and fills it element by element from the
// items the API returns.
struct CIDRBlocksModel {
  Nested<std::vector<CIDRBlockModel>> cidr_blocks;
  TIVRAK_ROWS(CIDRBlocksModel,
              TIVRAK_ATTR(cidr_blocks)
                  .Computed("Every entry of the account's IP allowlist; empty when there are none."))
};

// ---- password policy ----

struct PasswordPolicyModel {
  // Every field has a row with a Copy, so a single FromAPI call fills the model, and a further
  // policy value needs a field and a row here but no change to the read function. The attribute is
  // case_dif while the API member is CaseDiff; renaming the field would rename the attribute that
  // configurations refer to.
  String pw_class;
  Int64 case_dif, max_repeating, min_digits, min_length, min_letters, min_non_alpha, min_reuse, rotate_frequency;
  TIVRAK_ROWS(PasswordPolicyModel,
              TIVRAK_ATTR(pw_class)
                  .Computed("The password policy's identifier.")
                  .Copy(&api::GetPasswordPolicyResponse::PwClass),
              TIVRAK_ATTR(case_dif)
                  .Computed("The least number of characters that must be in a different case.")
                  .Copy(&api::GetPasswordPolicyResponse::CaseDiff),
              TIVRAK_ATTR(max_repeating)
                  .Computed("The most repeated characters allowed.")
                  .Copy(&api::GetPasswordPolicyResponse::MaxRepeating),
              TIVRAK_ATTR(min_digits)
                  .Computed("The least number of digits.")
                  .Copy(&api::GetPasswordPolicyResponse::MinDigits),
              TIVRAK_ATTR(min_length)
                  .Computed("The least number of characters a password must have.")
                  .Copy(&api::GetPasswordPolicyResponse::MinLength),
              TIVRAK_ATTR(min_letters)
                  .Computed("The least number of letters.")
                  .Copy(&api::GetPasswordPolicyResponse::MinLetters),
              TIVRAK_ATTR(min_non_alpha)
                  .Computed("The least number of non-alphabetic characters.")
                  .Copy(&api::GetPasswordPolicyResponse::MinNonAlpha),
              TIVRAK_ATTR(min_reuse)
                  .Computed("The number of previous passwords that may not be used again.")
                  .Copy(&api::GetPasswordPolicyResponse::MinReuse),
              TIVRAK_ATTR(rotate_frequency)
                  .Computed("The days a password stays valid.")
                  .Copy(&api::GetPasswordPolicyResponse::RotateFrequency))
};

// ---- blocked properties ----

struct BlockedPropertyModel {
  // The two IDs come from different APIs, so neither row has a Copy and ReadBlockedProperties
  // builds the element from both. It does so by position, so the order of these two fields has to
  // match its braces.
  String property_id;
  Int64 asset_id;
  TIVRAK_ROWS(BlockedPropertyModel,
              TIVRAK_ATTR(property_id).Computed("The property's ID in the property-configuration API."),
              TIVRAK_ATTR(asset_id).Computed("The property's number in the identity and access management API."))
};

struct BlockedPropertiesModel {
  // Group, contract and user are inputs and the list is the result. The group is kept as a plain
  // number because the identity API takes it that way; the property look-up gets it as prefixed
  // text.
  Int64 group_id;
  String contract_id, ui_identity_id;
  Nested<std::vector<BlockedPropertyModel>> blocked_properties;
  TIVRAK_ROWS(
      BlockedPropertiesModel,
      TIVRAK_ATTR(group_id).Required(
          "The numeric ID of the group whose blocked properties for the user are listed."),
      TIVRAK_ATTR(contract_id)
          .Required(
              "The contract under which the properties are looked up in the property-configuration API."),
      TIVRAK_ATTR(ui_identity_id)
          .Required(
              "The identity ID (also called contact ID) of the user whose blocked properties are listed."),
      TIVRAK_ATTR(blocked_properties)
          .Computed("The properties blocked for the user in the group, in the order the API lists them; "
                    "empty when there are none."))
};

// Gets the blocked asset numbers from the identity API, turns each into a property name there, and
// looks the name up in the property-configuration API for its ID. The first failure ends the read
// with an API error and leaves m.blocked_properties as it was, so no partial list is returned.
Status ReadBlockedProperties(Op& op, BlockedPropertiesModel& m) {
  auto iam = op.Client(api::Client);
  auto tumvel = op.Client(apiclient::tumvel::Client, true);
  const int64_t group = m.group_id.ValueInt64();
  auto listed = iam->ListBlockedProperties(op.ctx, {m.ui_identity_id.ValueString(), group});
  if (!listed.ok()) return op.AddAPIError("fetching iam blocked properties failed", listed.error());
  // The identity calls take the bare number, but the property look-up takes the ID as text with
  // its prefix: group 123 becomes grp_123.
  const std::string prefixed = common::str::AddPrefix(FormatInt(group), "grp_");
  std::vector<BlockedPropertyModel> out;
  // Only the name joins the two APIs' views of a property: a look-up per property, and the
  // group's properties listed once for all of them.
  apiclient::tumvel::PropertyIDsByName ids(*tumvel, prefixed, m.contract_id.ValueString());
  // Results keep the order in which the API listed the assets. With an empty list the body never
  // runs, so neither names nor property IDs are looked up.
  for (int64_t asset : *listed) {
    auto name = iam->MapPropertyIDToName(op.ctx, {asset, group});
    if (!name.ok()) return op.AddAPIError("fetching TUMVEL propertyName failed", name.error());
    auto id = ids.Find(op.ctx, *name);
    if (!id.ok()) return op.AddAPIError("fetching TUMVEL propertyID failed", id.error());
    out.push_back({String::Known(*id), Int64::Known(asset)});
  }
  // The assignment also happens for an empty vector, which makes the attribute an empty list
  // rather than null, as its description promises.
  m.blocked_properties = std::move(out);
  return Ok();
}

// ---- allowed APIs ----

struct AllowedAPIModel {
  // Has no Copy below; AllowedAPIsDataSource sets it by hand with TextListOrEmpty after FromAPI
  // has filled the other fields.
  fw::List access_levels;
  Int64 api_id;
  String api_name, description, documentation_url, endpoint;
  Bool has_access;
  Int64 service_provider_id;
  TIVRAK_ROWS(
      AllowedAPIModel, TIVRAK_ATTR(access_levels).Computed("The access levels the API offers."),
      TIVRAK_ATTR(api_id)
          .Computed("The numeric ID of the API, as an API client's `apis` entry takes it in `api_id`.")
          .Copy(&api::AllowedAPI::APIID),
      TIVRAK_ATTR(api_name)
          .Computed(
              "A human-readable name for the API, as an API client's `apis` entry takes it in `api_name`.")
          .Copy(&api::AllowedAPI::APIName),
      TIVRAK_ATTR(description).Computed("What the API is for.").Copy(&api::AllowedAPI::Description),
      TIVRAK_ATTR(documentation_url)
          .Computed("Where the API is documented.")
          .Copy(&api::AllowedAPI::DocumentationURL),
      TIVRAK_ATTR(endpoint).Computed("Where the API reaches resources.").Copy(&api::AllowedAPI::Endpoint),
      TIVRAK_ATTR(has_access)
          .Computed("Whether the user has access to the API.")
          .Copy(&api::AllowedAPI::HasAccess),
      TIVRAK_ATTR(service_provider_id)
          .Computed("The numeric ID of the service provider that offers the API.")
          .Copy(&api::AllowedAPI::ServiceProviderID))
};

struct AllowedAPIsModel {
  // One required input and two optional ones select what is listed. The result in allowed_apis
  // stays null when the API lists nothing, unlike the lists of the other data sources here, which
  // are then empty.
  String username, client_type;
  Bool allow_account_switch;
  Nested<std::vector<AllowedAPIModel>> allowed_apis;
  TIVRAK_ROWS(AllowedAPIsModel, TIVRAK_ATTR(username).Required("The user whose grantable APIs are listed."),
              TIVRAK_ATTR(client_type)
                  .Optional("Filters by client type: USER_CLIENT, SERVICE_ACCOUNT or CLIENT (the default)."),
              TIVRAK_ATTR(allow_account_switch)
                  .Optional("Also lists the APIs of the accounts the user can switch to."),
              TIVRAK_ATTR(allowed_apis).Computed("The APIs the user may grant to an API client."))
};

// ---- account switch keys ----

fw::Attribute AtLeastThree(fw::Attribute a) { return std::move(a).Validators({fw::StringLengthAtLeast(3)}); }

// Both attributes are copied by FromAPI. account_switch_key takes its value from the member named
// Key, so the Copy is what joins the two names.
struct SwitchKeyModel {
  String account_name, account_switch_key;
  TIVRAK_ROWS(SwitchKeyModel,
              TIVRAK_ATTR(account_name).Computed("The account's descriptive label.").Copy(&api::AccountSwitchKey::AccountName),
              TIVRAK_ATTR(account_switch_key)
                  .Computed("The key that selects the account in place of the API client's default one.")
                  .Copy(&api::AccountSwitchKey::Key))
};

struct SwitchKeysModel {
  // The filter passes through AtLeastThree, which adds a minimum length: "ab" is refused and "abc"
  // is accepted. The limit sits in the schema, so the read function passes the filter on without
  // testing it.
  String client_id, filter;
  Nested<std::vector<SwitchKeyModel>> account_switch_keys;
  TIVRAK_ROWS(SwitchKeysModel,
              TIVRAK_ATTR(client_id).Optional("The API client whose keys are listed; without it, your own."),
              TIVRAK_ATTR(filter)
                  .Optional("A text searched for in the accounts' identifiers and names.")
                  .With(AtLeastThree),
              TIVRAK_ATTR(account_switch_keys).Computed("The accounts the API client may switch to."))
};

}  // namespace

// Looks up one allowlist entry by its ID. An ID that finds nothing is an error here, while the
// listing data source below accepts an empty result.
fw::DataSourceFactory CIDRBlockDataSource() {
  return typed::NewDataSource<CIDRBlockModel>(
      {.type_name = "tivrak_iam_cidr_block",
       .name = "IAM CIDR Block",
       .schema =
           [] {
             // The override makes cidr_block_id a required input for this data source alone. With
             // the model's rows as they stand it would be computed, and a configuration could not
             // say which block to read.
             return typed::SchemaOf<CIDRBlockModel>("Reads one entry of the account's IP allowlist.",
                                                    {{"cidr_block_id", Use::kRequired}});
           },
       .nothing_matches = typed::NothingMatches::Error(),
       .read = [](Op& op, CIDRBlockModel& m) -> Status {
         auto got = op.Client(api::Client)->GetCIDRBlock(op.ctx, {m.cidr_block_id.ValueInt64(), true});
         if (!got.ok()) return op.AddAPIError("IAM get CIDR block failed:", got.error());
         // FromAPI overwrites cidr_block_id, as its row has a Copy. The configured value is saved
         // first and put back afterwards, so the state holds the ID that was asked for whatever
         // the response contains; these steps have to stay in this order.
         const Int64 id = m.cidr_block_id;
         typed::FromAPI(*got, m);
         m.cidr_block_id = id;
         return Ok();
       }});
}

// Lists the allowlist without any input. It reuses CIDRBlockModel with its rows unchanged, so the
// ID is an output of each element.
fw::DataSourceFactory CIDRBlocksDataSource() {
  return typed::NewDataSource<CIDRBlocksModel>(
      {.type_name = "tivrak_iam_cidr_blocks",
       .name = "IAM CIDR Blocks",
       .schema = typed::RowsSchema<CIDRBlocksModel>("Lists the entries of the account's IP allowlist."),
       .nothing_matches = typed::NothingMatches::Empty("cidr_blocks"),
       .read = [](Op& op, CIDRBlocksModel& m) -> Status {
         auto got = op.Client(api::Client)->ListCIDRBlocks(op.ctx, {true});
         if (!got.ok()) return op.AddAPIError("IAM list CIDR blocks failed:", got.error());
         // Creating the list before the loop gives an empty list, not null, when the account has
         // no entries. That agrees with NothingMatches::Empty above.
         auto& out = m.cidr_blocks.emplace();
         // FromAPI writes straight into the new element. The reference from emplace_back is used
         // within this call alone, since the next growth of the vector may move its elements.
         for (const api::CIDRBlockItem& b : *got) typed::FromAPI(b, out.emplace_back());
         return Ok();
       }});
}

// There is nothing to select by, so the request carries no more than the context and the schema
// has no input. NothingMatches::Empty gets no attribute name, as the model holds no list.
fw::DataSourceFactory PasswordPolicyDataSource() {
  return typed::NewDataSource<PasswordPolicyModel>(
      {.type_name = "tivrak_iam_password_policy",
       .name = "IAM Password Policy",
       .schema = typed::RowsSchema<PasswordPolicyModel>("Reads the account's password policy."),
       .nothing_matches = typed::NothingMatches::Empty(),
       .read = [](Op& op, PasswordPolicyModel& m) -> Status {
         auto got = op.Client(api::Client)->GetPasswordPolicy(op.ctx);
         if (!got.ok()) return op.AddAPIError("Reading IAM Password Policy Failed", got.error());
         typed::FromAPI(*got, m);
         return Ok();
       }});
}

// Leaves the work to ReadBlockedProperties. What is said of contract_id below holds because that
// function uses the contract just for the property look-ups, which an empty listing never reaches;
// checking the contract up front would make the stated text untrue.
fw::DataSourceFactory BlockedPropertiesDataSource() {
  return typed::NewDataSource<BlockedPropertiesModel>(
      {.type_name = "tivrak_iam_blocked_properties",
       .name = "Blocked Properties",
       .schema = typed::RowsSchema<BlockedPropertiesModel>(
           "Lists the properties a user cannot reach in a group of the account."),
       // The contract is asked for only to name what is blocked; the platform keeps no list of an
       // identity it does not hold.
       .nothing_matches =
           typed::NothingMatches::Empty("blocked_properties").UnknownParent({"contract_id", "ui_identity_id"}),
       .stated = {tfplugin::value::Stated::Text(
           "contract_id", "It is asked for only to name what is blocked: where the user is blocked from nothing in "
                          "the group, the read gives an empty `blocked_properties` whatever the contract, even one "
                          "the platform does not know.")},
       .read = ReadBlockedProperties});
}

fw::DataSourceFactory AllowedAPIsDataSource() {
  return typed::NewDataSource<AllowedAPIsModel>(
      {.type_name = "tivrak_iam_allowed_apis",
       .name = "IAM Allowed APIs",
       .schema = typed::RowsSchema<AllowedAPIsModel>(
           "Lists the APIs a user may grant to an API client, with their access levels."),
       .nothing_matches = typed::NothingMatches::Null("allowed_apis").UnknownParent({"username"}),
       .read = [](Op& op, AllowedAPIsModel& m) -> Status {
         auto got = op.Client(api::Client)
                        ->ListAllowedAPIs(op.ctx, {m.username.ValueString(), api::ClientType(m.client_type.ValueString()),
                                                   m.allow_account_switch.ValueBool()});
         if (!got.ok()) return op.AddAPIError("IAM list allowed APIs failed:", got.error());
         // Returning before emplace leaves allowed_apis null, as NothingMatches::Null declares.
         // Creating the list first, as the neighbouring data sources do, would turn that null into
         // an empty list and change what configurations see.
         if (got->empty()) return Ok();
         auto& out = m.allowed_apis.emplace();
         for (const api::AllowedAPI& a : *got) {
           // Within the loop body this name hides the namespace alias for unqualified use. The
           // reference is good until the next emplace_back.
           AllowedAPIModel& api = out.emplace_back();
           typed::FromAPI(a, api);
           // access_levels has no Copy, so FromAPI leaves it alone; without this line the levels
           // from the response would be missing from the result.
           api.access_levels = TextListOrEmpty(a.AccessLevels);
         }
         return Ok();
       }});
}

fw::DataSourceFactory AccountSwitchKeysDataSource() {
  return typed::NewDataSource<SwitchKeysModel>(
      {.type_name = "tivrak_iam_account_switch_keys",
       .name = "IAM Account Switch Keys",
       .schema = typed::RowsSchema<SwitchKeysModel>(
           "Lists the accounts an API client may switch to, with their account switch keys."),
       .nothing_matches = typed::NothingMatches::Empty("account_switch_keys"),
       .read = [](Op& op, SwitchKeysModel& m) -> Status {
         auto got = op.Client(api::Client)
                        ->ListAccountSwitchKeys(op.ctx, {m.client_id.ValueString(), m.filter.ValueString()});
         if (!got.ok()) return op.AddAPIError("Reading IAM Account Switch Keys Failed", got.error());
         // An API client that can switch to no account gets an empty list and not null, since the
         // list exists before the loop runs.
         auto& out = m.account_switch_keys.emplace();
         for (const api::AccountSwitchKey& k : *got) typed::FromAPI(k, out.emplace_back());
         return Ok();
       }});
}

}  // namespace tivrak::provider::products::iam
