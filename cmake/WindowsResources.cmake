# Icon "AppIcon", version information and the manifest (per-monitor DPI
# awareness); ImageMagick puts the .ico together from the PNGs. On a Windows
# host only "magick" will do: "convert" is a disk tool there.
enable_language(RC)
if(CMAKE_HOST_WIN32)
  find_program(KALVANO_MAGICK magick REQUIRED)
else()
  find_program(KALVANO_MAGICK NAMES magick convert REQUIRED)
endif()
set(KALVANO_ICON_PNGS)
foreach(size 16 24 32 48 64 96 128 192 256)
  list(APPEND KALVANO_ICON_PNGS ${CMAKE_SOURCE_DIR}/resources/icons/appicon_${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/generated/kalvano.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${KALVANO_MAGICK} ${KALVANO_ICON_PNGS} -depth 8 ${CMAKE_BINARY_DIR}/generated/kalvano.ico
  DEPENDS ${KALVANO_ICON_PNGS}
  VERBATIM)
add_custom_target(kalvano_ico DEPENDS ${CMAKE_BINARY_DIR}/generated/kalvano.ico)
add_dependencies(Kalvano kalvano_ico)
target_sources(Kalvano PRIVATE ${CMAKE_SOURCE_DIR}/resources/windows/kalvano.rc)
set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/windows/kalvano.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_BINARY_DIR}/generated/kalvano.ico;${CMAKE_SOURCE_DIR}/resources/windows/kalvano.manifest")
target_include_directories(Kalvano PRIVATE ${CMAKE_BINARY_DIR}/generated ${CMAKE_SOURCE_DIR}/resources/windows)
target_compile_definitions(Kalvano PRIVATE KALVANO_WX_RC)
set_target_properties(Kalvano PROPERTIES WIN32_EXECUTABLE ON)
