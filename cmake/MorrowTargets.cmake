# One helper per kind of target, so standard, warnings, visibility and
# sanitizer flags are set in one place.
include(GenerateExportHeader)

# Files per compiler run in a unity build. A batch parses the headers and
# instantiates and emits the Qt, standard, test and sanitizer templates once,
# so 48 takes about 14% less compiler time than 16 over the whole tree;
# larger batches would leave one core compiling a last batch alone on a
# two-core machine. The largest batch takes g++ about 3.4 GB.
set(MORROW_UNITY_BATCH_SIZE 48 CACHE STRING "Files per compiler run in a unity build (MORROW_UNITY)")
# g++ collects its garbage whenever its heap has grown past this size, and
# after that by its own growth again; a unity batch of the sanitizer tree
# builds 1.5-3 GB of it, over which the default start of 128 MB collects five
# or six times, each a walk of the whole heap (about a twelfth of a batch's
# time). From 2 GB on, most batches collect never or once: 7-10 % less
# compiler time, and the largest batch takes 3.3 GB at its peak, not 2.6.
# 0 keeps g++'s own default, for a machine short of memory.
set(MORROW_GCC_HEAP_MIB 2048 CACHE STRING "Heap size (MiB) from which g++ collects garbage (0: its default)")
set(MORROW_SANITIZE_DEBUG_INFO -g1 CACHE STRING
    "Debug information of the sanitizer trees (MORROW_SANITIZE, MORROW_TSAN): -g1 holds the reports' file:line, -g a debugger's locals too")

function(_morrow_common_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND MORROW_GCC_HEAP_MIB GREATER 0)
    math(EXPR heap_kib "${MORROW_GCC_HEAP_MIB} * 1024")
    target_compile_options(${target} PRIVATE --param=ggc-min-heapsize=${heap_kib})
  endif()
  target_compile_definitions(${target} PRIVATE
    QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER QT_NO_CAST_FROM_BYTEARRAY)
  if(MORROW_SANITIZE)
    # vptr checks misfire across libraries built with hidden visibility.
    target_compile_options(${target} PRIVATE
      -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize=vptr)
  endif()
  if(MORROW_BUILD_FUZZ)
    # Coverage for the fuzzer's guidance in every library it reaches.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(MORROW_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
  if(MORROW_SANITIZE OR MORROW_TSAN)
    # A report prints each frame's function and file:line, which the line
    # tables of -g1 hold; the types and locals of a full -g are read only by
    # a debugger and cost g++ about 5 % of each batch. They stay in the
    # objects: the sanitizers' own reader of them (libbacktrace) reads no
    # .dwo, so split into .dwo files (-gsplit-dwarf) every frame of ours lost
    # its file:line.
    target_compile_options(${target} PRIVATE ${MORROW_SANITIZE_DEBUG_INFO})
  endif()
  if(MORROW_LLD)
    target_link_options(${target} PRIVATE -fuse-ld=lld)
  endif()
  # Two files of one library never define the same file-local name
  # (STYLE.md), so any of them can share a batch.
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ${MORROW_UNITY}
    UNITY_BUILD_BATCH_SIZE ${MORROW_UNITY_BATCH_SIZE})
  if(MORROW_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ takes every file a batch includes for a header, and warns of a
    # test fixture in an anonymous namespace as if a header declared it.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Test code: the test programs and what testsupport/ builds for them. Every
# check stays on the libraries they test; the test code's own pointer uses
# go without UBSan's null, alignment and pointer-overflow checks, which
# double UBSan's share of compiling a test batch (its EXPECT macros are
# member calls through pointers and references) and find nothing a null
# dereference's crash under AddressSanitizer would not. AddressSanitizer
# checks each of its accesses through a call rather than in line: the same
# checks, in a tenth less compiling, the test code being no hot path.
function(_morrow_test_code_flags target)
  _morrow_common_flags(${target})
  if(MORROW_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=null,alignment,pointer-overflow
                           --param=asan-instrumentation-with-call-threshold=0)
  endif()
endfunction()

# A target's meta-object unit (AUTOMOC's mocs_compilation.cpp) is nearly
# empty, each class's moc_X.cpp being included by X.cpp: it compiles faster
# without the precompiled headers than it loads them.
function(_morrow_moc_unit_without_pch target)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The headers nearly every file of a library includes.
set(MORROW_LIBRARY_PCH
  <QString> <QStringList> <QVariant> <QVariantMap> <QList> <QHash> <QByteArray> <QDateTime>
  <functional> <memory> <mutex> <optional> <vector>)

# The headers nearly every interface file includes.
set(MORROW_WIDGET_PCH
  <QWidget> <QLabel> <QHBoxLayout> <QVBoxLayout> <QGridLayout> <QFormLayout> <QPushButton>
  <QTableView> <QDialog> <QTimer> <QPointer>)

# What every test program includes: Qt's values and files, the standard
# library's threads, GoogleTest and its mocks, and the widget headers (every
# test program links the widgets through MorrowTestSupport).
set(MORROW_TEST_PCH
  <QString> <QStringList> <QVariant> <QVariantMap> <QList> <QHash> <QByteArray> <QDateTime>
  <QFile> <QDir> <QTemporaryDir> <QJsonDocument> <QJsonObject> <QJsonArray> <QCoreApplication>
  <functional> <memory> <optional> <vector> <thread> <atomic> <mutex>
  <gtest/gtest.h> <gmock/gmock.h> ${MORROW_WIDGET_PCH})

# _morrow_precompile(target headers...)
# Precompiles the headers for the target, if worth it: building one costs
# about what parsing its headers costs two units, so a target of fewer than
# 3 compiler runs (batches, in a unity build) builds none of its own; it
# takes those its kind shares (MORROW_PCH_FROM, a morrow_add_precompiled
# target of its flags) where there are any, at no cost of its own. Decided
# at the end of the directory, so sources added by target_sources count too.
function(_morrow_precompile target)
  if(NOT MORROW_PCH)
    return()
  endif()
  set_target_properties(${target} PROPERTIES MORROW_PCH_HEADERS "${ARGN}")
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _morrow_precompile_if_worth ${target})")
endfunction()

