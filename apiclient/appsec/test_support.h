// What the operations tests of every area share: the rows of the wire table with the texts of
// their failures, and the checks run over them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::appsec::testing {

namespace apitest = tivrak::testing::apitest;
using apitest::Drop;
using apitest::Encoded;

inline Context Ctx() { return Context::Background(); }

// A path below a base.
inline std::string At(std::string_view base, std::string_view rest) { return std::string(base) + std::string(rest); }

// A problem-details body, as the API answers a refused call.
inline constexpr const char* kProblem = R"({"type":"t","title":"Not here","detail":"d","instance":"i"})";

// One operation: its wire row, and the text of its failure when the platform cannot be reached
// (before the cause).
struct Case {
  apitest::Operation<ClientRecord> op;
  std::string failed;
  bool cause_kept = true;  // the session's error matchable behind that text
  bool bare = true;        // a refused answer's API error returned as it is, not behind the words

  // What the result encodes to, when it is not the answer itself.
  Case&& Decoded(std::string encoded) && {
    op.decoded = std::move(encoded);
    return std::move(*this);
  }
  // A status that must fail, where the neighbouring 2xx is accepted.
  Case&& Wrong(int status) && {
    op.wrong = status;
    return std::move(*this);
  }
  Case&& CauseAsText() && {
    cause_kept = false;
    return std::move(*this);
  }
  // An operation made of another, whose refusal comes back behind its own words.
  Case&& Composed() && {
    bare = false;
    return std::move(*this);
  }
};
using Call = std::function<Result<std::string>(ClientRecord&)>;
// The call, then method, path and query exactly as sent, the exact body, the accepted status with
// its answer, and the words of a failure to reach the platform.
inline Case Row(std::string name, Call call, std::string method, std::string path, std::string query,
                std::string body, int status, std::string answer, std::string failed) {
  return Case{{std::move(name), std::move(call), std::move(method), std::move(path), std::move(query),
               std::move(body), status, std::move(answer), "", nullptr, 0},
              std::move(failed)};
}

// Each row sends its request and decodes its answer; any other status is the API error record,
// returned as it is; a call that gets no answer fails with the operation's own text around the
// session's error.
void ExpectEachCase(const std::vector<Case>& cases, const std::vector<std::string>& quiet = {});

// The check of an invalid request: its text, nothing sent, the operation's debug line written.
struct Invalid {
  std::string name;  // the operation
  std::function<Status(ClientRecord&)> call;
  std::string text;
};
void ExpectEachInvalid(const std::vector<Invalid>& cases);

// A caller's JSON that is not JSON stops the operation's request at its build, in its words, and
// nothing is sent.
struct Unbuilt {
  std::string name;
  std::function<Status(ClientRecord&)> call;
};
void ExpectEachUnbuilt(const std::vector<Unbuilt>& cases);

}  // namespace tivrak::apiclient::appsec::testing
