# Helpers that every folder uses to declare its target, so flags stay in one place.

# GCC 12 reports false -Wmaybe-uninitialized and -Wrestrict inside std::variant and
# std::string once optimising; those two stay off in optimised builds only.
set(BG_WARNINGS -Wall -Wextra -Werror
  "$<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-Wno-maybe-uninitialized>"
  "$<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-Wno-restrict>")

# bg_library(NAME [STATIC] SOURCES ... DEPS ...): a library target named after its folder; shared
# when BG_SHARED_LIBS is on, unless STATIC is given.
function(bg_library name)
  cmake_parse_arguments(ARG "STATIC" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SOURCES)
    if(BG_SHARED_LIBS AND NOT ARG_STATIC)
      add_library(${name} SHARED ${ARG_SOURCES})
    else()
      add_library(${name} STATIC ${ARG_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${BG_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Seconds a test may take; sanitized code runs several times slower (the host's whole-battle
# tests take close to two minutes under AddressSanitizer on a loaded machine).
if(BG_SANITIZE OR BG_SANITIZE_THREAD)
  set(BG_TEST_TIMEOUT 360)
else()
  set(BG_TEST_TIMEOUT 120)
endif()

# bg_test(NAME SOURCES ... DEPS ...): one GoogleTest program registered with CTest.
function(bg_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()  # a test folder with no tests yet
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${BG_WARNINGS})
  # Test code keeps line tables only (the sanitizer builds keep them everywhere already): failures
  # and backtraces still name files and lines, and the full debug information stays with the
  # libraries under test.
  if(NOT BG_SANITIZE AND NOT BG_SANITIZE_THREAD)
    target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-g1>)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(TARGET tests_support)
    target_link_libraries(${name} PRIVATE tests_support)
  endif()
  target_compile_definitions(${name} PRIVATE
    BG_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    BG_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_TYPES
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES TIMEOUT ${BG_TEST_TIMEOUT})
endfunction()

# bg_bench(NAME SOURCES ... DEPS ...): one Google Benchmark program.
function(bg_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${BG_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE BG_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
