# Finds what the toolkit links against. Shared by the build and by the
# installed package config, so a consumer resolves the same libraries.
include_guard(GLOBAL)

set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(X11 REQUIRED)
if(NOT TARGET X11::Xrandr)
  message(FATAL_ERROR "The RandR extension library (libxrandr-dev) is missing")
endif()
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)

# Debian's FLTK package config points at static archives without their link
# dependencies; the shared libraries carry theirs, so use those.
if(NOT TARGET zv_deps_fltk)
  find_path(ZV_FLTK_INCLUDE_DIR FL/Fl.H REQUIRED)
  find_library(ZV_FLTK_LIBRARY NAMES fltk REQUIRED)
  find_library(ZV_FLTK_GL_LIBRARY NAMES fltk_gl REQUIRED)
  find_library(ZV_FLTK_IMAGES_LIBRARY NAMES fltk_images REQUIRED)
  add_library(zv_deps_fltk INTERFACE IMPORTED)
  set_target_properties(zv_deps_fltk PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ZV_FLTK_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES
      "${ZV_FLTK_IMAGES_LIBRARY};${ZV_FLTK_GL_LIBRARY};${ZV_FLTK_LIBRARY}")
endif()
