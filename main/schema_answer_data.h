// The plug-in's encoded schema answer, made by tivrak-schema-answer when the plug-in was built.
#pragma once

#include <string_view>

namespace tivrak::entry {

std::string_view BuiltSchemaAnswer();

// Takes the answer's pages out of the process's memory; a later read maps them again from the
// executable's file, which the kernel keeps in its cache. Called after each answer is sent: the
// transport holds its own encrypted copy while sending, and the process need not keep both.
void DropBuiltSchemaAnswerPages();

}  // namespace tivrak::entry
