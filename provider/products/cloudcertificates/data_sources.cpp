// The read-only cloud-certificate types: one lineage and a search over lineages, one generation,
// the archived generations and the hostname bindings of a lineage, one activation, and a
// lineage's activation and activity histories. The four lists walk the platform's cursor pages
// with one shared walk.
#include <fmt/format.h>

#include <algorithm>

#include "base/text.h"
#include "provider/core/common/convert/convert.h"
#include "provider/core/pagination/pagination.h"
#include "provider/products/cloudcertificates/cloudcertificates.h"
#include "provider/products/cloudcertificates/internal.h"
#include "tfplugin/framework/validators.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::cloudcertificates {

namespace {

namespace hostlog = tfplugin::hostlog;
using framework::Bool;
using framework::Int64;
using framework::String;
using Pointer = framework::Nested<generationPointerModel>;

// Handed to Of() on lineage_ids by name. The value type system has one number type, so a set of
// Int64 declares Number as its element type, and ElementsAs later turns the elements into int64_t.
tfplugin::value::Type Int64Element() { return tfplugin::value::Type::Number(); }
// Has the shape With() takes: an attribute comes in by value and goes back out with a validator
// attached. Guards the configured IDs and the limits, so 1 passes while 0 and negatives are
// refused. The read functions rely on this and do no range checks of their own.
framework::Attribute AtLeastOne(framework::Attribute a) { return std::move(a).Validators({framework::Int64AtLeast(1)}); }
// Refuses a configured "". LineagesRequest uses an empty string to mean that a filter is unset, so
// without this check an empty filter would silently widen the search instead of being reported.
framework::Attribute NotEmpty(framework::Attribute a) { return std::move(a).Validators({framework::StringLengthAtLeast(1)}); }

// One cursor walk for every paged list: `fetch` asks for one page after `cursor`.
template <typename Item, typename Page>
Result<std::vector<Item>> CollectPages(
    const Context& ctx, std::function<Result<Page>(const Context&, const std::string& cursor, int size)> fetch,
    json::List<Item> Page::*items, const Int64& limit) {
  // Item and Page can't be deduced from a lambda passed as `fetch`, so callers name both. `items`
  // is a pointer to the page's list member, which lets one walk serve response types that call
  // their list Lineages, Bindings, Items or Events.
  pagination::Options<Item, Page> opts;
  // Adapts a plain page fetch to the optional page that the walk expects. A failed fetch returns
  // its error from the assign macro; a successful one is wrapped, so this adapter never reports a
  // missing page. `fetch` is captured by copy, while the callers' own lambdas hold references to
  // their locals.
  opts.fetch = [fetch](const Context& c, const std::string& cursor, int size) -> Result<std::optional<Page>> {
    TIVRAK_ASSIGN_OR_RETURN(Page page, fetch(c, cursor, size));
    return std::optional<Page>(std::move(page));
  };
  // Copies the list out of the page, because the page arrives as const and the walk wants a plain
  // vector rather than a json::List.
  opts.items = [items](const Page& p) { return std::vector<Item>(p.*items); };
  opts.next_cursor = [](const Page& p) { return p.NextCursor; };
  opts.page_size = 100;
  // A null or unknown limit leaves the option untouched, which asks for the whole list.
  // ReadBindings depends on this when it passes Int64::Null().
  if (limit.IsKnown()) opts.limit = limit.ValueInt64();
  return pagination::Collect(ctx, opts);
}

using common::convert::NullIfEmpty;

// A failed read of a lineage or what it holds: the lineage is not there, or `summary` with the
// error's text.
Status LineageReadFailed(Op& op, const Error& err, int64_t lineage, const char* summary) {
  // Reads of a lineage's generations, activations and activity come here too, since each can fail
  // because the lineage itself is missing. Callers with a more specific not-found error must test
  // for that first, as ReadGeneration and ReadActivationStatus do.
  if (Is(err, api::ErrLineageNotFound)) {
    return op.AddError("Lineage Not Found", fmt::format("No certificate lineage found with ID {}", lineage));
  }
  // `summary` is the caller's headline, and the error's own text becomes the detail, so the user
  // sees which read failed as well as why.
  return op.AddError(summary, err.Message());
}

// ---- lineages ----

struct subjectModel {
  // The declaration order matters: mapCommonLineage fills this struct by position, and all six
  // members are Strings, so a reordering would still compile and put values under the wrong names.
  String common_name, organization, organizational_unit, country, state, locality;
  TIVRAK_ROWS(subjectModel, TIVRAK_ATTR(common_name).Computed("Common name (CN). Null if not provided."),
              TIVRAK_ATTR(organization).Computed("Organization (O). Null if not provided."),
              TIVRAK_ATTR(organizational_unit).Computed("Organizational unit (OU). Null if not provided."),
              TIVRAK_ATTR(country).Computed("Two-letter ISO 3166 country code (C). Null if not provided."),
              TIVRAK_ATTR(state).Computed("State or province name (ST). Null if not provided."),
              TIVRAK_ATTR(locality).Computed("Locality or city name (L). Null if not provided."))
};

// Members shared by the single-lineage model and the items of the search. lineage_id is left out
// because it is a required input in one and a computed value in the other. A new member needs a
// row in TIVRAK_CC_LINEAGE_ROWS as well, and code that fills it on the mapCommonLineage path.
#define TIVRAK_CC_LINEAGE_FIELDS                                                                                 \
  String account_id, contract_id, geo_class;                                                                     \
  Int64 group_id;                                                                                                \
  String lineage_name, lineage_type, secure_network, stack_mode;                                                 \
  framework::List sans;                                                                                          \
  framework::Nested<subjectModel> subject;                                                                       \
  framework::Map key_specs;                                                                                      \
  String lineage_created_by, lineage_created_time, lineage_modified_by, lineage_modified_time;                   \
  Pointer head, current_production, previous_production, current_staging, signing_target;
// These rows name no source field through Copy(), unlike the binding and activity rows, so the
// values come from mapCommonLineage and not from typed::FromAPI. The list ends without a comma, so
// it can stand last inside TIVRAK_ROWS.
#define TIVRAK_CC_LINEAGE_ROWS                                                                                     \
  TIVRAK_ATTR(account_id).Computed("Account identifier associated with the contract."),                            \
      TIVRAK_ATTR(contract_id).Computed("Contract identifier under which the lineage was created."),                 \
      TIVRAK_ATTR(geo_class).Computed("Geographic class of the certificate."),                                       \
      TIVRAK_ATTR(group_id).Computed("Unique identifier of the group."),                                             \
      TIVRAK_ATTR(lineage_name).Computed("Name of the lineage."),                                                    \
      TIVRAK_ATTR(lineage_type).Computed("Type of the lineage, e.g. MULTIPLE_GENERATION or SINGLE_GENERATION."),     \
      TIVRAK_ATTR(secure_network).Computed("Secure network type, e.g. ENHANCED_TLS or STANDARD_TLS."),               \
      TIVRAK_ATTR(stack_mode).Computed("Stack mode of the lineage, e.g. SINGLE_STACK or MULTIPLE_STACK."),           \
      TIVRAK_ATTR(sans).Computed("Subject Alternative Names (SANs) for the certificate."),                          \
      TIVRAK_ATTR(subject).Computed("X.509 subject fields of the certificate. All fields are null if no subject "   \
                                    "was provided when the lineage was created."),                                 \
      TIVRAK_ATTR(key_specs)                                                                                         \
          .Computed("Key specifications declared for the lineage, mapping key_type (e.g. RSA or ECDSA) to key_size " \
                    "(e.g. 2048 or P-256)."),                                                                        \
      TIVRAK_ATTR(lineage_created_by).Computed("Username of the person who created the lineage."),                   \
      TIVRAK_ATTR(lineage_created_time).Computed("Time the lineage was created, in RFC3339 format."),                \
      TIVRAK_ATTR(lineage_modified_by).Computed("Username of the person who last modified the lineage."),            \
      TIVRAK_ATTR(lineage_modified_time).Computed("Time the lineage was last modified, in RFC3339 format."),         \
      TIVRAK_ATTR(head).Computed("Head generation of the lineage. Null when no head generation exists. Populated "  \
                                 "only when expand_generations is true."),                                         \
      TIVRAK_ATTR(current_production)                                                                                \
          .Computed("Generation currently deployed to the production network. Null when no current production "      \
                    "generation exists. Populated only when expand_generations is true."),                          \
      TIVRAK_ATTR(previous_production)                                                                               \
          .Computed("Generation previously deployed to production (rollback candidate). Null when no previous "       \
                    "production generation exists. Populated only when expand_generations is true."),               \
      TIVRAK_ATTR(current_staging)                                                                                   \
          .Computed("Generation currently deployed to the staging network. Null when no current staging generation " \
                    "exists. Populated only when expand_generations is true."),                                     \
      TIVRAK_ATTR(signing_target)                                                                                    \
          .Computed("Derived convenience field, not a distinct API concept: the generation whose CSR currently "      \
                    "needs to be signed and uploaded - the lineage's head generation if one exists, otherwise its "  \
                    "current production generation (e.g. while completing a MULTIPLE_STACK lineage's second "        \
                    "algorithm). It is null if neither exists or if expand_generations is false.")

// The lineage values of `l` into a model that carries them.
template <typename M>
Status mapCommonLineage(Op& op, const api::Lineage& l, M& m) {
  // The core mapping runs first and its error ends the function. After it, subject and sans are
  // the two members filled here; lineage_id is left to the caller's model, where ReadLineages sets
  // it explicitly.
  TIVRAK_RETURN_IF_ERROR(mapLineageCore(op, l, m));
  const api::Subject& s = l.Subject;
  // Filled by position in the order of subjectModel's members. The object is set even when the
  // lineage has no subject: with a CommonName of "a.example.com" and nothing else, common_name
  // holds that value and the other five are null; with nothing at all, all six are null inside a
  // non-null subject.
  m.subject = subjectModel{NullIfEmpty(s.CommonName), NullIfEmpty(s.Organization), NullIfEmpty(s.OrganizationalUnit),
                           NullIfEmpty(s.Country),    NullIfEmpty(s.State),        NullIfEmpty(s.Locality)};
  std::vector<std::string> sans(l.SANs.begin(), l.SANs.end());
  // The conversion reports diagnostics rather than throwing, and Append records them on the
  // operation and yields the Status, so a conversion error reaches the caller as a failed read.
  return op.Append(framework::ListValueFrom(tfplugin::value::Type::String(), sans, &m.sans));
}

// The complete set of pointers that can be expanded here. Both expand_generations descriptions
// list the same four names in prose, so a change to this list has to be carried into them.
const std::vector<api::ExpandGenerations> kAllGenerations = {"HEAD", "CURRENT_PRODUCTION", "PREVIOUS_PRODUCTION",
                                                             "CURRENT_STAGING"};
// Null, unknown and false all give an empty list; an explicit true gives the four pointers.
// IsKnown() is tested first so that the value is read only when there is one.
std::vector<api::ExpandGenerations> Expansions(const Bool& expand) {
  return expand.IsKnown() && expand.ValueBool() ? kAllGenerations : std::vector<api::ExpandGenerations>{};
}

// Used by the single-lineage schema. The search states its own wording, which also speaks of the
// returned lineages, so the two texts have to be edited together.
constexpr const char* kExpandDescription =
    "When true, expands all active generation pointers (HEAD, CURRENT_PRODUCTION, PREVIOUS_PRODUCTION, "
    "CURRENT_STAGING) to include full algorithm instance details.";

// Two inputs followed by the shared lineage members. ReadLineage reads lineage_id and
// expand_generations and hands the same object to mapCommonLineage to be completed.
struct lineageDataSourceModel {
  Int64 lineage_id;
  Bool expand_generations;
  TIVRAK_CC_LINEAGE_FIELDS
  TIVRAK_ROWS(lineageDataSourceModel,
              TIVRAK_ATTR(lineage_id).Required("Unique identifier of the lineage to retrieve.").With(AtLeastOne),
              TIVRAK_ATTR(expand_generations).Optional(kExpandDescription), TIVRAK_CC_LINEAGE_ROWS)
};

// Asks for one lineage, turns a failure into an error on the operation, passes on the validation
// results as warnings, then maps the answer into the model that also carried the inputs.
Status ReadLineage(Op& op, lineageDataSourceModel& m) {
  hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Lineage DataSource Read");
  // Read without an IsKnown() test because the schema makes lineage_id required and at least 1.
  const int64_t id = m.lineage_id.ValueInt64();
  auto got = op.Client(api::Client)->GetLineage(op.ctx, {id, Expansions(m.expand_generations)});
  if (!got.ok()) return LineageReadFailed(op, got.error(), id, "Read Cloud Certificates Lineage failed");
  // Comes before the mapping so that the warnings are recorded even if the mapping then fails. The
  // search over lineages doesn't raise these warnings.
  addValidationWarnings(op, got->ValidationResults);
  return mapCommonLineage(op, *got, m);
}

// The same shared members as the single read, but here lineage_id is an output. mapCommonLineage
// is a template so that it can fill both models.
struct lineageItemModel {
  Int64 lineage_id;
  TIVRAK_CC_LINEAGE_FIELDS
  TIVRAK_ROWS(lineageItemModel, TIVRAK_ATTR(lineage_id).Computed("Unique identifier of the lineage."),
              TIVRAK_CC_LINEAGE_ROWS)
};

// This and the filter helpers below are attached through With(), so a value outside the list is
// refused by schema validation instead of being sent to the service as a search term.
framework::Attribute NetworkFilter(framework::Attribute a) {
  return std::move(a).Validators({framework::StringOneOf({"ENHANCED_TLS", "STANDARD_TLS"})});
}
framework::Attribute StackFilter(framework::Attribute a) {
  return std::move(a).Validators({framework::StringOneOf({"SINGLE_STACK", "MULTIPLE_STACK"})});
}
framework::Attribute TypeFilter(framework::Attribute a) {
  return std::move(a).Validators({framework::StringOneOf({"MULTIPLE_GENERATION", "SINGLE_GENERATION"})});
}
framework::Attribute KeyTypeFilter(framework::Attribute a) {
  return std::move(a).Validators({framework::StringOneOf({"RSA", "ECDSA"})});
}
// ValuesAre applies the inner check to each element, not to the set: {5, 0} is refused because of
// the 0. An empty set has no element to refuse, and LineagesRequest treats it like an unset
// filter.
framework::Attribute IDsFilter(framework::Attribute a) {
  return std::move(a).Validators({framework::ValuesAre({framework::Int64AtLeast(1)})});
}
// Checks each status in the set separately, so one unknown name refuses the whole configuration.
// The accepted names are repeated in the attribute's description and should change with it.
framework::Attribute StatusFilter(framework::Attribute a) {
  return std::move(a).Validators({framework::ValuesAre(
      {framework::StringOneOf({"CSR_READY", "READY_FOR_USE", "ACTIVE", "ARCHIVED", "ABANDONED"})})});
}
// The upper bound is the largest 32-bit signed integer, because LineagesRequest narrows the value
// to int. Without it, 2147483648 would pass as an Int64 and change in the cast. Zero days is a
// valid filter.
framework::Attribute DaysFilter(framework::Attribute a) {
  return std::move(a).Validators({framework::Int64Between(0, 2147483647)});
}
// Four sort keys, each with a leading minus or plus. The sign is part of the value, so a bare
// "lineageName" is refused.
framework::Attribute SortFilter(framework::Attribute a) {
  return std::move(a).Validators({framework::StringOneOf({"-modifiedDate", "+modifiedDate", "-createdDate",
                                                          "+createdDate", "-lineageName", "+lineageName",
                                                          "-expirationDate", "+expirationDate"})});
}

// Inputs of the search, all optional, and the computed list. Names such as contract_id and
// lineage_name appear here as filters and again inside each item as results, which is why this
// model declares its own members instead of using the shared lineage macro.
struct lineagesDataSourceModel {
  String contract_id, lineage_name;
  framework::Set lineage_ids;
  String secure_network, stack_mode, lineage_type, domain;
  framework::Set generation_status;
  Int64 expiring_in_days;
  String key_type, issuer;
  Bool expand_generations;
  String sort;
  Int64 limit;
  framework::Nested<std::vector<lineageItemModel>> lineages;
  TIVRAK_ROWS(
      lineagesDataSourceModel, TIVRAK_ATTR(contract_id).Optional("Filter lineages by Tivrak contract ID.").With(NotEmpty),
      TIVRAK_ATTR(lineage_name).Optional("Filter lineages by substring match on lineage name.").With(NotEmpty),
      TIVRAK_ATTR(lineage_ids).Optional("Filter lineages by one or more lineage IDs.").Of(Int64Element).With(IDsFilter),
      TIVRAK_ATTR(secure_network)
          .Optional("Filter lineages by secure network type, e.g. ENHANCED_TLS or STANDARD_TLS.")
          .With(NetworkFilter),
      TIVRAK_ATTR(stack_mode)
          .Optional("Filter lineages by stack mode, e.g. SINGLE_STACK or MULTIPLE_STACK.")
          .With(StackFilter),
      TIVRAK_ATTR(lineage_type)
          .Optional("Filter lineages by type, e.g. MULTIPLE_GENERATION or SINGLE_GENERATION.")
          .With(TypeFilter),
      TIVRAK_ATTR(domain)
          .Optional("Filter lineages by case-insensitive exact or wildcard match against SANs or common name.")
          .With(NotEmpty),
      TIVRAK_ATTR(generation_status)
          .Optional("Filter lineages by active generation statuses (CSR_READY, READY_FOR_USE, ACTIVE, ARCHIVED, "
                    "ABANDONED).")
          .With(StatusFilter),
      TIVRAK_ATTR(expiring_in_days)
          .Optional("Filter lineages with a READY_FOR_USE signed certificate expiring within N days.")
          .With(DaysFilter),
      TIVRAK_ATTR(key_type)
          .Optional("Filter lineages declaring the given cryptographic key algorithm, e.g. RSA or ECDSA.")
          .With(KeyTypeFilter),
      TIVRAK_ATTR(issuer).Optional("Filter lineages by substring match on the signed certificate issuer.").With(NotEmpty),
      TIVRAK_ATTR(expand_generations)
          .Optional("When true, expands all active generation pointers (HEAD, CURRENT_PRODUCTION, "
                    "PREVIOUS_PRODUCTION, CURRENT_STAGING) to include full algorithm instance details across "
                    "returned lineages."),
      TIVRAK_ATTR(sort).Optional("Sort criterion for returned lineages, e.g. -modifiedDate.").With(SortFilter),
      TIVRAK_ATTR(limit)
          .Optional("The maximum number of lineages to return. When not specified, all lineages matching the filter "
                    "criteria are returned.")
          .With(AtLeastOne),
      TIVRAK_ATTR(lineages).Computed("List of lineages matching the given filter criteria."))
};

// The search's filters: each sent only when set, the lists in ascending order.
Result<api::ListLineagesRequest> LineagesRequest(Op& op, const lineagesDataSourceModel& m) {
  // Turns a null or unknown string into "", the request's form of an unset filter. NotEmpty or a
  // fixed value list on each of these attributes keeps a configured "" from being confused with
  // that.
  const auto text = [](const String& s) { return s.IsKnown() ? s.ValueString() : std::string(); };
  api::ListLineagesRequest r;
  r.ContractID = text(m.contract_id);
  r.LineageName = text(m.lineage_name);
  r.SecureNetwork = text(m.secure_network);
  r.StackMode = text(m.stack_mode);
  r.LineageType = text(m.lineage_type);
  r.Domain = text(m.domain);
  r.KeyType = text(m.key_type);
  r.Issuer = text(m.issuer);
  r.Sort = text(m.sort);
  // The test is for a known value, not a non-zero one, so a configured 0 is assigned too.
  // DaysFilter caps the value at the largest 32-bit int, so the cast keeps the number unchanged.
  if (m.expiring_in_days.IsKnown()) r.ExpiringInDays = static_cast<int>(m.expiring_in_days.ValueInt64());
  if (m.lineage_ids.IsKnown()) {
    std::vector<int64_t> ids;
    // A failed element conversion ends the build here, so ReadLineages returns before it has sent
    // a request.
    TIVRAK_RETURN_IF_ERROR(op.Append(framework::ElementsAs(m.lineage_ids, &ids)));
    // A set carries no meaningful order. Sorting makes equal configurations produce equal
    // requests: IDs written as 30, 10, 20 are sent as 10, 20, 30.
    std::sort(ids.begin(), ids.end());
    // An empty set leaves LineageIDs as the request type initialises it, so it counts as no filter
    // rather than as a filter that matches no lineage.
    if (!ids.empty()) r.LineageIDs = std::move(ids);
  }
  if (m.generation_status.IsKnown()) {
    std::vector<std::string> statuses;
    TIVRAK_RETURN_IF_ERROR(op.Append(framework::ElementsAs(m.generation_status, &statuses)));
    // Sorted as text for the same stable request: READY_FOR_USE, ACTIVE, CSR_READY becomes ACTIVE,
    // CSR_READY, READY_FOR_USE.
    std::sort(statuses.begin(), statuses.end());
    // Each string is turned into the API's own status type while it is appended. An empty set
    // appends nothing, so no separate guard is needed here.
    for (const std::string& s : statuses) r.GenerationStatus.emplace_back(s);
  }
  r.ExpandGenerations = Expansions(m.expand_generations);
  return r;
}

// Builds the filters once, walks the pages with them, then maps every lineage into a local list.
// The model's list is assigned last, so an error on the way leaves it untouched.
Status ReadLineages(Op& op, lineagesDataSourceModel& m) {
  hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Lineages DataSource Read");
  TIVRAK_ASSIGN_OR_RETURN(api::ListLineagesRequest req, LineagesRequest(op, m));
  auto client = op.Client(api::Client);
  auto lineages = CollectPages<api::Lineage, api::ListLineagesResponse>(
      op.ctx,
      [&](const Context& ctx, const std::string& cursor, int size) {
        // Each page starts from a fresh copy of the request, so the filters and the sort stay the
        // same across the walk while the cursor and size change. The move below gives away this
        // copy; moving `req` itself would leave the second page without its filters.
        api::ListLineagesRequest page = req;
        page.After = cursor;
        page.PageSize = size;
        return client->ListLineages(ctx, std::move(page));
      },
      &api::ListLineagesResponse::Lineages, m.limit);
  // A search isn't about one lineage, so there is no ID to name and LineageReadFailed doesn't fit.
  // Any failure is reported under this one summary.
  if (!lineages.ok()) return op.AddError("Read Cloud Certificates Lineages failed", lineages.error().Message());
  std::vector<lineageItemModel> items;
  for (const api::Lineage& l : *lineages) {
    // The reference into the vector holds until the next emplace_back may reallocate, so it must
    // not be kept beyond this iteration.
    lineageItemModel& item = items.emplace_back();
    item.lineage_id = Int64::Known(l.LineageID);
    TIVRAK_RETURN_IF_ERROR(mapCommonLineage(op, l, item));
  }
  // Assigned even when nothing matched, so a search without results yields an empty list and not
  // an error, in line with the NothingMatches::Empty setting of this data source.
  m.lineages = std::move(items);
  return Ok();
}

// ---- generations and bindings ----

struct generationDataSourceModel {
  // generation_status stands apart from the shared generation members: both this model and the
  // archived one declare it themselves, with their own descriptions, and their read functions set
  // it next to the call to mapCommonGeneration.
  Int64 lineage_id, generation_id;
  String generation_status;
  TIVRAK_CC_GENERATION_FIELDS
  TIVRAK_ROWS(generationDataSourceModel,
              TIVRAK_ATTR(lineage_id).Required("The unique identifier of the certificate lineage.").With(AtLeastOne),
              TIVRAK_ATTR(generation_id).Required("The unique identifier of the generation to retrieve.").With(AtLeastOne),
              TIVRAK_ATTR(generation_status).Computed("The status of the generation."), TIVRAK_CC_GENERATION_ROWS)
};

// Needs both IDs, since a generation is looked up within its lineage. Both are required and at
// least 1 by the schema, so they are read without further tests.
Status ReadGeneration(Op& op, generationDataSourceModel& m) {
  hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Generation DataSource Read");
  const int64_t lineage = m.lineage_id.ValueInt64(), generation = m.generation_id.ValueInt64();
  auto got = op.Client(api::Client)->GetGeneration(op.ctx, {lineage, generation});
  if (!got.ok()) {
    // Tested before the general handler so that a missing generation in an existing lineage gets
    // its own message with both IDs. A missing lineage falls through to LineageReadFailed, which
    // names the lineage.
    if (Is(got.error(), api::ErrGenerationNotFound)) {
      return op.AddError("Generation Not Found",
                         fmt::format("No generation found with ID {} for lineage {}", generation, lineage));
    }
    return LineageReadFailed(op, got.error(), lineage, "Failed to retrieve generation");
  }
  m.generation_status = String::Known(got->GenerationStatus);
  mapCommonGeneration(*got, m);
  return Ok();
}

// One entry of the archived list. It reuses the shared generation members, so mapCommonGeneration
// can fill it from an ArchivedGeneration just as it fills the single-generation model.
struct archivedGenerationModel {
  Int64 generation_id;
  String generation_status;
  TIVRAK_CC_GENERATION_FIELDS
  TIVRAK_ROWS(archivedGenerationModel,
              TIVRAK_ATTR(generation_id).Computed("The unique identifier of the archived generation."),
              TIVRAK_ATTR(generation_status).Computed("The status of the archived generation."),
              TIVRAK_CC_GENERATION_ROWS)
};

// The generation attributes as archived generations describe them.
std::vector<framework::Attribute> ArchivedAttributes() {
  // Keyed by attribute name. An attribute that isn't listed keeps the description from its row,
  // and a key that matches no attribute is ignored without an error, so renaming an attribute
  // means renaming its key here too.
  static const std::map<std::string, std::string> kDescriptions = {
      {"algorithms",
       "Per key-type certificate details for this generation. Sparse details are returned by default; complete "
       "details are returned when include_algorithms is true."},
      {"first_promoted_to_production_time",
       "Time the generation was first promoted to production, in RFC3339 format. Null if never promoted."},
      {"generation_created_by", "Username of the person who created this generation."},
      {"generation_created_time", "Time the generation was created, in RFC3339 format."},
      {"generation_modified_by", "Username of the person who last modified this generation. Null if never modified."},
      {"generation_modified_time",
       "Time the generation was last modified, in RFC3339 format. Null if the generation has never been modified "
       "since creation."}};
  // Starts from the attributes generated by the model's rows and replaces only descriptions.
  // Names, types and computed flags stay tied to the rows, and the single-generation schema keeps
  // its own wording.
  std::vector<framework::Attribute> attrs = typed::Attributes<archivedGenerationModel>();
  for (framework::Attribute& a : attrs) {
    if (auto it = kDescriptions.find(a.name); it != kDescriptions.end()) a.description = it->second;
  }
  return attrs;
}

// Inner() makes the nested schema come from ArchivedAttributes, so that the entries are documented
// with the archived wording rather than with the shared rows' text.
struct archivedGenerationsDataSourceModel {
  Int64 lineage_id;
  Bool include_algorithms;
  framework::Nested<std::vector<archivedGenerationModel>> generations;
  TIVRAK_ROWS(archivedGenerationsDataSourceModel,
              TIVRAK_ATTR(lineage_id).Required("The unique identifier of the certificate lineage.").With(AtLeastOne),
              TIVRAK_ATTR(include_algorithms)
                  .Optional("When set to true, complete algorithm details, including certificate and CSR PEM "
                            "material, are included. By default, only sparse algorithm details are returned."),
              TIVRAK_ATTR(generations)
                  .Computed("Archived and abandoned certificate generations, ordered oldest first.")
                  .Inner(ArchivedAttributes))
};

Status ReadArchivedGenerations(Op& op, archivedGenerationsDataSourceModel& m) {
  hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Archived Generations DataSource Read");
  const int64_t lineage = m.lineage_id.ValueInt64();
  // Null, unknown and false all ask for the sparse form. The flag only changes what the service
  // returns; the mapping below is the same in both cases.
  const bool full = m.include_algorithms.IsKnown() && m.include_algorithms.ValueBool();
  // This list is fetched with one call. It has no cursor, page size or limit, so it doesn't go
  // through CollectPages.
  auto got = op.Client(api::Client)->ListArchivedGenerations(op.ctx, {lineage, full});
  if (!got.ok()) return LineageReadFailed(op, got.error(), lineage, "Failed to retrieve archived generations");
  std::vector<archivedGenerationModel> out;
  // Entries are appended in the order of the response and nothing here sorts them, so the
  // documented oldest-first order rests on the service.
  for (const api::ArchivedGeneration& g : got->Items) {
    archivedGenerationModel& a = out.emplace_back();
    a.generation_id = Int64::Known(g.GenerationID);
    a.generation_status = String::Known(g.GenerationStatus);
    mapCommonGeneration(g, a);
  }
  m.generations = std::move(out);
  return Ok();
}

// Each row names its source field through Copy(), which is what lets ReadBindings fill an entry
// with typed::FromAPI and no hand-written mapping. A member added without Copy() would need to be
// set separately.
struct bindingModel {
  Bool active;
  String hostname;
  framework::List networks;
  using B = api::LineageBinding;
  TIVRAK_ROWS(bindingModel, TIVRAK_ATTR(active).Computed("Whether the binding is currently active.").Copy(&B::Active),
              TIVRAK_ATTR(hostname).Computed("The bound hostname.").Copy(&B::Hostname),
              TIVRAK_ATTR(networks)
                  .Computed("The networks to which the hostname is bound, e.g., `STAGING`, `PRODUCTION`, or both.")
                  .Copy(&B::Networks))
};

framework::Attribute BindingNetwork(framework::Attribute a) {
  return std::move(a).Validators({framework::StringOneOf({"STAGING", "PRODUCTION"})});
}
framework::Attribute BindingOrder(framework::Attribute a) {
  return std::move(a).Validators({framework::StringOneOf({"ASC", "DESC"})});
}

// There is no limit attribute here, in contrast to the lineage, activation and activity lists, so
// a read returns every binding that matches.
struct bindingsDataSourceModel {
  Int64 lineage_id;
  String network, sort_order;
  framework::Nested<std::vector<bindingModel>> bindings;
  TIVRAK_ROWS(
      bindingsDataSourceModel,
      TIVRAK_ATTR(lineage_id).Required("The unique numeric identifier of the certificate lineage.").With(AtLeastOne),
      TIVRAK_ATTR(network)
          .Optional("Filter bindings by network. When not specified, bindings on both networks are returned.")
          .With(BindingNetwork),
      TIVRAK_ATTR(sort_order)
          .Optional("The order in which to sort the returned bindings, oldest first (`ASC`) or newest first (`DESC`). "
                    "Both options reflect the chronological order of the bindings. The default is `ASC`.")
          .With(BindingOrder),
      TIVRAK_ATTR(bindings).Computed("Hostnames bound to the certificate lineage."))
};

Status ReadBindings(Op& op, bindingsDataSourceModel& m) {
  hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Bindings DataSource Read");
  const int64_t lineage = m.lineage_id.ValueInt64();
  // An unset filter becomes "" and is sent as such, which leaves the choice of networks and of the
  // default order to the service. The same strings are reused in the error text below.
  const std::string network = m.network.IsKnown() ? m.network.ValueString() : "";
  const std::string order = m.sort_order.IsKnown() ? m.sort_order.ValueString() : "";
  auto client = op.Client(api::Client);
  // The lambda captures locals by reference. That works because CollectPages finishes the walk
  // before it returns, while those locals still exist.
  auto bindings = CollectPages<api::LineageBinding, api::ListLineageBindingsResponse>(
      op.ctx,
      [&](const Context& ctx, const std::string& cursor, int size) {
        // The request is filled by position, and network, cursor and order are all strings.
        // Swapping two of them would compile and send a cursor as a filter.
        return client->ListLineageBindings(ctx, {lineage, network, size, cursor, order});
      },
      &api::ListLineageBindingsResponse::Bindings, Int64::Null());
  if (!bindings.ok()) {
    // The not-found case has the same wording as LineageReadFailed. It is written out here because
    // the other failures need a longer message with the network and sort order, which that helper
    // doesn't take.
    if (Is(bindings.error(), api::ErrLineageNotFound)) {
      return op.AddError("Lineage Not Found", fmt::format("No certificate lineage found with ID {}", lineage));
    }
    return op.AddError("Failed to retrieve lineage bindings",
                       fmt::format("Unable to retrieve bindings for certificate lineage ID {} (network {}, sort order "
                                   "{}): {}. Verify that the lineage and filters are valid, that your credentials can "
                                   "access it, and retry.",
                                   lineage, Quote(network), Quote(order), bindings.error().Message()));
  }
  std::vector<bindingModel> out;
  for (const api::LineageBinding& b : *bindings) typed::FromAPI(b, out.emplace_back());
  m.bindings = std::move(out);
  return Ok();
}

// ---- activations and activity ----

struct activationStatusDataSourceModel {
  // The two IDs are inputs and their rows have no Copy(), so typed::FromAPI isn't told to
  // overwrite them with values from the response. activationModel below declares the same two with
  // Copy(), since there they are results.
  Int64 lineage_id, activation_id;
  TIVRAK_CC_ACTIVATION_FIELDS
  String target_environment;
  TIVRAK_ROWS(
      activationStatusDataSourceModel,
      TIVRAK_ATTR(lineage_id).Required("The unique identifier of the certificate lineage.").With(AtLeastOne),
      TIVRAK_ATTR(activation_id).Required("The unique identifier of the activation request.").With(AtLeastOne),
      TIVRAK_CC_ACTIVATION_ROWS,
      TIVRAK_ATTR(target_environment)
          .Computed("The target network for the generation activation: `STAGING` or `PRODUCTION`.")
          .Copy(&api::GetActivationStatusResponse::TargetEnvironment))
};

Status ReadActivationStatus(Op& op, activationStatusDataSourceModel& m) {
  hostlog::FromContext(op.ctx)->Debug("OSTREL Activation Status DataSource Read");
  const int64_t lineage = m.lineage_id.ValueInt64(), activation = m.activation_id.ValueInt64();
  auto got = op.Client(api::Client)->GetActivationStatus(op.ctx, {lineage, activation});
  if (!got.ok()) {
    // As with a generation, the narrower error is tested first: an unknown activation names both
    // IDs, and an unknown lineage is left to LineageReadFailed.
    if (Is(got.error(), api::ErrActivationNotFound)) {
      return op.AddError("Activation Not Found",
                         fmt::format("No activation found with ID {} for lineage {}", activation, lineage));
    }
    return LineageReadFailed(op, got.error(), lineage, "Failed to retrieve activation status");
  }
  typed::FromAPI(*got, m);
  return Ok();
}

// The activation history returns entries of the same type as the single status read, so both
// models share the activation members and rows and differ in how they treat the two IDs.
struct activationModel {
  Int64 activation_id, lineage_id;
  TIVRAK_CC_ACTIVATION_FIELDS
  String target_environment;
  using A = api::GetActivationStatusResponse;
  TIVRAK_ROWS(activationModel,
              TIVRAK_ATTR(activation_id).Computed("The unique identifier of the activation request.").Copy(&A::ActivationID),
              TIVRAK_ATTR(lineage_id)
                  .Computed("The unique identifier of the certificate lineage associated with the activation.")
                  .Copy(&A::LineageID),
              TIVRAK_CC_ACTIVATION_ROWS,
              TIVRAK_ATTR(target_environment)
                  .Computed("The target network for the generation activation: `STAGING` or `PRODUCTION`.")
                  .Copy(&A::TargetEnvironment))
};

// lineage_id selects the history and limit caps it. The cap is described as the most recent
// records, which holds because the list arrives newest first and is cut from the front.
struct activationsDataSourceModel {
  Int64 lineage_id, limit;
  framework::Nested<std::vector<activationModel>> activations;
  TIVRAK_ROWS(
      activationsDataSourceModel,
      TIVRAK_ATTR(lineage_id).Required("The unique numeric identifier of the certificate lineage.").With(AtLeastOne),
      TIVRAK_ATTR(limit)
          .Optional("The maximum number of most recent activation records to return. When not specified, all "
                    "activation records for the lineage are returned.")
          .With(AtLeastOne),
      TIVRAK_ATTR(activations).Computed("Activation records for the certificate lineage, ordered newest first."))
};

Status ReadActivations(Op& op, activationsDataSourceModel& m) {
  hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Activations DataSource Read");
  const int64_t lineage = m.lineage_id.ValueInt64();
  auto client = op.Client(api::Client);
  auto got = CollectPages<api::GetActivationStatusResponse, api::ListActivationsResponse>(
      op.ctx,
      [&](const Context& ctx, const std::string& cursor, int size) {
        // Positional again, but in a different order from the bindings request: lineage, size,
        // cursor.
        return client->ListActivations(ctx, {lineage, size, cursor});
      },
      &api::ListActivationsResponse::Items, m.limit);
  // A walk that fails on a later page also ends here, so the user gets an error rather than the
  // part of the history already collected.
  if (!got.ok()) return LineageReadFailed(op, got.error(), lineage, "Failed to retrieve lineage activations");
  std::vector<activationModel> out;
  for (const api::GetActivationStatusResponse& a : *got) typed::FromAPI(a, out.emplace_back());
  m.activations = std::move(out);
  return Ok();
}

// Every row has a Copy() source, so ReadActivity needs no further mapping. Unlike the activation
// models, this one shares no member macro and is complete as written.
struct activityModel {
  Int64 activity_id;
  String event_type;
  Int64 lineage_id, generation_id;
  String created_by, network, outcome, created_time;
  using E = api::LineageActivityEvent;
  TIVRAK_ROWS(
      activityModel,
      TIVRAK_ATTR(activity_id).Computed("The unique identifier of the activity event.").Copy(&E::ActivityID),
      TIVRAK_ATTR(event_type).Computed("The type of operation recorded by the activity event.").Copy(&E::EventType),
      TIVRAK_ATTR(lineage_id)
          .Computed("The unique identifier of the certificate lineage associated with the activity event.")
          .Copy(&E::LineageID),
      TIVRAK_ATTR(generation_id)
          .Computed("The generation identifier associated with the activity event, or null for lineage-level events.")
          .Copy(&E::GenerationID),
      TIVRAK_ATTR(created_by).Computed("The user or system that triggered the activity event.").Copy(&E::CreatedBy),
      TIVRAK_ATTR(network)
          .Computed("The target network associated with the activity event, or null if not applicable.")
          .Copy(&E::Network),
      TIVRAK_ATTR(outcome)
          .Computed("The execution result of the activity event, or null if not applicable.")
          .Copy(&E::Outcome),
      TIVRAK_ATTR(created_time).Computed("The time the activity event was recorded in UTC.").Copy(&E::CreatedTime).Nano())
};

struct certificatesActivityDataSourceModel {
  Int64 lineage_id, limit;
  framework::Nested<std::vector<activityModel>> activities;
  TIVRAK_ROWS(
      certificatesActivityDataSourceModel,
      TIVRAK_ATTR(lineage_id).Required("The unique numeric identifier of the certificate lineage.").With(AtLeastOne),
      TIVRAK_ATTR(limit)
          .Optional("The maximum number of most recent activity events to return. When not specified, all activity "
                    "events for the lineage are returned.")
          .With(AtLeastOne),
      TIVRAK_ATTR(activities).Computed("Activity events for the certificate lineage, ordered newest first."))
};

// Follows the same path as ReadActivations: walk the pages up to the limit, convert each event,
// then assign the whole list at once.
Status ReadActivity(Op& op, certificatesActivityDataSourceModel& m) {
  hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Activity DataSource Read");
  const int64_t lineage = m.lineage_id.ValueInt64();
  auto client = op.Client(api::Client);
  auto got = CollectPages<api::LineageActivityEvent, api::ListLineageActivityResponse>(
      op.ctx,
      [&](const Context& ctx, const std::string& cursor, int size) {
        // The lineage and page size come before the cursor here, as in the activations request.
        // The first two are both integers, so swapping them would risk compiling and asking for
        // the wrong lineage.
        return client->ListLineageActivity(ctx, {lineage, size, cursor});
      },
      &api::ListLineageActivityResponse::Events, m.limit);
  if (!got.ok()) return LineageReadFailed(op, got.error(), lineage, "Failed to retrieve lineage activity");
  std::vector<activityModel> out;
  for (const api::LineageActivityEvent& e : *got) typed::FromAPI(e, out.emplace_back());
  m.activities = std::move(out);
  return Ok();
}

// Ties a model to its read function. M can't be deduced through std::function, so each factory
// below names it, and a read function that takes another model then fails to compile.
template <typename M>
framework::DataSourceFactory DataSource(std::string type, std::string name, std::string description,
                                        typed::NothingMatches nothing_matches,
                                        std::function<Status(Op&, M&)> read) {
  // The schema is given as a function that holds its own copy of the description, so it is built
  // when asked for rather than when the factory is created. Schema and read both use M, which
  // keeps the attributes and the filled members in step.
  return typed::NewDataSource<M>({.type_name = std::move(type),
                                  .name = std::move(name),
                                  .schema = [description] { return typed::SchemaOf<M>(description); },
                                  .nothing_matches = std::move(nothing_matches),
                                  .read = std::move(read)});
}

}  // namespace

