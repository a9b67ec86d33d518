# tivrak_product_e2e_test(NAME <target> SOURCES ... [DEPS ...] [TIMING <pattern>...]): a product's end-to-end test on the
# fixture of testing/producte2e. Its flows in process run in shards labelled `e2e`; each binary flow
# (TIVRAK_PRODUCT_E2E_BINARY_FLOW) runs through the plug-in alone, as <target>/binary/<Suite>.<Flow>
# labelled `binary`, and each Terraform flow (TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW) twice, under the
# driver in process as <target>/terraform/<Suite>.<Flow>/InProcess labelled `e2e` and through the
# Terraform CLI as <target>/terraform/<Suite>.<Flow>/Terraform labelled `terraform`, so the costly
# runs spread over the cores and start first. A CLI run skipped for want of terraform is counted as
# skipped, not passed; the run in process never skips. The plug-in is defined after the product
# folders, so once every folder is read the test gets PLUGIN_BINARY and a dependency on the binary.
function(tivrak_product_e2e_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS;TIMING" ${ARGN})
  tivrak_test(NAME ${ARG_NAME} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} tivrak_testing_producte2e
              LABEL e2e GTEST_FILTER "-*/Binary:*Terraform.*" TIMING ${ARG_TIMING})
  foreach(src ${ARG_SOURCES})
    get_filename_component(src ${src} ABSOLUTE)
    # A flow marked or unmarked changes the entries: configure again when the file changes.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
    # Each flow of a kind is the case Modes/<Suite><Kind>.<Flow> of its macro, one instance a mode.
    foreach(kind binary terraform)
      string(TOUPPER ${kind} macro)
      string(SUBSTRING ${kind} 0 1 first)
      string(SUBSTRING ${kind} 1 -1 rest)
      string(TOUPPER ${first} first)
      set(mode ${first}${rest})
      file(STRINGS ${src} flows REGEX "^TIVRAK_PRODUCT_E2E_${macro}_FLOW\\(")
      foreach(flow ${flows})
        string(REGEX MATCH "^TIVRAK_PRODUCT_E2E_${macro}_FLOW\\(([A-Za-z0-9_]+), *([A-Za-z0-9_]+)\\)" found "${flow}")
        if(NOT found)
          message(FATAL_ERROR "${src}: write a ${kind} flow's name on its first line: ${flow}")
        endif()
        set(instance Modes/${CMAKE_MATCH_1}${mode}.${CMAKE_MATCH_2})
        set(entry ${ARG_NAME}/${kind}/${CMAKE_MATCH_1}.${CMAKE_MATCH_2})
        if(kind STREQUAL "binary")
          tivrak_product_e2e_entry_(${ARG_NAME} ${entry} ${instance}/Binary binary 100)
        else()
          # The same flow under the driver in process, and under the CLI.
          tivrak_product_e2e_entry_(${ARG_NAME} ${entry}/InProcess ${instance}/InProcess e2e 10)
          tivrak_product_e2e_entry_(${ARG_NAME} ${entry}/Terraform ${instance}/Terraform terraform 100)
          # gtest exits 0 on GTEST_SKIP; its marker makes ctest count the entry as skipped.
          set_tests_properties(${entry}/Terraform PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
        endif()
      endforeach()
    endforeach()
  endforeach()
  # EVAL fixes the target name now; a deferred call would read ARG_NAME only when it runs.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL tivrak_product_e2e_wire_plugin_ [[${ARG_NAME}]])")
endfunction()

# One flow's entry: `filter` names the one gtest instance it runs.
function(tivrak_product_e2e_entry_ target entry filter label cost)
  add_test(NAME ${entry} COMMAND ${target} --gtest_filter=${filter} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  # A filter that names no flow (a stale or misspelt one) runs nothing, which gtest passes.
  set_tests_properties(${entry} PROPERTIES FAIL_REGULAR_EXPRESSION "\\[==========\\] 0 tests from 0 test suites ran")
  tivrak_label_test(${entry} ${label} COST ${cost})
endfunction()

function(tivrak_product_e2e_wire_plugin_ target)
  if(TARGET terraform-provider-tivrak)
    target_compile_definitions(${target} PRIVATE PLUGIN_BINARY="$<TARGET_FILE:terraform-provider-tivrak>")
    add_dependencies(${target} terraform-provider-tivrak)
  endif()
endfunction()

# The product template (docs/dev/product-template) is compiled with every build, never linked, so it
# keeps up with the base. Its includes read as a real product's: the folder is seen as
# provider/products/example and its api.h as apiclient/example/example.h.
set(_tivrak_template ${PROJECT_BINARY_DIR}/product-template)
file(MAKE_DIRECTORY ${_tivrak_template}/provider/products ${_tivrak_template}/apiclient/example)
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/docs/dev/product-template ${_tivrak_template}/provider/products/example SYMBOLIC)
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/docs/dev/product-template/api.h ${_tivrak_template}/apiclient/example/example.h
     SYMBOLIC)
add_library(tivrak_product_template OBJECT
  ${PROJECT_SOURCE_DIR}/docs/dev/product-template/example.cpp
  ${PROJECT_SOURCE_DIR}/docs/dev/product-template/widget_resource.cpp
  ${PROJECT_SOURCE_DIR}/docs/dev/product-template/widgets_data_source.cpp
  ${PROJECT_SOURCE_DIR}/docs/dev/product-template/reset_widget_action.cpp
  ${PROJECT_SOURCE_DIR}/docs/dev/product-template/label_resource.cpp
  ${PROJECT_SOURCE_DIR}/docs/dev/product-template/widget_names_data_source.cpp
  ${PROJECT_SOURCE_DIR}/docs/dev/product-template/example_e2e_test.cpp)
target_include_directories(tivrak_product_template PRIVATE ${_tivrak_template})
target_link_libraries(tivrak_product_template PRIVATE tivrak_provider_typed tivrak_provider_schemamap
                      tivrak_provider_customtypes
                      tivrak_provider_common tivrak_testing_producte2e nlohmann_json::nlohmann_json GTest::gmock)
