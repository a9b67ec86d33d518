#include "base/context.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "base/request_counts.h"

namespace tivrak {

const Error& ErrCanceled() {
  static const Error e = Error::New("context canceled");
  return e;
}

const Error& ErrDeadlineExceeded() {
  static const Error e = Error::New("context deadline exceeded");
  return e;
}

struct Context::State {
  std::shared_ptr<State> parent;
  std::shared_ptr<const Clock> clock;
  std::optional<TimePoint> deadline;  // effective: already the earliest of the chain
  std::optional<std::type_index> key;
  std::shared_ptr<const void> value;

  std::mutex mu;
  std::condition_variable cv;
  std::optional<Error> err;  // set once, when cancelled
  std::vector<std::weak_ptr<State>> children;
  size_t prune_at = 16;

  void Cancel(const Error& why) {
    std::vector<std::shared_ptr<State>> kids;
    {
      std::lock_guard<std::mutex> g(mu);
      if (err) return;
      err = why;
      for (auto& w : children) {
        if (auto k = w.lock()) kids.push_back(std::move(k));
      }
      children.clear();
    }
    cv.notify_all();
    for (auto& k : kids) k->Cancel(why);
  }

  // Registers `child` for propagation; cancels it at once when this state has already ended.
  void Adopt(const std::shared_ptr<State>& child) {
    std::optional<Error> already;
    {
      std::lock_guard<std::mutex> g(mu);
      if (err) {
        already = err;
      } else {
        if (children.size() >= prune_at) {
          children.erase(std::remove_if(children.begin(), children.end(),
                                        [](const std::weak_ptr<State>& w) { return w.expired(); }),
                         children.end());
          prune_at = std::max<size_t>(16, children.size() * 2);
        }
        children.push_back(child);
      }
    }
    if (already) child->Cancel(*already);
  }
};

namespace {
std::shared_ptr<Context::State> NewRoot(std::shared_ptr<const Clock> clock) {
  auto s = std::make_shared<Context::State>();
  s->clock = std::move(clock);
  return s;
}
}  // namespace

Context Context::Background() { return Context(NewRoot(RealClock())); }

Context Context::WithClock(std::shared_ptr<const Clock> clock) { return Context(NewRoot(std::move(clock))); }

Context::Cancelable Context::MakeChild(std::optional<TimePoint> deadline) const {
  auto s = std::make_shared<State>();
  s->parent = state_;
  s->clock = state_->clock;
  s->deadline = state_->deadline;
  if (deadline && (!s->deadline || *deadline < *s->deadline)) s->deadline = deadline;
  state_->Adopt(s);
  std::weak_ptr<State> weak = s;
  return Cancelable{Context(s), [weak] {
                      if (auto st = weak.lock()) st->Cancel(ErrCanceled());
                    }};
}

Context::Cancelable Context::WithCancel() const { return MakeChild(std::nullopt); }

Context::Cancelable Context::WithDeadline(TimePoint deadline) const { return MakeChild(deadline); }

Context::Cancelable Context::WithTimeout(Duration timeout) const {
  return MakeChild(clock().Now() + std::chrono::duration_cast<TimePoint::duration>(timeout));
}

Context Context::WithValueErased(std::type_index key, std::shared_ptr<const void> value) const {
  auto c = MakeChild(std::nullopt);
  c.ctx.state_->key = key;
  c.ctx.state_->value = std::move(value);
  return c.ctx;
}

const void* Context::ValueErased(std::type_index key) const { return ValuePtrErased(key).get(); }

std::shared_ptr<const void> Context::ValuePtrErased(std::type_index key) const {
  for (const State* s = state_.get(); s != nullptr; s = s->parent.get()) {
    if (s->key && *s->key == key) return s->value;
  }
  return nullptr;
}

std::optional<Error> Context::Err() const {
  {
    std::lock_guard<std::mutex> g(state_->mu);
    if (state_->err) return state_->err;
  }
  if (state_->deadline && clock().Now() >= *state_->deadline) return ErrDeadlineExceeded();
  return std::nullopt;
}

std::optional<TimePoint> Context::Deadline() const { return state_->deadline; }

const Clock& Context::clock() const { return *state_->clock; }

std::shared_ptr<const Clock> Context::clock_ptr() const { return state_->clock; }

Status Context::Sleep(Duration d) const {
  return SleepUntil(clock().Now() + std::chrono::duration_cast<TimePoint::duration>(d));
}

Status Context::SleepUntil(TimePoint t) const {
  TimePoint until = t;
  if (state_->deadline && *state_->deadline < until) until = *state_->deadline;
  {
    std::unique_lock<std::mutex> lock(state_->mu);
    if (!state_->err) {
      state_->clock->WaitUntil(lock, state_->cv, until, [this] { return state_->err.has_value(); });
    }
    if (state_->err) {
      const Error ended = *state_->err;
      lock.unlock();
      RequestCounts::Ended(*this);
      return ended;
    }
  }
  if (state_->deadline && clock().Now() >= *state_->deadline) {
    RequestCounts::Ended(*this);
    return ErrDeadlineExceeded();
  }
  return Ok();
}

}  // namespace tivrak
