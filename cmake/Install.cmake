include(CMakePackageConfigHelpers)
set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/TramoUI)

install(TARGETS TramoUI EXPORT TramoUITargets)
install(DIRECTORY src/tramoui TYPE INCLUDE FILES_MATCHING PATTERN "*.h" PATTERN internal EXCLUDE)
install(DIRECTORY resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tramoui)

install(EXPORT TramoUITargets NAMESPACE TramoUI:: DESTINATION ${package_dir})
write_basic_package_version_file(TramoUIConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES cmake/TramoUIConfig.cmake cmake/Dependencies.cmake
  ${PROJECT_BINARY_DIR}/TramoUIConfigVersion.cmake DESTINATION ${package_dir})

# For hosts without CMake. Its prefix is where it lies, so that a copy moved elsewhere describes
# itself. A host links what the static library links; the shared library's, only to link statically.
file(RELATIVE_PATH pc_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
if(BUILD_SHARED_LIBS)
  set(pc_private .private)
  set(pc_libs_private ${CMAKE_THREAD_LIBS_INIT})
else()
  set(pc_libs ${CMAKE_THREAD_LIBS_INIT})
endif()
configure_file(cmake/tramoui.pc.in tramoui.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tramoui.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
