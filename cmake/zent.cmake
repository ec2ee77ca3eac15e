# Shared build rules: one library per folder, one test executable per tests/<folder>.

include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/unity.cmake)

# Compile options every target of the project gets.
add_library(zent_options INTERFACE)
target_include_directories(zent_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(zent_options INTERFACE
  -Wall -Wextra -Wpedantic -Wno-unknown-pragmas
  # Analysis results must be bit-identical across builds: no contraction into
  # fused multiply-adds, no fast-math, no -march=native.
  -ffp-contract=off -fno-fast-math
  # In a batch of sources (unity build) GCC takes each source for a header
  # and warns of its own fixtures in an anonymous namespace.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
if(ZENT_SANITIZE)
  target_compile_options(zent_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(zent_options INTERFACE -fsanitize=address,undefined)
endif()

# ZENT_TSAN builds with ThreadSanitizer (the Qt-free libraries' lane and
# engine tests run there). The OpenMP runtime is not built with it and would
# only give false reports: such a build leaves OpenMP out, so the analysis
# runs its loops on one thread and the lanes are what is checked.
option(ZENT_TSAN "Build with ThreadSanitizer" OFF)
if(ZENT_TSAN)
  if(ZENT_SANITIZE)
    message(FATAL_ERROR "ZENT_TSAN and ZENT_SANITIZE cannot be in one build")
  endif()
  target_compile_options(zent_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(zent_options INTERFACE -fsanitize=thread)
endif()

if(ZENT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZENT_FUZZ needs clang (CXX=clang++)")
  endif()
  # Coverage for the fuzzer in every library; the engine is linked into the
  # fuzz executables only.
  target_compile_options(zent_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# resource_ids.h: the names of the resource ids, generated from resources/en/
# and resources/ids.txt
# at configure time (and again whenever a file there changes).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ZENT_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
file(GLOB ZENT_RESOURCE_FILES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/resources/en/*.txt ${PROJECT_SOURCE_DIR}/resources/en/*.json
  ${PROJECT_SOURCE_DIR}/resources/ids.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${ZENT_RESOURCE_FILES} ${PROJECT_SOURCE_DIR}/scripts/resource-ids.py)
execute_process(
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/resource-ids.py
          ${PROJECT_SOURCE_DIR}/resources/en ${ZENT_GENERATED_DIR}/resource_ids.h
  RESULT_VARIABLE zent_ids_result ERROR_VARIABLE zent_ids_error)
if(NOT zent_ids_result EQUAL 0)
  message(FATAL_ERROR "resource ids: ${zent_ids_error}")
endif()
target_include_directories(zent_options INTERFACE ${ZENT_GENERATED_DIR})

# Where the shared test pictures live: beside the repository, unless the
# configuration names another place (a worktree kept elsewhere).
if(NOT ZENT_TESTDATA_DIR)
  get_filename_component(ZENT_TESTDATA_DIR ${PROJECT_SOURCE_DIR}/../shared/testdata ABSOLUTE)
endif()

# Screen sizes for the offscreen window tests. They run on a screen of the
# smallest size a lab uses (the offscreen plugin's own is 800 x 600), so that
# dialogs are laid out as a user sees them; the layout test runs again on a
# larger one.
set(ZENT_TEST_SCREENS_DIR ${PROJECT_SOURCE_DIR}/tests/support/window/ecrans)
set(ZENT_TEST_SCREEN ${ZENT_TEST_SCREENS_DIR}/1366x768.json)
# Tests run side by side: a test's idle OpenMP threads sleep instead of
# spinning on the cores the other tests need.
set(ZENT_TEST_OMP "OMP_WAIT_POLICY=passive")

# ZENT_TESTS_OPTIONS: compile options for the tests' own sources only (the
# sources under tests/), after the build type's. The tests' build compiles
# them at -O1: a test's own code is small work beside the libraries it
# calls, which keep the build type's level, and half of the build's compile
# time went to optimising it.
set(ZENT_TESTS_OPTIONS "" CACHE STRING "Compile options added to the sources under tests/")

function(zent_add_folders)
  foreach(folder ${ARGN})
    if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      add_subdirectory(${PROJECT_SOURCE_DIR}/${folder} ${PROJECT_BINARY_DIR}/${folder})
    endif()
  endforeach()
endfunction()

function(zent_add_test_folder folder)
  string(REPLACE "/" "_" name ${folder})
  if(EXISTS ${PROJECT_SOURCE_DIR}/tests/${name}/CMakeLists.txt)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/${name} ${PROJECT_BINARY_DIR}/tests/${name})
  endif()
endfunction()

# zent_library(<name> [EXCLUDE regex] [DEPS libs...]): a library from every .cpp
# of the folder (recursively, but for paths matching EXCLUDE) linked to
# zent_options and the given dependencies.
function(zent_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT sources)
    # A folder whose code has not come yet: headers only.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE zent_options ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC zent_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# zent_tests(<name> [EXCLUDE regex] [SOURCES files...] [DEPS libs...]): one
# GoogleTest executable from every .cpp of the current tests folder (but for
# paths matching EXCLUDE), or from the SOURCES given, registered with CTest
# test by test.
function(zent_tests name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  find_package(GTest REQUIRED)
  target_link_libraries(${name} PRIVATE zent_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # ZENT_TESTS: the tests' own build alone knows the fixtures' way into
  # the records (RecordedSamplesAccess).
  target_compile_definitions(${name} PRIVATE ZENT_TESTDATA_DIR="${ZENT_TESTDATA_DIR}"
    ZENT_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ZENT_TESTS)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${ZENT_TEST_SCREEN};TZ=UTC;LC_ALL=C.UTF-8;${ZENT_TEST_OMP}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# zent_project_targets(<var>): every target the project's folders define.
function(zent_project_targets var)
  set(all "")
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND all ${targets})
  endwhile()
  set(${var} ${all} PARENT_SCOPE)
endfunction()

# zent_tests_options(): ZENT_TESTS_OPTIONS on every target whose sources are
# under tests/ (called once, after every folder is added).
function(zent_tests_options)
  if(NOT ZENT_TESTS_OPTIONS)
    return()
  endif()
  zent_project_targets(targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(base ${target} SOURCE_DIR)
    cmake_path(RELATIVE_PATH base BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    if(type MATCHES "EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY" AND relative MATCHES "^tests/")
      target_compile_options(${target} PRIVATE ${ZENT_TESTS_OPTIONS})
    endif()
  endforeach()
endfunction()
