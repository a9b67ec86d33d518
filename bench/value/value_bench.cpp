// MessagePack decode and encode of a large nested object, the shape of a big plan or state:
// prints "name value unit" lines.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tfplugin/value/codec.h"

using namespace tivrak::tfplugin::value;

namespace {

// Counts a value and all that is nested in it, a container counting as one besides its elements;
// map keys and attribute names add nothing. One rule of the fixture gives 7: the object, its port,
// protocol and enabled, and the cidrs set with its two strings. The total is the divisor of the
// per-value figures in main.
size_t CountValues(const Value& v) {
  size_t n = 1;
  // A null or unknown value counts as one whatever its type, and this test comes before the switch
  // because such a list or map has no elements to walk.
  if (v.IsNull() || !v.IsKnown()) return n;
  switch (v.type().kind()) {
    case TypeKind::kList:
    case TypeKind::kSet:
    case TypeKind::kTuple:
      for (const Value& e : v.Elements()) n += CountValues(e);
      break;
    case TypeKind::kMap:
    case TypeKind::kObject:
      for (const auto& [k, e] : v.MapElements()) n += CountValues(e);
      break;
    default:
      break;
  }
  return n;
}

// The type travels with the value because both EncodeMsgpack and DecodeMsgpack are given it.
struct Fixture {
  Type type;
  Value value;
};

// The content depends on `records` and the loop indexes alone, so each run of the benchmark
// measures the same data.
Fixture Build(int records) {
  Type rule = Type::Object({{"port", Type::Number()}, {"protocol", Type::String()},
                            {"cidrs", Type::Set(Type::String())}, {"enabled", Type::Bool()}});
  Type record = Type::Object({{"id", Type::String()},
                              {"name", Type::String()},
                              {"version", Type::Number()},
                              {"big_id", Type::Number()},
                              {"ratio", Type::Number()},
                              {"tags", Type::Map(Type::String())},
                              {"rule", Type::List(rule)},
                              {"extra", Type::Dynamic()},
                              {"note", Type::String()}});
  Type root = Type::Object({{"records", Type::List(record)}, {"id", Type::String()}});
  std::vector<Value> recs;
  for (int i = 0; i < records; ++i) {
    std::vector<Value> rules;
    for (int r = 0; r < 4; ++r) {
      rules.push_back(Value::Object(rule, {{"port", Value::Int(1000 + r)},
                                           {"protocol", Value::String(r % 2 ? "tcp" : "udp")},
                                           {"cidrs", Value::Set(Type::String(), {Value::String("10.0.0.0/8"),
                                                                                 Value::String("192.168." + std::to_string(r) + ".0/24")})},
                                           {"enabled", Value::Bool(r != 3)}}));
    }
    std::map<std::string, Value> tags;
    for (int t = 0; t < 5; ++t) tags.emplace("tag" + std::to_string(t), Value::String("value-" + std::to_string(i * t)));
    // big_id joins 16 fixed digits to 1000 + i: record 615 gives 18446744073709551615, the largest
    // unsigned 64-bit integer, and later records go past it. The suffix keeps four digits up to i
    // = 8999. note is unknown in every third record, starting with record 0, and null in the
    // others.
    recs.push_back(Value::Object(record, {
        {"id", Value::String("rec-" + std::to_string(i))},
        {"name", Value::String("a reasonably long display name for record " + std::to_string(i))},
        {"version", Value::Int(i)},
        {"big_id", Value::NumberValue(*Number::Parse("1844674407370955" + std::to_string(1000 + i)))},
        {"ratio", Value::Float(i + 0.25)},
        {"tags", Value::Map(Type::String(), std::move(tags))},
        {"rule", Value::List(rule, std::move(rules))},
        {"extra", Value::ObjectOf({{"k", Value::String("v")}, {"n", Value::Int(i)}})},
        {"note", i % 3 ? Value::Null(Type::String()) : Value::Unknown(Type::String())},
    }));
  }
  return {root, Value::Object(root, {{"records", Value::List(record, std::move(recs))}, {"id", Value::String("root")}})};
}

// The median of many single runs: the machine is shared, and a mean over one long loop takes in
// every pause another process causes.
template <typename F>
double MedianSeconds(F&& f) {
  using Clock = std::chrono::steady_clock;
  f();  // warm up
  std::vector<double> runs;
  const auto start = Clock::now();
  // At least 15 runs are taken however slow f is; after that, two seconds or 200 runs end the
  // loop, whichever comes first. An f of 50 ms gets about 40 runs, one of a second gets 15.
  while (runs.size() < 15 || (runs.size() < 200 && Clock::now() - start < std::chrono::seconds(2))) {
    const auto t0 = Clock::now();
    f();
    runs.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  std::sort(runs.begin(), runs.end());
  // With an even count this is the upper of the two middle runs: index 100 of 200.
  return runs[runs.size() / 2];
}

// Figures recorded on the project's machine for this fixture before the allocation work, and for
// Terraform's own codec: the goals are 3x the first and 10x the second.
constexpr double kRecordedDecodeMBps = 22.7;
constexpr double kTerraformCodecMBps = 6.7;

}  // namespace

int main() {
  Fixture fx = Build(5000);
  std::string bytes = EncodeMsgpack(fx.value, fx.type);
  size_t values = CountValues(fx.value);
  // Checked before any timing: the timed decode below dereferences its result without testing it,
  // and relies on these same bytes having decoded here.
  auto check = DecodeMsgpack(bytes, fx.type);
  if (!check.ok() || *check != fx.value) {
    std::fprintf(stderr, "fixture does not round-trip\n");
    return 1;
  }

  // A decode is timed with the release of what it built, as a caller pays both.
  size_t sink = 0;
  double dec = MedianSeconds([&] { sink += DecodeMsgpack(bytes, fx.type)->Length(); });
  double enc = MedianSeconds([&] { sink += EncodeMsgpack(fx.value, fx.type).size(); });
  // Megabytes of 1,000,000 bytes, the unit of all the throughput figures.
  double mb = static_cast<double>(bytes.size()) / 1e6;

  std::printf("msgpack_fixture_size %.2f MB\n", mb);
  std::printf("msgpack_fixture_values %zu values\n", values);
  std::printf("msgpack_decode_throughput %.1f MB/s\n", mb / dec);
  std::printf("msgpack_decode_per_value %.1f ns\n", dec * 1e9 / static_cast<double>(values));
  std::printf("msgpack_encode_throughput %.1f MB/s\n", mb / enc);
  std::printf("msgpack_encode_per_value %.1f ns\n", enc * 1e9 / static_cast<double>(values));
  // Divides from left to right: size by seconds gives MB/s, then that by the recorded rate, so
  // 68.1 MB/s prints as 3.00 x.
  std::printf("msgpack_decode_vs_recorded %.2f x\n", mb / dec / kRecordedDecodeMBps);
  std::printf("msgpack_decode_vs_terraform %.2f x\n", mb / dec / kTerraformCodecMBps);
  // Using sink in the exit code keeps the results of the timed calls observable, so the compiler
  // can't drop the work as unused.
  return sink == 0 ? 1 : 0;
}
