# Shared flags and the helpers that turn the folder layout into targets.

set(VK_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Wunused -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Werror
    -Wno-unknown-pragmas)

add_library(vk_options INTERFACE)
target_compile_options(vk_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:${VK_WARNINGS}>)
target_include_directories(vk_options INTERFACE ${CMAKE_SOURCE_DIR})
# Game texts are written in UTF-8 and compiled to Big5, in both builds, so that
# the host tests see the same bytes as the game.
target_compile_options(vk_options INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-finput-charset=UTF-8 -fexec-charset=CP950>)
if(VK_WIN32)
  target_compile_definitions(vk_options INTERFACE VK_WIN32=1 WINVER=0x0501 _WIN32_WINNT=0x0501
    NOMINMAX STRICT)
  target_link_options(vk_options INTERFACE -static -static-libgcc -static-libstdc++)
else()
  target_compile_definitions(vk_options INTERFACE VK_HOST=1)
  if(VK_SANITIZE)
    # On every target of the tree, ahead of the folders' own options, so that
    # the test programs' -fno-sanitize= (VK_TEST_OPTIMIZE) comes after it.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(vk_options INTERFACE -fsanitize=address,undefined)
    if(EXISTS /proc/sys/fs/binfmt_misc/qemu-i386)
      set(DETECT_LEAKS 0)
    else()
      set(DETECT_LEAKS 1)
    endif()
    configure_file(${CMAKE_SOURCE_DIR}/cmake/asan_options.cpp.in ${CMAKE_BINARY_DIR}/asan_options.cpp @ONLY)
    target_sources(vk_options INTERFACE ${CMAKE_BINARY_DIR}/asan_options.cpp)
  endif()
endif()

# Optimisation and debug information, chosen for build time (the test command
# builds everything twice, cold on CI). Line tables are all that the sanitizers'
# and Wine's stack traces need; VK_DEBUG_INFO=full gives a debugger everything.
set(VK_DEBUG_INFO lines CACHE STRING "Debug information in RelWithDebInfo and Debug builds: full, lines or none")
set_property(CACHE VK_DEBUG_INFO PROPERTY STRINGS full lines none)
if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Debug)$")
  if(VK_DEBUG_INFO STREQUAL "lines")
    add_compile_options(-g1)
  elseif(VK_DEBUG_INFO STREQUAL "none")
    add_compile_options(-g0)
  endif()
endif()
# The host sanitizer build is there to run the tests under the sanitizers:
# optimising only ever removes checks, never adds any, so a lower level finds
# everything -O2 found, at a fraction of the compile time. Its game code is
# built with -Og: under both sanitizers that compiles in two thirds of -O1's
# time and the soaks stay as quick (-O0 halves it again but doubles the
# tests' run time; VK_SANITIZE_OPTIMIZE). The win32 build keeps -O2 for the
# game: it is the game as shipped, and its optimiser's warnings cover the
# portable code. The test programs' own code is built with -O0 in both (their
# bodies are long runs of checks, up to five times dearer to optimise than to
# build, and -O1 alone makes the optimiser's warnings misfire on them).
# Under the sanitizers the test programs' own code keeps AddressSanitizer and
# most undefined-behaviour checks but leaves out those that guard every
# member access and pointer step (null, alignment, pointer-overflow) and the
# dynamic-type checks (vptr): those were a third of its compile time, the
# other checks cost nothing measurable. It also leaves out AddressSanitizer's
# checks of locals used after their scope: every check macro's temporaries
# get their own poisoning, a tenth to a fifth of what remained. The option
# has to come after the tree's -fsanitize=, which is why that is set for the
# whole tree above. The game's code keeps every check (an inline function of
# a game header that a test program also compiles may be linked from the
# test's copy).
# The release build (scripts/bench.sh) is there for the optimised game and
# the benchmarks, which time the game and the shared test support: those keep
# the build's level (VK_TIMED_OPTIMIZE); test programs built there are at
# -O0 as in the other builds.
set(VK_SANITIZE_OPTIMIZE -Og CACHE STRING "Optimisation of the game's code in the sanitizer build")
if(NOT VK_WIN32 AND VK_SANITIZE)
  add_compile_options(${VK_SANITIZE_OPTIMIZE})
  set(VK_TEST_OPTIMIZE -O0 -fno-sanitize=vptr,null,alignment,pointer-overflow
    -fno-sanitize-address-use-after-scope)
else()
  # Every other build type too: the optimiser's warnings misfire on the tests' bodies.
  set(VK_TEST_OPTIMIZE -O0)
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    set(VK_TIMED_OPTIMIZE -O3)
  endif()
endif()

