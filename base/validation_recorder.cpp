#include "base/validation_recorder.h"

#include <utility>

namespace tivrak {

namespace {

// Context values are held const; the recorder receives all the same.
struct Receiving {
  std::shared_ptr<ValidationRecorder> recorder;
};

}  // namespace

Context ValidationRecorder::Recording(const Context& ctx, std::shared_ptr<ValidationRecorder> recorder) {
  return ctx.WithValue<Receiving>(std::make_shared<const Receiving>(Receiving{std::move(recorder)}));
}

void ValidationRecorder::Sending(const Context& ctx, std::string_view op, std::string_view method) {
  validation::Recording* on = validation::Recording::Current();
  if (!on) return;
  validation::Field fields = on->Take();
  const Receiving* r = ctx.Value<Receiving>();
  if (!r || method.empty() || method == "GET" || (fields.fields.empty() && fields.rules.empty())) return;
  std::lock_guard lock(r->recorder->mu_);
  r->recorder->requests_.push_back({std::string(op), std::string(method), std::move(fields)});
}

std::vector<ValidationRecorder::Request> ValidationRecorder::Take() {
  std::lock_guard lock(mu_);
  return std::exchange(requests_, {});
}

}  // namespace tivrak
