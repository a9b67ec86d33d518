// The validations of the requests a call writes, for a test that reads the API clients' own rules
// from what they checked: a context carrying a ValidationRecorder, on a thread where a
// validation::Recording runs, hands the recorder each write request's recorded validation with its
// operation, as the API clients' operation frame sends it. No context carries one otherwise, and
// then the frame records nothing.
//
//   auto recorder = std::make_shared<ValidationRecorder>();
//   validation::Recording on;
//   provider->ApplyResourceChange(ValidationRecorder::Recording(ctx, recorder), req);
//   for (const ValidationRecorder::Request& r : recorder->Take()) ...
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.h"
#include "base/validate.h"

namespace tivrak {

class ValidationRecorder {
 public:
  // One request that writes (any method but GET): its operation's name as its debug line gives
  // it, its method, and what its record's validation saw (validation::Recording::Take).
  struct Request {
    std::string op;
    std::string method;
    validation::Field fields;
  };

  // A child of `ctx` whose write requests `recorder` receives.
  static Context Recording(const Context& ctx, std::shared_ptr<ValidationRecorder> recorder);
  // Said by the operation frame as a request of `method` goes out under `ctx`: the validations
  // recorded on this thread since the last request are taken (so that none is counted twice), and
  // handed on where `ctx` carries a recorder and the request writes.
  static void Sending(const Context& ctx, std::string_view op, std::string_view method);

  // What was received since the last take, in order.
  std::vector<Request> Take();

 private:
  std::mutex mu_;
  std::vector<Request> requests_;
};

}  // namespace tivrak
