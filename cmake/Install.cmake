include(CMakePackageConfigHelpers)
set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/TramoUI)

install(TARGETS TramoUI EXPORT TramoUITargets)
install(DIRECTORY src/tramoui TYPE INCLUDE FILES_MATCHING PATTERN "*.h" PATTERN internal EXCLUDE)
install(DIRECTORY resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tramoui)

install(EXPORT TramoUITargets NAMESPACE TramoUI:: DESTINATION ${package_dir})
write_basic_package_version_file(TramoUIConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES cmake/TramoUIConfig.cmake cmake/Dependencies.cmake
  ${PROJECT_BINARY_DIR}/TramoUIConfigVersion.cmake DESTINATION ${package_dir})
