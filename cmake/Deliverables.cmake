# The game program: the shell's entry point, every subsystem, and the resources.
if(VK_WIN32)
  file(GLOB rc_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.rc)
  add_executable(Vesk5 WIN32 ${CMAKE_SOURCE_DIR}/shell/main/Vesk5Main.cpp ${rc_src})
  target_link_libraries(Vesk5 PRIVATE vk_game vk_options)
  set_target_properties(Vesk5 PROPERTIES OUTPUT_NAME Vesk5)
endif()