function(_morrow_precompile_if_worth target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(c|cc|cpp|cxx)$")
  list(LENGTH sources units)
  get_target_property(unity ${target} UNITY_BUILD)
  if(unity)
    set(alone 0)
    foreach(source IN LISTS sources)
      get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
      if(skip)
        math(EXPR alone "${alone} + 1")
      endif()
    endforeach()
    math(EXPR units "(${units} - ${alone} + ${MORROW_UNITY_BATCH_SIZE} - 1) / ${MORROW_UNITY_BATCH_SIZE} + ${alone}")
  endif()
  if(units LESS 3)
    get_target_property(owner ${target} MORROW_PCH_FROM)
    if(owner AND TARGET ${owner})
      get_target_property(built ${owner} MORROW_PCH_BUILT)
      if(built)
        target_precompile_headers(${target} REUSE_FROM ${owner})
        _morrow_moc_unit_without_pch(${target})
      endif()
    endif()
    return()
  endif()
  get_target_property(headers ${target} MORROW_PCH_HEADERS)
  target_precompile_headers(${target} PRIVATE ${headers})
  set_target_properties(${target} PROPERTIES MORROW_PCH_BUILT ON)
endfunction()

# morrow_add_precompiled(NAME LIBRARY|TEST|PROGRAM HEADERS headers... LINK targets...)
# Precompiled headers that other targets take (REUSE_FROM), built by a target
# of no code of its own: g++ uses them only in a compiler run that defines
# every macro their own run defined, so their target defines only what
# linking LINK brings, which each target taking them links too (no
# <library>_EXPORTS, no private definition). LIBRARY: with the flags of the
# libraries (morrow_add_library); TEST: with those of the test code;
# PROGRAM: with those of a program's own code (the fuzz targets).
function(morrow_add_precompiled name)
  cmake_parse_arguments(ARG "LIBRARY;TEST;PROGRAM" "" "HEADERS;LINK" ${ARGN})
  if(NOT MORROW_PCH)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/precompiled/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Only the precompiled headers of this target are used.\n")
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  if(ARG_LIBRARY)
    set_target_properties(${name} PROPERTIES
      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON POSITION_INDEPENDENT_CODE ON)
    _morrow_common_flags(${name})
  elseif(ARG_PROGRAM)
    _morrow_common_flags(${name})
  else()
    _morrow_test_code_flags(${name})
  endif()
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  set_target_properties(${name} PROPERTIES MORROW_PCH_BUILT ON)
endfunction()

# morrow_take_test_precompiled(target)
# Test code that links MorrowTestSupport (a test program, or the test
# support a few programs share) takes the precompiled headers of the test
# code (MorrowTestPrecompiled) instead of parsing Qt's and GoogleTest's
# headers in each of its batches.
function(morrow_take_test_precompiled target)
  if(MORROW_PCH)
    target_precompile_headers(${target} REUSE_FROM MorrowTestPrecompiled)
    _morrow_moc_unit_without_pch(${target})
  endif()
endfunction()

# morrow_add_library(NAME [WIDGETS] [MODULE] [DEPENDS targets...] [PRIVATE_DEPENDS targets...]
#                    [PCH headers...] SOURCES files...)
# WIDGETS: an interface library; its units and its tests' units get the
# widget headers precompiled.
# MODULE: a library no target links, opened at its first use
# (QBLoadedLibrary::ownModulePath), so that a start of the program neither
# maps it nor binds what it imports (Qt's QML engine, print support). The
# program, the test programs and the benchmarks depend on every module
# (MorrowModules), so building any of them builds what it opens.
function(morrow_add_library name)
  cmake_parse_arguments(ARG "WIDGETS;MODULE" "" "DEPENDS;PRIVATE_DEPENDS;SOURCES;PCH" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "morrow_add_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "morrow_add_library(${name}): SOURCES is required")
  endif()
  if(ARG_MODULE)
    add_library(${name} MODULE ${ARG_SOURCES})
    add_dependencies(MorrowModules ${name})
  else()
    add_library(${name} SHARED ${ARG_SOURCES})
  endif()
  string(TOUPPER ${name} upper)
  generate_export_header(${name} BASE_NAME ${upper} EXPORT_FILE_NAME ${CMAKE_CURRENT_BINARY_DIR}/${name}Export.h)
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib
    # Installed, the libraries find each other in their own folder.
    INSTALL_RPATH "$ORIGIN")
  # Others name a header with the library first (<MorrowCore/Client/MorrowDBC.h>),
  # so same-named folders of two libraries never shadow each other.
  get_filename_component(include_root ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  target_include_directories(${name}
    PUBLIC ${include_root} ${CMAKE_CURRENT_BINARY_DIR}
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  _morrow_common_flags(${name})
  if(NOT MORROW_BUILD_FUZZ)
    # A symbol no linked library defines fails here, not at the program's
    # start. (The fuzzer's coverage hooks live in the fuzz program itself.)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  # A library's calls to, and vtable entries of, its own exported functions
  # are bound when it is linked, not looked up by name in every loaded
  # object at each start (about 4,000 look-ups of the program's libraries).
  # Data keeps its one address across libraries; programs are built with
  # -fPIC (Qt asks for it), so a function's address is the same everywhere.
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions)
  install(TARGETS ${name} LIBRARY DESTINATION ${MORROW_INSTALL_LIBDIR})
  set(widgets)
  if(ARG_WIDGETS)
    set(widgets ${MORROW_WIDGET_PCH})
  endif()
  set_target_properties(${name} PROPERTIES MORROW_WIDGETS "${ARG_WIDGETS}")
  _morrow_precompile(${name} ${MORROW_LIBRARY_PCH} ${widgets} ${ARG_PCH})
endfunction()

# morrow_add_connector(NAME CORE|INTERFACE|CORE_AND_INTERFACE [OF core]
#                      [DEPENDS extra...] [PRIVATE_DEPENDS ...] [PCH ...] SOURCES ...)
# Every connector library. A CORE links the client core and the keyword
# resources, nothing of the interface; an INTERFACE links its core (OF) and
# the shared interface; CORE_AND_INTERFACE is a connector of one library
# (Oracle, ClickHouse), whose details make their own windows. Extras are the
# few the Layout adds (QBColorPickerBar). Each has its one registration call
# in <NAME>Registration.cpp.
function(morrow_add_connector name)
  cmake_parse_arguments(ARG "CORE;INTERFACE;CORE_AND_INTERFACE" "OF" "DEPENDS;PRIVATE_DEPENDS;SOURCES;PCH" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "morrow_add_connector(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(kinds 0)
  foreach(kind CORE INTERFACE CORE_AND_INTERFACE)
    if(ARG_${kind})
      math(EXPR kinds "${kinds} + 1")
    endif()
  endforeach()
  if(NOT kinds EQUAL 1)
    message(FATAL_ERROR "morrow_add_connector(${name}): give one of CORE, INTERFACE or CORE_AND_INTERFACE")
  endif()
  if(ARG_INTERFACE AND NOT ARG_OF)
    message(FATAL_ERROR "morrow_add_connector(${name}): an INTERFACE names its core with OF")
  endif()
  if(ARG_OF AND NOT ARG_INTERFACE)
    message(FATAL_ERROR "morrow_add_connector(${name}): only an INTERFACE has OF")
  endif()
  if(NOT "${name}Registration.cpp" IN_LIST ARG_SOURCES)
    message(FATAL_ERROR "morrow_add_connector(${name}): its registration call lives in ${name}Registration.cpp")
  endif()
  if(ARG_CORE)
    set(widgets)
    set(kit MorrowCore MorrowHelpers MorrowResources QBCore)
  elseif(ARG_INTERFACE)
    set(widgets WIDGETS)
    set(kit ${ARG_OF} QBShared MorrowCore MorrowHelpers QBCore)
  else()
    set(widgets WIDGETS)
    set(kit QBShared MorrowCore MorrowHelpers MorrowResources QBCore)
  endif()
  morrow_add_library(${name} ${widgets}
    DEPENDS ${kit} ${ARG_DEPENDS}
    PRIVATE_DEPENDS ${ARG_PRIVATE_DEPENDS}
    PCH ${ARG_PCH}
    SOURCES ${ARG_SOURCES})
  # A connector of one or two batches takes the precompiled headers its kind
  # shares (the top CMakeLists.txt): built once for all of them, they save
  # each batch the parse of Qt's and the standard library's headers. One
  # that lists headers of its own builds its own.
  if(NOT ARG_PCH)
    if(ARG_CORE)
      set_target_properties(${name} PROPERTIES MORROW_PCH_FROM MorrowCorePrecompiled)
    else()
      set_target_properties(${name} PROPERTIES MORROW_PCH_FROM MorrowInterfacePrecompiled)
    endif()
  endif()
endfunction()

# At a program's start the loader looks each import of every library up in
# the order the program names its libraries, and most imports are the C and
# C++ runtimes' and Qt's. Named first, they are found after a few objects
# instead of after every library of ours: about 5 % of a start's instructions.
# Not with a sanitizer, whose runtime must come first.
function(morrow_name_system_libraries_first target)
  if(MORROW_SANITIZE OR MORROW_TSAN OR MORROW_BUILD_FUZZ)
    return()
  endif()
  target_link_options(${target} PRIVATE
    "LINKER:--push-state,--no-as-needed,-l:libc.so.6,-l:libm.so.6,-l:libstdc++.so.6"
    "$<TARGET_LINKER_FILE:Qt6::Core>" "$<TARGET_LINKER_FILE:Qt6::Gui>" "$<TARGET_LINKER_FILE:Qt6::Widgets>"
    "LINKER:--pop-state")
endfunction()

# morrow_add_application(NAME LIBRARY lib MAIN file [DEPENDS targets...]
#                        [PRIVATE_DEPENDS ...] SOURCES files...)
# The program's logic goes into a static library (its tests link it) and the
# executable holds only the entry.
function(morrow_add_application name)
  cmake_parse_arguments(ARG "" "LIBRARY;MAIN" "DEPENDS;PRIVATE_DEPENDS;SOURCES" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "morrow_add_application(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  add_library(${ARG_LIBRARY} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_LIBRARY} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${ARG_LIBRARY} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  set_target_properties(${ARG_LIBRARY} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  _morrow_common_flags(${ARG_LIBRARY})
  set_target_properties(${ARG_LIBRARY} PROPERTIES MORROW_WIDGETS ON)
  _morrow_precompile(${ARG_LIBRARY}
    <QString> <QStringList> <QVariant> <QVariantMap> <QList> <QHash> <QByteArray>
    <functional> <memory> <optional> ${MORROW_WIDGET_PCH})
  add_executable(${name} ${ARG_MAIN})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARY})
  add_dependencies(${name} MorrowModules)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  _morrow_common_flags(${name})
  morrow_name_system_libraries_first(${name})
endfunction()

# morrow_add_test(NAME LIBRARY lib [DEPENDS targets...] SOURCES files...
#                 [DATA_DIR dir] [LABELS labels...] [CONCURRENCY_FILTER gtest-filter])
# One ctest entry running a test program with the arguments given.
function(_morrow_add_test_run test program labels environment)
  add_test(NAME ${test} COMMAND ${program} --gtest_color=no ${ARGN})
  set_tests_properties(${test} PROPERTIES LABELS "${labels}" TIMEOUT 900 ENVIRONMENT "${environment}")
endfunction()

# Builds one GoogleTest program and registers each of its tests with ctest.
# In a ThreadSanitizer build (MORROW_TSAN), CONCURRENCY_FILTER also registers
# NAME.concurrency, labelled "concurrency", running only the matching tests.
# NO_KEYRING_FILTER names tests that run only as NAME.nokeyring, where no
# keyring can answer (a session bus that does not exist).
function(morrow_add_test name)
  cmake_parse_arguments(ARG "" "LIBRARY;DATA_DIR;CONCURRENCY_FILTER;NO_KEYRING_FILTER" "DEPENDS;SOURCES;LABELS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "morrow_add_test(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT MORROW_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARY} ${ARG_DEPENDS} MorrowTestSupport GTest::gtest GTest::gmock)
  add_dependencies(${name} MorrowModules)
  # A library's own tests reach its headers as its own sources do.
  get_target_property(library_dir ${ARG_LIBRARY} SOURCE_DIR)
  target_include_directories(${name} PRIVATE ${library_dir})
  _morrow_test_code_flags(${name})
  if(ARG_DATA_DIR)
    target_compile_definitions(${name} PRIVATE TEST_DATA_DIR="${ARG_DATA_DIR}")
  endif()
  # Every test program takes the precompiled headers of the test code,
  # built once (testsupport/): most programs are one or two batches, and the
  # parse of Qt's and GoogleTest's headers is a fifth of each.
  morrow_take_test_precompiled(${name})
  # A few shards per program: tests run in parallel without paying a process
  # start (sanitizers, QApplication) per test.
  set(shards 4)
  math(EXPR last "${shards} - 1")
  set(shard_filter)
  if(ARG_NO_KEYRING_FILTER)
    set(shard_filter --gtest_filter=-${ARG_NO_KEYRING_FILTER})
    _morrow_add_test_run(${name}.nokeyring ${name} "${ARG_LIBRARY};${ARG_LABELS}"
      "QT_QPA_PLATFORM=offscreen;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/morrow-no-session-bus"
      --gtest_filter=${ARG_NO_KEYRING_FILTER})
  endif()
  foreach(index RANGE ${last})
    _morrow_add_test_run(${name}.shard${index} ${name} "${ARG_LIBRARY};${ARG_LABELS}"
      "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}" ${shard_filter})
  endforeach()
  # Only the sanitizer tree runs them on their own; elsewhere the shards already do.
  if(ARG_CONCURRENCY_FILTER AND MORROW_TSAN)
    _morrow_add_test_run(${name}.concurrency ${name} "concurrency" "QT_QPA_PLATFORM=offscreen"
      --gtest_filter=${ARG_CONCURRENCY_FILTER})
  endif()
endfunction()

# morrow_add_benchmark(NAME [DEPENDS targets...] SOURCES files...)
function(morrow_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "morrow_add_benchmark(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark)
  add_dependencies(${name} MorrowModules)
  _morrow_common_flags(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
