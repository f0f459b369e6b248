# One library target per subsystem folder. Sources are globbed so that adding a file
# to a folder needs no edit here; CONFIGURE_DEPENDS re-globs on every build.
function(kv_add_library name folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  if(NOT srcs)
    # A subsystem not started yet still exists as a target, so its users link.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# One GoogleTest executable per tested folder (tests/<folder>/*.cpp).
function(kv_add_test_folder folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" exe "test_${folder}")
  add_executable(${exe} ${srcs})
  target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${exe} PRIVATE kv_test_support ${ARGN} GTest::gtest GTest::gmock)
  target_compile_definitions(${exe} PRIVATE
      KV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
      KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # Each test executable runs as a few shards rather than one process per test: the
  # start-up of a GUI application under the sanitizers costs more than most tests.
  set(shards 4)
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${exe}_shard${i} COMMAND ${exe})
    set_tests_properties(${exe}_shard${i} PROPERTIES ENVIRONMENT
        "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i};QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp")
  endforeach()
endfunction()

# A fuzz target is a file defining LLVMFuzzerTestOneInput. In the test build it links
# to a small driver that replays every file of tests/fuzz/corpus/<target>/, so CI keeps
# running whatever a fuzzing session found.
function(kv_add_fuzz_target name source)
  add_executable(fuzz_${name} ${source} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_link_libraries(fuzz_${name} PRIVATE ${ARGN})
  add_test(NAME fuzz_replay_${name}
           COMMAND fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
  # Targets that measure texts start a GUI application, whose font system keeps its
  # caches: the suppressions of the test executables apply.
  set_tests_properties(fuzz_replay_${name} PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp")
endfunction()
