# Install rules: the libraries, their headers (one flat folder), an exported
# namespaced CMake package with a version file, and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZV_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/zv")

install(TARGETS ${ZV_INSTALL_TARGETS}
  EXPORT zvTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ZV_INSTALL_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zv)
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
