# The game's subsystems all go into one library: they call each other both ways
# (the world holds records of every kind, records reach the map, and so on), so
# one archive spares the link-order cycles. Each folder's *.cpp is portable and
# built on the host too; its win/*.cpp needs a window and is built for win32 only.
set(VK_GAME_DIRS framework runtime messages world records map shell dialogs
    commands domestic corps diplomacy computer battle/model battle/flow events devtools)
set(VK_GAME_SOURCES)
foreach(dir ${VK_GAME_DIRS})
  vk_glob(src ${CMAKE_SOURCE_DIR}/${dir})
  list(APPEND VK_GAME_SOURCES ${src})
endforeach()
if(NOT VK_GAME_SOURCES)
  set(VK_GAME_SOURCES ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
endif()
add_library(vk_game STATIC ${VK_GAME_SOURCES})
target_link_libraries(vk_game PUBLIC vk_platform_core vk_options)
vk_unity(vk_game)
if(VK_WIN32)
  target_link_libraries(vk_game PUBLIC vk_platform_win droasnd droacda)
endif()
