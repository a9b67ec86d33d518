/*
 * Runs a real Terraform binary inside a private temporary folder and turns what it prints into the
 * driver's RunResult. An operation typically writes main.tf, starts commands through Run, collects
 * changes and diagnostics from the JSON stream, judges the exit status with Check, and ends with
 * Tails, which adds log excerpts to a failed result. The commands of one Runner share its work
 * folder, so the state file, main.tf and the saved tfplan carry over from one call to the next.
 * Order matters: show and apply read the tfplan that the plan command just before them wrote.
 */
#include "testing/tfcli/tfcli.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "fmt/format.h"
#include "testing/tfdriver/decode.h"
#include "testing/tfdriver/json.h"

extern char** environ;

namespace tivrak::tfcli {

namespace fs = std::filesystem;
using tfdriver::Action;
using tfdriver::RunResult;
using tfplugin::value::Severity;
using tfplugin::value::Value;

namespace {

// ReadMessages compares this with a warning's whole summary and drops a match. The constructor
// configures dev_overrides itself, so the notice says nothing about the provider under test.
constexpr std::string_view kOverridesNotice = "Provider development overrides are in effect";
// How much of a failed command's stderr and log a report shows.
constexpr size_t kTailLines = 60;

bool Executable(const std::string& path) {
  // The regular-file test is needed because directories usually carry the execute bit too, so
  // access alone would accept a folder named terraform.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A file that cannot be opened reads as an empty string. Callers use this for files that may not
// exist, such as a log nobody wrote to, a configuration that was not generated, or the state
// before the first apply.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, std::string_view text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// A final newline adds no empty last line, but blank lines in between are kept: "a\n\nb\n" gives
// "a", "" and "b". Empty text gives no lines.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::string Quote(std::string_view s) { return tfdriver::QuoteJson(s); }

// A value of the state file or of a shown plan, typed by its JSON form alone.
Value FromJson(const tfdriver::Json& j) {
  switch (j.kind) {
    case tfdriver::Json::Kind::kNull:
      return Value();
    case tfdriver::Json::Kind::kBool:
      return Value::Bool(j.boolean);
    case tfdriver::Json::Kind::kNumber: {
      // A number is parsed from its source text rather than through a double, so its digits are
      // not rounded on the way. Text that Number refuses is kept as a string instead of being
      // lost.
      auto n = tfplugin::value::Number::Parse(j.text);
      return n.ok() ? Value::NumberValue(*n) : Value::String(j.text);
    }
    case tfdriver::Json::Kind::kString:
      return Value::String(j.text);
    case tfdriver::Json::Kind::kArray: {
      std::vector<Value> items;
      for (const auto& e : j.items) items.push_back(FromJson(e));
      // JSON does not tell lists, sets and tuples apart, so all of them become tuples here, just
      // as maps and objects both become objects.
      return Value::Tuple(std::move(items));
    }
    case tfdriver::Json::Kind::kObject: {
      std::map<std::string, Value> attrs;
      for (const auto& [k, v] : j.members) attrs[k] = FromJson(v);
      return Value::ObjectOf(std::move(attrs));
    }
  }
  return Value();
}

// `value` with every place that `unknown` (a plan's after_unknown) marks true made unknown.
Value WithUnknowns(const tfdriver::Json& value, const tfdriver::Json* unknown) {
  // No marker means that the whole subtree is known.
  if (unknown == nullptr) return FromJson(value);
  if (unknown->kind == tfdriver::Json::Kind::kBool) {
    // A true marker covers everything below it, so whatever the value holds there is ignored;
    // false means the value stands as it is.
    return unknown->boolean ? Value::Unknown(tfplugin::value::Type::Dynamic()) : FromJson(value);
  }
  if (unknown->IsObject()) {
    std::map<std::string, Value> attrs;
    if (value.IsObject()) {
      for (const auto& [k, v] : value.members) attrs[k] = WithUnknowns(v, unknown->Find(k));
    }
    // An unknown attribute can be missing from the value altogether, so names found only in the
    // markers are added here. With value {"name":"a"} and markers {"id":true}, the first loop
    // yields name = "a" and this one adds id as unknown.
    for (const auto& [k, u] : unknown->members) {
      if (!attrs.count(k)) attrs[k] = WithUnknowns(tfdriver::Json::Null(), &u);
    }
    return Value::ObjectOf(std::move(attrs));
  }
  if (unknown->IsArray()) {
    std::vector<Value> items;
    // The longer of the two arrays sets the length, so neither trailing unknowns nor trailing
    // values are cut off: value [1] with markers [false, true] becomes the tuple (1, unknown).
    const size_t n = std::max(value.IsArray() ? value.items.size() : 0, unknown->items.size());
    for (size_t i = 0; i < n; ++i) {
      const tfdriver::Json none;
      const tfdriver::Json& v = value.IsArray() && i < value.items.size() ? value.items[i] : none;
      items.push_back(WithUnknowns(v, i < unknown->items.size() ? &unknown->items[i] : nullptr));
    }
    return Value::Tuple(std::move(items));
  }
  return FromJson(value);
}

// The actions of a shown plan (["delete", "create"], ...); nullopt for those the driver has no
// name for (forget).
std::optional<Action> ShownAction(const tfdriver::Json* actions) {
  std::string a;
  if (actions != nullptr) {
    // The order of the list is kept in the joined text, which is what separates the two kinds of
    // replacement: ["delete","create"] becomes "delete,create". An absent or empty list stays ""
    // and matches no action.
    for (const auto& x : actions->items) a += (a.empty() ? "" : ",") + x.text;
  }
  if (a == "no-op") return Action::kNoOp;
  if (a == "create") return Action::kCreate;
  if (a == "read") return Action::kRead;
  if (a == "update") return Action::kUpdate;
  if (a == "delete,create") return Action::kDeleteThenCreate;
  if (a == "create,delete") return Action::kCreateThenDelete;
  if (a == "delete") return Action::kDelete;
  return std::nullopt;
}

// The action of a streamed planned_change or resource_drift. The stream says "replace" for both
// orders; the caller reads the plan back to tell them apart.
std::optional<Action> StreamedAction(std::string_view a) {
  // Importing or moving alone changes nothing on the object. ReadMessages records an import
  // separately, in the change's importing flag.
  if (a == "noop" || a == "import" || a == "move") return Action::kNoOp;
  if (a == "create") return Action::kCreate;
  if (a == "read") return Action::kRead;
  if (a == "update") return Action::kUpdate;
  if (a == "replace") return Action::kDeleteThenCreate;
  if (a == "delete") return Action::kDelete;
  return std::nullopt;
}

tfdriver::Problem ErrorProblem(std::string summary, std::string detail = "") {
  tfdriver::Problem p;
  p.summary = std::move(summary);
  p.detail = std::move(detail);
  return p;
}

std::string Tail(std::string_view text, size_t n) {
  auto lines = Lines(text);
  std::string out;
  // The size is compared before subtracting because size_t would wrap around for short texts. With
  // 100 lines and n = 60 the copy starts at index 40; with 10 lines it starts at 0.
  for (size_t i = lines.size() > n ? lines.size() - n : 0; i < lines.size(); ++i) out += lines[i] + "\n";
  return out;
}

}  // namespace

std::string ImportBlock(std::string_view to, std::string_view id) {
  // The target is a reference in the configuration language and must stay bare, while the id is a
  // string and is quoted.
  return fmt::format("import {{\n  to = {}\n  id = {}\n}}\n", to, Quote(id));
}

Found FindTerraform() {
  Found f;
  const char* set = std::getenv("TIVRAK_TERRAFORM");
  // An empty variable counts as unset. One that is set but unusable ends the search with `wrong`
  // raised, rather than falling back to PATH and quietly running a different Terraform.
  if (set != nullptr && *set != '\0') {
    if (Executable(set)) {
      f.path = set;
    } else {
      f.wrong = true;
      f.why = fmt::format("TIVRAK_TERRAFORM={} is not an executable file", set);
    }
    return f;
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "";
  size_t start = 0;
  // The bound is <= so that an empty last entry is still visited; an empty entry means the current
  // directory. "/usr/bin:" tries /usr/bin/terraform and then ./terraform.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string_view::npos) end = dirs.size();
    std::string dir(dirs.substr(start, end - start));
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/terraform";
    if (Executable(candidate)) {
      f.path = candidate;
      return f;
    }
    start = end + 1;
  }
  f.why = "the Terraform CLI was not found: no terraform on PATH and TIVRAK_TERRAFORM is not set";
  return f;
}

Runner::Runner(Options options) : options_(std::move(options)) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tivrak-tfcli-XXXXXX";
  // mkdtemp replaces the X's in place, so the pattern has to be a writable string. On failure dir_
  // stays empty, which tells the destructor that there is nothing to remove, and the message waits
  // in setup_error_ until Run hands it out.
  if (::mkdtemp(pattern.data()) == nullptr) {
    setup_error_ = fmt::format("cannot make a working folder from {}: {}", pattern, std::strerror(errno));
    return;
  }
  dir_ = pattern;
  work_ = dir_ + "/work";
  std::error_code ec;
  for (const char* sub : {"/work", "/home", "/plugins", "/logs"}) {
    // Once a folder fails the rest are skipped, since a later successful call would clear the
    // error code.
    if (!ec) fs::create_directories(dir_ + sub, ec);
  }
  // dev_overrides name a folder; the plug-in keeps the name Terraform looks for there.
  if (!ec) {
    // The target is made absolute because a relative symlink is resolved from the folder that
    // holds the link, here plugins, and not from the caller's directory.
    fs::create_symlink(fs::absolute(options_.plugin, ec),
                       dir_ + "/plugins/terraform-provider-" + options_.provider_name, ec);
  }
  if (ec) setup_error_ = fmt::format("cannot set up the working folder {}: {}", dir_, ec.message());
  // Nothing but the override is installable, so no command ever reaches a registry.
  WriteFile(dir_ + "/cli.tfrc",
            fmt::format("provider_installation {{\n  dev_overrides {{\n    {} = {}\n  }}\n}}\n",
                        Quote(options_.provider_source), Quote(dir_ + "/plugins")));
  // This sits beside main.tf so that WriteConfig can replace the configuration without losing it.
  // The source has to equal the key in dev_overrides for the override to apply. Configurations
  // passed in should leave out required_providers for this provider, as Terraform rejects a
  // duplicate entry.
  WriteFile(
      work_ + "/versions.tf",
      fmt::format("terraform {{\n  required_providers {{\n    {} = {{\n      source = {}\n    }}\n  }}\n}}\n",
                  options_.provider_name, Quote(options_.provider_source)));
}

Runner::~Runner() {
  std::error_code ec;
  // The state, saved plan and logs all go with the folder, so anything needed later must be read
  // while the Runner lives. Errors are ignored, so cleanup does not throw from the destructor.
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

Runner& Runner::Env(std::string name, std::string value) {
  // Takes effect from the next command on. Run applies its own settings afterwards, so a value
  // given here for HOME or TF_CLI_CONFIG_FILE is overwritten.
  options_.env[std::move(name)] = std::move(value);
  return *this;
}

void Runner::WriteConfig(std::string_view hcl) { WriteFile(work_ + "/main.tf", hcl); }

Runner::Command Runner::Run(std::string_view name, std::vector<std::string> args) {
  std::string file = std::string(name);
  std::replace(file.begin(), file.end(), ' ', '-');
  // The running number keeps the files of repeated commands apart and in order: "state rm" as the
  // third command writes logs/03-state-rm.out, .err and .log.
  const std::string base = fmt::format("{}/logs/{:02}-{}", dir_, ++commands_, file);
  std::map<std::string, std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string_view kv = *e;
    size_t eq = kv.find('=');
    if (eq == std::string_view::npos) continue;
    std::string key(kv.substr(0, eq));
    // The caller's Terraform settings (its CLI configuration, log level, workspace, extra
    // arguments) and plug-in settings would change what runs.
    if (key.rfind("TF_", 0) == 0 || key.rfind("CHECKPOINT_", 0) == 0 || key.rfind("TIVRAK_", 0) == 0)
      continue;
    env[key] = std::string(kv.substr(eq + 1));
  }
  // These come after the filter above, so a test can deliberately pass a TF_ or TIVRAK_ variable
  // that would not be inherited, and before the fixed settings below, which therefore win.
  for (const auto& [k, v] : options_.env) env[k] = v;
  env["HOME"] = dir_ + "/home";
  env["TF_CLI_CONFIG_FILE"] = dir_ + "/cli.tfrc";
  env["CHECKPOINT_DISABLE"] = "1";
  env["TF_IN_AUTOMATION"] = "1";
  // Warnings of Terraform's own (the legacy type system's tolerated answers among them) and what
  // the plug-in logs, for the report of a failure.
  env["TF_LOG_CORE"] = "WARN";
  env["TF_LOG_PROVIDER"] = "DEBUG";
  env["TF_LOG_PATH"] = base + ".log";
  if (!options_.leak_scan) {
    // The sanitizer reads its options in order, so the last setting wins.
    std::string& asan = env["ASAN_OPTIONS"];
    asan += asan.empty() ? "detect_leaks=0" : ":detect_leaks=0";
  }
  std::vector<std::string> envs;
  for (const auto& [k, v] : env) envs.push_back(k + "=" + v);
  std::vector<char*> envp;
  // The pointers refer to the strings inside envs, so envs must be complete before this loop and
  // stay untouched until the process has been spawned. The same holds for args and argv below.
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);

