# The configuration runs cmake/unity_groups.py once for every target. The system
# interpreter (scripts/deps installs it) starts in a tenth of a second; a version
# manager's wrapper found first on the PATH took seconds a call, most of the
# configuration's time.
find_program(KV_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(KV_SYSTEM_PYTHON AND NOT Python3_EXECUTABLE)
  set(Python3_EXECUTABLE ${KV_SYSTEM_PYTHON})
endif()
find_package(Python3 COMPONENTS Interpreter)

# Sources are compiled in units of several files (cmake/unity_groups.py says how they
# are chosen): most of a file's compile time goes into parsing the same standard, Qt and
# GoogleTest headers, which a unit parses once. The units include their files by paths
# relative to the source tree, so their text and the compiler cache's entries are the
# same in every checkout. They are chosen again at every configuration; the test
# unity_batches_current finds a build folder configured before a file-local name that
# now clashes within its unit.
set(KV_UNITY_BATCH 8 CACHE STRING
    "Library sources compiled together in one unit (1: each file on its own)")
function(kv_batch_sources target batch)
  if(batch LESS 2 OR NOT Python3_Interpreter_FOUND)
    return()
  endif()
  # Further arguments name symbols every file defines: each file of a unit sees them
  # renamed after the file (see unity_groups.py --rename).
  set(renames "")
  foreach(symbol ${ARGN})
    list(APPEND renames --rename ${symbol})
  endforeach()
  get_target_property(srcs ${target} SOURCES)
  set(cpp ${srcs})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  set(out ${CMAKE_BINARY_DIR}/unity/${target})
  list(JOIN cpp "\n" listing)
  file(MAKE_DIRECTORY ${out})
  file(WRITE ${out}.sources "${listing}\n")
  execute_process(
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/unity_groups.py write
              --target ${target} --root ${CMAKE_SOURCE_DIR} --batch ${batch}
              --sources ${out}.sources --out ${out} ${renames}
      RESULT_VARIABLE failed)
  if(failed)
    message(WARNING "${target}: sources not batched (cmake/unity_groups.py failed)")
    return()
  endif()
  include(${out}/${target}.cmake)
  # The target compiles the units in place of their files; a file another target also
  # lists stays that target's own source.
  list(REMOVE_ITEM srcs ${kv_unity_members})
  set_property(TARGET ${target} PROPERTY SOURCES ${srcs} ${kv_unity_units})
  # A type of a file's anonymous namespace used by another type of that file is fine;
  # GCC warns only because the unit includes the file.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

# The test build parses the standard and Qt headers a target's units include most once,
# into a precompiled header of that target (the flags of a library and of a test program
# differ, so each has its own). Parsing them was a quarter of a unit's compile time.
# Release builds are left as they are.
option(KV_PRECOMPILED_HEADERS "Precompile the most used standard, Qt and GoogleTest headers" ${KV_SANITIZE})
set(KV_PCH_STD <algorithm> <array> <cmath> <cstdint> <cstdio> <cstring> <functional> <map> <memory>
    <stdexcept> <string> <unordered_map> <vector>)
set(KV_PCH_QT_WIDGETS <QAction> <QApplication> <QCheckBox> <QComboBox> <QCursor> <QDockWidget>
    <QEvent> <QFileDialog> <QFontMetrics> <QFrame> <QGridLayout> <QGuiApplication> <QHBoxLayout>
    <QHeaderView> <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QMdiArea> <QMdiSubWindow> <QMenu>
    <QMenuBar> <QPainter> <QPixmap> <QPointer> <QRadioButton> <QScreen> <QScrollBar>
    <QSignalBlocker> <QSpinBox> <QStatusBar> <QTableWidget> <QTimer> <QToolBar> <QVBoxLayout>
    <QWidget>)
function(kv_precompile_headers target)
  if(KV_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
# Targets compiled with the same flags and definitions as owner use its precompiled
# header instead of building one of their own (GCC would refuse it otherwise, and
# -Winvalid-pch says so).
function(kv_reuse_precompiled_headers owner)
  if(KV_PRECOMPILED_HEADERS)
    foreach(target ${ARGN})
      if(TARGET ${target})
        target_precompile_headers(${target} REUSE_FROM ${owner})
      endif()
    endforeach()
  endif()
endfunction()
# What the libraries below the user interface include most: the standard headers and
# Qt's strings, images, colours and painting.
set(KV_PCH_LIBRARY ${KV_PCH_STD} <QColor> <QImage> <QPainter> <QRectF> <QRegion> <QString>)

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
  kv_batch_sources(${name} ${KV_UNITY_BATCH})
endfunction()

# A shared library the program opens by absolute path while it runs (the code-page
# library, the SXF converters, the installer's helper): lib<name>.so from the sources of
# one folder, written to the build's top folder beside the programs. Only what its
# sources mark visible leaves the library; the static libraries linked into it stay
# hidden, so its copies of them never stand in for the program's.
function(kv_add_loadable_library name folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
      CXX_VISIBILITY_PRESET hidden
      VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL -Wl,--as-needed)
endfunction()

# In the test build the test and benchmark sources are compiled without optimising:
# they are about half of what the build compiles and spend their run time in the
# libraries, which keep their own level. Release builds are left alone.
function(kv_compile_test_sources_unoptimised target)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# No test runs the benchmark programs: they are measured in release builds (bench/run).
# The test build still compiles and links them against its libraries, so a change that
# breaks them fails there too, but leaves their own code without the sanitizers'
# checks and line tables, which nothing reads: they compile in about 40 % less time.
function(kv_compile_bench_sources target)
  kv_compile_test_sources_unoptimised(${target})
  if(KV_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=all -g0)
  endif()
endfunction()

# Test and benchmark sources are batched the same way. Each file keeps its own helpers
# apart from other files' of the same program: a file whose helpers share a name with
# another's wraps its body in a namespace named after the file. Their units are twice
# the libraries' size: at -O0 a unit emits its own copy of every standard, Qt and
# GoogleTest template and inline function it uses (a third of test_app's code was such
# copies), and fewer, larger units compile test_app in a quarter less time; larger
# still gains nothing more, the files that share names split them anyway.
set(KV_TEST_UNITY_BATCH 16 CACHE STRING
    "Test and benchmark sources compiled together in one unit (1: each file on its own)")
function(kv_batch_test_sources target)
  kv_batch_sources(${target} ${KV_TEST_UNITY_BATCH})
endfunction()

# What every test program and corpus replay runs with: the offscreen platform, the
# leak suppressions for the font system's caches, and temporary files in memory where
# there is a memory-backed folder. Every test makes a scratch home of settings folders
# and files and the writers sync what they save: on a disk that is most of a program
# test's time (creating inodes and waiting for syncs), in memory it costs nothing.
function(kv_test_environment out)
  set(env "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
  if(IS_DIRECTORY /dev/shm)
    list(APPEND env "TMPDIR=/dev/shm")
  endif()
  set(${out} "${env}" PARENT_SCOPE)
endfunction()

# One GoogleTest executable per tested folder (tests/<folder>/*.cpp).
function(kv_add_test_folder folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" exe "test_${folder}")
  add_executable(${exe} ${srcs})
  kv_compile_test_sources_unoptimised(${exe})
  kv_batch_test_sources(${exe})
  target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${exe} PRIVATE kv_test_support ${ARGN} GTest::gtest GTest::gmock)
  # Each test executable runs as a few shards rather than one process per test: the
  # start-up of a GUI application under the sanitizers costs more than most tests.
  set(shards 4)
  math(EXPR last "${shards} - 1")
  kv_test_environment(env)
  foreach(i RANGE ${last})
    add_test(NAME ${exe}_shard${i} COMMAND ${exe})
    set_tests_properties(${exe}_shard${i} PROPERTIES ENVIRONMENT
        "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i};${env}")
  endforeach()
endfunction()

# A fuzz target is a file defining LLVMFuzzerTestOneInput. A fuzzing build (scripts/fuzz)
# names a fuzzing engine's driver library in KV_FUZZ_ENGINE and builds each target as a
# program of its own, linked to that driver, which brings its own main. The test build
# instead gathers every target into one program, fuzz_replay, which replays the files of
# tests/fuzz/corpus/<target>/ through the target named on its command line, so CI keeps
# running whatever a fuzzing session found: the targets share their units and one link
# rather than 44 of each. There each file's entry points are renamed after the file
# (LLVMFuzzerTestOneInput_fuzz_<target>, and LLVMFuzzerInitialize_fuzz_<target> where it
# has one), and a generated table lists them by name.
set(KV_FUZZ_ENGINE "" CACHE FILEPATH
    "Fuzzing engine driver linked into the fuzz targets in place of the corpus replay main")

function(kv_add_fuzz_target name source)
  if(KV_FUZZ_ENGINE)
    add_executable(fuzz_${name} ${source})
    target_link_libraries(fuzz_${name} PRIVATE ${ARGN} ${KV_FUZZ_ENGINE})
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY kv_fuzz_names ${name})
  set_property(GLOBAL APPEND PROPERTY kv_fuzz_sources ${source})
  set_property(GLOBAL APPEND PROPERTY kv_fuzz_libraries ${ARGN})
  add_test(NAME fuzz_replay_${name}
           COMMAND fuzz_replay ${name} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
  # Targets that measure texts start a GUI application, whose font system keeps its
  # caches: the suppressions of the test executables apply.
  kv_test_environment(replay_env)
  set_tests_properties(fuzz_replay_${name} PROPERTIES ENVIRONMENT "${replay_env}")
endfunction()

# After the last kv_add_fuzz_target of the test build: the replay program. Sources
# named in ALONE (those that need compile definitions of their own, set on the source
# file) stay out of the units.
function(kv_add_fuzz_replay)
  if(KV_FUZZ_ENGINE)
    return()
  endif()
  cmake_parse_arguments(arg "" "" "ALONE" ${ARGN})
  get_property(names GLOBAL PROPERTY kv_fuzz_names)
  get_property(sources GLOBAL PROPERTY kv_fuzz_sources)
  get_property(libraries GLOBAL PROPERTY kv_fuzz_libraries)
  list(REMOVE_DUPLICATES libraries)
  set(entries "// Generated by cmake/kivado.cmake: the fuzz targets of the replay program.\n")
  string(APPEND entries "#include \"fuzz/replay_entries.h\"\n\n")
  set(table "")
  foreach(name ${names})
    string(APPEND entries "extern \"C\" int LLVMFuzzerTestOneInput_fuzz_${name}(const std::uint8_t*, std::size_t);\n"
                          "extern \"C\" __attribute__((weak)) int LLVMFuzzerInitialize_fuzz_${name}(int*, char***);\n")
    string(APPEND table "    {\"${name}\", LLVMFuzzerTestOneInput_fuzz_${name}, LLVMFuzzerInitialize_fuzz_${name}},\n")
  endforeach()
  string(APPEND entries "\nconst std::vector<TFuzzEntry>& FuzzEntries() {\n"
                        "  static const std::vector<TFuzzEntry> entries = {\n${table}  };\n"
                        "  return entries;\n}\n")
  set(table_file ${CMAKE_CURRENT_BINARY_DIR}/fuzz_replay_entries.cpp)
  file(CONFIGURE OUTPUT ${table_file} CONTENT "${entries}")
  set(batched ${sources})
  if(arg_ALONE)
    list(REMOVE_ITEM batched ${arg_ALONE})
  endif()
  add_executable(fuzz_replay ${batched})
  kv_batch_sources(fuzz_replay ${KV_UNITY_BATCH} LLVMFuzzerTestOneInput LLVMFuzzerInitialize)
  # What the units left as files of their own, and the ALONE ones, see the entry point
  # renamed through a definition of their own.
  get_target_property(compiled fuzz_replay SOURCES)
  foreach(src ${compiled} ${arg_ALONE})
    if(src IN_LIST sources)
      get_filename_component(stem ${src} NAME_WE)
      set_property(SOURCE ${src} APPEND PROPERTY COMPILE_DEFINITIONS
                   LLVMFuzzerTestOneInput=LLVMFuzzerTestOneInput_${stem} LLVMFuzzerInitialize=LLVMFuzzerInitialize_${stem})
    endif()
  endforeach()
  target_sources(fuzz_replay PRIVATE ${arg_ALONE} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/replay_main.cpp ${table_file})
  target_include_directories(fuzz_replay PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(fuzz_replay PRIVATE ${libraries})
endfunction()
