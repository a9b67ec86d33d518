// Test support for API clients: a session signed for a local fake platform with its log lines
// captured, the wire-table checks each client's operations test runs over its own rows, the checks
// of refused requests and error records, and the small helpers client tests share.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/session/session.h"
#include "base/context.h"
#include "base/json.h"
#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::testing::apitest {

class Lines {
 public:
  std::shared_ptr<apiclient::log::Interface> Logger();
  std::vector<std::string> Get() const;
  std::string All() const;

 private:
  mutable std::mutex mu_;
  std::vector<std::string> lines_;
};

struct Platform {
  // `extra` options are applied after the usual ones (signer, logger, user agent, client).
  explicit Platform(std::vector<apiclient::session::Option> extra = {});
  // One answer for every request.
  void AnswerAll(int status, std::string body, std::string content_type = "application/json");

  fakeplatform::FakePlatform fp;
  Lines lines;
  std::shared_ptr<apiclient::session::Session> session;
};

// A background context, for calls that need no other.
const Context& Bg();

// A result's failure, or Ok, for checks that look at the failure only.
template <typename T>
Status Drop(const Result<T>& r) {
  return r.ok() ? Ok() : Status(r.error());
}

// Texts as a request record's list holds them.
inline json::List<std::string> Strings(std::initializer_list<std::string> s) {
  return std::vector<std::string>(s);
}

// A result as a wire table compares it: its JSON; "" for a Status.
template <typename T>
Result<std::string> Encoded(const Result<T>& r) {
  if (!r.ok()) return r.error();
  return json::Marshal(*r);
}
inline Result<std::string> Encoded(const Status& s) {
  if (!s.ok()) return s.error();
  return std::string();
}

// One row of a client's wire table.
template <typename C>
struct Operation {
  std::string name;                             // the debug line names it
  std::function<Result<std::string>(C&)> call;  // the call, its result Encoded
  std::string method, path, query, body;        // exactly as sent: path and query escaped
  int status;                                   // the one the operation accepts
  std::string answer;                           // the platform's answer with that status
  std::string decoded;                          // what the result encodes to, when it is not the answer itself
  const Error* sentinel;
  int wrong = 0;  // a status that must fail; by default a 2xx next to the accepted one
};

using SessionPtr = std::shared_ptr<apiclient::session::Session>;
// A row whose call makes its own client over the session.
using Row = Operation<const SessionPtr>;

// An answer an operation must refuse: its status, and whether its body was the client's problem
// text (else the row's own answer, sent with a 2xx so that it decodes).
struct Refusal {
  int status;
  bool problem;
};
using RefusalCheck = std::function<void(const Row& op, const Refusal& refusal, const Error& err)>;

// For each row, against a fresh platform answering `status` with `answer`: the call succeeds
// after exactly one request with the row's method, path, query and body and a valid signature;
// the result holds every member of the answer (or encodes to `decoded`); a debug line names the
// operation, except for the `quiet` ones, which log nothing.
void ExpectEachOperation(const std::vector<Row>& rows, const std::vector<std::string>& quiet = {});

// For each row, answered with a neighbouring 2xx (or `wrong`) and with 404: the call fails, not
// as an invalid request (`struct_validation`), and `check` asserts the client's error record.
// A 2xx carries the row's answer where it has one, every other answer `problem`.
void ExpectEachUnexpectedStatus(const std::vector<Row>& rows, const Error& struct_validation, std::string problem,
                                const RefusalCheck& check);

// The rows of a client made by `make(session)`.
template <typename C, typename Make>
std::vector<Row> Rows(const std::vector<Operation<C>>& ops, Make make) {
  std::vector<Row> rows;
  for (const Operation<C>& op : ops) {
    rows.push_back({op.name, [call = op.call, make](const SessionPtr& s) { return call(*make(s)); }, op.method,
                    op.path, op.query, op.body, op.status, op.answer, op.decoded, op.sentinel, op.wrong});
  }
  return rows;
}

// The failure is the error record `Rec` itself, unwrapped, with the answer's `status` as its
// StatusCode and, where given, the text `text`.
template <typename Rec>
void ExpectTheRecord(const Error& err, int status, const std::optional<std::string>& text) {
  const Rec* rec = err.Record<Rec>();
  ASSERT_NE(rec, nullptr) << "not the record itself: " << err;
  EXPECT_EQ(rec->StatusCode, status) << "the HTTP status replaces the body's";
  if (text) {
    EXPECT_EQ(err.Message(), *text);
  }
}

// The check of ExpectEachUnexpectedStatus for a client that returns its error record `Rec`
// unwrapped: ExpectTheRecord, reading `text` where the answer was the problem body.
template <typename Rec>
RefusalCheck IsTheRecord(std::string text) {
  return [text = std::move(text)](const Row&, const Refusal& r, const Error& err) {
    ExpectTheRecord<Rec>(err, r.status, r.problem ? std::optional<std::string>(text) : std::nullopt);
  };
}

// An error record that matches its equals only: `rec` matches `same` (equal but where its text
// does not look), either of them wrapped, and none of `others` (records that differ in status or
// text), nor a plain error with its text.
template <typename Rec>
void ExpectMatchesItsEqualsOnly(const Rec& rec, const Rec& same, const std::vector<Rec>& others) {
  const Error err = Error::FromRecord(rec);
  const Error equal = Error::FromRecord(same);
  EXPECT_TRUE(Is(err, equal));
  EXPECT_TRUE(Is(err, Errorf("wrapped: {}", equal)));
  EXPECT_TRUE(Is(Errorf("wrapped: {}", err), equal));
  for (const Rec& o : others) {
    EXPECT_FALSE(Is(err, Error::FromRecord(o))) << Error::FromRecord(o);
  }
  EXPECT_FALSE(Is(err, Error::New(err.Message())));
}

// A request a client must refuse before sending anything: the call, and the failure's text.
template <typename C>
struct Invalid {
  std::string name;
  std::function<Status(C&)> call;
  std::string text;
};
using InvalidRow = Invalid<const SessionPtr>;

struct InvalidChecks {
  std::string prefix = {};  // in front of every row's text
  bool only_cause = false;  // the struct-validation value is the failure's only cause
};

// For each row, against a fresh platform: the call fails with exactly `prefix` and the row's text,
// matches `struct_validation`, and sends nothing.
void ExpectEachInvalid(const std::vector<InvalidRow>& rows, const Error& struct_validation,
                       const InvalidChecks& checks = {});

// The refused requests of a client made by `make(session)`.
template <typename C, typename Make>
std::vector<InvalidRow> Rows(const std::vector<Invalid<C>>& cases, Make make) {
  std::vector<InvalidRow> rows;
  for (const Invalid<C>& c : cases) {
    rows.push_back({c.name, [call = c.call, make](const SessionPtr& s) { return call(*make(s)); }, c.text});
  }
  return rows;
}

}  // namespace tivrak::testing::apitest
