// Serving the plug-in the way Terraform launches it: magic-cookie check, protocol negotiation,
// a Unix socket (TCP as the fallback), AutoMTLS, the handshake line on stdout, the health,
// controller and stdio services, and a clean stop. Managed-debug mode serves without the
// handshake and prints the TF_REATTACH_PROVIDERS value instead.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "tfplugin/server/grpc_adapter.h"

namespace tivrak::tfplugin::hostlog {
class Logger;
}

namespace tivrak::tfplugin::server {

class ProviderServer;

inline constexpr std::string_view kMagicCookieKey = "TF_PLUGIN_MAGIC_COOKIE";
inline constexpr std::string_view kMagicCookieValue =
    "d602bf8f470bc67ca7faa0386276bbdd4330efaf76d1a219cb4d6991ca9872b2";
inline constexpr std::string_view kNotAPluginMessage =
    "This binary is a plugin. These are not meant to be executed directly. Please execute the program that "
    "consumes these plugins, which will load any plugins automatically";

struct ServeOptions {
  // Full source address, e.g. "registry.terraform.io/tivrak/tivrak"; names the provider in
  // the TF_REATTACH_PROVIDERS value.
  std::string provider_address;
  std::shared_ptr<ProviderServer> provider;
  // The carried answer of `provider` (static bytes); empty: the answer is built from the provider
  // at the first call that needs it.
  CarriedAnswer carried;
  // Managed-debug mode: no cookie, no handshake, no TLS; SIGINT stops the server.
  bool debug = false;
  // In managed-debug mode, also write "TF_REATTACH_PROVIDERS='...'" to this file.
  std::string debug_env_file;
  std::shared_ptr<const hostlog::Logger> logger;  // null: the default host logger
};

// Serves until the controller's Shutdown, SIGTERM, the end of Terraform's connection (or, in
// managed-debug mode, SIGINT or SIGTERM). Outside managed-debug mode a missing or wrong magic
// cookie prints kNotAPluginMessage to stderr and ends the process with status 1.
// Takes over SIGINT, SIGTERM, SIGUSR2 and SIGPIPE for the life of the call; call it from the main
// thread before starting other threads.
// gRPC stays initialised after it returns (its teardown can wait 10 s): end the process then.
Status Serve(ServeOptions options);

// The protocol version to announce: the highest we serve (6) that the client's
// PLUGIN_PROTOCOL_VERSIONS lists; without a match, our lowest (the client reports the mismatch).
int NegotiateProtocolVersion(std::string_view client_versions);

// The TF_REATTACH_PROVIDERS value for a server at `network`/`address`, and the text managed-debug
// mode prints.
std::string ReattachJSON(std::string_view provider_address, int pid, std::string_view network,
                         std::string_view address);
std::string DebugBanner(std::string_view reattach_json);

}  // namespace tivrak::tfplugin::server
