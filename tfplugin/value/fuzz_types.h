// Types the fuzz targets decode with: the first input byte picks one.
#pragma once

#include <vector>

#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::value::fuzz {

// Being a static within an inline function, the list is one object shared by all the sources that
// include the header, built on the first call. An index stands for a type, so reordering entries
// changes what an existing input decodes with.
inline const std::vector<Type>& Types() {
  static const std::vector<Type> types = [] {
    Type rule = Type::Object({{"port", Type::Number()}, {"cidrs", Type::Set(Type::String())}});
    return std::vector<Type>{
        Type::Dynamic(),
        Type::String(),
        Type::Number(),
        Type::List(Type::Dynamic()),
        Type::Map(Type::Dynamic()),
        Type::Set(Type::Object({{"a", Type::Dynamic()}, {"b", Type::Tuple({Type::Bool(), Type::Number()})}})),
        Type::Object({{"id", Type::String()}, {"rule", Type::List(rule)}, {"tags", Type::Map(Type::String())},
                      {"d", Type::Dynamic()}}),
        Type::Set(Type::Set(Type::Number())),
    };
  }();
  return types;
}

}  // namespace tivrak::tfplugin::value::fuzz
