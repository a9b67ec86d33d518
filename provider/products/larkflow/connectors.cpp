// The fourteen connector blocks, expanded from the destination table: each block's element
// schema, its getter (element to connector record) and its mapper (answered destination to
// element, credentials kept from the element held in state).
#include <fmt/format.h>
#include <re2/re2.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/products/larkflow/stream.h"
#include "tfplugin/sdk/validation.h"
#include "tfplugin/value/rule_text.h"

namespace tivrak::provider::products::larkflow {

namespace {

namespace tf = common::tf;

// How a field appears in the schema: AttributeSchema turns kReq and kSecret into required text,
// kOpt and kOptSecret into optional text without a default, kEmpty and kSecretEmpty into optional
// text that defaults to "", and kOn and kOff into booleans that default to true and false.
enum class Mode { kReq, kSecret, kOpt, kOptSecret, kEmpty, kSecretEmpty, kOn, kOff };
// The extra check on a field's value, applied after its mode. kNewRelicContent differs from the
// rest: it validates nothing and instead quiets a plan difference.
enum class Rule { kNone, kBasicOrNone, kBasicOnly, kJsonContent, kHeaderName, kSorvane, kDynatrace, kNewRelicContent };
// What the client's own check of a field asks of its neighbours in the block.
enum class Pairing { kNone, kHeader, kIfBasic };

// One attribute of a block with both directions of its conversion: `get` carries the configured
// value into the connector record, `mapped` carries the platform's answer back into the element.
struct Field {
  std::string attribute;
  std::string member;  // the connector record's member, as its validation names it
  Mode mode;
  Rule rule;
  Pairing pairing;
  // Casts the connector to the record type of the field's own row without a check at run time, so
  // it must be handed a record that the same row's `make` created.
  std::function<void(lf::AbstractConnector&, const sdk::Val&)> get;
  // Null for a value the platform never answers.
  std::function<sdk::Val(const lf::Destination&)> mapped;
};

// One destination as data. The schema, the getter, the mapper and the pairing rules walk `fields`,
// so a field added to the table reaches them together.
struct Row {
  std::string block;
  std::string type;  // the connector's type value
  // True when the destination stores log files. Such a block reports `compress_logs` as a computed
  // attribute, and it is left out of ConnectorsWithoutFilenameOptions.
  bool files = false;
  bool json_only = false;
  bool mutual_tls = false;
  // Creates an empty record of the row's concrete type, which is the type the `get` functions of
  // `fields` cast to.
  std::function<std::shared_ptr<lf::AbstractConnector>()> make;
  std::vector<Field> fields;
};

// The type of the record's member picks the overload, so the table needs no column for it. The
// NamedString overload sets `value` alone and leaves the rest of the object as it was.
void Assign(std::string& out, const sdk::Val& v) { out = v.String(); }
void Assign(bool& out, const sdk::Val& v) { out = v.Bool(); }
void Assign(json::NamedString& out, const sdk::Val& v) { out.value = v.String(); }

// Builds a Row in one chained expression. R is fixed by Start for the whole chain, which is what
// ties the casts in Add to the record that `make` creates.
template <typename R>
struct RowBuilder {
  Row row;
  template <typename Access>
  RowBuilder&& Add(std::string attribute, std::string member, Mode mode, Rule rule, Pairing pairing,
                   Access access, std::function<sdk::Val(const lf::Destination&)> mapped) && {
    // The accessor is captured by value because the stored function outlives this call. The
    // static_cast holds because Start used the same R for `make`.
    row.fields.push_back(
        {std::move(attribute), std::move(member), mode, rule, pairing,
         [access](lf::AbstractConnector& c, const sdk::Val& v) { Assign(access(static_cast<R&>(c)), v); },
         std::move(mapped)});
    // Hands the same temporary on to the next call of the chain. The reference is good until the
    // end of the full expression, and Done moves the row out before then.
    return std::move(*this);
  }
  Row Done() && { return std::move(row); }
};

// Opens a row with its flags and factory and an empty field list, which the Add calls then fill in
// table order.
template <typename R>
RowBuilder<R> Start(std::string block, std::string type, bool files, bool json_only, bool mutual) {
  return {Row{std::move(block), std::move(type), files, json_only, mutual,
              [] { return std::shared_ptr<lf::AbstractConnector>(std::make_shared<R>()); }, {}}};
}

// These macros turn the words in the table's columns into C++ values by token pasting. A word in
// the table that has no macro here fails to compile instead of falling back to a default.
#define LF_BLOCK_Files true
#define LF_BLOCK_Http false
#define LF_BLOCK_Any false
#define LF_BLOCK_JsonOnly true
#define LF_BLOCK_Plain false
#define LF_BLOCK_Mutual true
// Mapped yields a function that reads the same-named member of the answered destination. Kept
// yields nullptr, so `mapped` is an empty std::function, and testing it is how the later code
// recognises a credential.
#define LF_BACK_Mapped(member_) [](const lf::Destination& d) { return sdk::Val(d.member_); }
#define LF_BACK_Kept(member_) nullptr
// Words for the check column of a field. HeaderName and HeaderValue both become kHeader, since the
// two header fields form one pair, and IfBasic becomes kIfBasic; the other words ask nothing of
// neighbouring fields.
#define LF_PAIR_Unchecked Pairing::kNone
#define LF_PAIR_Required Pairing::kNone
#define LF_PAIR_HeaderName Pairing::kHeader
#define LF_PAIR_HeaderValue Pairing::kHeader
#define LF_PAIR_IfBasic Pairing::kIfBasic
#define LF_PAIR_BasicOrNone Pairing::kNone
#define LF_PAIR_BasicOnly Pairing::kNone
#define LF_PAIR_JsonContent Pairing::kNone
#define LF_PAIR_Own Pairing::kNone

const std::vector<Row>& Rows() {
  // Built on the first call and kept for the life of the process, so pointers to its rows and
  // fields stay valid. Each DESTINATION entry of the included table opens a Start call, its FIELD
  // entries append Add calls, and END closes the row with Done and a comma.
  static const std::vector<Row> kRows = {
#define LARKFLOW_DESTINATION(kind_, block_, record_, type_, v4record_, v4type_, delivery_, formats_, tls_) \
  Start<lf::record_>(block_, type_, LF_BLOCK_##delivery_, LF_BLOCK_##formats_, LF_BLOCK_##tls_)
#define LARKFLOW_FIELD(member_, key_, attribute_, type_, s1_, c1_, s2_, c2_, mode_, rule_, back_) \
  .Add(                                                                                           \
      attribute_, #member_, Mode::k##mode_, Rule::k##rule_, LF_PAIR_##c1_,                        \
      [](auto& r) -> auto& { return r.member_; }, LF_BACK_##back_(member_))
#define LARKFLOW_END .Done(),
#include "apiclient/larkflow/destinations.def"
  };
  return kRows;
}

// Returns null for a name that no row carries. The returned pointer refers to the static table, so
// the caller neither frees it nor has to copy it.
const Row* RowOfBlock(std::string_view block) {
  for (const Row& r : Rows()) {
    if (r.block == block) return &r;
  }
  return nullptr;
}

// Compares the type value exactly, case included, and returns null for a type that the table does
// not list.
const Row* RowOfType(std::string_view type) {
  for (const Row& r : Rows()) {
    if (r.type == type) return &r;
  }
  return nullptr;
}

// ---- value rules of the blocks ----

sdk::ValidateResult Invalid(std::string_view key, std::string_view why) {
  // The first list of the result stays empty and the second carries the error; a validator accepts
  // a value by returning an empty result.
  return {{}, {Error::New(fmt::format("invalid value for {} ({})", key, why))}};
}

sdk::ValidateResult NotAString(std::string_view key) {
  return {{}, {Error::New(fmt::format("expected type of {} to be string", key))}};
}

// The pattern needs at least one character, so an empty name is refused as well. "X-Auth_1"
// passes, while "X Auth" fails on the blank.
sdk::ValidateResult HeaderName(const sdk::Val& v, std::string_view key) {
  static const re2::RE2 kPattern("^[A-Za-z0-9_-]+$");
  if (v.kind() != sdk::Val::Kind::kString) return NotAString(key);
  if (re2::RE2::FullMatch(v.String(), kPattern)) return {};
  return Invalid(key, "custom_header_name must contain only alphanumeric characters, dashes, and underscores");
}

// Shared by the endpoint pattern, its error message and the attribute's description, so that the
// three cannot drift apart.
constexpr std::string_view kDynatraceDomain = "live.dynatrace.com";

sdk::ValidateResult DynatraceEndpoint(const sdk::Val& v, std::string_view key) {
  // QuoteMeta makes the dots of the domain match only dots. The part before the domain must hold
  // at least one character and a dot, so the bare domain is refused, and so is a trailing slash
  // after `ingest`.
  static const re2::RE2 kPattern("^https://[^/]+\\." + RE2::QuoteMeta(kDynatraceDomain) + "/api/v2/logs/ingest$");
  if (v.kind() != sdk::Val::Kind::kString) return NotAString(key);
  if (re2::RE2::FullMatch(v.String(), kPattern)) return {};
  return Invalid(key, fmt::format("endpoint must be in the format https://{{dynatrace-environment-id}}.{}/api/v2/logs/ingest",
                                  kDynatraceDomain));
}

// What each element attribute holds: a block's own text first, then the meaning the blocks share.
std::string FieldText(std::string_view block, std::string_view attribute) {
  using Key = std::pair<std::string_view, std::string_view>;
  // Texts that belong to one block, keyed by block and attribute. The views point at string
  // literals, so they outlive the map's users.
  static const std::map<Key, std::string_view> kOwn = {
      {{"s3_connector", "access_key"}, "The access key ID of the Amazon S3 account."},
      {{"s3_connector", "bucket"}, "The name of the Amazon S3 bucket that stores the log files."},
      {{"s3_connector", "path"}, "The folder within the bucket that the log files are stored in."},
      {{"s3_connector", "region"}, "The AWS region of the bucket, such as `us-east-1`."},
      {{"s3_connector", "secret_access_key"}, "The secret access key that goes with `access_key`."},
      {{"azure_connector", "access_key"}, "The access key of the Azure storage account."},
      {{"azure_connector", "account_name"}, "The name of the Azure storage account."},
      {{"azure_connector", "container_name"}, "The name of the storage container that stores the log files."},
      {{"azure_connector", "path"}, "The folder within the container that the log files are stored in."},
      {{"datadog_connector", "auth_token"}, "The API key of the Datadog account."},
      {{"datadog_connector", "compress_logs"},
       "Whether the logs are compressed with gzip before they are sent."},
      {{"datadog_connector", "endpoint"}, "The Datadog endpoint URL that receives the logs."},
      {{"datadog_connector", "service"}, "The Datadog service that the logs are filed under."},
      {{"datadog_connector", "source"}, "The Datadog source that the logs are filed under."},
      {{"datadog_connector", "tags"}, "The Datadog tags added to the logs."},
      {{"splunk_connector", "compress_logs"},
       "Whether the logs are compressed with gzip before they are sent."},
      {{"splunk_connector", "endpoint"}, "The raw-event URL of the Splunk HTTP Event Collector."},
      {{"splunk_connector", "event_collector_token"},
       "The HTTP Event Collector token of the Splunk account."},
      {{"gcs_connector", "bucket"}, "The name of the Google Cloud Storage bucket that stores the log files."},
      {{"gcs_connector", "path"}, "The folder within the bucket that the log files are stored in."},
      {{"gcs_connector", "private_key"}, "The contents of the service account's JSON private key."},
      {{"gcs_connector", "project_id"}, "The ID of the Google Cloud project that holds the bucket."},
      {{"gcs_connector", "service_account_name"},
       "The service account that writes the files: it needs the storage.object.create permission or the "
       "Storage Object Creator role."},
      {{"https_connector", "authentication_type"},
       "Either NONE for no authentication, or BASIC for username and password authentication"},
      {{"https_connector", "compress_logs"},
       "Whether the logs are compressed with gzip before they are sent."},
      {{"https_connector", "endpoint"}, "The HTTPS URL that receives the logs."},
      {{"https_connector", "password"}, "The password for `BASIC` authentication."},
      {{"https_connector", "user_name"}, "The user name for `BASIC` authentication."},
      {{"sumologic_connector", "collector_code"}, "The HTTP collector code of the Sumo Logic endpoint."},
      {{"sumologic_connector", "compress_logs"},
       "Whether the logs are compressed with gzip before they are sent."},
      {{"sumologic_connector", "endpoint"}, "The Sumo Logic collection endpoint URL."},
      {{"oracle_connector", "access_key"}, "The access key ID of the Oracle Cloud account."},
      {{"oracle_connector", "bucket"},
       "The name of the Oracle Cloud Storage bucket that stores the log files."},
      {{"oracle_connector", "namespace"}, "The namespace of the Oracle Cloud storage account."},
      {{"oracle_connector", "path"}, "The folder within the bucket that the log files are stored in."},
      {{"oracle_connector", "region"}, "The Oracle Cloud region of the bucket."},
      {{"oracle_connector", "secret_access_key"}, "The secret access key that goes with `access_key`."},
      {{"loggly_connector", "auth_token"}, "The HTTP code of the Loggly bulk endpoint."},
      {{"loggly_connector", "endpoint"},
       "The Loggly bulk endpoint URL, without the endpoint code (which goes in `auth_token`). A property "
       "hostname served by the platform may stand in for the Loggly host."},
      {{"loggly_connector", "tags"}, "Tags for segmenting and filtering the log events in Loggly."},
      {{"new_relic_connector", "auth_token"}, "The Log API token of the New Relic account."},
      {{"new_relic_connector", "content_type"},
       "The content type of the requests that deliver the logs; when left out the API uses "
       "`application/json`."},
      {{"new_relic_connector", "endpoint"}, "The New Relic Log API endpoint URL."},
      {{"elasticsearch_connector", "endpoint"},
       "The Elasticsearch bulk endpoint URL, without the index name (which goes in `index_name`). A property "
       "hostname served by the platform may stand in for the Elasticsearch host."},
      {{"elasticsearch_connector", "index_name"}, "The name of the index that stores the logs."},
      {{"elasticsearch_connector", "password"}, "The basic-authentication password."},
      {{"elasticsearch_connector", "user_name"}, "The basic-authentication user name."},
      {{"s3_compatible_connector", "access_key"}, "The access key ID of the bucket."},
      {{"s3_compatible_connector", "bucket"}, "The name of the bucket that stores the log files."},
      {{"s3_compatible_connector", "compress_logs"},
       "Enables gzip compression for a log file sent to a destination. This value is always true for this "
       "destination type."},
      {{"s3_compatible_connector", "endpoint"},
       "The host of the storage service, with its scheme, such as `https://storage.example.com`."},
      {{"s3_compatible_connector", "path"},
       "The path to the folder within your S3-compatible object storage bucket where you want to store logs. "
       "Optional field."},
      {{"s3_compatible_connector", "region"}, "The physical storage location of the bucket."},
      {{"s3_compatible_connector", "secret_access_key"},
       "The secret access key that goes with `access_key`."},
      {{"sorvane_connector", "authentication_type"},
       "Only BASIC authentication is supported for Sorvane destination."},
      {{"sorvane_connector", "compress_logs"},
       "Enables gzip compression for a log file sent to a destination. The value is true by default."},
      {{"sorvane_connector", "content_type"},
       "The type of the resource passed in the request's custom header. - Supported headers: "
       "`application/json` or "
       "`application/json; charset=utf-8`."},
      {{"sorvane_connector", "endpoint"},
       "The Sorvane ingest URL, in the form `https://<host>/ingest/event?table=<tablename>&token=<token>`: "
       "the "
       "token is the HTTP streaming ingest token and the table name that of the Sorvane data set table."},
      {{"sorvane_connector", "password"}, "The password set on the Sorvane endpoint."},
      {{"sorvane_connector", "user_name"}, "The user name set on the Sorvane endpoint."},
      {{"dynatrace_connector", "api_token"}, "The Dynatrace access token with the log-ingest scope."},
  };
  // Texts for attributes that mean the same in several blocks, keyed by attribute alone. An entry
  // in kOwn overrides the one here, as it does for the `content_type` of `new_relic_connector`.
  static const std::map<std::string_view, std::string_view> kShared = {
      {"display_name", "The name that the stream shows for the destination."},
      {"content_type", "The content type of the requests that deliver the logs, such as `application/json`."},
      {"custom_header_name",
       "The name of a custom HTTP header sent with each delivery, containing only alphanumeric, dash, and "
       "underscore characters."},
      {"custom_header_value", "The value of the custom HTTP header."},
      {"tls_hostname",
       "The hostname checked against the subject alternative names of the server's certificate; when left "
       "out, the hostname of the endpoint URL is used."},
      {"ca_cert",
       "The certificate of the certification authority, in PEM form, for a server whose certificate no "
       "well-known authority signed."},
      {"client_cert", "The client certificate, in PEM form, for mutual TLS; needs `client_key`."},
      {"client_key",
       "The client's private key, in unencrypted PKCS #8 PEM form, for mutual TLS; needs `client_cert`."},
  };
  // The block's own text wins over the shared one. For `https_connector` and `content_type`, kOwn
  // has no entry, so the lookup falls through to kShared.
  if (auto it = kOwn.find(Key{block, attribute}); it != kOwn.end()) return std::string(it->second);
  if (auto it = kShared.find(attribute); it != kShared.end()) return std::string(it->second);
  // This text stands outside the maps because it is formatted with the domain constant, while the
  // maps hold views of fixed literals.
  if (block == "dynatrace_connector" && attribute == "endpoint") {
    return fmt::format(
        "The Dynatrace log-ingestion URL of your environment, in the form "
        "`https://<environment-id>.{}/api/v2/logs/ingest`.",
        kDynatraceDomain);
  }
  // An empty result means that no text is known. ConnectorBlock relies on this to choose its
  // general text for `compress_logs`.
  return {};
}

// Builds the schema in three steps: the mode gives type, presence, sensitivity and default, the
// rule adds a check or a diff suppression, and the description comes last.
sdk::Schema AttributeSchema(const Field& f, std::string_view block) {
  sdk::Schema s;
  // The client sends no empty required field; a value rule below refuses the empty text too.
  switch (f.mode) {
    case Mode::kReq: s = sdk::String().Required().Validate(tf::NotBlank()); break;
    case Mode::kSecret: s = sdk::String().Required().Sensitive().Validate(tf::NotBlank()); break;
    case Mode::kOpt: s = sdk::String().Optional(); break;
    case Mode::kOptSecret: s = sdk::String().Optional().Sensitive(); break;
    // Unlike kOpt, this mode has an explicit default, so leaving the attribute out and writing ""
    // give the same value.
    case Mode::kEmpty: s = sdk::String().Optional().Default(""); break;
    case Mode::kSecretEmpty: s = sdk::String().Optional().Sensitive().Default(""); break;
    case Mode::kOn: s = sdk::Bool().Optional().Default(true); break;
    case Mode::kOff: s = sdk::Bool().Optional().Default(false); break;
  }
  switch (f.rule) {
    case Rule::kNone: break;
    // The `false` keeps the comparison case-sensitive: "BASIC" is accepted and "basic" is refused.
    // The other StringInSlice rules below work the same way.
    case Rule::kBasicOrNone: s = std::move(s).Validate(sdk::ToDiagFunc(sdk::StringInSlice({"NONE", "BASIC"}, false))); break;
    case Rule::kBasicOnly: s = std::move(s).Validate(sdk::ToDiagFunc(sdk::StringInSlice({"BASIC"}, false))); break;
    case Rule::kJsonContent:
      s = std::move(s).Validate(
          sdk::ToDiagFunc(sdk::StringInSlice({"application/json", "application/json; charset=utf-8"}, false)));
      break;
    // The description gives the form; the page adds that this block enforces it.
    case Rule::kHeaderName:
      s = std::move(s).Validate(sdk::Accepting(
          {}, "A name with any other character is refused when the configuration is validated.",
          sdk::ToDiagFunc(HeaderName)));
      break;
    case Rule::kSorvane:
    case Rule::kDynatrace:
      s = std::move(s).Validate(
          sdk::Accepting({}, "A URL of any other form is refused when the configuration is validated.",
                         sdk::ToDiagFunc(f.rule == Rule::kSorvane ? ValidateSorvaneEndpoint : DynatraceEndpoint)));
      break;
    // Hooks the suppression that treats an unset content type as equal to the platform's
    // `application/json`. It works together with NewRelicConnectorHash, which gives both spellings
    // the same hash.
    case Rule::kNewRelicContent: s = std::move(s).DiffSuppress(SuppressNewRelicDefaultContentType); break;
  }
  std::string text = FieldText(block, f.attribute);
  // A credential the platform never answers back stays as configured.
  if (!f.mapped) text += " The API never returns it; the configured value is kept.";
  return std::move(s).Description(std::move(text));
}

}  // namespace

// The order here sets the order of the lists and rules derived below. Each name must be the block
// of a row in the table, because BlocksWhere, ConnectorRules and ImportedCredentials dereference
// the result of RowOfBlock directly.
const std::vector<std::string>& ConnectorBlockNames() {
  static const std::vector<std::string> kNames = {
      "azure_connector",  "datadog_connector", "elasticsearch_connector", "gcs_connector",
      "https_connector",  "loggly_connector",  "new_relic_connector",     "oracle_connector",
      "s3_connector",     "splunk_connector",  "sumologic_connector",     "s3_compatible_connector",
      "sorvane_connector", "dynatrace_connector"};
  return kNames;
}

namespace {
// Selects block names by a property of their row and keeps the order of ConnectorBlockNames.
std::vector<std::string> BlocksWhere(const std::function<bool(const Row&)>& keep) {
  std::vector<std::string> out;
  for (const std::string& name : ConnectorBlockNames()) {
    if (keep(*RowOfBlock(name))) out.push_back(name);
  }
  return out;
}
}  // namespace

// Computed once from the table's delivery flag, so a destination added to both the table and the
// name list is sorted in without a change here.
const std::vector<std::string>& ConnectorsWithoutFilenameOptions() {
  static const std::vector<std::string> kNames = BlocksWhere([](const Row& r) { return !r.files; });
  return kNames;
}

const std::vector<std::string>& JsonOnlyConnectors() {
  static const std::vector<std::string> kNames = BlocksWhere([](const Row& r) { return r.json_only; });
  return kNames;
}

// Maps the platform's type value to the block name. Type values have to be distinct across rows:
// with a duplicate the later row would win here, while RowOfType returns the earlier one.
const std::map<std::string, std::string>& ConnectorResourceNames() {
  static const std::map<std::string, std::string> kNames = [] {
    std::map<std::string, std::string> m;
    for (const Row& r : Rows()) m[r.type] = r.block;
    return m;
  }();
  return kNames;
}

// Derives the plan-time checks from the `pairing` of each field, and scopes every rule to its
// block with Within.
tfplugin::value::Rules ConnectorRules() {
  using tfplugin::value::Rule;
  using tfplugin::value::When;
  tfplugin::value::Rules out;
  // The client refuses these pairs in the request it builds at apply; the same fields of the row
  // refuse them here, before anything is sent.
  for (const std::string& block : ConnectorBlockNames()) {
    // Collected afresh for each block, so that one Together rule names all header fields of that
    // block and none of another's.
    std::vector<std::string> header;
    for (const Field& f : RowOfBlock(block)->fields) {
      if (f.pairing == Pairing::kHeader) header.push_back(f.attribute);
      if (f.pairing == Pairing::kIfBasic) {
        // One rule per field: the attribute becomes required when `authentication_type` is BASIC.
        // With NONE the rule asks nothing.
        out.push_back(Rule::RequiredWhen(f.attribute, When::Is("authentication_type", {"BASIC"})).Within(block));
      }
    }
    if (!header.empty()) out.push_back(Rule::Together(std::move(header)).Within(block));
  }
  return out;
}

// Works out which attributes an import leaves empty. A field without a `mapped` function counts as
// a credential, so the table is the single source for this text and for what BlockFromDestination
// keeps.
tfplugin::value::ImportStores ImportedCredentials() {
  std::vector<tfplugin::value::StoredAttribute> blocks;
  // A set, because several blocks share names such as `access_key`; each name is listed once, in
  // alphabetical order.
  std::set<std::string> names;
  for (const std::string& block : ConnectorBlockNames()) {
    bool kept = false;
    for (const Field& f : RowOfBlock(block)->fields) {
      if (f.mapped) continue;
      kept = true;
      names.insert(f.attribute);
    }
    // A block gets a single entry however many credentials it holds, and a block whose fields are
    // all answered gets none.
    if (kept) blocks.push_back({block, tfplugin::value::Stored::kNothing});
  }
  const std::string listed = tfplugin::value::NameList({names.begin(), names.end()}, "and");
  return {.stores = fmt::format("An import cannot read a destination's credentials ({}): the platform never answers "
                                "them, so the state holds them empty.",
                                listed),
          .apply = "Under a configuration that sets them, the plan after the import updates the destination's block, "
                   "and the apply sends the configured credentials.",
          .match = "No configuration that writes a credential plans nothing after an import; the apply that follows "
                   "sends the credentials again.",
          .attributes = std::move(blocks)};
}

// Joins the block's own sentence with limits taken from its row, so the text follows the table's
// flags.
std::string ConnectorBlockDescription(std::string_view block) {
  static const std::map<std::string_view, std::string_view> kWhere = {
      {"s3_connector", "Delivers the log files to an Amazon S3 bucket."},
      {"azure_connector", "Delivers the log files to an Azure Storage container."},
      {"gcs_connector", "Delivers the log files to a Google Cloud Storage bucket."},
      {"oracle_connector", "Delivers the log files to an Oracle Cloud Storage bucket."},
      {"s3_compatible_connector",
       "Delivers the log files to a bucket of an S3-compatible object storage service."},
      {"datadog_connector", "Delivers the logs to Datadog over HTTP."},
      {"splunk_connector", "Delivers the logs to a Splunk HTTP Event Collector."},
      {"https_connector", "Delivers the logs to an HTTPS endpoint of your own."},
      {"sumologic_connector", "Delivers the logs to a Sumo Logic HTTP collector."},
      {"loggly_connector", "Delivers the logs to a Loggly bulk endpoint."},
      {"new_relic_connector", "Delivers the logs to the New Relic Log API."},
      {"elasticsearch_connector", "Delivers the logs to an Elasticsearch index."},
      {"sorvane_connector", "Delivers the logs to a Sorvane data set table."},
      {"dynatrace_connector", "Delivers the logs to the Dynatrace log-ingestion API."},
  };
  const Row* row = RowOfBlock(block);
  auto it = kWhere.find(block);
  // An unknown block, or one without a sentence above, gives an empty description instead of an
  // error.
  if (row == nullptr || it == kWhere.end()) return {};
  std::string out(it->second);
  out += " A stream has exactly one connector block.";
  if (!row->files)
    out +=
        " The `upload_file_prefix` and `upload_file_suffix` of `delivery_configuration` must keep their "
        "defaults.";
  if (row->json_only) out += " Needs the `JSON` format in `delivery_configuration`.";
  return out;
}

// Assembles the element schema of one block. The name must belong to a row, since the row is used
// without a null test.
sdk::Resource ConnectorBlock(std::string_view block) {
  const Row* row = RowOfBlock(block);
  sdk::SchemaMap m;
  for (const Field& f : row->fields) m[f.attribute] = AttributeSchema(f, block);
  // For file destinations compression is reported by the platform and cannot be configured, hence
  // a computed attribute outside `fields`. `s3_connector` has no text of its own and gets the
  // general one, while `s3_compatible_connector` has its own.
  if (row->files) {
    std::string text = FieldText(block, "compress_logs");
    m["compress_logs"] = sdk::Bool().Computed().Description(
        text.empty() ? "Whether log files are compressed with gzip, as the API reports it." : text);
  }
  if (row->mutual_tls) m["m_tls"] = sdk::Bool().Computed().Description("Whether mutual TLS is in use, as the API reports it.");
  return sdk::Block(std::move(m));
}

// Turns a configured element into a fresh record of the row's type. Only the row's fields are
// read, so the computed attributes that ConnectorBlock adds, such as `m_tls`, do not reach the
// record through this loop.
Result<std::shared_ptr<lf::AbstractConnector>> ConnectorFromBlock(std::string_view block, const sdk::Val& element) {
  const Row* row = RowOfBlock(block);
  if (row == nullptr) return Errorf("cannot find getter function for {} connector", block);
  std::shared_ptr<lf::AbstractConnector> c = row->make();
  for (const Field& f : row->fields) f.get(*c, element[f.attribute]);
  return c;
}

// Builds the state element from the platform's answer. `held` is the element already in state and
// may be null, as when nothing was stored before; the block name must belong to a row.
sdk::Val BlockFromDestination(std::string_view block, const lf::Destination& answered, const sdk::Val* held) {
  const Row* row = RowOfBlock(block);
  std::map<std::string, sdk::Val> out;
  std::vector<std::string> kept;
  for (const Field& f : row->fields) {
    if (f.mapped) {
      out[f.attribute] = f.mapped(answered);
    } else {
      // A credential starts out as "" so that the attribute is present even when nothing is held.
      // Its name is remembered for the pass over `held` below.
      out[f.attribute] = "";
      kept.push_back(f.attribute);
    }
  }
  if (row->files) out["compress_logs"] = answered.CompressLogs;
  if (row->mutual_tls) out["m_tls"] = answered.MTLS == "Enabled";
  // Without a held element the credentials stay empty and the content type stays as answered. With
  // one, the stored credentials are carried over; otherwise each refresh would blank them and the
  // next plan would show a change.
  if (held != nullptr) {
    for (const std::string& k : kept) {
      const auto& m = held->Map();
      // A missing or nil entry leaves the "" set above in place.
      if (auto it = m.find(k); it != m.end() && !it->second.IsNil()) out[k] = it->second;
    }
    // A content type left unset stays unset although the platform answers its default.
    if (block == "new_relic_connector") {
      const sdk::Val& ct = (*held)["content_type"];
      // All three conditions matter: a held "" with an answered `application/json` becomes "",
      // while a held `application/json` stays as written, and any other answered value is shown so
      // that the difference appears in the plan.
      if (ct.kind() == sdk::Val::Kind::kString && ct.String().empty() && answered.ContentType == "application/json") {
        out["content_type"] = "";
      }
    }
  }
  return sdk::Val(std::move(out));
}

// Records which configuration path supplies which member of the request, so the links follow the
// same rows as ConnectorFromBlock. An unknown block records nothing.
void TieConnector(const Context& ctx, std::string_view block, std::string_view destination) {
  const Row* row = RowOfBlock(block);
  if (row == nullptr) return;
  const std::string prefix(destination);
  Rehearsal::Wrote(ctx, std::string(block), prefix);
  // The block configured decides the destination's type.
  Rehearsal::Wrote(ctx, std::string(block), prefix + ".DestinationType");
  for (const Field& f : row->fields) {
    // The index is 0 because a single element is used. For `s3_connector` and `bucket` the
    // configuration path is "s3_connector.0.bucket", tied to the destination prefix, a dot and the
    // record's member name.
    Rehearsal::Wrote(ctx, fmt::format("{}.0.{}", block, f.attribute), prefix + "." + f.member);
  }
}

// Finds the one configured connector block among `names` and converts its element.
Result<std::shared_ptr<lf::AbstractConnector>> GetConnectors(const sdk::Fetcher& d, const std::vector<std::string>& names) {
  Result<std::pair<std::string, sdk::Set>> found = tf::GetExactlyOneOf(d, names);
  // Whatever kept the lookup from finding exactly one block is reported with this same text; the
  // original error is dropped.
  if (!found.ok()) return Error::New("missing connector definition");
  const auto& [name, set] = *found;
  // A block can be found and still hold no element, and front() on an empty list would be
  // undefined.
  if (set.Len() == 0) return Errorf("no connectors for {}", name);
  return ConnectorFromBlock(name, set.List().front());
}

// Gives only the name of the configured block. A failed lookup yields an empty string rather than
// an error, so the caller has to treat "" as no match.
std::string GetConnectorNameWithOutFilePrefixSuffix(const sdk::Fetcher& d, const std::vector<std::string>& names) {
  Result<std::pair<std::string, sdk::Set>> found = tf::GetExactlyOneOf(d, names);
  return found.ok() ? found->first : std::string();
}

// Reverse of GetConnectors: the answered type picks the row, and the element held in state
// supplies what the answer lacks. The result pairs the block name with the new element.
Result<std::pair<std::string, sdk::Val>> ConnectorToMap(const lf::Destination& answered, const sdk::Fetcher& d) {
  const Row* row = RowOfType(answered.DestinationType);
  if (row == nullptr) return Errorf("cannot find resource name for connector type: {}", answered.DestinationType);
  Result<sdk::Set> held = tf::GetSetValue(row->block, d);
  // A block absent from state is normal, for example on import or when the destination's type has
  // changed, so not-found goes on without a held element. Other errors end the read.
  if (!held.ok() && !Is(held.error(), tf::ErrNotFound())) return held.error();
  // Holds a copy of the element, so the pointer passed below stays valid for the whole call.
  std::optional<sdk::Val> first;
  if (held.ok() && held->Len() > 0) first = held->List().front();
  return std::pair<std::string, sdk::Val>(row->block,
                                          BlockFromDestination(row->block, answered, first ? &*first : nullptr));
}

// Hash that identifies an element of the `new_relic_connector` set. A value that is not a map
// hashes to 0.
int NewRelicConnectorHash(const sdk::Val& element) {
  if (element.kind() != sdk::Val::Kind::kMap) return 0;
  // Both the names and their order feed the hash, so changing either gives existing elements a
  // different hash. SuppressNewRelicDefaultContentType must fill the same names for its comparison
  // to match.
  static const std::vector<std::string> kKeys = {"display_name",       "endpoint",           "auth_token",
                                                 "content_type",       "custom_header_name", "custom_header_value"};
  std::string joined;
  for (size_t i = 0; i < kKeys.size(); ++i) {
    // The separator keeps field borders apart: "ab" and "c" would otherwise join to the same text
    // as "a" and "bc".
    if (i > 0) joined.push_back('\0');
    const sdk::Val& v = element[kKeys[i]];
    std::string text = v.kind() == sdk::Val::Kind::kString ? v.String() : "";
    // The platform's default counts as unset, so an element without a content type and one
    // answered with `application/json` keep the same place in the set.
    if (kKeys[i] == "content_type" && text == "application/json") text.clear();
    joined += text;
  }
  return sdk::HashString(joined);
}

// Decides whether to hide the change from `application/json` to empty. It does so only when the
// hash in the key belongs to an element still in the configuration; an element being removed shows
// the same old and new values but should stay in the plan.
bool SuppressNewRelicDefaultContentType(std::string_view key, std::string_view old_value, std::string_view new_value,
                                        const sdk::ResourceData& d) {
  if (old_value != "application/json" || !new_value.empty()) return false;
  const std::string k(key);
  const size_t a = k.find('.');
  const size_t b = a == std::string::npos ? a : k.find('.', a + 1);
  // The key must have exactly two dots, as in block, hash and attribute; a key of any other shape
  // is not suppressed.
  if (b == std::string::npos || k.find('.', b + 1) != std::string::npos) return false;
  // Takes the middle part. In "new_relic_connector.123456.content_type" the dots are at 19 and 26,
  // so six characters from position 20 give 123456.
  Result<int64_t> n = ParseInt(k.substr(a + 1, b - a - 1));
  if (!n.ok()) return false;
  const tfplugin::value::Value raw = d.GetRawConfig();
  if (raw.IsNullOrUnknown()) return false;
  const tfplugin::value::Value blocks = raw.GetAttr("new_relic_connector");
  if (blocks.IsNullOrUnknown()) return false;
  for (const tfplugin::value::Value& e : blocks.Elements()) {
    // An element with unknown parts has no final hash yet, so it cannot be matched and is passed
    // over.
    if (e.IsNull() || !e.IsWhollyKnown()) continue;
    std::map<std::string, sdk::Val> m;
    for (const char* attr : {"display_name", "endpoint", "auth_token", "content_type", "custom_header_name",
                             "custom_header_value"}) {
      const tfplugin::value::Value v = e.GetAttr(attr);
      // Null becomes "", the same text that NewRelicConnectorHash uses for a missing value, so
      // both sides hash alike.
      m[attr] = v.IsNull() ? std::string() : v.AsString();
    }
    if (NewRelicConnectorHash(sdk::Val(m)) == *n) return true;
  }
  return false;
}

namespace {

// %XX escapes decoded ('+' as a blank in a query); nullopt for a malformed escape.
std::optional<std::string> Unescape(std::string_view s, bool query) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%') {
      // An escape needs two more characters after the percent sign: "%2F" has them, while "%2" at
      // the end of the text is malformed.
      if (i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
        return std::nullopt;
      }
      // Two hexadecimal digits fit in 8 bits, so the value can be stored as a single byte.
      Result<uint64_t> b = ParseUint(s.substr(i + 1, 2), 16, 8);
      if (!b.ok()) return std::nullopt;
      out.push_back(static_cast<char>(*b));
      // Skips the two digits; the loop's own increment then passes the percent sign.
      i += 2;
    } else {
      out.push_back(query && s[i] == '+' ? ' ' : s[i]);
    }
  }
  return out;
}

// The first value of `name` in a URL query, empty when absent.
std::optional<std::string> FirstQueryValue(std::string_view query, std::string_view name) {
  // Pairs are read in order and the first matching key decides, so "table=&table=x" gives an empty
  // value. A malformed escape matters only in a key read before or at the match, or in the
  // matching value.
  for (const std::string& pair : Split(query, "&")) {
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    // Without an equals sign `eq` is npos and the substr takes the whole pair as the key. Keys are
    // decoded before the comparison, so an escaped spelling of the name matches too.
    std::optional<std::string> key = Unescape(std::string_view(pair).substr(0, eq), true);
    if (!key) return std::nullopt;
    if (*key != name) continue;
    if (eq == std::string::npos) return std::string();
    return Unescape(std::string_view(pair).substr(eq + 1), true);
  }
  // An absent name and an empty value look the same to the caller, whereas nullopt is kept for
  // malformed text.
  return std::string();
}

}  // namespace

