/*
 * Builds the destroy text in a fixed order: the opening clause for the kind, the steps sent first,
 * the full stop, then the refusal and the extra sentence.
 */
#include "tfplugin/value/destroys.h"

namespace tivrak::tfplugin::value {

std::string Destroys::Text() const {
  std::string out;
  switch (kind) {
    case Kind::kUnsaid:
      // Returns before the shared tail, so steps, `refused_while` or `also` set on an undeclared
      // value are not printed.
      return "";
    case Kind::kDeletes:
      out = "Destroying it deletes " + (what.empty() ? "it on the platform" : what);
      break;
    case Kind::kDeactivates:
      out = "Destroying it deactivates " + (what.empty() ? "it" : what);
      break;
    case Kind::kWritesDefaults:
      out = "Destroying it deletes nothing: " + what;
      break;
    case Kind::kOnlyForgets:
      out = "Destroying it only removes it from the state" +
            (what.empty() ? std::string(": nothing is sent to the platform") : ": " + what);
      break;
  }
  // The steps it sends first go on the same sentence, in the order they go out.
  for (const Step& s : before) out += ", " + s.sentence;
  out += ".";
  // The condition is a bare clause; the words around it and the full stop are added here.
  if (!refused_while.empty()) {
    out = JoinSentences(out, "The destroy fails, and the resource stays, while " + refused_while + ".");
  }
  return JoinSentences(out, also);
}

}  // namespace tivrak::tfplugin::value
