// The plug-in entry: flags, loggers, the two providers joined behind one protocol-6 server, and
// serving under the provider address until Terraform ends the process.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "tfplugin/server/grpc_adapter.h"

namespace tivrak::provider::subprovider {
struct Subprovider;
}
namespace tivrak::tfplugin::server {
class ProviderServer;
}

namespace tivrak::entry {

inline constexpr const char* kProviderAddress = "registry.terraform.io/tivrak/tivrak";
inline constexpr const char* kDebugUsage = "set to true to run the provider with support for debuggers like delve";

struct Flags {
  bool debug = false;
};

// Parses the command line as the standard flag parser does (-debug, --debug, -debug=false, "--"
// ends the flags). Returns the exit status when the process should end at once: 0 after -h or
// -help, 2 after a malformed or unknown flag; the message and usage go to `err`.
std::optional<int> ParseFlags(int argc, char** argv, Flags* flags, std::FILE* err);

// Steps 2 and 3 of start-up: with `debug` the API clients' default logger writes debug lines on
// standard error; the default host logger is set to trace either way.
void SetUpLogging(const Flags& flags);

// The two providers of `subproviders` joined behind one protocol-6 server (schema-map first), as
// the plug-in serves them.
Result<std::shared_ptr<tfplugin::server::ProviderServer>> NewProviderServer(
    std::vector<provider::subprovider::Subprovider> subproviders);

// The plug-in's provider: NewProviderServer of the products `register_products` registers, built
// at the first call that needs them, not before.
std::shared_ptr<tfplugin::server::ProviderServer> NewProvider(std::function<void()> register_products);

// The encoded GetProviderSchema answer of the products `register_products` registers, the bytes
// the plug-in serves; an error where the answer holds an error diagnostic.
Result<std::string> BuildSchemaAnswer(const std::function<void()>& register_products);

// Runs the entry. `register_products` fills the sub-provider registry before anything reads it.
// A non-empty `carried` answer is BuildSchemaAnswer of the same products, made when the plug-in
// was built: the schema call serves it without building a type.
int Run(int argc, char** argv, const std::function<void()>& register_products,
        tfplugin::server::CarriedAnswer carried = {});

}  // namespace tivrak::entry