// A single object has no empty form, so a missing activation is an error. The generation and
// lineage factories below choose the same setting.
framework::DataSourceFactory NewActivationStatusDataSource() {
  return DataSource<activationStatusDataSourceModel>(
      "tivrak_cloudcertificates_activation_status", "Activation Status",
      "Retrieve the status of a certificate lineage activation request, as created by a promote, rollback, or "
      "replace-staging operation.",
      typed::NothingMatches::Error(), ReadActivationStatus);
}
// The string given to Empty must be the name of the model's list attribute. A lineage without
// activations gives an empty list, while a lineage_id that matches nothing fails, which agrees
// with the not-found error raised in ReadActivations.
framework::DataSourceFactory NewActivationsDataSource() {
  return DataSource<activationsDataSourceModel>(
      "tivrak_cloudcertificates_activations", "Activations",
      "Retrieves the history of activation requests for a certificate lineage.",
      typed::NothingMatches::Empty("activations").UnmatchedFails({"lineage_id"}), ReadActivations);
}
framework::DataSourceFactory NewArchivedGenerationsDataSource() {
  return DataSource<archivedGenerationsDataSourceModel>(
      "tivrak_cloudcertificates_archived_generations", "Archived Generations",
      "Retrieves archived and abandoned generations for a Dwelmor lineage, oldest first.",
      typed::NothingMatches::Empty("generations").UnmatchedFails({"lineage_id"}), ReadArchivedGenerations);
}
// Here "bindings" is the list that may be empty: a lineage with no bound hostnames is a normal
// result, as is a network filter that leaves none over.
framework::DataSourceFactory NewBindingsDataSource() {
  return DataSource<bindingsDataSourceModel>(
      "tivrak_cloudcertificates_bindings", "Bindings",
      "Data source for retrieving the hostnames bound to a certificate lineage.",
      typed::NothingMatches::Empty("bindings").UnmatchedFails({"lineage_id"}), ReadBindings);
}
framework::DataSourceFactory NewCertificatesActivityDataSource() {
  return DataSource<certificatesActivityDataSourceModel>(
      "tivrak_cloudcertificates_activity", "Activity",
      "Data source for retrieving the activity history for a certificate lineage.",
      typed::NothingMatches::Empty("activities").UnmatchedFails({"lineage_id"}), ReadActivity);
}
framework::DataSourceFactory NewGenerationDataSource() {
  return DataSource<generationDataSourceModel>(
      "tivrak_cloudcertificates_generation", "Generation",
      "Retrieves a single Dwelmor certificate generation of a certificate "
      "lineage.",
      typed::NothingMatches::Error(), ReadGeneration);
}
// The type name is what configurations refer to, so changing it breaks them, whereas the
// description can be edited freely.
framework::DataSourceFactory NewLineageDataSource() {
  return DataSource<lineageDataSourceModel>(
      "tivrak_cloudcertificates_lineage", "Lineage",
      "Retrieves a single Dwelmor lineage by its ID. Set expand_generations to true to include full algorithm "
      "instance details for all active generation pointers (HEAD, CURRENT_PRODUCTION, PREVIOUS_PRODUCTION, "
      "CURRENT_STAGING).",
      typed::NothingMatches::Error(), ReadLineage);
}
// Has no UnmatchedFails, unlike the lists that belong to one lineage: lineage_ids is a filter
// here, so IDs that match nothing give an empty list.
framework::DataSourceFactory NewLineagesDataSource() {
  return DataSource<lineagesDataSourceModel>(
      "tivrak_cloudcertificates_lineages", "Lineages",
      "Retrieves a list of Dwelmor lineages matching the specified search and filter criteria.",
      typed::NothingMatches::Empty("lineages"), ReadLineages);
}

}  // namespace tivrak::provider::products::cloudcertificates
