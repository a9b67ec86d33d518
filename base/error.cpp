/*
 * Builds errors as shared immutable nodes and searches them through their causes and records.
 * Copies share a node, and node identity is what makes two errors equal, so separately created
 * errors with the same text differ.
 */
#include "base/error.h"

#include <ostream>

namespace tivrak {

struct Error::Node {
  std::string message;
  std::vector<Error> causes;
  std::shared_ptr<const ErrorRecord> record;
};

bool ErrorRecord::Is(const Error&) const { return false; }
std::vector<Error> ErrorRecord::Unwrap() const { return {}; }

Error Error::New(std::string message) {
  return Error(std::make_shared<const Node>(Node{std::move(message), {}, nullptr}));
}

Error Error::Wrapping(std::string message, std::vector<Error> causes) {
  return Error(std::make_shared<const Node>(Node{std::move(message), std::move(causes), nullptr}));
}

Error Error::FromRecordPtr(std::shared_ptr<const ErrorRecord> rec) {
  // The text is taken before `rec` is moved into the node, and stays fixed from then on.
  std::string text = rec->Message();
  return Error(std::make_shared<const Node>(Node{std::move(text), {}, std::move(rec)}));
}

const std::string& Error::Message() const {
  static const std::string kEmpty;
  // A moved-from Error has no node; it reads as empty text without causes.
  return node_ ? node_->message : kEmpty;
}

const std::vector<Error>& Error::Causes() const {
  static const std::vector<Error> kNone;
  return node_ ? node_->causes : kNone;
}

const ErrorRecord* Error::record() const { return node_ ? node_->record.get() : nullptr; }

// Depth first: the error itself, its record's rule, the record's wrapped errors, then the causes.
bool Is(const Error& err, const Error& target) {
  if (err == target) return true;
  if (const ErrorRecord* rec = err.record()) {
    if (rec->Is(target)) return true;
    for (const Error& c : rec->Unwrap()) {
      if (Is(c, target)) return true;
    }
  }
  for (const Error& c : err.Causes()) {
    if (Is(c, target)) return true;
  }
  return false;
}

std::ostream& operator<<(std::ostream& os, const Error& e) { return os << e.Message(); }

}  // namespace tivrak