# Precompiled headers: the test framework's for the test programs, with the
# window headers for the window tests' programs (tests/CMakeLists.txt), and the
# window headers for the game's and the class library's window code
# (platform/CMakeLists.txt, cmake/Game.cmake), and the headers nearly every
# file of the game's portable code reads (cmake/Game.cmake).
option(VK_PCH "Precompile the headers most files read (the test framework, the window headers)" ON)

# Unity builds: a target's sources are compiled a few at a time as one
# translation unit, so the headers they share are read and their inline code
# built once per batch. A file's batch follows from a hash of its name, among
# the files of its own folder, and from how many files the folder has (the
# number of batches doubles as the folder grows, splitting batches, never
# mixing them anew): a file added elsewhere never changes whose names a file
# meets. The window code (win/ folders) is not batched. A file whose file-local names (anonymous namespace, static, macros,
# using-directives) collide with a batch-mate's is listed in VK_UNITY_SKIP by
# its path from the top folder and is compiled on its own; -DVK_UNITY=OFF
# compiles every file on its own.
option(VK_UNITY "Build each target's sources in small unity batches" ON)
set(VK_UNITY_BATCH 6 CACHE STRING "Fewest sources per unity batch (a batch has up to about twice as many)")
set(VK_UNITY_SKIP
  battle/flow/WarQuickProcess.cpp battle/flow/WarResultCaptures.cpp battle/flow/WarResultProcess.cpp
  battle/flow/WarResultTroops.cpp commands/ItemTradeCommand.cpp commands/MoveBushouCommand.cpp
  commands/RewardPunishCommand.cpp corps/GundanMoveCommand.cpp corps/GundanOrganizeCommand.cpp
  corps/GundanTransportCommand.cpp records/GundanUnitListEx.cpp events/EventShogun.cpp
  tests/tools/SampleCampaignTest.cpp tests/tools/SampleEventsTest.cpp
  corps/GundanDestroyCommand.cpp tests/commands/PlayerPlotCommandTests.cpp tests/commands/PlayerTurnTests.cpp
  battle/model/WarAttackRanged.cpp battle/model/WarButaiCommands.cpp battle/model/WarComThinker.cpp
  battle/model/WarGundan.cpp battle/model/WarMapQuery.cpp battle/model/WarMeireiMap.cpp
  records/ShiroListEx.cpp framework/GamePalette.cpp
  records/HimeColumns.cpp records/Kani.cpp records/SaveSlotRules.cpp records/Shiro.cpp
  records/ShiroColumns.cpp records/UnitColumns.cpp
  shell/MonthChange.cpp shell/MonthHarvests.cpp shell/MonthRonin.cpp shell/MonthTrade.cpp
  runtime/PrivateHeapHost.cpp runtime/win/PrivateHeapWin.cpp
  tests/map/CellNameTests.cpp tests/map/MapChipGridTests.cpp tests/map/RouteTests.cpp
  tests/map/SmallMapTests.cpp tests/messages/MapPanelDIBTest.cpp
  tests/runtime/CustomSliderValuesTest.cpp tests/runtime/GeometryTest.cpp
  tests/runtime/WanderAnimationVOTest.cpp tests/runtime/WanderKindsTest.cpp
  tests/shell/MonthGeneralsTests.cpp)
