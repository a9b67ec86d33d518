// tivrak_truvam_recategorized_tivrak_defined_bot: a predefined bot moved into a custom bot category
// of a configuration version. It is an object of its own: created, read, moved to another category
// and removed. A recategorization gone from the platform leaves the state with a warning; a delete
// of one already gone succeeds.
#include <fmt/format.h>

#include "apiclient/errs/problem.h"
#include "apiclient/truvam/truvam.h"
#include "base/rehearsal.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/appsec/document_settings.h"
#include "provider/products/truvam/truvam.h"

namespace tivrak::provider::products::truvam {

namespace {

namespace api = apiclient::truvam;
namespace sdk = tfplugin::sdk;
// The steps are the schema-map operation's: a frame made from `op` notes with it.
using Frame = appsec::version_object::Frame<api::Truvam>;

constexpr std::string_view kLabel = "RecategorizedTivrakDefinedBot";

struct BotID {
  int64_t config_id = 0;
  std::string bot_id;
};

const importid::Format& BotImportID() {
  static const importid::Format kID =
      appsec::HintedFormat(2, "configID:botID", {0}, {"config_id", "bot_id"}).Whole("id");
  return kID;
}

Result<BotID> ParseBotID(std::string_view id) {
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, BotImportID().Parse(id));
  return BotID{parts.Int(0), parts.Text(1)};
}

// What wrote the members of the records the writes send beside the version's place, which its
// look-up says (base/rehearsal.h).
void TieBot(const Context& ctx) {
  Rehearsal::Wrote(ctx, "bot_id", "BotID");
  Rehearsal::Wrote(ctx, "category_id", "CategoryID");
}

// The record that writes the bot's category, in a configuration version.
api::CreateRecategorizedTivrakDefinedBotRequest Move(const BotID& id, int64_t version, std::string category) {
  api::CreateRecategorizedTivrakDefinedBotRequest r;
  r.ConfigID = id.config_id;
  r.Version = version;
  r.BotID = id.bot_id;
  r.CategoryID = std::move(category);
  return r;
}

api::GetRecategorizedTivrakDefinedBotRequest At(const BotID& id, int64_t version) {
  api::GetRecategorizedTivrakDefinedBotRequest r;
  r.ConfigID = id.config_id;
  r.Version = version;
  r.BotID = id.bot_id;
  return r;
}

Status Read(schemamap::Op& op) {
  Frame f(op, "resourceRecategorizedTivrakDefinedBotReadAction", kProduct, api::Client);
  TIVRAK_ASSIGN_OR_RETURN(BotID id, ParseBotID(op.d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, f.Latest(id.config_id));
  TIVRAK_ASSIGN_OR_RETURN(api::RecategorizedTivrakDefinedBotResponse bot,
                          f.Call("calling 'GetRecategorizedTivrakDefinedBot': {}",
                                 f.api->GetRecategorizedTivrakDefinedBot(f.ctx, At(id, version))));
  TIVRAK_RETURN_IF_ERROR(appsec::SetAll(op.d, {{"config_id", sdk::Val::Int64(id.config_id)},
                                               {"bot_id", id.bot_id},
                                               {"category_id", bot.CategoryID}}));
  op.d.SetId(fmt::format("{}:{}", id.config_id, id.bot_id));
  return Ok();
}

Status Create(schemamap::Op& op) {
  Frame f(op, "resourceRecategorizedTivrakDefinedBotCreateAction", kProduct, api::Client);
  TieBot(f.ctx);
  BotID id;
  TIVRAK_ASSIGN_OR_RETURN(id.config_id, appsec::ConfigIDOf(f, op.d));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, f.Modifiable(id.config_id, kLabel));
  TIVRAK_ASSIGN_OR_RETURN(id.bot_id, appsec::RequiredString(op.d, "bot_id"));
  TIVRAK_ASSIGN_OR_RETURN(std::string category, appsec::RequiredString(op.d, "category_id"));
  TIVRAK_ASSIGN_OR_RETURN(api::RecategorizedTivrakDefinedBotResponse made,
                          f.Call("calling 'CreateRecategorizedTivrakDefinedBot': {}",
                                 f.api->CreateRecategorizedTivrakDefinedBot(f.ctx, Move(id, version, category))));
  // The bot the platform answers with; one it does not name is the bot that was sent.
  if (!made.BotID.empty()) id.bot_id = made.BotID;
  op.d.SetId(fmt::format("{}:{}", id.config_id, id.bot_id));
  return Ok();
}

Status Update(schemamap::Op& op) {
  Frame f(op, "resourceRecategorizedTivrakDefinedBotUpdateAction", kProduct, api::Client);
  TieBot(f.ctx);
  TIVRAK_ASSIGN_OR_RETURN(BotID id, ParseBotID(op.d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, f.Modifiable(id.config_id, kLabel));
  TIVRAK_ASSIGN_OR_RETURN(std::string category, appsec::RequiredString(op.d, "category_id"));
  TIVRAK_RETURN_IF_ERROR(f.Call("calling 'UpdateRecategorizedTivrakDefinedBot': {}",
                                f.api->UpdateRecategorizedTivrakDefinedBot(f.ctx, Move(id, version, category))));
  return Ok();
}

Status Delete(schemamap::Op& op) {
  Frame f(op, "resourceRecategorizedTivrakDefinedBotDeleteAction", kProduct, api::Client);
  TIVRAK_ASSIGN_OR_RETURN(BotID id, ParseBotID(op.d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, f.Modifiable(id.config_id, kLabel));
  TIVRAK_RETURN_IF_ERROR(f.Removed("calling 'RemoveRecategorizedTivrakDefinedBot': {}",
                                   f.api->RemoveRecategorizedTivrakDefinedBot(f.ctx, At(id, version))));
  op.d.SetId("");
  return Ok();
}

}  // namespace

Types Recategorized() {
  static const schemamap::Attrs rows{{
      schemamap::Attr("config_id", appsec::ConfigIDArg()),
      schemamap::Attr("bot_id", sdk::String().Required().Description("Unique identifier of the predefined bot")),
      schemamap::Attr("category_id",
                      sdk::String().Required().Description("Unique identifier of the category the bot is moved to")),
  }};
  // The steps log under the security products' names ("...Action").
  sdk::Resource r = schemamap::NewResource(
      {.log_key = std::string(kProduct),
       .name = "Recategorized Tivrak Defined Bot",
       .log_names = {{schemamap::Verb::kCreate, "resourceRecategorizedTivrakDefinedBotCreateAction"},
                     {schemamap::Verb::kRead, "resourceRecategorizedTivrakDefinedBotReadAction"},
                     {schemamap::Verb::kUpdate, "resourceRecategorizedTivrakDefinedBotUpdateAction"},
                     {schemamap::Verb::kDelete, "resourceRecategorizedTivrakDefinedBotDeleteAction"}},
       .gone = {apiclient::errs::StatusTarget(404)},
       .import_id = BotImportID().ImportID(),
       .attrs = &rows,
       .create = Create,
       .read = Read,
       .update = Update,
       .delete_ = Delete,
       .destroys = tfplugin::value::Destroys::Deletes("the recategorization: the bot goes back to its own "
                                                      "category")});
  r.description = "Moves a predefined bot into another bot category of a security configuration.";
  r.importer = sdk::PassthroughImporter();
  r.rules = {appsec::Unchanged(std::string(kProduct), "config_id"), appsec::Unchanged(std::string(kProduct), "bot_id")};
  // Every call names the bot and the category it goes to.
  appsec::RefuseEmpty(r.schema, {"bot_id", "category_id"});
  Types types;
  types.resources.emplace_back("tivrak_truvam_recategorized_tivrak_defined_bot", std::move(r));
  return types;
}

}  // namespace tivrak::provider::products::truvam