  // -chdir is a global option and has to come before the subcommand. It also makes relative names
  // such as tfplan and generated.tf land in the work folder.
  args.insert(args.begin(), {options_.terraform, "-chdir=" + work_});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  Command c;
  c.name = std::string(name);
  // A failed setup surfaces here as the command's error text, and no process is started.
  if (!setup_error_.empty()) {
    c.err = setup_error_;
    return c;
  }
  const std::string out = base + ".out", err = base + ".err";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // With /dev/null as input, a prompt meets end of file instead of hanging the test. Output goes
  // to files rather than pipes, so the child cannot block on a full pipe while the parent waits
  // for it.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  // posix_spawn returns the error number instead of setting errno, and it does not search PATH, so
  // options_.terraform must be a usable path.
  int rc = ::posix_spawn(&pid, options_.terraform.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    c.err = fmt::format("starting {}: {}", options_.terraform, std::strerror(rc));
    return c;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Death by a signal is mapped as a shell does it: signal 9 gives 137. A killed command thus
  // cannot be mistaken for status 0, or for 2, which means changes.
  c.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  c.out = ReadFile(out);
  c.err = ReadFile(err);
  c.log = ReadFile(base + ".log");
  return c;
}

void Runner::ReadMessages(std::string_view stream, bool refresh_only, RunResult& r) {
  for (const std::string& line : Lines(stream)) {
    // Parsing runs without exceptions; a line that is not JSON yields a discarded value, fails the
    // object test and is skipped.
    auto m = nlohmann::json::parse(line, nullptr, false);
    if (!m.is_object()) continue;
    const std::string type = m.value("type", "");
    if (type == "diagnostic" && m.contains("diagnostic")) {
      const auto& d = m["diagnostic"];
      tfdriver::Problem p;
      p.severity = d.value("severity", "error") == "warning" ? Severity::kWarning : Severity::kError;
      p.summary = d.value("summary", "");
      p.detail = d.value("detail", "");
      p.address = d.value("address", "");
      if (p.severity == Severity::kWarning && p.summary == kOverridesNotice) continue;
      r.AddProblem(std::move(p));
    } else if ((type == "planned_change" && !refresh_only) || (type == "resource_drift" && refresh_only)) {
      const auto& ch = m["change"];
      auto action = StreamedAction(ch.value("action", ""));
      if (!action) continue;
      tfdriver::Change c;
      c.address = ch["resource"].value("addr", "");
      c.action = *action;
      c.importing = ch.contains("importing");
      r.AddChange(std::move(c));
    }
  }
}

Status Runner::ReadPlan(std::string_view json, bool refresh_only, RunResult& r) {
  TIVRAK_ASSIGN_OR_RETURN(tfdriver::Json plan, tfdriver::ParseJson(json));
  if (!plan.IsObject()) return Error::New("the shown plan is not a JSON object");
  // The plan replaces the changes gathered from the stream, which would otherwise be listed twice.
  // This happens only after parsing succeeded, so unreadable text leaves the streamed changes in
  // place.
  r.ClearChanges();
  const tfdriver::Json* list = plan.Find(refresh_only ? "resource_drift" : "resource_changes");
  if (list == nullptr || !list->IsArray()) return Ok();
  const tfdriver::Json none;
  for (const tfdriver::Json& rc : list->items) {
    const tfdriver::Json* change = rc.Find("change");
    auto field = [&](std::string_view name) -> const tfdriver::Json* {
      return change != nullptr ? change->Find(name) : nullptr;
    };
    auto action = ShownAction(field("actions"));
    if (!action) continue;
    tfdriver::Change c;
    const tfdriver::Json* address = rc.Find("address");
    c.address = address != nullptr ? address->text : "";
    c.action = *action;
    c.before = FromJson(field("before") != nullptr ? *field("before") : none);
    c.after = WithUnknowns(field("after") != nullptr ? *field("after") : none, field("after_unknown"));
    c.importing = field("importing") != nullptr;
    if (const tfdriver::Json* paths = field("replace_paths"); paths != nullptr && paths->IsArray()) {
      for (const auto& steps : paths->items) {
        tfplugin::value::AttributePath p;
        for (const auto& s : steps.items) {
          // A number step is an index and a string step an attribute, so ["rules", 0, "port"]
          // becomes Attr("rules"), Index(0), Attr("port"). Map keys are strings as well and
          // therefore also become attribute steps.
          p = s.kind == tfdriver::Json::Kind::kNumber ? p.Index(std::stoll(s.text)) : p.Attr(s.text);
        }
        c.requires_replace.push_back(std::move(p));
      }
    }
    r.AddChange(std::move(c));
  }
  return Ok();
}

std::vector<std::string> Runner::LegacyWarnings(std::string_view log) {
  // A tolerated answer is one log entry: its first line, then the problems indented below it.
  std::vector<std::string> out;
  auto lines = Lines(log);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("but we are tolerating it because it is using the legacy plugin SDK") ==
        std::string::npos) {
      continue;
    }
    std::string entry = lines[i];
    // Indented lines belong to the entry and are consumed here, so the outer loop resumes after
    // them. An empty or unindented line ends the entry.
    while (i + 1 < lines.size() && !lines[i + 1].empty() &&
           (lines[i + 1][0] == ' ' || lines[i + 1][0] == '\t')) {
      entry += "\n" + lines[++i];
    }
    out.push_back(std::move(entry));
  }
  return out;
}

