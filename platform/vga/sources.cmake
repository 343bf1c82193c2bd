# The VGA, one file per block of the card (see README.md).
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/attribute.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crtc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dac.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kept_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mode_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scanout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tear_probe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vga.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video_memory.cpp
)
