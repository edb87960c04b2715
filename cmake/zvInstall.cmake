# Install rules: the libraries, their headers under include/zv/ in the folders
# they have in src/ with one umbrella header zv/zv.h, an exported namespaced
# CMake package with a version file, and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZV_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/zv")

install(TARGETS ${ZV_INSTALL_TARGETS}
  EXPORT zvTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(ZV_UMBRELLA_LINES "")
foreach(header IN LISTS ZV_INSTALL_HEADERS)
  file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}/src" "${header}")
  get_filename_component(folder "${relative}" DIRECTORY)
  install(FILES "${header}" DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zv/${folder})
  string(APPEND ZV_UMBRELLA_LINES "#include \"${relative}\"\n")
endforeach()
# The umbrella header includes every installed header; its includes resolve
# beside it, so <zv/zv.h> needs only include/ on the path.
file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/zv.h" CONTENT
"// The whole toolkit and its application framework in one include.
#ifndef ZV_ZV_H
#define ZV_ZV_H
${ZV_UMBRELLA_LINES}#endif
")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/zv.h" DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zv)
install(EXPORT zvTargets NAMESPACE zv:: DESTINATION ${ZV_CMAKE_DIR})

configure_package_config_file(
  "${CMAKE_CURRENT_SOURCE_DIR}/cmake/zvConfig.cmake.in"
  "${CMAKE_CURRENT_BINARY_DIR}/zvConfig.cmake"
  INSTALL_DESTINATION ${ZV_CMAKE_DIR})
write_basic_package_version_file(
  "${CMAKE_CURRENT_BINARY_DIR}/zvConfigVersion.cmake"
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  "${CMAKE_CURRENT_BINARY_DIR}/zvConfig.cmake"
  "${CMAKE_CURRENT_BINARY_DIR}/zvConfigVersion.cmake"
  "${CMAKE_CURRENT_SOURCE_DIR}/cmake/zvDependencies.cmake"
  DESTINATION ${ZV_CMAKE_DIR})

set(ZV_PC_LIBS "-lzv")
if(TARGET zvut)
  set(ZV_PC_LIBS "-lzvut -lzv")
endif()
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/cmake/zv.pc.in"
               "${CMAKE_CURRENT_BINARY_DIR}/zv.pc" @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/zv.pc"
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
