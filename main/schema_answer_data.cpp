#include "main/schema_answer_data.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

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

void DropBuiltSchemaAnswerPages() {
  // The pages are mapped privately from the file and never written, so dropping them loses
  // nothing, even while another call reads them. Only whole pages of the answer: the first and
  // last may hold other data.
  static const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(tivrak_schema_answer_begin) + page - 1) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(tivrak_schema_answer_end) & ~(page - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

}  // namespace tivrak::entry
