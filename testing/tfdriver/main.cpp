// tfdriver: plays Terraform against a provider plug-in from the command line.
//
//   tfdriver schema <plugin>                       handshake and schema call; prints a summary
//   tfdriver validate|plan|apply|refresh|destroy <plugin> <config.json> [--state FILE]
//   tfdriver import <plugin> <config.json> <address> <id> [--state FILE]
//
// The provider's local name comes from the executable name (terraform-provider-<name>...) unless
// --provider NAME says otherwise. Exit status: 0 success, 1 failure, 2 usage.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/tfdriver/driver.h"

namespace {

namespace td = tivrak::tfdriver;

// Returns the usage exit status, so that main can end with "return Usage()".
int Usage() {
  std::fprintf(stderr,
               "usage: tfdriver schema <plugin>\n"
               "       tfdriver validate|plan|apply|refresh|destroy <plugin> <config.json> [--state FILE]\n"
               "       tfdriver import <plugin> <config.json> <address> <id> [--state FILE]\n"
               "options: --provider NAME  --address SOURCE  --no-tls\n");
  return 2;
}

// "/opt/terraform-provider-demo_v1.2" gives "demo": the directory and prefix go, and the name ends
// at the first "_" or ".". Without a slash, find_last_of gives npos, and adding 1 wraps to 0,
// which keeps the whole path. A file name without the prefix gives "tivrak".
std::string LocalName(const std::string& path) {
  std::string base = path.substr(path.find_last_of('/') + 1);
  const std::string prefix = "terraform-provider-";
  if (base.rfind(prefix, 0) != 0) return "tivrak";
  std::string rest = base.substr(prefix.size());
  size_t end = rest.find_first_of("_.");
  return end == std::string::npos ? rest : rest.substr(0, end);
}

// Leaves *out alone when the file can't be opened. An empty file counts as success and gives empty
// text.
bool ReadFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return true;
}

void PrintSchema(const tivrak::tfplugin::server::GetProviderSchemaResponse& s, const td::Options& o) {
  std::printf("provider %s\n", o.provider_address.c_str());
  std::printf("  provider block: %zu attributes, %zu block types\n", s.provider.block.attributes.size(),
              s.provider.block.block_types.size());
  std::printf("  capabilities: plan_destroy=%s get_provider_schema_optional=%s\n",
              s.server_capabilities.plan_destroy ? "true" : "false",
              s.server_capabilities.get_provider_schema_optional ? "true" : "false");
  std::printf("  %zu resource types, %zu data sources, %zu actions\n", s.resource_schemas.size(),
              s.data_source_schemas.size(), s.action_schemas.size());
  // The cast makes the argument match %lld whatever integer type the version has.
  for (const auto& [name, sc] : s.resource_schemas) std::printf("  resource %s (version %lld)\n", name.c_str(), static_cast<long long>(sc.version));
  for (const auto& [name, sc] : s.data_source_schemas) std::printf("  data %s\n", name.c_str());
  for (const auto& [name, sc] : s.action_schemas) std::printf("  action %s\n", name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  std::string state_file, provider, address;
  bool tls = true;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Options may stand before, between or after the positional arguments. One that comes last,
    // without its value, fails this test and falls through to the "--" branch, which prints the
    // usage.
    if ((a == "--state" || a == "--provider" || a == "--address") && i + 1 < argc) {
      (a == "--state" ? state_file : a == "--provider" ? provider : address) = argv[++i];
    } else if (a == "--no-tls") {
      tls = false;
    } else if (a.rfind("--", 0) == 0) {
      return Usage();
    } else {
      args.push_back(a);
    }
  }
  if (args.size() < 2) return Usage();
  const std::string& cmd = args[0];
  const std::string& plugin = args[1];
  td::Options o;
  o.provider_name = provider.empty() ? LocalName(plugin) : provider;
  // The default address is built on the local name, so --provider changes both unless --address is
  // given too.
  o.provider_address = address.empty() ? "registry.terraform.io/tivrak/" + o.provider_name : address;
  o.tls = tls;
  td::Driver d(plugin, o);

  if (cmd == "schema") {
    if (args.size() != 2) return Usage();
    td::RunResult r = d.LoadSchema();
    // A run without errors that still yields no schema counts as a failure, which also protects
    // the dereference below.
    if (!r.ok() || !d.schema()) {
      std::fputs(r.Report().c_str(), stderr);
      return 1;
    }
    PrintSchema(*d.schema(), o);
    return 0;
  }

  bool is_import = cmd == "import";
  // The counts include the command and the plug-in: import, plug-in, config, address and id make
  // 5, and the other commands take 3.
  if (args.size() != (is_import ? 5u : 3u)) return Usage();
  std::string config;
  if (!ReadFile(args[2], &config)) {
    std::fprintf(stderr, "tfdriver: cannot read %s\n", args[2].c_str());
    return 1;
  }
  if (!state_file.empty()) {
    std::string text;
    // A state file that can't be opened is no error: the run goes on with the driver's initial
    // state, so a first apply can name a file that doesn't exist yet. Text that doesn't parse
    // stops the run before the provider is asked for anything by a command.
    if (ReadFile(state_file, &text)) {
      auto st = td::State::FromJSON(text);
      if (!st.ok()) {
        std::fprintf(stderr, "tfdriver: %s: %s\n", state_file.c_str(), st.error().Message().c_str());
        return 1;
      }
      d.state() = *st;
    }
  }
  td::RunResult r;
  // An unknown command is noticed only at the end of this chain, after the files have been read,
  // so with an unreadable config it exits with 1 and not 2.
  if (cmd == "validate") r = d.Validate(config);
  else if (cmd == "plan") r = d.Plan(config);
  else if (cmd == "apply") r = d.Apply(config);
  else if (cmd == "refresh") r = d.Refresh(config);
  else if (cmd == "destroy") r = d.Destroy(config);
  else if (is_import) r = d.Import(config, args[3], args[4]);
  else return Usage();
  std::fputs(r.Report().c_str(), stdout);
  // The state is written even if the run reported errors, so what the driver recorded before a
  // failure is kept. validate and plan leave the file untouched.
  bool writes = cmd == "apply" || cmd == "refresh" || cmd == "destroy" || is_import;
  if (writes && !state_file.empty()) {
    std::ofstream out(state_file, std::ios::binary | std::ios::trunc);
    out << d.state().ToJSON() << "\n";
    // Catches a failed open as well, since writing to an unopened stream sets its error state. The
    // exit status is then 1 even if the run itself succeeded.
    if (!out) {
      std::fprintf(stderr, "tfdriver: cannot write %s\n", state_file.c_str());
      return 1;
    }
  }
  return r.ok() ? 0 : 1;
}
