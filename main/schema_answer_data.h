// The plug-in's encoded schema answer, made by tivrak-schema-answer when the plug-in was built.
#pragma once

#include <string_view>

namespace tivrak::entry {

std::string_view BuiltSchemaAnswer();

// Takes the answer's pages out of the process's memory; a later read maps them again from the
// executable's file, which the kernel keeps in its cache. Called once the first answer is sent:
// the transport made its own encrypted copy to send, and the process need not keep both.
void DropBuiltSchemaAnswerPages();

}  // namespace tivrak::entry
