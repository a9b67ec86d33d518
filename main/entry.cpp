#include "main/entry.h"

#include <cstring>

#include "apiclient/log/log.h"
#include "apiclient/retryhttp/retryhttp.h"
#include "base/context.h"
#include "base/text.h"
#include "provider/core/log/log.h"
#include "provider/core/registry/registry.h"
#include "provider/core/tivrak/provider.h"
#include "tfplugin/hostlog/hostlog.h"
#include "tfplugin/mux/mux.h"
#include "tfplugin/server/deferred.h"
#include "tfplugin/server/provider.h"
#include "tfplugin/server/schema_wire.h"
#include "tfplugin/server/serve.h"

namespace tivrak::entry {

namespace {

void PrintUsage(const char* program, std::FILE* err) {
  std::fprintf(err, "Usage of %s:\n  -debug\n    \t%s\n", program, kDebugUsage);
}

int Fatal(const std::string& message) {
  apiclient::retryhttp::StandardLogger()->Printf(message);
  return 1;
}

// The providers are built after the handshake; what would have ended the process before it is
// logged the same way and answers every call.
Error Failed(Error err) {
  apiclient::retryhttp::StandardLogger()->Printf(err.Message());
  return err;
}

}  // namespace

std::optional<int> ParseFlags(int argc, char** argv, Flags* flags, std::FILE* err) {
  const char* program = argc > 0 ? argv[0] : "terraform-provider-tivrak";
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.size() < 2 || arg[0] != '-') break;  // the first argument that is not a flag ends them
    std::string_view name = arg.substr(1);
    if (name[0] == '-') {
      name.remove_prefix(1);
      if (name.empty()) break;  // "--"
    }
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      std::fprintf(err, "bad flag syntax: %.*s\n", static_cast<int>(arg.size()), arg.data());
      PrintUsage(program, err);
      return 2;
    }
    std::optional<std::string_view> value;
    if (auto eq = name.find('='); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (name == "help" || name == "h") {
      PrintUsage(program, err);
      return 0;
    }
    if (name != "debug") {
      std::fprintf(err, "flag provided but not defined: -%.*s\n", static_cast<int>(name.size()), name.data());
      PrintUsage(program, err);
      return 2;
    }
    if (!value) {
      flags->debug = true;
      continue;
    }
    auto b = ParseBool(*value);
    if (!b.ok()) {
      std::fprintf(err, "invalid boolean value %s for -debug: parse error\n", Quote(*value).c_str());
      PrintUsage(program, err);
      return 2;
    }
    flags->debug = *b;
  }
  return std::nullopt;
}

void SetUpLogging(const Flags& flags) {
  // The host logger's time layout is fixed before any logger exists.
  provider::log::Init();
  if (flags.debug) {
    namespace alog = apiclient::log;
    alog::SetLogger(alog::NewSlogAdapter(alog::NewSlogHandler(alog::StderrWriter(), {.level = alog::Level::kDebug})));
  }
  tfplugin::hostlog::Default()->SetLevel(tfplugin::hostlog::Level::kTrace);
}

Result<std::shared_ptr<tfplugin::server::ProviderServer>> NewProviderServer(
    std::vector<provider::subprovider::Subprovider> subproviders) {
  // The types are moved into the providers: neither keeps a copy of the other's.
  auto typed = provider::core::NewFrameworkServer(subproviders);
  auto sdk = provider::core::NewProtoV6SDKProvider(std::move(subproviders));
  if (!sdk.ok()) return sdk.error();
  return tfplugin::mux::New(Context::Background(), {*sdk, std::move(typed)});
}

std::shared_ptr<tfplugin::server::ProviderServer> NewProvider(std::function<void()> register_products) {
  return tfplugin::server::Deferred(
      [register_products = std::move(register_products)]() -> Result<std::shared_ptr<tfplugin::server::ProviderServer>> {
        if (register_products) register_products();
        // The registry is read once and keeps no copy.
        auto joined = NewProviderServer(provider::registry::TakeSubproviders());
        if (!joined.ok()) return Failed(joined.error());
        return *joined;
      });
}

Result<std::string> BuildSchemaAnswer(const std::function<void()>& register_products) {
  if (register_products) register_products();
  auto joined = NewProviderServer(provider::registry::TakeSubproviders());
  if (!joined.ok()) return joined.error();
  const tfplugin::server::GetProviderSchemaResponse answer = (*joined)->GetProviderSchema(Context::Background(), {});
  for (const auto& d : answer.diagnostics) {
    if (d.severity == tfplugin::value::Severity::kError) return Error::New(d.summary + ": " + d.detail);
  }
  return tfplugin::server::EncodeSchemaAnswer(answer).Flatten();
}

int Run(int argc, char** argv, const std::function<void()>& register_products,
        tfplugin::server::CarriedAnswer carried) {
  Flags flags;
  if (auto code = ParseFlags(argc, argv, &flags, stderr)) return *code;

  SetUpLogging(flags);

  // The process ends when serving does. Its provider is left to the exit, still reachable: taking
  // apart every type's schema took about as long as building it, and Terraform waits for the exit.
  static auto* const provider = new std::shared_ptr<tfplugin::server::ProviderServer>(NewProvider(register_products));

  tfplugin::server::ServeOptions opts;
  opts.provider_address = kProviderAddress;
  opts.provider = *provider;
  opts.carried = std::move(carried);
  opts.debug = flags.debug;
  if (Status st = tfplugin::server::Serve(std::move(opts)); !st.ok()) return Fatal(st.error().Message());
  return 0;
}

}  // namespace tivrak::entry
