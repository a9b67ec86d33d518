// What a type does beyond refusing configuration (what fills a block left out, how it waits),
// said beside the code that does it. Its reference page states it; it is the plug-in's own
// knowledge: no schema answer carries it. What a type refuses is a rule (rules.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tfplugin/value/document.h"
#include "tfplugin/value/rule_text.h"

namespace tivrak::tfplugin::value {

// What a change of an argument the platform never receives on its own does, as its line says it.
struct Unsent {
  std::string alone = "sends nothing";  // a change of it alone: "plans nothing" where no plan shows it
  bool says_import = true;              // the line says an import cannot read it back
};

struct Stated {
  // A sentence on one attribute or block (`path`), or on the type itself (empty `path`).
  static Stated Text(std::string path, std::string text) { return {.path = std::move(path), .text = std::move(text)}; }
  // An argument the platform never receives on its own (only the plug-in reads it, or it goes
  // out only with a change of another): a change of it alone sends nothing, and an import cannot
  // read it back. `why` says which ("Read only by the plug-in, which ..."); the line goes on with
  // what follows, worded here.
  static Stated NeverSent(std::string path, const std::string& why, const Unsent& unsent = {}) {
    // One colon to a sentence: after a reason that has its own, what follows comes with "so".
    std::string text = why + (why.find(':') == std::string::npos ? ": " : ", so ") + "a change of it alone " +
                       unsent.alone + (unsent.says_import ? ", and an import cannot read it." : ".");
    Stated out = NeverSentText(std::move(path), std::move(text));
    out.stored_by_import = !unsent.says_import;
    return out;
  }
  // The same, where `text` says in its own words what follows ("a change of it after that sends
  // nothing").
  static Stated NeverSentText(std::string path, std::string text) {
    return {.path = std::move(path), .text = std::move(text), .never_sent = true};
  }
  // One that goes out only with the request a change of any of `keys` makes (an activation's
  // note): a change of it alone plans nothing.
  static Stated SentWith(std::string path, const std::vector<std::string>& keys) {
    return NeverSent(std::move(path),
                     "Sent only with the request that a change of " + NameList(keys, "or") + " makes",
                     {.alone = "plans nothing", .says_import = false})
        .With(keys);
  }
  // The arguments whose change sends a value never sent on its own (an activation's note goes out
  // with the activation a change of its version makes).
  Stated With(std::vector<std::string> keys) && {
    with = std::move(keys);
    return std::move(*this);
  }

  // An argument that names another managed object (of the type `parent`) by what that object's
  // replacement keeps (its name): Terraform sees no change of it when the other is replaced, so it
  // plans nothing for this object then, and `until` says what holds until the next apply ("the
  // application is left without the connector until the next apply assigns it again"). The line
  // shows the `replace_triggered_by` that makes the same apply follow the replacement: it names
  // `replaced_only`, an attribute of the parent that only its replacement changes, since a
  // trigger on the whole object also fires on each of its in-place changes.
  static Stated NamesByWhatAReplacementKeeps(std::string path, const std::string& parent,
                                             const std::string& replaced_only, const std::string& until) {
    std::string text =
        "It names the `" + parent +
        "` by what a replacement keeps, so Terraform plans nothing here when that object is replaced: " +
        until + ". To replace this one with it in the same apply, write `lifecycle { " +
        "replace_triggered_by = [" + parent + ".<name>." + replaced_only + "] }`: only a replacement " +
        "changes its `" + replaced_only + "`, where naming the whole object would also replace this " +
        "one on every in-place change of it.";
    Stated out = Text(std::move(path), std::move(text));
    out.names_kept = parent;
    return out;
  }

  // A configured value that the attribute's own comparison (its diff suppression) keeps out of
  // the plan where the state holds none, as an import that cannot read it back leaves it: the
  // plan shows no change, though Terraform's rule for a planned value would have the configured
  // one. `text` says so on its line, and the judge of a type's own plan steps lets it pass there.
  static Stated Unplanned(std::string path, std::string text) {
    return {.path = std::move(path), .text = std::move(text), .unplanned = true};
  }
  // An argument whose change a plan step of the type's own may answer with the object's
  // replacement (beside the schema's own: the schema-map toolkit's ForceNew, the typed
  // RequiresReplace): no change replaces an object but of what declares it. `text` says when, on
  // its line; empty where its description or a rule of the type's says it already.
  static Stated Replaces(std::string path, std::string text) {
    return {.path = std::move(path), .text = std::move(text), .replaces = true};
  }
  // An optional argument the platform fills in, which leaving it out (or null) keeps as the
  // platform holds it: `literal` is what clears it instead, as the configuration writes it
  // ("\"\"", "[]"). Its line says both.
  static Stated ClearedBy(std::string path, std::string literal) {
    return {.path = std::move(path), .clears = std::move(literal)};
  }

  // An argument an import stores a value for all the same, though the platform never receives it or
  // the plan after an import may update it (the platform answers it, the import ID names it, or the
  // import gives its default): the configuration Terraform generates after an import writes it, so
  // its page does not name it among what that configuration leaves out. A fact alone.
  static Stated StoredByImport(std::string path) {
    return {.path = std::move(path), .stored_by_import = true};
  }

  // The argument at `path` holds a JSON document of the API's record `record` gives (DocumentOf):
  // the members a user may write in it. A fact alone: no page says it.
  static Stated Record(std::string path, std::function<Document()> record) {
    return {.path = std::move(path), .record = std::move(record)};
  }

  std::string path{};
  std::string text{};
  bool never_sent = false;
  bool stored_by_import = false;    // an import stores it all the same (StoredByImport, SentWith)
  std::vector<std::string> with{};  // never_sent: what sends it (With)
  bool unplanned = false;
  bool replaces = false;
  std::string clears{};                // ClearedBy
  std::function<Document()> record{};  // Record
  std::string names_kept{};            // NamesByWhatAReplacementKeeps: the type of the object it names
};

}  // namespace tivrak::tfplugin::value
