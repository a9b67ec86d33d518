// Our client and server share these files, so a wrong field number would go unnoticed between
// them; pin the numbers that are easy to get wrong against the protocol's tables.
#include <gtest/gtest.h>

#include "tfplugin/proto/grpc_controller.pb.h"
#include "tfplugin/proto/grpc_stdio.pb.h"
#include "tfplugin/proto/tfplugin6.pb.h"

namespace {

using google::protobuf::DescriptorPool;

// Each row is looked up by name in the generated descriptor pool and only then compared by number,
// so a renamed or dropped field fails here as well as a renumbered one. Protobuf's binary format
// carries numbers and not names, so a peer built from the protocol's own files would take a
// misnumbered field for an unknown or a different one.
TEST(ProtoTest, FieldNumbersMatchTheProtocol) {
  struct Case {
    const char* message;
    const char* field;
    int number;
  };
  const Case cases[] = {
      {"tfplugin6.ValidateProviderConfig.Response", "diagnostics", 2},
      {"tfplugin6.StopProvider.Response", "Error", 1},
      {"tfplugin6.Diagnostic", "attribute", 4},
      {"tfplugin6.Schema.Attribute", "nested_type", 10},
      {"tfplugin6.Schema.Attribute", "write_only", 11},
      {"tfplugin6.Schema.Attribute", "deprecation_message", 12},
      {"tfplugin6.Schema.Block", "deprecation_message", 7},
      {"tfplugin6.Schema.Object", "nesting", 3},
      {"tfplugin6.GetProviderSchema.Response", "server_capabilities", 6},
      {"tfplugin6.GetProviderSchema.Response", "action_schemas", 11},
      {"tfplugin6.ProviderMetadata.Response", "actions", 9},
      {"tfplugin6.ReadResource.Response", "private", 3},
      {"tfplugin6.PlanResourceChange.Response", "legacy_type_system", 5},
      {"tfplugin6.PlanResourceChange.Response", "planned_identity", 7},
      {"tfplugin6.ApplyResourceChange.Response", "legacy_type_system", 4},
      {"tfplugin6.ImportResourceState.Response", "deferred", 3},
      {"tfplugin6.MoveResourceState.Request", "source_identity_schema_version", 8},
      {"tfplugin6.ListResource.Event", "diagnostic", 4},
      {"tfplugin6.InvokeAction.Event", "completed", 2},
      {"tfplugin6.ClientCapabilities", "write_only_attributes_allowed", 2},
      {"tfplugin6.ServerCapabilities", "generate_resource_config", 4},
      {"tfplugin6.OpenEphemeralResource.Response", "private", 4},
  };
  for (const Case& c : cases) {
    const auto* msg = DescriptorPool::generated_pool()->FindMessageTypeByName(c.message);
    // A missing message or field ends the whole test, since the next line dereferences the
    // pointer. A wrong number is a soft failure, so one run lists every row that differs.
    ASSERT_NE(msg, nullptr) << c.message;
    const auto* field = msg->FindFieldByName(c.field);
    ASSERT_NE(field, nullptr) << c.message << "." << c.field;
    EXPECT_EQ(field->number(), c.number) << c.message << "." << c.field;
  }
  // Presence lets a reader tell an unset renew_at from one that holds its default value.
  EXPECT_TRUE(tfplugin6::OpenEphemeralResource::Response::descriptor()->FindFieldByName("renew_at")->has_presence());
  // Enum values travel as numbers too, so they are pinned like the field numbers above.
  EXPECT_EQ(tfplugin6::Schema::NestedBlock::GROUP, 5);
  EXPECT_EQ(tfplugin6::Deferred::ABSENT_PREREQ, 3);
}

TEST(ProtoTest, ServicesCarryTheProtocolsMethodNames) {
  const auto* provider = DescriptorPool::generated_pool()->FindServiceByName("tfplugin6.Provider");
  ASSERT_NE(provider, nullptr);
  // The exact count catches a method added or dropped anywhere in the service; the names below are
  // only a sample.
  EXPECT_EQ(provider->method_count(), 36);
  for (const char* m : {"GetMetadata", "GetProviderSchema", "ValidateStateStoreConfig", "WriteStateBytes",
                        "InvokeAction", "StopProvider"}) {
    EXPECT_NE(provider->FindMethodByName(m), nullptr) << m;
  }
  EXPECT_TRUE(provider->FindMethodByName("InvokeAction")->server_streaming());
  EXPECT_TRUE(provider->FindMethodByName("WriteStateBytes")->client_streaming());
  // Referenced through their messages so the linker keeps these files.
  const auto* controller = plugin::Empty::descriptor()->file()->FindServiceByName("GRPCController");
  ASSERT_NE(controller, nullptr);
  // The package is part of the path gRPC calls, /plugin.GRPCController/Shutdown here, so the right
  // service under another package would not be reached.
  EXPECT_EQ(controller->full_name(), "plugin.GRPCController");
  EXPECT_NE(controller->FindMethodByName("Shutdown"), nullptr);
  const auto* stdio = plugin::StdioData::descriptor()->file()->FindServiceByName("GRPCStdio");
  ASSERT_NE(stdio, nullptr);
  EXPECT_TRUE(stdio->FindMethodByName("StreamStdio")->server_streaming());
  EXPECT_EQ(plugin::StdioData::descriptor()->FindFieldByName("data")->number(), 2);
}

}  // namespace
