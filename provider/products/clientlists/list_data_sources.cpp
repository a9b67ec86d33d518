// tivrak_clientlist_list (one list with its items) and tivrak_clientlist_lists (the lists a name
// and types select): typed attributes, indented JSON and text tables of the answer.
#include <fmt/format.h>

#include "apiclient/clientlists/clientlists.h"
#include "base/json.h"
#include "base/text.h"
#include "provider/core/common/convert/convert.h"
#include "provider/core/common/hash/hash.h"
#include "provider/core/log/log.h"
#include "provider/core/templates/output.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "provider/products/clientlists/clientlists.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::clientlists {

namespace {

namespace cl = apiclient::clientlists;
namespace framework = tfplugin::framework;
namespace value = tfplugin::value;
namespace tpl = templates;
using framework::Bool;
using framework::Int64;
using framework::String;

// ---- models ----

struct ItemModel {
  // The field names are the same as the attribute names in ItemAttributes, so a field added or
  // renamed here needs the same change there. An item uses either `value` or the pair `key` and
  // `values`; ItemFrom sets the unused side to null.
  String value, key;
  framework::List values, tags;
  String description, expiration_date, create_date, created_by;
  Int64 created_version;
  String production_activation_status, staging_activation_status, type, update_date, updated_by;
  // Names each field a second time, so a new member has to be added to this line as well as
  // declared above.
  TIVRAK_MODEL(ItemModel, value, key, values, tags, description, expiration_date, create_date, created_by,
               created_version, production_activation_status, staging_activation_status, type, update_date,
               updated_by)
};

// The fields that both data sources show of a list, with the names that ListAttributes declares.
// FillList sets them from the answer.
struct ListModel {
  String name, type, notes;
  framework::List tags;
  String list_id;
  Int64 version, items_count;
  String create_date, created_by, update_date, updated_by, production_activation_status, staging_activation_status,
      list_type;
  Bool shared, read_only, deprecated;
  TIVRAK_MODEL(ListModel, name, type, notes, tags, list_id, version, items_count, create_date, created_by, update_date,
               updated_by, production_activation_status, staging_activation_status, list_type, shared, read_only,
               deprecated)
};

// Derives from ListModel so that FillList can fill the shared fields through a base pointer, while
// ReadList adds the items.
struct ListWithItemsModel : ListModel {
  framework::Nested<std::vector<ItemModel>> items;
  // Appends `items` to the base's fields, just as ListDataSource appends the `items` attribute to
  // ListAttributes. The two have to stay in step.
  static constexpr auto Fields() {
    return std::tuple_cat(ListModel::Fields(), std::make_tuple(framework::Field("items", &ListWithItemsModel::items)));
  }
};

// `list_id` is what the user gives; ReadList sets the other three fields.
struct ListDataSourceModel {
  String list_id;
  framework::Nested<ListWithItemsModel> list;
  String json, output_text;
  TIVRAK_MODEL(ListDataSourceModel, list_id, list, json, output_text)
};

// `name` and `type` are the optional filters, and ReadLists sets the rest. `list_ids` and `lists`
// hold the same lists in the same order.
struct ListsDataSourceModel {
  String id, name;
  framework::Set type;
  framework::List list_ids;
  framework::Nested<std::vector<ListModel>> lists;
  String json, output_text;
  TIVRAK_MODEL(ListsDataSourceModel, id, name, type, list_ids, lists, json, output_text)
};

// ---- schema ----

const char* kTypeDescription =
    "Type of client list, which can be IP, GEO, ASN, TLS_FINGERPRINT, FILE_HASH, USER_ID, DOMAIN, or "
    "REQUEST_HEADER_NAME_VALUE.";

// The list's attributes; the lists' elements write three descriptions without their full stop.
std::vector<framework::Attribute> ListAttributes(bool full_stops) {
  // Reaches the descriptions of name, notes and tags only; the others carry their own full stop in
  // both uses.
  const std::string stop = full_stops ? "." : "";
  const value::Type text = value::Type::String();
  return {
      Computed(framework::StringAttribute("name"), "The name of the client list" + stop),
      Computed(framework::StringAttribute("type"), kTypeDescription),
      Computed(framework::StringAttribute("notes"), "The client list notes" + stop),
      Computed(framework::ListAttribute("tags", text), "The client list tags" + stop),
      Computed(framework::StringAttribute("list_id"), "The ID of the client list."),
      Computed(framework::Int64Attribute("version"), "The current version of the client list."),
      Computed(framework::Int64Attribute("items_count"), "The number of items that a client list contains."),
      Computed(framework::StringAttribute("create_date"), "The client list creation date."),
      Computed(framework::StringAttribute("created_by"), "The username of the user who created the client list."),
      Computed(framework::StringAttribute("update_date"), "The date of last update."),
      Computed(framework::StringAttribute("updated_by"), "The username of the user that updated the client list last."),
      Computed(framework::StringAttribute("production_activation_status"),
               "The activation status in production environment."),
      Computed(framework::StringAttribute("staging_activation_status"), "The activation status in staging environment."),
      Computed(framework::StringAttribute("list_type"), "The client list type."),
      Computed(framework::BoolAttribute("shared"), "Whether the client list is shared."),
      Computed(framework::BoolAttribute("read_only"), "Whether the client is editable for the authenticated user."),
      Computed(framework::BoolAttribute("deprecated"), "Whether the client list was removed."),
  };
}

// Used for the `items` of the single list only; the lists of ListsDataSource have no nested items.
std::vector<framework::Attribute> ItemAttributes() {
  const value::Type text = value::Type::String();
  return {
      Computed(framework::StringAttribute("value"),
               "Value of the item (e.g. IP address, AS Number, GEO, domain, TLS fingerprint, file hash, user ID). Not "
               "applicable for REQUEST_HEADER_NAME_VALUE list type."),
      Computed(framework::StringAttribute("key"),
               "Key of the item (e.g. request header name). Applicable only for REQUEST_HEADER_NAME_VALUE list type."),
      Computed(framework::ListAttribute("values", text),
               "Values of the item (e.g. request header name values). Applicable only for REQUEST_HEADER_NAME_VALUE "
               "list type."),
      Computed(framework::ListAttribute("tags", text), "A list of tags associated with the client list item."),
      framework::StringAttribute("description").Optional().Description("The description of the client list item."),
      Computed(framework::StringAttribute("expiration_date"), "The client list item expiration date."),
      Computed(framework::StringAttribute("create_date"), "The client list item creation date."),
      Computed(framework::StringAttribute("created_by"), "The username of the person who created the client list item."),
      Computed(framework::Int64Attribute("created_version"), "The version of the client list when item was created."),
      Computed(framework::StringAttribute("production_activation_status"),
               "The client list activation status in production environment."),
      Computed(framework::StringAttribute("staging_activation_status"),
               "The client list activation status in staging environment."),
      Computed(framework::StringAttribute("type"), kTypeDescription),
      Computed(framework::StringAttribute("update_date"), "The date of last update."),
      Computed(framework::StringAttribute("updated_by"),
               "The username of the person that updated the client list item last."),
  };
}

// ---- output text ----

constexpr std::string_view kItemsTitle = "Client list items";
// Writes one row per item with cells split by | and rows by <<>>. The first index is 0, which
// counts as false in the `if`, so the separator stands between rows and not before the first. Two
// items give "a|...|No expiration<<>>b|...|No expiration". The cells must keep the order of the
// heading that InitTemplates puts together for these tables.
constexpr const char* kValueItems =
    "{{range $index, $element := .Items}}{{if $index}}<<>>{{end}}{{.Value}}|{{.Description}}|{{tags .Tags}}|"
    "{{.CreateDate}}|{{.UpdateDate}}|{{noExpiration .ExpirationDate}}{{end}}";

// Maps a template name to its title, layout, column heading and row template. Heading and row must
// have the same columns in the same order, as nothing here ties them together but position.
// "clientListsDS" walks the `.Content` of an answer, while "clientListDS" walks its data directly
// and so needs a list, which ReadList builds.
tpl::OutputTemplates InitTemplates() {
  const std::string tabular(tpl::kTabular);
  tpl::OutputTemplates t = {
      {"clientListsDS",
       {"Client lists", tabular, "ListId|Name|Tags|Type|ItemsCount|Version|ReadOnly|UpdateDate|Notes",
        "{{range $index, $element := .Content}}{{if $index}}<<>>{{end}}{{.ListID}}|{{.Name}}|{{tags .Tags}}|"
        "{{.Type}}|{{.ItemsCount}}|{{.Version}}|{{.ReadOnly}}|{{.UpdateDate}}|{{.Notes}}{{end}}"}},
      {"clientListDS",
       {"Client list", tabular, "ListId|Name|Tags|Type|ItemsCount|Version|ReadOnly|UpdateDate|Staging|Production|Notes",
        "{{range $index, $element := .}}{{if $index}}<<>>{{end}}{{.ListID}}|{{.Name}}|{{tags .Tags}}|{{.Type}}|"
        "{{.ItemsCount}}|{{.Version}}|{{.ReadOnly}}|{{.UpdateDate}}|{{.StagingActivationStatus}}|"
        "{{.ProductionActivationStatus}}|{{.Notes}}{{end}}"}},
      {"requestHeaderNameValueClientListItemsDS",
       {std::string(kItemsTitle), tabular, "Key|Values|Description|Tags|CreateDate|UpdateDate|ExpirationDate",
        "{{range $index, $element := .Items}}{{if $index}}<<>>{{end}}{{.Key}}|{{tags .Values}}|{{.Description}}|"
        "{{tags .Tags}}|{{.CreateDate}}|{{.UpdateDate}}|{{noExpiration .ExpirationDate}}{{end}}"}},
  };
  // The value lists share one row template and differ only in the title of their first column, so
  // each pair gives a template name and that title. The names must match those in ItemsTemplate.
  for (const auto& [key, first] : std::vector<std::pair<std::string, std::string>>{
           {"ipClientListItemsDS", "IP/CIDR"},
           {"geoClientListItemsDS", "GEO"},
           {"asnClientListItemsDS", "ASN"},
           {"tlsFingerprintClientListItemsDS", "TLS fingerprint"},
           {"fileHashClientListItemsDS", "File HASH"},
           {"userClientListItemsDS", "UserID/Username"},
           {"domainClientListItemsDS", "Domain"},
       }) {
    // For "geoClientListItemsDS" the heading becomes
    // "GEO|Description|Tags|CreateDate|UpdateDate|ExpirationDate", six columns for the six cells
    // of kValueItems.
    t[key] = {std::string(kItemsTitle), tabular, first + "|Description|Tags|CreateDate|UpdateDate|ExpirationDate",
              kValueItems};
  }
  return t;
}

// Holds the functions that the row templates call by name; a template that uses a new name needs
// its entry here. The table is built once and shared by all renderings.
const tpl::Funcs& TemplateFuncs() {
  static const tpl::Funcs kFuncs = {
      {"tags",
       [](std::span<const tpl::Value> a) -> Result<tpl::Value> {
         // A wrong number of arguments comes back as an error of the rendering, not as an empty
         // cell.
         TIVRAK_RETURN_IF_ERROR(tpl::WantArgs("tags", a, 1));
         const tpl::Value list = a[0].Indirect();
         std::vector<std::string> parts;
         for (size_t i = 0; i < list.Len(); ++i) {
           TIVRAK_ASSIGN_OR_RETURN(std::string s, tpl::TextArg("tags", list.At(i)));
           parts.push_back(std::move(s));
         }
         // Writes ["a", "b"] as "[a, b]", and an empty list as an empty cell instead of "[]". The
         // header template uses this function for an item's values too.
         return tpl::Value::String(parts.empty() ? "" : "[" + Join(parts, ", ") + "]");
       }},
      {"noExpiration",
       [](std::span<const tpl::Value> a) -> Result<tpl::Value> {
         TIVRAK_RETURN_IF_ERROR(tpl::WantArgs("noExpiration", a, 1));
         TIVRAK_ASSIGN_OR_RETURN(std::string s, tpl::TextArg("noExpiration", a[0]));
         // Gives a readable word where the date is empty; the `expiration_date` attribute and the
         // JSON do not pass through here.
         return tpl::Value::String(s.empty() ? "No expiration" : s);
       }},
  };
  return kFuncs;
}

// The row separator given here must be the same <<>> that the row templates write between rows.
// Changing it in one place only would leave the rows of a table unsplit.
Result<std::string> Render(const tpl::OutputTemplates& registry, std::string_view key, const tpl::Value& data) {
  return tpl::RenderOutput(registry, key, data, TemplateFuncs(), {.row_separator = "<<>>"});
}

// Picks the item table by list type. Each name in the map must be a key of InitTemplates, where
// the columns are defined.
std::string ItemsTemplate(std::string_view list_type) {
  static const std::map<std::string, std::string, std::less<>> kByType = {
      {"IP", "ipClientListItemsDS"},
      {"ASN", "asnClientListItemsDS"},
      {"GEO", "geoClientListItemsDS"},
      {"DOMAIN", "domainClientListItemsDS"},
      {"USER_ID", "userClientListItemsDS"},
      {"FILE_HASH", "fileHashClientListItemsDS"},
      {"TLS_FINGERPRINT", "tlsFingerprintClientListItemsDS"},
      {"REQUEST_HEADER_NAME_VALUE", "requestHeaderNameValueClientListItemsDS"}};
  // The transparent comparison std::less<> lets the map be searched with a string_view, without
  // making a string first.
  auto it = kByType.find(list_type);
  // The fallback name has no entry in InitTemplates, so for a type missing from the map the
  // outcome is up to RenderOutput.
  return it == kByType.end() ? "unknownClientListItemsDS" : it->second;
}

// ---- conversions ----

framework::List Strings(const std::vector<std::string>& v) {
  // Whether an absent list should become null is decided by the caller, as ItemFrom does before it
  // calls this.
  framework::List out;
  (void)framework::ListValueFrom(value::Type::String(), v, &out);
  return out;
}

using common::convert::NullIfEmpty;

// Serves both reads: the answer for one list and each entry of the answer for many are passed as
// their common content. Each field is set to a known value, so empty text stays an empty string
// here, unlike the null that ItemFrom gives an empty key or value. `m` must not be null.
void FillList(const cl::ListContent& l, ListModel* m) {
  m->name = String::Known(l.Name);
  m->type = String::Known(l.Type.value);
  m->notes = String::Known(l.Notes);
  // Copies the tags without asking whether the answer had null, which ItemFrom does tell apart for
  // an item's tags.
  m->tags = Strings(std::vector<std::string>(l.Tags.begin(), l.Tags.end()));
  m->list_id = String::Known(l.ListID);
  m->version = Int64::Known(l.Version);
  m->items_count = Int64::Known(l.ItemsCount);
  m->create_date = String::Known(l.CreateDate);
  m->created_by = String::Known(l.CreatedBy);
  m->update_date = String::Known(l.UpdateDate);
  m->updated_by = String::Known(l.UpdatedBy);
  m->production_activation_status = String::Known(l.ProductionActivationStatus);
  m->staging_activation_status = String::Known(l.StagingActivationStatus);
  m->list_type = String::Known(l.ListType);
  m->shared = Bool::Known(l.Shared);
  m->read_only = Bool::Known(l.ReadOnly);
  m->deprecated = Bool::Known(l.Deprecated);
}

// A user-ID item shows its user name beside the ID.
std::string DisplayValue(const cl::ListItemContent& item) {
  // ID "17" with user name "ops" shows as "17 (ops)". Without a user name, or for another type,
  // the value is returned as it is.
  if (item.Type == "USER_ID" && !item.Username.empty()) return fmt::format("{} ({})", item.Value, item.Username);
  return item.Value;
}

// Turns an item of the answer into its attributes. The identifying fields become null when they do
// not apply or are empty; the plain text fields stay known even when empty.
ItemModel ItemFrom(const cl::ListItemContent& item) {
  ItemModel m;
  const std::vector<std::string> values(item.Values.begin(), item.Values.end());
  // Goes by the type of the item itself, not by the type of the list it belongs to.
  if (item.Type.value == kKeyValuesType) {
    m.value = String::Null();
    m.key = NullIfEmpty(item.Key);
    // A header item without values shows null, not an empty list.
    m.values = values.empty() ? framework::List::Null(value::Type::String()) : Strings(values);
  } else {
    // For items whose user name ReadList has already merged and cleared, this returns the value
    // unchanged. When ReadList kept the items of the first call, the name is added here.
    m.value = NullIfEmpty(DisplayValue(item));
    m.key = String::Null();
    m.values = framework::List::Null(value::Type::String());
  }
  // Null tags stay null, and an empty list in the answer goes through the normal conversion, so
  // the two remain distinct cases.
  m.tags = item.Tags.IsNull() ? framework::List::Null(value::Type::String())
                              : Strings(std::vector<std::string>(item.Tags.begin(), item.Tags.end()));
  m.description = String::Known(item.Description);
  m.expiration_date = String::Known(item.ExpirationDate);
  m.create_date = String::Known(item.CreateDate);
  m.created_by = String::Known(item.CreatedBy);
  m.created_version = Int64::Known(item.CreatedVersion);
  m.production_activation_status = String::Known(item.ProductionStatus);
  m.staging_activation_status = String::Known(item.StagingStatus);
  m.type = String::Known(item.Type.value);
  m.update_date = String::Known(item.UpdateDate);
  m.updated_by = String::Known(item.UpdatedBy);
  return m;
}

// Fetches one list, and for a user-ID list its items again by a second call, then derives the
// attributes, the JSON and the tables from the same `list` object. Changes to that object must
// therefore come before the first of these steps. A failed call or conversion ends the read with
// an error.
Status ReadList(typed::Op& op, ListDataSourceModel& m) {
  auto log = log::FromContext(op.ctx);
  auto client = op.Client(cl::Client);
  auto got = client->GetClientList(op.ctx, {m.list_id.ValueString(), true});
  if (!got.ok()) {
    log->Error("calling 'getClientList' failed", "error", got.error().Message());
    return op.AddError("get client list error", got.error().Message());
  }
  // Taken over by move, because the items of a user-ID list are replaced and rewritten below.
  cl::GetClientListResponse list = std::move(*got);
  // Only user-ID lists need the second call, as their items are shown with a user name. It uses
  // the ID from the answer, not the one the user wrote.
  if (list.Type == "USER_ID") {
    auto named = client->GetClientListItems(op.ctx, {list.ListID});
    if (!named.ok()) {
      log->Error("calling 'getClientListItems' failed", "error", named.error().Message());
      return op.AddError("get client list items error", named.error().Message());
    }
    // If the second call brings no items, those of the first answer are kept instead of being
    // replaced by nothing.
    if (!named->Items.empty()) {
      list.Items = std::move(named->Items);
      // What the attributes, the JSON and the tables show: the ID with its user name.
      for (cl::ListItemContent& item : list.Items) {
        // The display value must be built before the user name is cleared, or the name would be
        // lost. Clearing it afterwards matters as well: ItemFrom calls DisplayValue again and
        // would turn "17 (ops)" into "17 (ops) (ops)".
        item.Value = DisplayValue(item);
        item.Key.clear();
        item.Values.SetNull();
        item.Username.clear();
      }
    }
  }
  // The model is built in place inside `m`, and the reference is used to fill it, so `m.list` must
  // not be emplaced again further down.
  ListWithItemsModel& model = m.list.emplace();
  FillList(list, &model);
  // Created before the loop, so this also runs for a list that has no items.
  auto& items = model.items.emplace();
  for (const cl::ListItemContent& item : list.Items) items.push_back(ItemFrom(item));

  // Marshals `list` after the user names were merged, so the JSON shows the same values as the
  // item attributes and the table.
  Result<std::string> text = json::MarshalIndent(list, "", "  ");
  if (!text.ok()) return op.AddError("Error marshaling JSON", text.error().Message());
  m.json = String::Known(*text);
  const tpl::OutputTemplates registry = InitTemplates();
  // The template for one list walks its data directly, so the list is wrapped into a list of one.
  // The item templates on the next line walk `.Items` and take the list itself.
  Result<std::string> lists = Render(registry, "clientListDS", tpl::Value::List({tpl::Value::Of(list)}));
  Result<std::string> entries = Render(registry, ItemsTemplate(list.Type.value), tpl::Value::Of(list));
  // Both tables are rendered before either result is looked at. If both fail, the error of the
  // list table is the one reported.
  if (!lists.ok() || !entries.ok()) {
    return op.AddError("Error rendering output text", (lists.ok() ? entries : lists).error().Message());
  }
  // The table of the list comes first and the table of its items follows directly, with nothing
  // put between them here.
  m.output_text = String::Known(*lists + *entries);
  return Ok();
}

// Sends the filters, fills one model for each list of the answer, and derives JSON, table and id
// from it. The id is set last because it is taken from the JSON text.
Status ReadLists(typed::Op& op, ListsDataSourceModel& m) {
  auto log = log::FromContext(op.ctx);
  cl::GetClientListsRequest req;
  // A name that is not set is sent as an empty string.
  req.Name = m.name.IsNull() ? "" : m.name.ValueString();
  std::vector<std::string> types;
  // ElementsAs is called only for a set that is not null; without one, `types` stays empty and no
  // type is sent. A failed conversion ends the read before the API is called.
  if (!m.type.IsNull()) TIVRAK_RETURN_IF_ERROR(op.Append(framework::ElementsAs(m.type, &types)));
  for (std::string& t : types) req.Type.emplace_back(std::move(t));
  // The request is moved into the call, so it cannot be used after this line.
  auto got = op.Client(cl::Client)->GetClientLists(op.ctx, std::move(req));
  if (!got.ok()) {
    log->Error("calling 'GetClientLists' failed", "error", got.error().Message());
    return op.AddError("get client lists error", got.error().Message());
  }
  // Runs before the loop, so an answer without lists still sets `lists`, with no elements.
  auto& lists = m.lists.emplace();
  std::vector<std::string> ids;
  for (const cl::ClientList& l : got->Content) {
    // The new element is created and filled in one step, and its ID is noted in the same pass.
    // This keeps list_ids[i] equal to lists[i].list_id.
    FillList(l, &lists.emplace_back());
    ids.push_back(l.ListID);
  }
  m.list_ids = Strings(ids);
  // Only the lists themselves go into the JSON, whereas the table below gets the whole answer
  // because its template walks `.Content`.
  Result<std::string> text = json::MarshalIndent(got->Content, "", "  ");
  if (!text.ok()) return op.AddError("Error marshaling JSON", text.error().Message());
  m.json = String::Known(*text);
  Result<std::string> output = Render(InitTemplates(), "clientListsDS", tpl::Value::Of(*got));
  if (!output.ok()) return op.AddError("Error rendering output text", output.error().Message());
  m.output_text = String::Known(*output);
  // The id is the hash of the indented JSON: the same answer gives the same id, and a change in
  // one list, or in the indentation used above, gives another.
  m.id = String::Known(common::hash::GetSHAString(*text));
  return Ok();
}

}  // namespace

