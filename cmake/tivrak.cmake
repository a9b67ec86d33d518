# Shared build helpers. Each folder declares one library with tivrak_library and its tests with
# tivrak_test; tests live beside the code they test as *_test.cpp.

macro(tivrak_find_dependencies)
  find_package(Threads REQUIRED)
  find_package(PkgConfig REQUIRED)
  find_package(GTest REQUIRED)
  find_package(OpenSSL REQUIRED)
  find_package(CURL REQUIRED)
  find_package(ZLIB REQUIRED)
  find_package(fmt REQUIRED)
  find_package(nlohmann_json REQUIRED)
  find_package(Protobuf REQUIRED)
  find_package(benchmark QUIET)
  pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
  pkg_check_modules(GRPCPP REQUIRED IMPORTED_TARGET grpc++)
  pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
  pkg_check_modules(GUMBO REQUIRED IMPORTED_TARGET gumbo)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  find_program(GRPC_CPP_PLUGIN grpc_cpp_plugin REQUIRED)
  find_program(PROTOC_PROGRAM protoc REQUIRED)
endmacro()

# Precompiled headers (TIVRAK_PCH): what nearly every unit includes, compiled once per kind of target
# and reused by all targets of that kind, which share their flags. Products add the toolkits. Named
# as includes, not paths, so the generated header reads the same in every checkout and ccache
# shares its results between them.
set(TIVRAK_PCH_COMMON <algorithm> <atomic> <chrono> <cstdint> <functional> <map> <memory> <mutex> <optional>
    <set> <string> <string_view> <utility> <variant> <vector> <fmt/format.h> <base/result.h> <base/context.h>
    <base/text.h> <base/json.h>)
set(TIVRAK_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)
set(TIVRAK_PCH_PRODUCT <tfplugin/framework/resource.h> <tfplugin/framework/provider.h> <tfplugin/framework/model.h>
    <tfplugin/sdk/schema.h> <provider/core/meta/meta.h>)

# The target whose header is reused by targets of one kind ("lib", "test", "product", "product_test");
# made on first use. Links what the base library links (and, for tests, the test frameworks), so its
# flags are those of every target built on the base library and the compiler takes the header.
function(tivrak_pch_target kind out)
  set(target tivrak_pch_${kind})
  if(NOT TARGET ${target})
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/pch/${kind}.cpp CONTENT "")
    add_library(${target} OBJECT ${PROJECT_BINARY_DIR}/pch/${kind}.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    set(headers ${TIVRAK_PCH_COMMON})
    get_target_property(base_deps tivrak_base LINK_LIBRARIES)
    target_link_libraries(${target} PRIVATE ${base_deps})
    if(kind MATCHES "test")
      # Tests are executables: position-independent the way executables are.
      list(APPEND headers ${TIVRAK_PCH_TEST})
      target_link_libraries(${target} PRIVATE GTest::gmock GTest::gtest_main)
      set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
      target_compile_options(${target} PRIVATE -fPIE)
    endif()
    if(kind MATCHES "product")
      list(APPEND headers ${TIVRAK_PCH_PRODUCT})
    endif()
    # A header of ours that was moved or renamed drops out rather than breaking the build.
    foreach(h ${headers})
      if(h MATCHES "^<(([a-z]+)/.*)>$")
        if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_2} AND NOT EXISTS ${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1})
          list(REMOVE_ITEM headers ${h})
        endif()
      endif()
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
  set(${out} ${target} PARENT_SCOPE)
endfunction()