void Runner::Check(const Command& c, bool changes_status, RunResult& r) const {
  for (auto& w : LegacyWarnings(c.log)) r.AddLegacyWarning(std::move(w));
  // Status 2 means "succeeded, with changes" only under -detailed-exitcode, so changes_status must
  // be true exactly when PlanArgs was called with detailed.
  const bool failed = c.status != 0 && !(changes_status && c.status == 2);
  // The generic message is only for failures that nothing has explained yet, which is why callers
  // read the stream's diagnostics into r before calling this.
  if (failed && r.ok()) {
    r.AddProblem(ErrorProblem(fmt::format("terraform {} exited with status {}", c.name, c.status),
                              Tail(c.err, kTailLines)));
  }
}

void Runner::Tails(const std::vector<Command>& ran, RunResult& r) const {
  // Only a failed result gets the excerpts, so this has to run after the last step that can add a
  // problem. It covers the earlier commands too, since the cause may lie in one that exited
  // normally.
  if (r.ok()) return;
  for (const Command& c : ran) {
    r.AddLogLine(fmt::format("terraform {} (status {}):", c.name, c.status));
    for (auto& l : Lines(Tail(c.err, kTailLines))) r.AddLogLine("stderr: " + l);
    for (auto& l : Lines(Tail(c.log, kTailLines))) r.AddLogLine(l);
  }
}