// Ties the schema, the model and ReadList together. The attribute names must match the fields of
// ListDataSourceModel. Finding nothing is set to be an error here, since the user names one
// certain list; ListsDataSource, which filters, accepts an empty result.
framework::DataSourceFactory ListDataSource() {
  return typed::NewDataSource<ListDataSourceModel>({
      .type_name = "tivrak_clientlist_list",
      .name = "Client List",
      .schema =
          [] {
            // Starts from the shared list attributes and adds `items`, giving the same fields as
            // ListWithItemsModel. The vector has to be complete before it is moved into the nested
            // attribute below.
            std::vector<framework::Attribute> list = ListAttributes(true);
            list.push_back(Computed(framework::ListNestedAttribute("items", ItemAttributes()),
                                    "A set of client list values."));
            // `list_id` is required and must not be empty; the other attributes are computed and
            // filled by ReadList.
            return framework::Schema{
                .markdown_description = "Client lists data source.",
                .attributes = {
                    typed::NotEmpty(framework::StringAttribute("list_id")).Required().Description("A client list id."),
                    Computed(framework::SingleNestedAttribute("list", std::move(list)), "A client list."),
                    Computed(framework::StringAttribute("json"), "JSON-formatted information about the client list."),
                    Computed(framework::StringAttribute("output_text"), "Tabular representation of the client lists."),
                }};
          },
      .nothing_matches = typed::NothingMatches::Error(),
      .read = ReadList,
  });
}

