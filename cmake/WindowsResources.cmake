# Icon "AppIcon", version information and the manifest (per-monitor DPI
# awareness); ImageMagick puts the .ico together from the PNGs. On a Windows
# host only "magick" will do: "convert" is a disk tool there.
enable_language(RC)
if(CMAKE_HOST_WIN32)
  find_program(KALVANO_MAGICK magick REQUIRED)
else()
  find_program(KALVANO_MAGICK NAMES magick convert REQUIRED)
endif()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/generated/kalvano.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${KALVANO_MAGICK} ${KALVANO_ICON_PNGS} -depth 8 ${CMAKE_BINARY_DIR}/generated/kalvano.ico
  DEPENDS ${KALVANO_ICON_PNGS}
  VERBATIM)
add_custom_target(kalvano_ico DEPENDS ${CMAKE_BINARY_DIR}/generated/kalvano.ico)

# The program's resources linked into `target`: the program itself, and the
# tests that show its windows, so they run with the same icon, manifest and
# common controls.
function(kalvano_windows_resources target)
  add_dependencies(${target} kalvano_ico)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/resources/windows/kalvano.rc)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/windows/kalvano.rc TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS "${CMAKE_BINARY_DIR}/generated/kalvano.ico;${CMAKE_SOURCE_DIR}/resources/windows/kalvano.manifest")
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated ${CMAKE_SOURCE_DIR}/resources/windows)
  target_compile_definitions(${target} PRIVATE KALVANO_WX_RC)
endfunction()
