# Build rules shared by every folder of the tree.

add_compile_options(-Wall -Wextra)

# The system's texts are GBK bytes: the sources stay UTF-8 and GCC turns
# every narrow literal into the system code page.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-finput-charset=UTF-8 -fexec-charset=GBK)
endif()

if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_options(-O1 -g)
endif()

if(KV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer: the media tests, whose callbacks run on the chat SDK's
# threads (scripts/tsan). It cannot be combined with AddressSanitizer.
if(KV_TSAN)
  if(KV_SANITIZE)
    message(FATAL_ERROR "KV_TSAN and KV_SANITIZE exclude each other")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(KV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KV_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

set_property(GLOBAL PROPERTY KV_MODULES "")

# kv_module(name): one static library per subsystem; its folders add their
# sources with target_sources(name PRIVATE ...).
function(kv_module name)
  add_library(${name} STATIC)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  add_dependencies(${name} kv_layer_check)
  set_property(GLOBAL APPEND PROPERTY KV_MODULES ${name})
endfunction()

# The layers' includes are checked before any library is built, and again
# whenever a source of a layer changes (cmake/Layers.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
set(kv_layer_globs "")
foreach(layer ${KV_LAYERS})
  list(APPEND kv_layer_globs ${PROJECT_SOURCE_DIR}/${layer}/*.h ${PROJECT_SOURCE_DIR}/${layer}/*.cpp
       ${PROJECT_SOURCE_DIR}/${layer}/*.inc)
endforeach()
file(GLOB_RECURSE kv_layer_sources CONFIGURE_DEPENDS ${kv_layer_globs})
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/layers.stamp
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${CMAKE_BINARY_DIR}/layers.stamp
          -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
  DEPENDS ${kv_layer_sources} ${CMAKE_CURRENT_LIST_DIR}/Layers.cmake ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
  COMMENT "Checking that no include crosses the layers"
  VERBATIM)
add_custom_target(kv_layer_check ALL DEPENDS ${CMAKE_BINARY_DIR}/layers.stamp)

# kv_test_program(name libs... [LOCK lock]): one GoogleTest program per
# subsystem. Tests that hold the same lock never run at the same time (the
# whole program's runs, each of them loading the resource kit).
function(kv_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 KV_TEST "" "LOCK" "")
  add_executable(${name})
  target_link_libraries(${name} PRIVATE ${KV_TEST_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  # Screenshots of the real-window tests go under the build folder.
  target_compile_definitions(${name} PRIVATE KV_SCREENSHOT_DEFAULT_DIR="${CMAKE_BINARY_DIR}/screenshots")
  set_property(GLOBAL APPEND PROPERTY KV_MODULES ${name})
  if(KV_TEST_LOCK)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 RESOURCE_LOCK ${KV_TEST_LOCK})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# kv_bench_program(name libs...): one Google Benchmark program per subsystem.
function(kv_bench_program name)
  add_executable(${name})
  target_link_libraries(${name} PRIVATE ${ARGN} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY KV_MODULES ${name})
endfunction()

# A module whose folders have no sources yet still builds.
function(kv_finish_modules)
  get_property(mods GLOBAL PROPERTY KV_MODULES)
  foreach(m ${mods})
    get_target_property(srcs ${m} SOURCES)
    if(NOT srcs)
      set(f ${CMAKE_BINARY_DIR}/empty/${m}.cpp)
      file(WRITE ${f} "// ${m} has no sources yet\n")
      target_sources(${m} PRIVATE ${f})
    endif()
  endforeach()
endfunction()
