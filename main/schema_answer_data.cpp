#include "main/schema_answer_data.h"

// The bytes go into read-only data as they are: the kernel maps them from the executable when the
// first schema call reads them. ccache compiles a unit with .incbin itself, so a new answer is
// never taken from the cache.
asm(".section .rodata.tivrak_schema_answer,\"a\"\n"
    ".balign 16\n"
    ".globl tivrak_schema_answer_begin\n"
    ".hidden tivrak_schema_answer_begin\n"
    "tivrak_schema_answer_begin:\n"
    ".incbin \"" TIVRAK_SCHEMA_ANSWER_FILE "\"\n"
    ".globl tivrak_schema_answer_end\n"
    ".hidden tivrak_schema_answer_end\n"
    "tivrak_schema_answer_end:\n"
    ".previous\n");

extern "C" {
__attribute__((visibility("hidden"))) extern const char tivrak_schema_answer_begin[];
__attribute__((visibility("hidden"))) extern const char tivrak_schema_answer_end[];
}

namespace tivrak::entry {

std::string_view BuiltSchemaAnswer() {
  return {tivrak_schema_answer_begin, static_cast<size_t>(tivrak_schema_answer_end - tivrak_schema_answer_begin)};
}

}  // namespace tivrak::entry
