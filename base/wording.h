// A message whose format is fixed with the types of its arguments and checked when the program is
// built: a row of failure texts declares `Wording<std::string> failed = "calling 'X': {}";` and a
// format that does not fit its arguments is a compile error, not a format error thrown on the
// failure path it words.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <type_traits>

namespace tivrak {

template <typename... Args>
class Wording {
 public:
  constexpr Wording() = default;
  // Implicit, so rows read as their texts.
  template <typename S>
  requires std::is_convertible_v<const S&, std::string_view>
  consteval Wording(const S& text) : text_(text) {  // NOLINT
    [[maybe_unused]] fmt::format_string<Args...> checked(text);
  }

  std::string operator()(const Args&... args) const {
    return fmt::vformat(text_, fmt::make_format_args(args...));
  }
  std::string_view text() const { return text_; }
  bool empty() const { return text_.empty(); }

 private:
  std::string_view text_;
};

}  // namespace tivrak
