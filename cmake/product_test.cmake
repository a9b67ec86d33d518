# tivrak_product_e2e_test(NAME <target> SOURCES ... [DEPS ...]): a product's end-to-end test on the
# fixture of testing/producte2e. The plug-in is defined after the product folders, so once every
# folder is read the test gets PLUGIN_BINARY and a dependency on the binary, and its flows also
# run through terraform-provider-tivrak.
function(tivrak_product_e2e_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  tivrak_test(NAME ${ARG_NAME} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} tivrak_testing_producte2e)
  # EVAL fixes the target name now; a deferred call would read ARG_NAME only when it runs.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL tivrak_product_e2e_wire_plugin_ [[${ARG_NAME}]])")
endfunction()

function(tivrak_product_e2e_wire_plugin_ target)
  if(TARGET terraform-provider-tivrak)
    target_compile_definitions(${target} PRIVATE PLUGIN_BINARY="$<TARGET_FILE:terraform-provider-tivrak>")
    add_dependencies(${target} terraform-provider-tivrak)
  endif()
endfunction()
