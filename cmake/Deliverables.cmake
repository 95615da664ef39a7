# The game program: the shell's entry point, every subsystem, and the resources.
if(VK_WIN32)
  file(GLOB rc_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.rc)
  # Bitmap 151, the list controls' state images, is drawn at build time:
  # no picture is checked in.
  set(state_dir ${CMAKE_BINARY_DIR}/resources)
  file(MAKE_DIRECTORY ${state_dir})
  add_custom_command(OUTPUT ${state_dir}/StateImages.bmp
    COMMAND ${CMAKE_COMMAND} -DOUT=${state_dir}/StateImages.bmp -P ${CMAKE_SOURCE_DIR}/resources/StateImages.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/StateImages.cmake VERBATIM)
  file(WRITE ${state_dir}/StateImages.rc "151 BITMAP \"${state_dir}/StateImages.bmp\"\n")
  set_source_files_properties(${state_dir}/StateImages.rc PROPERTIES OBJECT_DEPENDS ${state_dir}/StateImages.bmp)
  add_executable(Vesk5 WIN32 ${CMAKE_SOURCE_DIR}/shell/main/Vesk5Main.cpp ${rc_src} ${state_dir}/StateImages.rc)
  target_link_libraries(Vesk5 PRIVATE vk_game vk_options)
  set_target_properties(Vesk5 PROPERTIES OUTPUT_NAME Vesk5)
endif()