# Whether `target` links the base library, directly or through its dependencies (answers are kept).
function(tivrak_links_base target out)
  get_property(known GLOBAL PROPERTY TIVRAK_LINKS_BASE_${target} SET)
  if(NOT known)
    set(found OFF)
    if(target STREQUAL "tivrak_base")
      set(found ON)
    elseif(TARGET ${target})
      get_target_property(imported ${target} IMPORTED)
      if(NOT imported)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
          get_target_property(deps ${target} INTERFACE_LINK_LIBRARIES)
        else()
          get_target_property(deps ${target} LINK_LIBRARIES)
        endif()
        foreach(dep ${deps})
          tivrak_links_base(${dep} dep_found)
          if(dep_found)
            set(found ON)
            break()
          endif()
        endforeach()
      endif()
    endif()
    set_property(GLOBAL PROPERTY TIVRAK_LINKS_BASE_${target} ${found})
  endif()
  get_property(found GLOBAL PROPERTY TIVRAK_LINKS_BASE_${target})
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Notes a target for the precompiled header of its kind; products have their own.
function(tivrak_use_pch target kind)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(rel MATCHES "^provider/products/" AND kind STREQUAL "lib")
    set(kind product)
  elseif(rel MATCHES "^provider/products/")
    set(kind product_test)
  endif()
  set_property(GLOBAL APPEND PROPERTY TIVRAK_PCH_TARGETS ${target}:${kind})
endfunction()

# Once every folder is read: the noted targets built on the base library reuse the header of their
# kind. Others have other flags (the compiler would refuse the header), so they read their includes.
function(tivrak_apply_pch)
  if(NOT TIVRAK_PCH)
    return()
  endif()
  get_property(entries GLOBAL PROPERTY TIVRAK_PCH_TARGETS)
  foreach(entry ${entries})
    string(REPLACE ":" ";" parts ${entry})
    list(GET parts 0 target)
    list(GET parts 1 kind)
    tivrak_links_base(${target} found)
    if(found)
      tivrak_pch_target(${kind} pch)
      target_precompile_headers(${target} REUSE_FROM ${pch})
    endif()
  endforeach()
endfunction()

