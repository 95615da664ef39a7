# GoogleTest from the distribution's sources, built with each configuration's compiler.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# No test uses the mocking library: only GoogleTest itself is built.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
if(VK_WIN32)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
endif()
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(t gtest gtest_main)
  if(TARGET ${t})
    # The framework is one large file that nothing times: it is not optimised,
    # and like the test programs' own code it leaves out the undefined-behaviour
    # checks under the sanitizers (cmake/Vesk5.cmake).
    target_compile_options(${t} PRIVATE -w -O0)
    if(NOT VK_WIN32 AND VK_SANITIZE)
      target_compile_options(${t} PRIVATE -fno-sanitize=undefined -fno-sanitize-address-use-after-scope)
    endif()
  endif()
endforeach()

# Google Benchmark: the distribution's 32-bit library on the host.
if(NOT VK_WIN32 AND VK_BENCHMARKS)
  find_library(VK_BENCHMARK_LIBRARY NAMES benchmark PATHS /usr/lib/i386-linux-gnu NO_DEFAULT_PATH)
  if(VK_BENCHMARK_LIBRARY)
    add_library(vk_benchmark_lib INTERFACE)
    target_link_libraries(vk_benchmark_lib INTERFACE ${VK_BENCHMARK_LIBRARY} pthread)
  else()
    message(STATUS "32-bit Google Benchmark not found: benchmarks are not built")
  endif()
endif()