std::vector<std::string> Runner::PlanArgs(const PlanOptions& o, bool detailed) {
  // The plan is always saved as tfplan, because Show and Apply work from that file and not from
  // the stream.
  std::vector<std::string> args = {"plan", "-input=false", "-no-color", "-json", "-out=tfplan"};
  if (detailed) args.push_back("-detailed-exitcode");
  if (o.refresh_only) args.push_back("-refresh-only");
  if (!o.refresh) args.push_back("-refresh=false");
  for (const auto& a : o.replace) args.push_back("-replace=" + a);
  return args;
}

void Runner::Show(std::vector<Command>& ran, bool refresh_only, RunResult& r) {
  // The command joins `ran` before it is checked, so its output is part of the report if it fails
  // or its plan cannot be read.
  ran.push_back(Run("show", {"show", "-no-color", "-json", "tfplan"}));
  Check(ran.back(), false, r);
  if (ran.back().status != 0) return;
  auto read = ReadPlan(ran.back().out, refresh_only, r);
  if (!read.ok()) r.AddProblem(ErrorProblem("reading the shown plan", read.error().Message()));
}

RunResult Runner::Plan(std::string_view hcl, const PlanOptions& o) {
  WriteConfig(hcl);
  RunResult r;
  std::vector<Command> ran = {Run("plan", PlanArgs(o, true))};
  ReadMessages(ran.back().out, o.refresh_only, r);
  Check(ran.back(), true, r);
  // Status 0 means there is nothing to read back, so the second command is skipped.
  if (ran.back().status == 2 && r.ok()) {
    // Changes: read them back with their values, so a report shows what differs.
    Show(ran, o.refresh_only, r);
    const auto& changes = r.changes();
    const bool imports = std::any_of(changes.begin(), changes.end(), [](const auto& c) { return c.importing; });
    if (r.Empty() && !imports) {
      // Terraform found changes that this reading missed: never a plan that passes for empty.
      // An import that changes nothing is one that Terraform counts.
      r.AddProblem(
          ErrorProblem("terraform plan reported changes (exit status 2) that its output does not name"));
    }
  }
  Tails(ran, r);
  return r;
}

