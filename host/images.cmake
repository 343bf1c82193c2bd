# Still pictures: PNG writing and screenshots at chosen virtual times.
find_package(PNG REQUIRED)
target_sources(host PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/png.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screenshot.cpp
)
target_link_libraries(host PUBLIC PNG::PNG)
