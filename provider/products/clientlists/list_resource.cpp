// tivrak_clientlist_list: one client list with its items. A create sends the list whole; an
// update sends only the item differences and, when they changed, the name, notes and tags.
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

#include "apiclient/clientlists/clientlists.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/clientlists/clientlists.h"
#include "provider/products/clientlists/shared.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/rules.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::clientlists {

namespace {

namespace cl = apiclient::clientlists;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

// A list the platform keeps only as deprecated is gone for Terraform.
inline const Error ErrDeprecated = Error::New("client list is deprecated");

// Of the types, this is the one whose items may be written by name; the translation, the read's
// second request and the apply-time rule below all turn on it.
constexpr std::string_view kUserID = "USER_ID";

// The validator and the description of `type` both take their values from here, so a type added to
// kClientListTypes reaches both.
std::vector<std::string> TypeNames() {
  std::vector<std::string> out;
  for (const cl::ClientListType& t : cl::kClientListTypes) out.push_back(t.value);
  return out;
}

// A UUID of version 4 in any of its usual written forms; anything else is a user name.
bool IsUserID(std::string_view s) {
  // The prefix is 9 characters and the dashed form 36, hence 45. Its letters may be of either
  // case.
  if (s.size() == 45 && EqualFold(s.substr(0, 9), "urn:uuid:")) s.remove_prefix(9);
  // Braces add two characters to the dashed form; substr(1, 36) takes what lies between them.
  if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
  std::string hex;
  if (s.size() == 36) {
    for (size_t i = 0; i < s.size(); ++i) {
      // The dashes of 8-4-4-4-12 fall at offsets 8, 13, 18 and 23. Skipping them leaves 32 digits
      // in hex, the same shape the undashed form has below.
      if (i == 8 || i == 13 || i == 18 || i == 23) {
        if (s[i] != '-') return false;
      } else {
        hex += s[i];
      }
    }
  } else if (s.size() == 32) {
    hex = std::string(s);
  } else {
    return false;
  }
  // The cast matters: std::isxdigit is undefined for a negative char, which a name with non-ASCII
  // bytes can hold.
  for (char c : hex) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  // With the dashes gone, digit 12 opens the third group, which holds the version:
  // 123e4567-e89b-42d3-a456-426614174000 gives '4' and is an ID. A UUID of another version returns
  // false here and is handled as a user name.
  return hex[12] == '4';
}

std::vector<sdk::Val> Items(const sdk::Reader& d) { return d.Get("items").List(); }

// User name -> user ID for the names among the items of a USER_ID list.
Result<std::map<std::string, std::string>> TranslateUsernames(const Context& ctx, const sdk::ResourceData& d,
                                                              cl::ClientLists& client) {
  const std::vector<sdk::Val> items = Items(d);
  // Lists of other types and lists without items yield an empty map, so callers can use the result
  // without looking at the type first.
  if (items.empty() || d.Get("type").String() != kUserID) return std::map<std::string, std::string>{};
  cl::TranslateUsernamesRequest names;
  for (const sdk::Val& e : items) {
    // IDs are left out of the request, so the map holds no entry for an item written by its ID.
    if (!IsUserID(e["value"].String())) names.push_back(e["value"].String());
  }
  // When each item is already an ID there is nothing to ask, and no request is made.
  if (names.empty()) return std::map<std::string, std::string>{};
  Rehearsal::Wrote(ctx, "items", "TranslateUsernamesRequest");
  return client.TranslateUsernames(ctx, std::move(names));
}

// In a USER_ID list a name and the ID it stands for are the same item, which only the
// platform's translation shows; the plan refused items written alike (CheckItems).
Status ValidateItemsUniqueness(const Context& ctx, const sdk::ResourceData& d, cl::ClientLists& client) {
  // A failed translation is returned as the result of the check, so neither Create nor Update goes
  // on to write when the names could not be resolved.
  TIVRAK_ASSIGN_OR_RETURN(auto ids, TranslateUsernames(ctx, d, client));
  return UniqueItems(d.Get("type").String(), Items(d), ids);
}

// The configured values in the form the requests take. Create uses the whole of it; Update takes
// the name, notes and tags and builds its item changes separately.
struct Attrs {
  std::string name, list_type, notes, contract_id;
  json::List<std::string> tags;
  int64_t group_id = 0;
  json::List<cl::ListItemPayload> items;
};

// Reads the required attributes strictly and the optional ones leniently: for notes, tags and
// items ErrNotFound means unset and becomes an empty value, while another error still ends the
// call.
Result<Attrs> GetAttrs(const sdk::ResourceData& d) {
  Attrs a;
  TIVRAK_ASSIGN_OR_RETURN(a.name, tf::GetStringValue("name", d));
  TIVRAK_ASSIGN_OR_RETURN(a.list_type, tf::GetStringValue("type", d));
  Result<std::string> notes = tf::GetStringValue("notes", d);
  if (!notes.ok() && !Is(notes.error(), tf::ErrNotFound())) return notes.error();
  a.notes = notes.ok() ? *notes : "";
  Result<sdk::Set> tags = tf::GetSetValue("tags", d);
  if (!tags.ok() && !Is(tags.error(), tf::ErrNotFound())) return tags.error();
  a.tags = tags.ok() ? json::List<std::string>(tf::SetToStringSlice(*tags)) : json::List<std::string>::Empty();
  TIVRAK_ASSIGN_OR_RETURN(a.contract_id, tf::GetStringValue("contract_id", d));
  // There is no allowance for ErrNotFound here, so a group that reads as unset ends the call with
  // an error.
  TIVRAK_ASSIGN_OR_RETURN(a.group_id, tf::GetIntValue("group_id", d));
  Result<sdk::Set> items = tf::GetSetValue("items", d);
  if (!items.ok() && !Is(items.error(), tf::ErrNotFound())) return items.error();
  a.items = json::List<cl::ListItemPayload>::Empty();
  if (items.ok()) {
    // ItemPayload shapes an item by the list's type, so list_type has to be read before this loop
    // runs.
    for (const sdk::Val& e : items->List()) a.items.push_back(ItemPayload(e, a.list_type));
  }
  return a;
}

// Checks the items, gathers the attributes, sends one request and keeps the ID it answers. The
// computed attributes (list_id, version, items_count) are not set here; Read sets them.
Status Create(schemamap::Op& op) {
  const std::shared_ptr<apiclient::log::Interface>& log = op.logger();
  log->Debug("Creating client list");
  auto client = ClientOf(op.meta);
  // This comes before the request, so a list naming one user twice, once by name and once by ID,
  // is refused while nothing has been created yet.
  TIVRAK_RETURN_IF_ERROR(ValidateItemsUniqueness(op.ctx, op.d, *client));
  TIVRAK_ASSIGN_OR_RETURN(Attrs a, GetAttrs(op.d));
  Rehearsal::Wrote(op.ctx, "name", "Name");
  Rehearsal::Wrote(op.ctx, "type", "Type");
  // The tags and items are moved out of the attributes, which must not be used for them after this
  // call.
  auto made = client->CreateClientList(op.ctx, {a.contract_id, a.group_id, a.name, a.list_type, a.notes,
                                                std::move(a.tags), std::move(a.items)});
  if (!made.ok()) {
    log->Errorf("calling 'createClientList' failed: {}", made.error().Message());
    return Errorf("create client list: {}", made.error());
  }
  Rehearsal::Filled(op.ctx, "ListID", "the list's ID its create answers");
  // The ID is set on success alone; a failed create returns above and leaves the resource without
  // one.
  op.d.SetId(made->ListID);
  return Ok();
}

// A name shows in place of an ID where the configuration wrote that name (or there is no
// configuration yet, after an import).
bool ShouldUseUsername(const sdk::ResourceData& d, const std::string& name) {
  const std::vector<sdk::Val> items = Items(d);
  // Without this case an import would find no configured name to match and would show the bare
  // IDs.
  if (items.empty()) return true;
  // A user name that itself has the form of an ID is not shown, because written into the
  // configuration it would be taken for an ID and not translated.
  if (IsUserID(name)) return false;
  // With the items written as "alice" and one ID, "alice" is shown by name, while the user behind
  // the ID gets false here and keeps the ID. Replacing it would show a change nobody made.
  return std::any_of(items.begin(), items.end(), [&](const sdk::Val& e) { return e["value"].String() == name; });
}

// Turns the platform's items into state elements, written the way the resource data already writes
// them. For a USER_ID list a name comes first from the item's own Username, and failing that from
// translating the names the resource data holds.
Result<std::vector<sdk::Val>> ExtractItems(const Context& ctx, const sdk::ResourceData& d, cl::ClientLists& client,
                                           const cl::GetClientListResponse& list) {
  TIVRAK_ASSIGN_OR_RETURN(auto ids, TranslateUsernames(ctx, d, client));
  std::vector<sdk::Val> out;
  // Each item is copied, since its Value may be replaced by a name while the list itself is const.
  for (cl::ListItemContent item : list.Items) {
    if (list.Type.value == kUserID) {
      if (!item.Username.empty() && ShouldUseUsername(d, item.Username)) {
        item.Value = item.Username;
      } else {
        // The fallback goes from ID back to name: with ids holding "alice" for X, an item of value
        // X that came without a Username is shown as "alice". The map is sorted by name, so of two
        // names for one ID the first in that order is taken.
        for (const auto& [name, id] : ids) {
          if (id == item.Value && ShouldUseUsername(d, name)) {
            item.Value = name;
            break;
          }
        }
      }
    }
    out.push_back(ItemElement(item, list.Type.value));
  }
  return out;
}

// Fetches the list, swaps in the named items for a USER_ID list, rewrites the items as the
// configuration has them and stores the result. A missing or deprecated list is reported through
// the errors the resource registers under `gone`.
Status Read(schemamap::Op& op) {
  const std::shared_ptr<apiclient::log::Interface>& log = op.logger();
  log->Debug("Reading client list");
  auto client = ClientOf(op.meta);
  auto got = client->GetClientList(op.ctx, {op.d.Id(), true});
  if (!got.ok()) {
    log->Errorf("calling 'getClientList' failed: {}", got.error().Message());
    // Returned without added text, unlike the errors of the writing calls; NotFound() is among the
    // errors the resource treats as gone.
    return got.error();
  }
  // A deprecated list is still answered by the platform, so this has to be turned into an error
  // before its attributes are stored.
  if (got->Deprecated) return ErrDeprecated;
  // The items of a USER_ID list are asked for again through the items call, whose answer can carry
  // the user names that ExtractItems looks for.
  if (got->Type.value == kUserID) {
    auto named = client->GetClientListItems(op.ctx, {got->ListID});
    if (!named.ok()) {
      log->Errorf("calling 'GetClientListItems': {}", named.error().Message());
      return named.error();
    }
    // An empty answer does not wipe the items the first call returned; they are then shown without
    // the names this call would have added.
    if (!named->Items.empty()) got->Items = std::move(named->Items);
  }
  // This must run before SetAttrs: it reads the previous items from op.d to choose between name
  // and ID, and SetAttrs overwrites them.
  TIVRAK_ASSIGN_OR_RETURN(std::vector<sdk::Val> items, ExtractItems(op.ctx, op.d, *client, *got));
  Status st =
      tf::SetAttrs(op.d, {{"contract_id", got->ContractID},
                          {"group_id", got->GroupID},
                          {"name", got->Name},
                          {"type", got->Type.value},
                          {"notes", got->Notes},
                          {"tags", sdk::Val(std::vector<std::string>(got->Tags.begin(), got->Tags.end()))},
                          {"list_id", got->ListID},
                          {"version", got->Version},
                          {"items_count", got->ItemsCount},
                          {"items", sdk::Val(std::move(items))}});
  return st.ok() ? Ok() : Status(SetFailed(st.error()));
}

// Sends up to two requests, items first and then the name, notes and tags. An item failure returns
// before the second one is sent. The type, contract and group are ForceNew, so a change of those
// replaces the list and does not come here.
Status Update(schemamap::Op& op) {
  const std::shared_ptr<apiclient::log::Interface>& log = op.logger();
  log->Debug("Updating client list");
  auto client = ClientOf(op.meta);
  TIVRAK_RETURN_IF_ERROR(ValidateItemsUniqueness(op.ctx, op.d, *client));
  if (op.d.HasChange("items")) {
    // The differences are worked out against what the platform holds now, not against the stored
    // state, so the list is fetched afresh just before them.
    auto current = client->GetClientList(op.ctx, {op.d.Id(), true});
    if (!current.ok()) {
      log->Errorf("calling 'getClientList' failed: {}", current.error().Message());
      return current.error();
    }
    TIVRAK_ASSIGN_OR_RETURN(std::string list_type, tf::GetStringValue("type", op.d));
    Rehearsal::Filled(op.ctx, "ListID", "the list's ID in state");
    if (auto done = client->UpdateClientListItems(op.ctx, ItemsUpdate(*current, Items(op.d), list_type));
        !done.ok()) {
      log->Errorf("calling 'UpdateClientListItems' failed: {}", done.error().Message());
      return Errorf("update the items of client list {}: {}", op.d.Id(), done.error());
    }
  }
  // One changed attribute is enough to send all three, because the update replaces them together:
  // a new name alone still carries the present notes and tags.
  if (op.d.HasChanges({"name", "notes", "tags"})) {
    // GetAttrs reads the required contract and group as well, so an error in either ends the
    // update even though neither is sent.
    TIVRAK_ASSIGN_OR_RETURN(Attrs a, GetAttrs(op.d));
    cl::UpdateClientListRequest req;
    req.ListID = op.d.Id();
    req.Name = a.name;
    req.Notes = a.notes;
    req.Tags = std::move(a.tags);
    Rehearsal::Filled(op.ctx, "ListID", "the list's ID in state");
    Rehearsal::Wrote(op.ctx, "name", "Name");
    if (auto done = client->UpdateClientList(op.ctx, std::move(req)); !done.ok()) {
      log->Errorf("calling 'updateClientList' failed: {}", done.error().Message());
      return Errorf("update client list {}: {}", op.d.Id(), done.error());
    }
  }
  return Ok();
}

Status Delete(schemamap::Op& op) {
  const std::shared_ptr<apiclient::log::Interface>& log = op.logger();
  log->Debug("Deleting client list");
  // A list that is already gone is deleted.
  if (Status done = ClientOf(op.meta)->DeleteClientList(op.ctx, {op.d.Id()});
      !done.ok() && !Is(done.error(), NotFound())) {
    log->Errorf("calling 'deleteClientList' failed: {}", done.error().Message());
    return Errorf("delete client list {}: {}", op.d.Id(), done.error());
  }
  // Reached after a delete that succeeded and after one that answered 404; the empty ID tells
  // Terraform the resource is gone. Other failures return above and keep the ID.
  op.d.SetId("");
  return Ok();
}

// The items as written; nullopt while some are not known yet. The plan's own set also holds the
// elements it removes, as empty ones, so the configuration is what is compared and checked.
std::optional<std::vector<sdk::Val>> ConfiguredItems(const sdk::ResourceDiff& d) {
  auto [items, known] = tf::NewRawConfig(d).GetOk("items");
  // Unknown is kept apart from empty: an empty vector means no items are configured, while nullopt
  // means nothing can be judged yet. The diff functions then mark their attribute computed and the
  // rules stay silent.
  if (!known) return std::nullopt;
  return items.List();
}

// Hand-written: whether the items make a new version turns on which items change and the type.
Status MarkVersionComputedIfListModified(const Context&, sdk::ResourceDiff& d, const sdk::Meta& meta) {
  if (!d.HasChange("items")) return Ok();
  const std::optional<std::vector<sdk::Val>> configured = ConfiguredItems(d);
  // The first of the change is the stored side; the new side is the configuration. Unknown items
  // skip this exit, so the version is marked as possibly changing.
  if (configured && !VersionChanges(d.GetChange("items").first.List(), *configured, d.Get("type").String())) {
    return Ok();
  }
  LoggerOf(meta, "markVersionComputedIfListModified")->Debug("setting version as new computed");
  // Without this the plan would promise the stored version, although the apply is about to make
  // another.
  if (Status st = d.SetNewComputed("version"); !st.ok()) return SetFailed(st.error());
  return Ok();
}

// The platform counts the items the update leaves: a different number written is a new count
// (hand-written: the configured count against the stored one).
Status MarkItemsCountComputedIfCountChanges(const Context&, sdk::ResourceDiff& d, const sdk::Meta&) {
  // A list not yet created has no stored count to compare with.
  if (d.Id().empty() || !d.HasChange("items")) return Ok();
  const std::optional<std::vector<sdk::Val>> configured = ConfiguredItems(d);
  // Swapping one item of three for another leaves 3 against 3 and the count stays as planned,
  // though the version may still be marked by the function above. A fourth item gives 4 against 3
  // and marks the count.
  if (configured && static_cast<int64_t>(configured->size()) == d.Get("items_count").Int()) return Ok();
  if (Status st = d.SetNewComputed("items_count"); !st.ok()) return SetFailed(st.error());
  return Ok();
}

// Items whose values are not known yet are checked once they are, and so are items of a list
// whose type is not known yet: each clause, and the field compared, turns on it.
// A clause of the items' rules, checked on the configured items; none (`only` unset): no two share
// their identifier.
// What an item takes turns on the list's type, and is refused at the list; an item's expiry is its
// own, refused at `items`, the set the item is an element of.
tfplugin::value::Rule CheckItems(std::string sentence, std::optional<ItemClause> only) {
  // An unset optional compares unequal to a clause, so the uniqueness rule is reported at the list
  // like the key and value clauses.
  const bool own = only == ItemClause::kExpiration;
  return tfplugin::value::Rule::Check(
             std::move(sentence),
             [only, own](const tfplugin::value::RuleView& v, sdk::Diagnostics* out) {
               // The check needs the diff to see the raw configuration and what is known; for
               // another kind of reader it reports nothing.
               const auto* d = dynamic_cast<const sdk::ResourceDiff*>(sdk::ReaderOf(v));
               if (!d) return;
               const std::optional<std::vector<sdk::Val>> configured = ConfiguredItems(*d);
               if (!configured || !d->NewValueKnown("type")) return;
               const std::string type = d->Get("type").String();
               // UniqueItems gets no translation here, so it compares the items as written. A name
               // and its ID pass at plan and are caught by ValidateItemsUniqueness when the change
               // is applied.
               const Status st = only ? ValidateItems(type, *configured, only) : UniqueItems(type, *configured);
               if (st.ok()) return;
               if (own) return out->AddError(st.error().Message(), "", v.PathOf("items"));
               out->AddError(st.error().Message());
             })
      .About({"items"})
      .At(tfplugin::value::RuleStep::kPlan);
}

}  // namespace