// Ties ListsDataSourceModel to ReadLists. Both filters are optional, and a selection that matches
// nothing is set to give an empty result instead of an error.
framework::DataSourceFactory ListsDataSource() {
  return typed::NewDataSource<ListsDataSourceModel>({
      .type_name = "tivrak_clientlist_lists",
      .name = "Client Lists",
      .schema =
          [] {
            std::vector<std::string> types;
            // The accepted values come from kClientListTypes, so a type added there passes the
            // validator without a change here. The description of `type` further down spells the
            // names out and has to be edited by hand.
            for (const cl::ClientListType& t : cl::kClientListTypes) types.push_back(t.value);
            // The validator looks at each element of the `type` set, so one unknown type is enough
            // to refuse the configuration. `lists` uses the shared attributes with the variant
            // texts that ListAttributes(false) gives.
            return framework::Schema{
                .markdown_description = "Client lists data source.",
                .attributes = {
                    framework::StringAttribute("name").Optional().Description("Filter client lists by name"),
                    framework::SetAttribute("type", value::Type::String())
                        .Optional()
                        .Validators({framework::ValuesAre({framework::StringOneOf(types)})})
                        .Description("Filter client lists by type. Valid values: IP, GEO, ASN, TLS_FINGERPRINT, "
                                     "FILE_HASH, USER_ID, DOMAIN, or REQUEST_HEADER_NAME_VALUE."),
                    Computed(framework::ListAttribute("list_ids", value::Type::String()), "A set of client list ids."),
                    Computed(framework::ListNestedAttribute("lists", ListAttributes(false)), "A set of client lists."),
                    Computed(framework::StringAttribute("json"), "JSON representation of the client lists."),
                    Computed(framework::StringAttribute("output_text"), "Tabular representation of the client lists."),
                    framework::StringAttribute("id").Computed().MarkdownDescription("Identifier of the data source"),
                }};
          },
      .nothing_matches = typed::NothingMatches::Empty(),
      .read = ReadLists,
  });
}

}  // namespace tivrak::provider::products::clientlists