// Takes the URL apart by hand in the order fragment, scheme, host, path, query. After the check
// that the value is text, each failure returns the same message, prepared up front.
sdk::ValidateResult ValidateSorvaneEndpoint(const sdk::Val& v, std::string_view key) {
  if (v.kind() != sdk::Val::Kind::kString) return NotAString(key);
  const sdk::ValidateResult bad{
      {},
      {Error::New(fmt::format("invalid value for {} (endpoint must be in the format "
                              "https://<host>/ingest/event?table=<tablename>&token=<token>)",
                              key))}};
  std::string_view u = v.String();
  // The fragment is cut first, so a `?` or `/` after the `#` cannot be taken for part of the query
  // or path.
  if (size_t hash = u.find('#'); hash != std::string_view::npos) u = u.substr(0, hash);
  const size_t sep = u.find("://");
  // The scheme is compared in lower case, so "HTTPS" is accepted as well.
  if (sep == std::string_view::npos || ToLowerASCII(u.substr(0, sep)) != "https") return bad;
  std::string_view rest = u.substr(sep + 3);
  const size_t host_end = rest.find_first_of("/?");
  const std::string_view host = rest.substr(0, host_end);
  if (host.empty()) return bad;
  // When neither a slash nor a question mark follows the host, the remainder is empty, and the
  // path check below refuses it.
  rest = host_end == std::string_view::npos ? std::string_view() : rest.substr(host_end);
  const size_t q = rest.find('?');
  // For "/ingest/event?table=t&token=k" `q` is 13: the path is the first 13 characters and the
  // query is "table=t&token=k". The path is decoded with `query` false, so a plus sign stays a
  // plus sign.
  std::optional<std::string> path = Unescape(rest.substr(0, q), false);
  // The decoded path must match exactly, including case and without a trailing slash, and a URL
  // without a query is refused here before `q + 1` is used.
  if (!path || *path != "/ingest/event" || q == std::string_view::npos) return bad;
  const std::string_view query = rest.substr(q + 1);
  std::optional<std::string> table = FirstQueryValue(query, "table");
  std::optional<std::string> token = FirstQueryValue(query, "token");
  // Tests for nullopt come before the tests for empty text, because dereferencing an empty
  // optional would be undefined. Further query parameters are allowed.
  if (!table || !token || table->empty() || token->empty()) return bad;
  return {};
}

}  // namespace tivrak::provider::products::larkflow
