// Stands in for the product's API client package (apiclient/<package>/<package>.h, written on
// the operation frame): its records, its not-found error, its interface and its constructor.
// A real product includes that header instead and drops this file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::example {

inline const Error ErrNotFound = Error::New("widget not found");

struct Widget {
  int64_t WidgetID = 0;
  std::string Name;
  std::string ContractID;
  std::vector<std::string> Tags;
};

// A label of a widget, as the schema-map resource holds it.
struct Label {
  std::string LabelID;
  int64_t WidgetID = 0;
  std::string Text;
  std::vector<int64_t> Colors;
};

class Example {
 public:
  virtual ~Example() = default;
  virtual Result<Widget> CreateWidget(const Context& ctx, Widget req) = 0;
  virtual Result<Widget> GetWidget(const Context& ctx, int64_t id) = 0;
  virtual Result<Widget> UpdateWidget(const Context& ctx, Widget req) = 0;
  virtual Status DeleteWidget(const Context& ctx, int64_t id) = 0;
  virtual Result<std::vector<Widget>> ListWidgets(const Context& ctx, std::string contract_id) = 0;
  virtual Status ResetWidget(const Context& ctx, int64_t id) = 0;
  virtual Result<Label> CreateLabel(const Context& ctx, Label req) = 0;
  virtual Result<Label> GetLabel(const Context& ctx, std::string id) = 0;
  virtual Result<Label> UpdateLabel(const Context& ctx, Label req) = 0;
  virtual Status DeleteLabel(const Context& ctx, std::string id) = 0;
};

std::unique_ptr<Example> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::example
