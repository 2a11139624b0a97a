# The kinds of target that the tree is made of.

# brakk_add_objects(NAME SOURCE...): an object library of engine code.
function(brakk_add_objects name)
  add_library(${name} OBJECT ${ARGN})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC dependencies)
  if(BRAKK_SANITIZER STREQUAL "address")
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# brakk_bundle(NAME LIBRARY...): an interface target that brings the objects of several object libraries.
function(brakk_bundle name)
  if(NOT TARGET ${name})
    add_library(${name} INTERFACE)
  endif()
  foreach(library IN LISTS ARGN)
    target_link_libraries(${name} INTERFACE ${library} $<TARGET_OBJECTS:${library}>)
  endforeach()
endfunction()

# brakk_add_tests(LABEL [NAME name] [THREADED] [SOURCES ...] [LIBRARIES ...]): the program tests_<name>, by default
# from every source in the current folder and over the scripted platform. Each test runs in a process of its own.
# THREADED puts the program in the target threaded_tests; the thread sanitizer runs its suites named Threaded*.
function(brakk_add_tests label)
  cmake_parse_arguments(PARSE_ARGV 1 arg "THREADED" "NAME" "SOURCES;LIBRARIES")
  if(NOT arg_NAME)
    set(arg_NAME ${label})
  endif()
  if(NOT arg_SOURCES)
    file(GLOB arg_SOURCES CONFIGURE_DEPENDS *.cpp)
  endif()
  if(NOT arg_LIBRARIES)
    set(arg_LIBRARIES scripted_engine)
  endif()

  set(program tests_${arg_NAME})
  add_executable(${program} ${arg_SOURCES})
  target_link_libraries(${program} PRIVATE ${arg_LIBRARIES} test_support GTest::gmock GTest::gtest_main)
  # The time goes into compiling the tests, not into running them.
  target_compile_options(${program} PRIVATE -O0)
  if(arg_THREADED)
    add_dependencies(threaded_tests ${program})
  elseif(BRAKK_SANITIZER STREQUAL "thread")
    return()
  endif()
  gtest_discover_tests(${program} NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       PROPERTIES LABELS ${label} TIMEOUT 300)
endfunction()