Runner::Generated Runner::PlanGeneratingConfig(std::string_view hcl) {
  WriteConfig(hcl);
  const std::string file = work_ + "/generated.tf";
  std::error_code ec;
  fs::remove(file, ec);  // Terraform writes only a file that is not there
  Generated out;
  std::vector<std::string> args = PlanArgs({}, true);
  args.push_back("-generate-config-out=generated.tf");
  std::vector<Command> ran = {Run("plan", std::move(args))};
  ReadMessages(ran.back().out, false, out.result);
  Check(ran.back(), true, out.result);
  if (ran.back().status == 2 && out.result.ok()) Show(ran, false, out.result);
  // The text is read before the file is deleted, and is empty if Terraform generated nothing. The
  // file must go because Terraform loads all .tf files in the folder, and leftover blocks would
  // join the configuration of later commands.
  out.file = ReadFile(file);
  fs::remove(file, ec);
  Tails(ran, out.result);
  return out;
}

RunResult Runner::Apply(std::string_view hcl, const PlanOptions& o) {
  WriteConfig(hcl);
  RunResult r;
  // Without -detailed-exitcode a successful plan exits with 0 whether or not it has changes, so
  // here anything else is a failure.
  std::vector<Command> ran = {Run("plan", PlanArgs(o, false))};
  ReadMessages(ran.back().out, o.refresh_only, r);
  Check(ran.back(), false, r);
  // StreamedAction reports both replacement orders as kDeleteThenCreate, so this one test finds
  // either of them.
  const bool replaces = std::any_of(r.changes().begin(), r.changes().end(), [](const tfdriver::Change& c) {
    return c.action == Action::kDeleteThenCreate;
  });
  // The stream names both orders of a replacement alike; the saved plan tells them apart.
  if (r.ok() && replaces) Show(ran, o.refresh_only, r);
  if (r.ok()) {
    // Applying the saved file carries out exactly the plan that was reported, and needs no
    // approval. It runs for an empty plan too. Only problems are taken from the apply stream, so
    // the result's changes remain the planned ones.
    ran.push_back(Run("apply", {"apply", "-input=false", "-no-color", "-json", "tfplan"}));
    RunResult applied;
    ReadMessages(ran.back().out, o.refresh_only, applied);
    for (const auto& p : applied.problems()) r.AddProblem(p);
    Check(ran.back(), false, r);
  }
  Tails(ran, r);
  return r;
}

