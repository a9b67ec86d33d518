/*
 * Weighs the steps a type failed against the entries for the steps it cannot pass, and keeps the
 * tables the walks register. VerdictOn works on its own copy of the failures and takes out each
 * one that an entry names, so what is left at the end has no entry. The registered tables sit in
 * one vector for the whole process.
 */
#include "docsgen/lifecycle/exceptions.h"

#include <utility>

namespace tivrak::docsgen::lifecycle {

std::string TableKey(Kind kind, const std::string& name) {
  switch (kind) {
    case Kind::kDataSource: return "data." + name;
    case Kind::kAction: return "action." + name;
    default: return name;
  }
}

std::string StepOf(const std::string& step, const std::string& what) {
  return what.empty() ? step : step + " of " + what;
}

Verdict VerdictOn(const std::string& key, std::map<std::string, std::string> failed,
                  const Exceptions& cannot) {
  Verdict out;
  for (auto [it, end] = cannot.equal_range(key); it != end; ++it) {
    const Exception& x = it->second;
    const auto found = failed.find(x.at);
    if (found == failed.end()) {
      out.wrong += key + " passes the " + x.at + " now: remove its cannot entry (\"" + x.reason + "\")\n";
    } else if (const std::string text = x.fails_with ? x.fails_with : "";
               text.empty() || found->second.find(text) == std::string::npos) {
      // An entry without a text ends here too. It is tested apart, because searching for an empty
      // text would match every failure.
      out.wrong += key + " fails at the " + x.at + " otherwise than its cannot entry says (\"" + x.reason +
                   "\"): the failure does not hold " +
                   (text.empty() ? "the text its entry names, since it names none" : "\"" + text + "\"") + ":\n" +
                   found->second + "\n";
      // Taken out, so that the last loop does not report it again.
      failed.erase(found);
    } else {
      out.excepted += "\n  " + x.at + ", for good: " + x.reason + "\n" + found->second;
      failed.erase(found);
    }
  }
  for (const auto& [at, how] : failed) out.wrong += key + " fails at the " + at + ":\n" + how + "\n";
  return out;
}

namespace {

std::vector<RegisteredTables>& Registered() {
  // Made on the first call, so constants in other files can register during start-up in whatever
  // order they are initialised.
  static std::vector<RegisteredTables> all;
  return all;
}

}  // namespace

bool RegisterTables(std::string walk, std::vector<Kind> kinds, const Exceptions& (*cannot)()) {
  Registered().push_back({std::move(walk), std::move(kinds), cannot});
  return true;
}

const std::vector<RegisteredTables>& EveryWalksTables() { return Registered(); }

}  // namespace tivrak::docsgen::lifecycle
