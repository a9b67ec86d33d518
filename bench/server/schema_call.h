// The benchmarks' GetProviderSchema call: the answer is received as bytes, not decoded, so the
// time is the plug-in's and the transport's (Terraform's own decoding is not ours), and the
// encoding of the decoded answer is timed apart.
#pragma once

#include <google/protobuf/io/coded_stream.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/grpcpp.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "tfplugin/proto/tfplugin6.pb.h"
#include "tfplugin/server/convert.h"

namespace tivrak::bench {

// Milliseconds of one call; negative when it failed. `bytes` receives the answer.
inline double SchemaCall(const std::shared_ptr<grpc::Channel>& channel, std::string* bytes) {
  grpc::GenericStub stub(channel);
  grpc::ClientContext ctx;
  grpc::Slice empty;  // the request message has no fields
  grpc::ByteBuffer request(&empty, 1), response;
  std::promise<grpc::Status> done;
  const auto t0 = std::chrono::steady_clock::now();
  stub.UnaryCall(&ctx, "/tfplugin6.Provider/GetProviderSchema", grpc::StubOptions(), &request, &response,
                 [&](grpc::Status st) { done.set_value(std::move(st)); });
  const bool ok = done.get_future().get().ok();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  if (!ok) return -1;
  if (bytes) {
    std::vector<grpc::Slice> slices;
    (void)response.Dump(&slices);
    bytes->clear();
    for (const grpc::Slice& s : slices) bytes->append(reinterpret_cast<const char*>(s.begin()), s.size());
  }
  return ms;
}

// The median milliseconds of encoding `answer` (decoded once) as the server did, deterministically.
inline double SerialiseOnce(const std::string& answer) {
  tfplugin6::GetProviderSchema::Response message;
  // Terraform's nesting limit: nested-attribute trees pass protobuf's default of 100.
  google::protobuf::io::CodedInputStream in(reinterpret_cast<const uint8_t*>(answer.data()),
                                            static_cast<int>(answer.size()));
  in.SetRecursionLimit(10000);
  if (!message.ParseFromCodedStream(&in)) return -1;
  std::vector<double> times;
  for (int i = 0; i < 7; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::string out = tfplugin::server::DeterministicBytes(message);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace tivrak::bench