RunResult Runner::Refresh(std::string_view hcl) {
  // Goes through the usual plan and apply, so the new state is really written, and the changes in
  // the result are the drift that was found.
  PlanOptions o;
  o.refresh_only = true;
  return Apply(hcl, o);
}

RunResult Runner::Destroy(std::string_view hcl) {
  WriteConfig(hcl);
  RunResult r;
  // There is no saved plan to read back, so the changes come from the stream alone and have no
  // values. -auto-approve is required because the command has no input to confirm from.
  std::vector<Command> ran = {
      Run("destroy", {"destroy", "-auto-approve", "-input=false", "-no-color", "-json"})};
  ReadMessages(ran.back().out, false, r);
  Check(ran.back(), false, r);
  Tails(ran, r);
  return r;
}

RunResult Runner::Import(std::string_view hcl, std::string_view address, std::string_view id) {
  WriteConfig(hcl);
  RunResult r;
  // This command runs without -json, so its stdout is not parsed: a failure shows through the exit
  // status and the tail of stderr, and a success reports no changes. The effect is visible in
  // StateValue.
  std::vector<Command> ran = {
      Run("import", {"import", "-input=false", "-no-color", std::string(address), std::string(id)})};
  Check(ran.back(), false, r);
  Tails(ran, r);
  return r;
}

