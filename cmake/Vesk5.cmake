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
    target_compile_options(vk_options INTERFACE -fsanitize=address,undefined
      -fno-sanitize-recover=all -fno-omit-frame-pointer)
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

# vk_glob(<var> <dir>): the portable sources of <dir>, plus <dir>/win/ in the win32 build.
function(vk_glob var dir)
  file(GLOB src CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(VK_WIN32)
    file(GLOB wsrc CONFIGURE_DEPENDS ${dir}/win/*.cpp)
    list(APPEND src ${wsrc})
  endif()
  set(${var} ${src} PARENT_SCOPE)
endfunction()

# vk_test(<name> DIR <dir> LIBS <libs...>): one test program of the .cpp files in
# <dir>; a <dir>/win/ folder becomes a second, win32-only program <name>_win (with
# the resource scripts <dir>/win/*.rc) that runs with a display and never beside
# another window test.
function(vk_test name)
  cmake_parse_arguments(T "" "DIR" "LIBS" ${ARGN})
  file(GLOB src CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(src)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${T_LIBS} vk_testsupport vk_gtest_main vk_options)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  endif()
  if(VK_WIN32)
    file(GLOB wsrc CONFIGURE_DEPENDS ${T_DIR}/win/*.cpp)
    # Resource scripts of the window tests (dialog templates, menus, strings).
    file(GLOB wrc CONFIGURE_DEPENDS ${T_DIR}/win/*.rc)
    if(wsrc)
      add_executable(${name}_win ${wsrc} ${wrc})
      target_link_libraries(${name}_win PRIVATE ${T_LIBS} vk_testsupport vk_gtest_main vk_options)
      add_test(NAME ${name}_win COMMAND ${name}_win)
      set_tests_properties(${name}_win PROPERTIES TIMEOUT 300 RESOURCE_LOCK vk_display
        ENVIRONMENT "VK_NEEDS_DISPLAY=1")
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