// Assembles the schema, the handlers above, the import, the diff functions and the rules into one
// resource.
sdk::Resource ListResource() {
  const std::vector<std::string> types = TypeNames();
  // value, key and values are each optional here because which of them an item needs depends on
  // the list's type, which a nested block cannot see. The CheckItems rules enforce it at plan.
  sdk::Resource item = sdk::Block({
      {"value",
       sdk::String().Optional().Description(
           "Value of the item (e.g. IP address, AS Number, GEO, domain, TLS fingerprint, file hash, user "
           "ID). Not applicable for REQUEST_HEADER_NAME_VALUE list type.")},
      {"key",
       sdk::String().Optional().Description(
           "Key of the item (e.g. request header name). Applicable only for REQUEST_HEADER_NAME_VALUE list "
           "type.")},
      {"values", sdk::SetOf(sdk::String())
                     .Optional()
                     .Description("Values of the item (e.g. request header name values). Applicable only for "
                                  "REQUEST_HEADER_NAME_VALUE list type.")},
      {"description", sdk::String().Optional().Default("").Description("A description of the item.")},
      {"tags", sdk::SetOf(sdk::String()).Optional().Description("The item tags.")},
      {"expiration_date",
       sdk::String()
           .Optional()
           .Default("")
           .StateFunc([](const sdk::Val& v) { return NormalizeExpirationDate(v.String()); })
           .Description(
               "The item expiration date in ISO 8601 date-time format, e.g., '2028-09-06T15:58:39.225Z' or "
               "'2028-09-06T15:58:39.225+00:00'.")},
  });
  // Static because the resource is given the address of these rows, which must outlive this call.
  static const schemamap::Attrs rows{{
      schemamap::Attr(
          "name",
          sdk::String().Required().Validate(tf::NotBlank()).Description("The name of the client list.")),
      schemamap::Attr("type", sdk::String()
                                  .Required()
                                  .ForceNew()
                                  .Validate(sdk::StringInSlice(types, false))
                                  .Description(fmt::format("The type of the client list. Valid types: [{}]",
                                                           Join(types, " ")))),
      schemamap::Attr("notes", sdk::String().Optional().Description("The client list notes.")),
      schemamap::Attr("tags", sdk::SetOf(sdk::String()).Optional().Description("The client list tags.")),
      schemamap::Attr("contract_id",
                      tf::RequiredText("Contract ID for which client list is assigned.").ForceNew()),
      // A group of 0 names none, which the create reads as unset: refused at plan, before a
      // replacement deletes the list.
      schemamap::Attr("group_id", sdk::Int().Required().ForceNew().Validate(tf::NotZero()).Description(
                                      "Group ID for which client list is assigned.")),
      schemamap::Attr("list_id", sdk::String().Computed().Description("The ID of the client list.")),
      schemamap::Attr("version",
                      sdk::Int().Computed().Description("The current version of the client list.")),
      schemamap::Attr("items_count",
                      sdk::Int().Computed().Description("The number of items that a client list contains.")),
      schemamap::Attr("items", sdk::SetOf(item).Optional().Hash(ItemsHash).Description(
                                   "Set of items containing item information.")),
  }};
  // The `gone` errors are the ones Read returns for a missing or deprecated list.
  sdk::Resource r = schemamap::NewResource({.log_key = "CLIENTLIST",
                                            .name = "Client List",
                                            .gone = {NotFound(), ErrDeprecated},
                                            .import_id = tfplugin::value::ImportID({"id", "LIST_ID"}),
                                            .attrs = &rows,
                                            .create = Create,
                                            .read = Read,
                                            .update = Update,
                                            .delete_ = Delete,
                                            .destroys = tfplugin::value::Destroys::Deletes("the list")});
  r.description = "Manages a client list: its name, type, notes, tags, contract and group, and its items.";
  // The import ID becomes the resource's ID as it is, which is all Read needs to fetch the rest.
  r.importer = sdk::PassthroughImporter();
  // With no configured items to follow, the read shows each user it can name by the name
  // (ShouldUseUsername).
  r.import_stores = {
      .stores = "In a `USER_ID` list an import stores each item the platform names a user for under the user's "
                "name, not the user ID.",
      .apply = "A configuration that writes such an item by its user ID plans the items changed.",
      .match = "To plan nothing, write those items by the user names the import stored (`terraform state show` "
               "lists them); an item written by its ID reads back as the ID once the configuration holds it.",
      .attributes = {{"items", tfplugin::value::Stored::kOwnForm}}};
  // Both functions look at the same item change but decide separately, since a version can move
  // while the count stays.
  r.customize_diff = sdk::CustomizeDiffAll({MarkVersionComputedIfListModified, MarkItemsCountComputedIfCountChanges});
  r.rules = {};
  // Each clause gets a rule of its own, so its sentence and its error are reported separately.
  for (ItemClause c : {ItemClause::kKeyValues, ItemClause::kValue, ItemClause::kExpiration}) {
    r.rules.push_back(CheckItems(ItemSentence(c), c));
  }
  r.rules.push_back(CheckItems(UniqueItemsSentence(), std::nullopt));
  // This condition is declared for the apply step, since the plan has no translation to see it
  // with. The check itself runs at the start of Create and Update.
  r.rules.push_back(tfplugin::value::Rule::Asks(
                        fmt::format("In a `{}` list an item written by a user's name and one written "
                                    "by the user ID the platform gives that name are the same item.",
                                    kUserID))
                        .Says("'Items' collection contains duplicate values for")
                        .About({"items"})
                        .At(tfplugin::value::RuleStep::kApply));
  return r;
}

}  // namespace tivrak::provider::products::clientlists
