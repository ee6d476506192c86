# Helpers shared by every subsystem folder.
#
# orv_library(NAME [PUBLIC ...] [PRIVATE ...])
#                                     one static library from the folder's *.cpp; PUBLIC are
#                                     the libraries its headers need, PRIVATE those only its
#                                     sources use (DEPS: the same as PUBLIC)
# orv_tests(NAME LABEL l [DEPS ...])  one GoogleTest executable from tests/*.cpp
# orv_fuzz(NAME SOURCE f [DEPS ...])  a libFuzzer target with ORV_FUZZ=ON; otherwise the
#                                     same entry point replays tests/data/corpus/NAME as a test
# orv_run_tests_isolated(TARGET)      runs every test of the program through ORV_TEST_RUN
#
# ORV_TEST_RUN (testsupport/run/) runs a test command in a home and XDG folders of its own and
# fails it when it leaves anything there or leaves a process running: a test added with a
# plain add_test puts it in front of its command.
set(ORV_TEST_RUN ${CMAKE_BINARY_DIR}/tests/orv_test_run)

function(orv_run_tests_isolated target)
  # ctest puts a program's emulator in front of every command that runs it: its tests, the
  # whole run, and the listing from which gtest_discover_tests makes the tests.
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${ORV_TEST_RUN})
  add_dependencies(${target} orv_test_run)
endfunction()

function(orv_library name)
  cmake_parse_arguments(A "" "" "DEPS;PUBLIC;PRIVATE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(srcs)
    add_library(${name} STATIC ${srcs} ${hdrs})
    # Headers are included as "folder/File.h" from the source root; which of them a
    # library may include is what it links, and scripts/check-layering.py holds it to that.
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS} ${A_PUBLIC} PRIVATE ${A_PRIVATE})
  else()
    # A folder whose sources are still to come (or headers only): an interface library
    # keeps its users linking.
    add_library(${name} INTERFACE ${hdrs})
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS} ${A_PUBLIC} ${A_PRIVATE})
  endif()
endfunction()

function(orv_tests name)
  cmake_parse_arguments(A "" "LABEL" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${hdrs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The dead-wire guard (testsupport/DeadWire.h) fails every test program on a wire made by
  # name that Qt cannot make.
  target_link_libraries(${name} PRIVATE ${A_DEPS} orv_testsupport orv_deadwire_guard
                        GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ORV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    ORV_BUILD_DIR="${CMAKE_BINARY_DIR}"
    ORV_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  orv_run_tests_isolated(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${A_LABEL}
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  # ctest runs every test in a process of its own, which hides what one test leaves behind for
  # the next: the program is also run whole, in a shuffled but repeatable order, so that an
  # order dependence or a hang fails the run as it would for a developer running the program.
  # Its cost puts it first in ctest's queue, beside the many short tests.
  add_test(NAME ${name}.whole COMMAND ${name} --gtest_shuffle --gtest_random_seed=1)
  set_tests_properties(${name}.whole PROPERTIES LABELS "${A_LABEL};whole" TIMEOUT 900 COST 10000
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

function(orv_fuzz name)
  cmake_parse_arguments(A "" "SOURCE" "DEPS" ${ARGN})
  # The helpers that the drivers of a folder share belong to each driver.
  get_filename_component(source_dir ${A_SOURCE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(source_dir ${source_dir} DIRECTORY)
  file(GLOB helpers CONFIGURE_DEPENDS ${source_dir}/*.h)
  if(ORV_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(fuzz_${name} ${A_SOURCE} ${helpers})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    add_executable(fuzz_${name} ${A_SOURCE} ${helpers} ${CMAKE_SOURCE_DIR}/cmake/FuzzReplay.cpp)
    set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/tests/data/corpus/${name})
    orv_run_tests_isolated(fuzz_${name})
    add_test(NAME fuzz_replay_${name} COMMAND fuzz_${name} ${corpus})
    set_tests_properties(fuzz_replay_${name} PROPERTIES LABELS fuzz)
  endif()
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY ORV_FUZZ_TARGETS fuzz_${name})
  # The seed corpus travels with the program, so a short fuzz run can start from it.
  set_property(GLOBAL APPEND PROPERTY ORV_FUZZ_CORPORA "fuzz_${name}=${CMAKE_CURRENT_SOURCE_DIR}/tests/data/corpus/${name}")
  # testsupport/DeadWire.h: a dead wire ends a fuzz run as a crash does.
  target_link_libraries(fuzz_${name} PRIVATE ${A_DEPS} orv_testsupport)
endfunction()

# Copies a folder's data files into the build tree's installation layout.
function(orv_data_files destination)
  # Without the folder, configure_file would copy the first file under the folder's name.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/${destination})
  foreach(f ${ARGN})
    configure_file(${f} ${CMAKE_BINARY_DIR}/${destination}/ COPYONLY)
  endforeach()
endfunction()

# A console program from one main file; its behaviour lives in the libraries it links.
# Console programs must not load Qt Gui or Widgets (the test console_programs_without_gui
# runs ldd on each); GUI programs are made otherwise.
function(orv_program name)
  cmake_parse_arguments(A "" "SOURCE" "DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCE})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY ORV_CONSOLE_BINARIES ${name})
endfunction()

# Writes the target graph that scripts/check-layering.py checks the includes against: for
# every target of the project its type, folder, sources and link libraries, as CMake holds
# them once every folder is configured. One record per line, fields separated by tabs.
function(orv_write_target_graph file)
  set(lines "root\t${CMAKE_SOURCE_DIR}")
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "UTILITY")
        continue()
      endif()
      get_target_property(srcdir ${t} SOURCE_DIR)
      list(APPEND lines "target\t${t}\t${type}\t${srcdir}")
      get_target_property(sources ${t} SOURCES)
      foreach(f IN LISTS sources)
        if(f AND NOT f MATCHES "^\\$<")
          get_filename_component(f ${f} ABSOLUTE BASE_DIR ${srcdir})
          list(APPEND lines "source\t${t}\t${f}")
        endif()
      endforeach()
      foreach(kind LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(deps ${t} ${kind})
        foreach(d IN LISTS deps)
          if(d)
            list(APPEND lines "${kind}\t${t}\t${d}")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endwhile()
  list(JOIN lines "\n" text)
  file(WRITE ${file} "${text}\n")
endfunction()

# GCC 12 at -O3 reports -Wrestrict inside its own std::string code where a text is put in
# front of a temporary string: a false positive of that compiler. Only the files named,
# of the calling folder, are spared the warning, and only with GCC 12.
function(orv_gcc12_restrict_false_positives)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -Wno-restrict)
  endif()
endfunction()
