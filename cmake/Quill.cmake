# quill_library(NAME DIR [PUBLIC DEPS...] [PRIVATE DEPS...]): a static library of
# every .cpp in DIR. PUBLIC names the libraries its headers include, PRIVATE those
# only its sources include (tests/layers checks both lists against the includes).
function(quill_library name dir)
  cmake_parse_arguments(PARSE_ARGV 2 _dep "" "" "PUBLIC;PRIVATE")
  if(_dep_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quill_library(${name}): dependencies go after PUBLIC or PRIVATE")
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${_dep_PUBLIC} PRIVATE ${_dep_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${_dep_PUBLIC} ${_dep_PRIVATE})
  endif()
endfunction()

# quill_tests(NAME DIR DEPS...): one GoogleTest program of every .cpp in DIR.
function(quill_tests name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    QUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QUILL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QUILL_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUILL_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
