# The live and recording host: window and sound, pacing, recorder, starter and command line.
target_sources(host PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/card_letters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/catch_up.cpp
  ${CMAKE_CURRENT_LIST_DIR}/catalog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ffmpeg_pipe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interrupt_watch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pacer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_name.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scaler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scan_codes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/starter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_sink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/y4m_file.cpp
)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(host PUBLIC PkgConfig::SDL2 ${CMAKE_DL_LIBS})

# The catalog and the executables (host/programs) link the part programs, whose folder the top
# level adds after this one: the linking waits until the whole tree has been read.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/programs ${CMAKE_CURRENT_BINARY_DIR}/programs)
function(show_link_built_parts)
  foreach(program IN ITEMS opening rotozoom tunnel greetings landscape credits)
    if(TARGET part_${program})
      string(TOUPPER ${program} upper)
      target_link_libraries(show_catalog PRIVATE part_${program})
      target_compile_definitions(show_catalog PRIVATE SHOW_HAS_${upper})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL show_link_built_parts)
