# Host build: 32-bit native g++, so record layouts and pointer sizes match the game.
# Position-dependent code, as the game is on Windows: the distribution's
# default (PIE) costs a register and a fifth more compile time on i386.
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32 -fno-pie")
set(CMAKE_CXX_FLAGS_INIT "-m32 -fno-pie")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32 -no-pie")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
