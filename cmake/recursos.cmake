# Fonts come from Debian's packages and are copied into the build tree, then compiled into the
# resources; nothing binary is committed. A missing package stops the configure step with its name.

set(TENDALIA_FUENTES_ROBOTO_DIR "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF"
    CACHE PATH "Folder holding Roboto-Regular, -Medium, -Bold and -Black.ttf (fonts-roboto-unhinted)")
set(TENDALIA_FUENTE_ICONOS "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
    CACHE FILEPATH "Material Icons font (fonts-material-design-icons-iconfont)")

set(TENDALIA_RECURSOS_DIR "${CMAKE_BINARY_DIR}/recursos")
set(_fuentes
  "${TENDALIA_FUENTES_ROBOTO_DIR}/Roboto-Regular.ttf|Roboto-Regular.ttf"
  "${TENDALIA_FUENTES_ROBOTO_DIR}/Roboto-Medium.ttf|Roboto-Medium.ttf"
  "${TENDALIA_FUENTES_ROBOTO_DIR}/Roboto-Bold.ttf|Roboto-Bold.ttf"
  "${TENDALIA_FUENTES_ROBOTO_DIR}/Roboto-Black.ttf|Roboto-Black.ttf"
  "${TENDALIA_FUENTE_ICONOS}|MaterialIcons-Regular.ttf")
set(TENDALIA_RECURSOS_FUENTES "")
foreach(par IN LISTS _fuentes)
  string(REPLACE "|" ";" par "${par}")
  list(GET par 0 origen)
  list(GET par 1 nombre)
  if(NOT EXISTS "${origen}")
    message(FATAL_ERROR "Missing font ${origen}: run scripts/instalar-dependencias.sh")
  endif()
  configure_file("${origen}" "${TENDALIA_RECURSOS_DIR}/assets/fonts/${nombre}" COPYONLY)
  list(APPEND TENDALIA_RECURSOS_FUENTES "${TENDALIA_RECURSOS_DIR}/assets/fonts/${nombre}")
endforeach()