# tivrak_library(NAME <target> [SOURCES ...] [DEPS ...]): a library whose public include root is the
# repository root, so headers are included as "base/error.h". Static, except in the test build
# (TIVRAK_SHARED), where each of some fifty test programs would otherwise carry its own copy of the
# sanitized libraries: shared, the tree is a fraction of the disk and the links are short.
function(tivrak_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(TIVRAK_SHARED)
    add_library(${ARG_NAME} SHARED ${ARG_SOURCES})
  else()
    add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
  tivrak_use_pch(${ARG_NAME} lib)
endfunction()

# tivrak_test(NAME <target> SOURCES ... [DEPS ...] [LABEL unit|e2e|binary]): one gtest executable
# registered with ctest in shards of TIVRAK_TEST_SHARD test macros (TIVRAK_E2E_SHARD for e2e, one
# for binary; gtest's sharding; entries named <target>/<i> when there are several): a process per case costs
# more under the sanitizers than most cases take to run, and one process per program would leave a
# long suite on one core.
# LABEL (default unit) marks the entries for `ctest -L`: `binary` for programs that launch a
# plug-in, `e2e` for the product flows in process (tivrak_product_e2e_test).
set(TIVRAK_TEST_SHARD 4)
# A product flow in process costs as much as a few dozen unit cases (up to minutes for the flows
# of thousands of items), so its shards hold two: no entry runs long, and a heavy flow shares its
# shard with one other at most.
set(TIVRAK_E2E_SHARD 2)
function(tivrak_test)
  cmake_parse_arguments(ARG "" "NAME;LABEL;GTEST_FILTER" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main Threads::Threads)
  tivrak_use_pch(${ARG_NAME} test)
  set(cases 0)
  foreach(src ${ARG_SOURCES})
    get_filename_component(src ${src} ABSOLUTE)
    file(STRINGS ${src} found REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P|TIVRAK_PRODUCT_E2E_BINARY_FLOW)\\(")
    list(LENGTH found n)
    math(EXPR cases "${cases} + ${n}")
  endforeach()
  set(args)
  if(ARG_GTEST_FILTER)
    set(args --gtest_filter=${ARG_GTEST_FILTER})
  endif()
  set(per_shard ${TIVRAK_TEST_SHARD})
  set(weight 1)
  if(ARG_LABEL STREQUAL "e2e")
    set(per_shard ${TIVRAK_E2E_SHARD})
    set(weight 10)
  elseif(ARG_LABEL STREQUAL "binary")
    # Each case starts plug-ins of its own and some wait out real stall limits: one case per
    # entry keeps every entry short and lets them spread over the cores.
    set(per_shard 1)
    set(weight 10)
  endif()
  math(EXPR shards "(${cases} + ${per_shard} - 1) / ${per_shard}")
  # ctest starts the entries it expects to take longest first (COST, until it has measured them),
  # so a long entry does not start last and hold the run's end.
  set(cost ${per_shard})
  if(shards LESS_EQUAL 1)
    set(cost ${cases})
  endif()
  math(EXPR cost "${cost} * ${weight}")
  if(shards LESS_EQUAL 1)
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME} ${args} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    tivrak_label_test(${ARG_NAME} ${ARG_LABEL} COST ${cost})
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${ARG_NAME}/${i} COMMAND ${ARG_NAME} ${args} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(${ARG_NAME}/${i} PROPERTIES ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
    tivrak_label_test(${ARG_NAME}/${i} ${ARG_LABEL} COST ${cost})
  endforeach()
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt, so a new package needs no edit here.
function(tivrak_add_subdirectories)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# tivrak_label_test(<test> <unit|e2e|binary> [COST <n>]): the entry's label for `ctest -L` and the
# cost ctest starts it by. Entries are labelled only through here, so the check below can see
# them all.
function(tivrak_label_test test label)
  if(NOT label MATCHES "^(unit|e2e|binary)$")
    message(FATAL_ERROR "test ${test}: label ${label} is none of unit, e2e, binary")
  endif()
  set_tests_properties(${test} PROPERTIES LABELS ${label} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TIVRAK_LABELLED_TESTS ${test})
endfunction()

# Once every folder is read: every ctest entry has its label, so a test added with add_test alone
# cannot drop out of a labelled run.
function(tivrak_check_test_labels dir)
  get_property(labelled GLOBAL PROPERTY TIVRAK_LABELLED_TESTS)
  get_property(tests DIRECTORY ${dir} PROPERTY TESTS)
  foreach(t ${tests})
    if(NOT t IN_LIST labelled)
      message(FATAL_ERROR "test ${t} (${dir}) has no label: register it with tivrak_label_test")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    tivrak_check_test_labels(${sub})
  endforeach()
endfunction()

# tivrak_link_objects(<executable>): in the shared test tree, links the objects of every library
# of ours that <executable> reaches into it, as a non-PIE program, instead of loading them as
# shared objects. For the plug-in, which the end-to-end tests start once per walk: the dynamic
# loader's symbol look-ups and relocations over some 190 shared objects were a quarter of every
# start of the sanitized plug-in. Release builds link the static libraries anyway.
function(tivrak_link_objects target)
  if(NOT TIVRAK_SHARED)
    return()
  endif()
  set(ours)
  set(theirs)
  set(queue)
  get_target_property(direct ${target} LINK_LIBRARIES)
  list(APPEND queue ${direct})
  while(queue)
    list(POP_FRONT queue dep)
    set(library OFF)
    set(interface OFF)
    if(TARGET ${dep})
      get_target_property(imported ${dep} IMPORTED)
      get_target_property(type ${dep} TYPE)
      if(NOT imported AND type MATCHES "^(SHARED|STATIC)_LIBRARY$")
        set(library ON)
      elseif(NOT imported AND type STREQUAL "INTERFACE_LIBRARY")
        set(interface ON)
      endif()
    endif()
    if(interface)
      # Header-only libraries of ours: what they link comes in their place.
      get_target_property(deps ${dep} INTERFACE_LINK_LIBRARIES)
      if(deps)
        list(PREPEND queue ${deps})
      endif()
    elseif(library)
      if(NOT dep IN_LIST ours)
        list(APPEND ours ${dep})
        get_target_property(deps ${dep} LINK_LIBRARIES)
        if(deps)
          list(APPEND queue ${deps})
        endif()
      endif()
    elseif(NOT dep IN_LIST theirs OR NOT TARGET ${dep})
      list(APPEND theirs ${dep})  # imported and interface targets, flags
    endif()
  endwhile()
  set_property(TARGET ${target} PROPERTY LINK_LIBRARIES ${theirs})
  foreach(lib ${ours})
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
  endforeach()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_link_options(${target} PRIVATE -no-pie)
endfunction()
