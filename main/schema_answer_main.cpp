// tivrak-schema-answer OUT: writes the plug-in's encoded schema answer to OUT. The build runs it
// and the plug-in carries the bytes (schema_answer_data.cpp), so a process that Terraform starts
// only to read the schema builds no type.
#include <cstdio>
#include <fstream>

#include "main/entry.h"
#include "main/products.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
    return 2;
  }
  auto answer = tivrak::entry::BuildSchemaAnswer(tivrak::entry::RegisterProducts);
  if (!answer.ok()) {
    std::fprintf(stderr, "building the schema answer failed: %s\n", answer.error().Message().c_str());
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(answer->data(), static_cast<std::streamsize>(answer->size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "writing %s failed\n", argv[1]);
    return 1;
  }
  return 0;
}