RunResult Runner::StateRm(std::string_view address) {
  RunResult r;
  // Leaves main.tf as the previous operation wrote it, and touches only the state, not the real
  // object.
  std::vector<Command> ran = {Run("state rm", {"state", "rm", "-no-color", std::string(address)})};
  Check(ran.back(), false, r);
  Tails(ran, r);
  return r;
}

// This is where Terraform's local backend keeps state by default; a configuration that selects
// another backend would not show up here.
std::string Runner::StateText() const { return ReadFile(work_ + "/terraform.tfstate"); }

namespace {

// Each object of a state file by its address, with its stored attributes.
std::vector<std::pair<std::string, const tfdriver::Json*>> Objects(const tfdriver::Json& state) {
  // The returned pointers lead into `state`, which must outlive them, and are null for an instance
  // without attributes.
  std::vector<std::pair<std::string, const tfdriver::Json*>> out;
  const tfdriver::Json* resources = state.Find("resources");
  if (resources == nullptr || !resources->IsArray()) return out;
  for (const auto& res : resources->items) {
    auto text = [&](std::string_view k) {
      const tfdriver::Json* v = res.Find(k);
      return v != nullptr && v->IsString() ? v->text : std::string();
    };
    std::string address = text("module");
    if (!address.empty()) address += ".";
    if (text("mode") == "data") address += "data.";
    // Builds the address as Terraform writes it: module "module.m", mode "data", type "t", name
    // "n" and index key "a" give module.m.data.t.n["a"], while a numeric key 0 ends in [0] without
    // quotes.
    address += text("type") + "." + text("name");
    const tfdriver::Json* instances = res.Find("instances");
    if (instances == nullptr || !instances->IsArray()) continue;
    for (const auto& inst : instances->items) {
      std::string key;
      if (const tfdriver::Json* k = inst.Find("index_key")) {
        key = k->IsString() ? "[" + Quote(k->text) + "]" : "[" + k->text + "]";
      }
      // A deposed object shares its address with the current one, so listing it would produce
      // duplicates and could make StateValue return the outgoing object.
      if (inst.Find("deposed") != nullptr) continue;
      out.emplace_back(address + key, inst.Find("attributes"));
    }
  }
  return out;
}

}  // namespace

std::optional<Value> Runner::StateValue(std::string_view address) const {
  auto state = tfdriver::ParseJson(StateText());
  if (!state.ok()) return std::nullopt;
  // The address must match character for character, including the index key. State that cannot be
  // parsed, an address that is not there and an instance without attributes all give nullopt.
  for (const auto& [addr, attrs] : Objects(*state)) {
    if (addr == address && attrs != nullptr) return FromJson(*attrs);
  }
  return std::nullopt;
}

std::vector<std::string> Runner::StateAddresses() const {
  std::vector<std::string> out;
  auto state = tfdriver::ParseJson(StateText());
  if (!state.ok()) return out;
  // Addresses keep the order of the state file and include data sources. Unreadable state gives an
  // empty list, the same as state without objects.
  for (const auto& [addr, attrs] : Objects(*state)) out.push_back(addr);
  return out;
}

}  // namespace tivrak::tfcli
