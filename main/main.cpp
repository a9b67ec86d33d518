// terraform-provider-tivrak: started by Terraform, serves protocol 6 until Terraform ends it.
#include "main/entry.h"
#include "main/products.h"
#include "main/schema_answer_data.h"

int main(int argc, char** argv) {
  return tivrak::entry::Run(argc, argv, tivrak::entry::RegisterProducts,
                            {tivrak::entry::BuiltSchemaAnswer(), tivrak::entry::DropBuiltSchemaAnswerPages});
}
