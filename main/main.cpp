// terraform-provider-tivrak: started by Terraform, serves protocol 6 until Terraform ends it.
#include <mutex>

#include "main/entry.h"
#include "main/products.h"
#include "main/schema_answer_data.h"

int main(int argc, char** argv) {
  // Terraform asks once per process. A process asked again keeps the pages rather than map them
  // again at every call.
  auto drop_once = [] {
    static std::once_flag once;
    std::call_once(once, tivrak::entry::DropBuiltSchemaAnswerPages);
  };
  return tivrak::entry::Run(argc, argv, tivrak::entry::RegisterProducts,
                            {tivrak::entry::BuiltSchemaAnswer(), drop_once});
}
