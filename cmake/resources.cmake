# Copies the data folders beside the executables (the program finds them there), the DejaVu
# report fonts from the system, and compiles the translations.
set(KELVARIS_FONT_SOURCE_DIR "/usr/share/fonts/truetype/dejavu")
add_custom_target(kelvaris_resources ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/ui" "${KELVARIS_BIN_DIR}/ui"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/resources" "${KELVARIS_BIN_DIR}/resources"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/data" "${KELVARIS_BIN_DIR}/data"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${KELVARIS_BIN_DIR}/resources/fonts"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${KELVARIS_FONT_SOURCE_DIR}/DejaVuSans.ttf"
          "${KELVARIS_FONT_SOURCE_DIR}/DejaVuSans-Bold.ttf" "${KELVARIS_BIN_DIR}/resources/fonts/"
  COMMENT "Copying data files beside the executables"
  VERBATIM)

file(GLOB KELVARIS_TS_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/i18n/*.ts")
set_source_files_properties(${KELVARIS_TS_FILES} PROPERTIES
  OUTPUT_LOCATION "${KELVARIS_BIN_DIR}/resources/i18n")
qt_add_lrelease(kelvaris_resources TS_FILES ${KELVARIS_TS_FILES} QM_FILES_OUTPUT_VARIABLE KELVARIS_QM_FILES)

# The author and the support address are written into rich text (the about dialog) and into the
# error box's message; markup characters would break both.
foreach(setting IN ITEMS KELVARIS_AUTHOR KELVARIS_AUTHOR_EMAIL)
  if("${${setting}}" MATCHES "[<>&\"]")
    message(FATAL_ERROR "${setting} must not contain <, >, & or a double quote")
  endif()
endforeach()
configure_file(cmake/error_message.h.in "${CMAKE_BINARY_DIR}/generated/gui/error_message.h" @ONLY)