function(vk_unity target)
  if(NOT VK_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A test fixture in an anonymous namespace is right in a .cpp file; the
  # warning takes the batch's included .cpp files for headers.
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  get_target_property(src ${target} SOURCES)
  set(dirs)
  foreach(f ${src})
    if(f MATCHES "\\.cpp$")
      get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
      # The window code (win/ folders) is compiled file by file: its files
      # share many file-local names (colours, pictures, layouts).
      if(NOT rel IN_LIST VK_UNITY_SKIP AND NOT rel MATCHES "(^|/)win/")
        get_filename_component(d ${rel} DIRECTORY)
        string(MAKE_C_IDENTIFIER "${d}" id)
        list(APPEND files_${id} ${abs})
        list(APPEND dirs ${id})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(id ${dirs})
    list(LENGTH files_${id} n)
    set(k 1)
    math(EXPR limit "${n} / ${VK_UNITY_BATCH}")
    while(k LESS limit)
      math(EXPR k "${k} * 2")
    endwhile()
    if(k GREATER limit AND k GREATER 1)
      math(EXPR k "${k} / 2")
    endif()
    foreach(abs ${files_${id}})
      get_filename_component(name ${abs} NAME)
      string(MD5 h "${name}")
      string(SUBSTRING "${h}" 0 6 h)
      math(EXPR g "0x${h} % ${k}")
      set_source_files_properties(${abs} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${id}_${g}")
    endforeach()
  endforeach()
endfunction()

# vk_glob(<var> <dir>): the portable sources of <dir>, plus <dir>/win/ in the win32 build.
function(vk_glob var dir)
  file(GLOB src CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(VK_WIN32)
    file(GLOB wsrc CONFIGURE_DEPENDS ${dir}/win/*.cpp)
    list(APPEND src ${wsrc})
  endif()
  set(${var} ${src} PARENT_SCOPE)
endfunction()

# vk_test_entries(<entry> <program> [filters...]): the program's ctest entries,
# one for each gtest filter (<entry>_1, ...), each with its own time limit
# and running beside the others, and <entry> for the rest; VK_ENTRIES names
# them all.
function(vk_test_entries entry program)
  set(rest "")
  set(part 0)
  set(entries)
  foreach(filter IN LISTS ARGN)
    math(EXPR part "${part} + 1")
    add_test(NAME ${entry}_${part} COMMAND ${program} --gtest_filter=${filter})
    list(APPEND entries ${entry}_${part})
    string(APPEND rest ":${filter}")
  endforeach()
  if(rest)
    string(SUBSTRING "${rest}" 1 -1 rest)
    add_test(NAME ${entry} COMMAND ${program} --gtest_filter=-${rest})
  else()
    add_test(NAME ${entry} COMMAND ${program})
  endif()
  list(APPEND entries ${entry})
  set(VK_ENTRIES ${entries} PARENT_SCOPE)
endfunction()

# vk_test(<name> DIR <dir> LIBS <libs...>): one test program of the .cpp files in
# <dir>; a <dir>/win/ folder becomes a second, win32-only program <name>_win (with
# the resource scripts <dir>/win/*.rc) that runs with a display and never beside
# another window test of its screen: programs listed in VK_SECOND_SCREEN have a
# virtual screen and a Wine prefix of their own (cmake/wine-run.sh, VK_SCREEN),
# so that two window tests run at once. VK_PARTS_<name> and VK_WIN_PARTS_<name>
# are gtest filters of the two programs run as entries of their own
# (VK_WIN_PART_TIMEOUTS_<name> gives the window parts longer limits).
function(vk_test name)
  cmake_parse_arguments(T "" "DIR" "LIBS" ${ARGN})
  file(GLOB src CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(src)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${T_LIBS} vk_testsupport vk_gtest_main vk_options)
    vk_unity(${name})
    if(VK_PCH)
      target_precompile_headers(${name} REUSE_FROM vk_gtest_main)
    endif()
    vk_test_entries(${name} ${name} ${VK_PARTS_${name}})
    set_tests_properties(${VK_ENTRIES} PROPERTIES TIMEOUT 300)
  endif()
  if(VK_WIN32)
    file(GLOB wsrc CONFIGURE_DEPENDS ${T_DIR}/win/*.cpp)
    # Resource scripts of the window tests (dialog templates, menus, strings).
    file(GLOB wrc CONFIGURE_DEPENDS ${T_DIR}/win/*.rc)
    # They include the game's own templates; the resource compiler reports no
    # dependencies, so a changed template rebuilds them through this list.
    file(GLOB game_rc CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.rc)
    if(wrc)
      set_source_files_properties(${wrc} PROPERTIES OBJECT_DEPENDS "${game_rc}")
    endif()
    if(wsrc)
      if(name IN_LIST VK_SECOND_SCREEN)
        set(screen 2)
      else()
        set(screen 1)
      endif()
      add_executable(${name}_win ${wsrc} ${wrc})
      target_link_libraries(${name}_win PRIVATE ${T_LIBS} vk_testsupport vk_gtest_main_win vk_options)
      vk_unity(${name}_win)
      if(VK_PCH)
        target_precompile_headers(${name}_win REUSE_FROM vk_gtest_main_win)
      endif()
      vk_test_entries(${name}_win ${name}_win ${VK_WIN_PARTS_${name}})
      set_tests_properties(${VK_ENTRIES} PROPERTIES TIMEOUT 300 RESOURCE_LOCK vk_display_${screen}
        ENVIRONMENT "VK_NEEDS_DISPLAY=1;VK_SCREEN=${screen}")
      # VK_WIN_PART_TIMEOUTS_<name>: the parts' time limits in turn, where 300 s is too short.
      set(part 0)
      foreach(limit IN LISTS VK_WIN_PART_TIMEOUTS_${name})
        math(EXPR part "${part} + 1")
        set_tests_properties(${name}_win_${part} PROPERTIES TIMEOUT ${limit})
      endforeach()
    endif()
  endif()
endfunction()

# vk_benchmark(<name> <sources...>): host-only Google Benchmark program.
function(vk_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT VK_WIN32 AND VK_BENCHMARKS AND TARGET vk_benchmark_lib)
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS} vk_benchmark_lib vk_options)
  endif()
endfunction()
