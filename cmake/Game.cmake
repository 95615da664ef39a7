# The game's subsystems all go into one library: they call each other both ways
# (the world holds records of every kind, records reach the map, and so on), so
# one archive spares the link-order cycles. Each folder's *.cpp is portable and
# built on the host too; its win/*.cpp needs a window and is built for win32 only.
set(VK_GAME_DIRS framework runtime messages world records map shell dialogs
    commands domestic corps diplomacy computer battle/model battle/flow events devtools)
set(VK_GAME_SOURCES)
set(VK_GAME_WIN_SOURCES)
foreach(dir ${VK_GAME_DIRS})
  file(GLOB src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND VK_GAME_SOURCES ${src})
  if(VK_WIN32)
    file(GLOB wsrc CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/win/*.cpp)
    list(APPEND VK_GAME_WIN_SOURCES ${wsrc})
  endif()
endforeach()
if(NOT VK_GAME_SOURCES)
  set(VK_GAME_SOURCES ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
endif()
add_library(vk_game STATIC ${VK_GAME_SOURCES})
target_link_libraries(vk_game PUBLIC vk_platform_core vk_options)
vk_unity(vk_game)
# The portable code's batches spent a third of their time (win32) reading the
# same headers: the standard ones, the class library's core and the records
# nearly every file reads. Those are compiled once per build.
if(VK_PCH)
  target_precompile_headers(vk_game PRIVATE <algorithm> <cstdint> <cstdio> <cstdlib> <cstring>
    <functional> <map> <memory> <string> <vector>
    ${CMAKE_SOURCE_DIR}/platform/core/Core.h ${CMAKE_SOURCE_DIR}/world/Validity.h
    ${CMAKE_SOURCE_DIR}/world/Bushou.h ${CMAKE_SOURCE_DIR}/records/Daimyou.h
    ${CMAKE_SOURCE_DIR}/records/Shiro.h ${CMAKE_SOURCE_DIR}/messages/MessageManager.h
    ${CMAKE_SOURCE_DIR}/runtime/UiSink.h ${CMAKE_SOURCE_DIR}/world/World.h
    ${CMAKE_SOURCE_DIR}/runtime/Random.h ${CMAKE_SOURCE_DIR}/records/GameState.h)
endif()
if(VK_WIN32)
  target_link_libraries(vk_game PUBLIC vk_platform_win droasnd droacda)
  # The window code is compiled file by file (vk_unity), and most of each
  # file's time went into reading the system's and the class library's window
  # headers: its files share the class library's precompiled header.
  if(VK_GAME_WIN_SOURCES)
    add_library(vk_game_win OBJECT ${VK_GAME_WIN_SOURCES})
    target_link_libraries(vk_game_win PUBLIC vk_platform_win vk_platform_core droasnd droacda vk_options)
    if(VK_PCH)
      target_precompile_headers(vk_game_win REUSE_FROM vk_platform_win)
    endif()
    target_sources(vk_game PRIVATE $<TARGET_OBJECTS:vk_game_win>)
  endif()
endif()
