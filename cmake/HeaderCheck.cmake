# Every header of the system compiles on its own: one generated source per
# header, built into an object library with the tests.
file(GLOB_RECURSE kv_headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/rules/*.h
  ${PROJECT_SOURCE_DIR}/engine/*.h
  ${PROJECT_SOURCE_DIR}/framework/*.h
  ${PROJECT_SOURCE_DIR}/game/*.h
  ${PROJECT_SOURCE_DIR}/platform/*.h)
if(NOT KV_SDL)
  list(FILTER kv_headers EXCLUDE REGEX "^platform/sdl/")
endif()
set(kv_header_sources "")
foreach(h ${kv_headers})
  string(MAKE_C_IDENTIFIER ${h} id)
  set(src ${CMAKE_BINARY_DIR}/header_check/${id}.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "#include \"${h}\"\n")
  endif()
  list(APPEND kv_header_sources ${src})
endforeach()
add_library(header_check OBJECT ${kv_header_sources})
target_include_directories(header_check PRIVATE ${PROJECT_SOURCE_DIR})
if(KV_SDL)
  find_package(SDL2 REQUIRED CONFIG)
  target_link_libraries(header_check PRIVATE SDL2::SDL2)
endif()
