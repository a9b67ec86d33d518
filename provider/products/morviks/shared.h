// What the product's types share: the client and the context that logs through the step's
// logger, the networks, and the item reads of a group.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apiclient/log/log.h"
#include "apiclient/morviks/morviks.h"
#include "base/context.h"
#include "base/result.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::morviks {

namespace api = apiclient::morviks;

// One operation's view of the platform: a new client, and a context that makes the client log
// through the operation's logger.
struct Calls {
  Calls(const Context& ctx, const tfplugin::sdk::Meta& meta, std::shared_ptr<apiclient::log::Interface> log);
  std::shared_ptr<apiclient::log::Interface> log;
  Context ctx;
  std::shared_ptr<api::Morviks> client;
};

// The logger of a step that the schema-map base does not log for (data sources).
std::shared_ptr<apiclient::log::Interface> LoggerOf(const tfplugin::sdk::Meta& meta, std::string function);

// "staging" or "production", letter case as written.
tfplugin::sdk::Schema NetworkSchema(std::string description);

// Every key's value, one read each, in list order: "could not get an item with key '%s': %s".
// With `unread_left_out`, a listed key whose read answers not found is left out instead: the store
// is eventually consistent, so a key written or deleted a moment ago may be listed before its read
// shows it, and the group it is listed in is there all the same.
Result<std::map<std::string, std::string>> GetItems(const Context& ctx, const std::vector<std::string>& keys,
                                                    api::Morviks& client, const api::ItemsRequestParams& params,
                                                    bool unread_left_out = false);

// The values as the state holds a map of texts.
tfplugin::sdk::Val ItemsVal(const std::map<std::string, std::string>& items);

}  // namespace tivrak::provider::products::morviks
