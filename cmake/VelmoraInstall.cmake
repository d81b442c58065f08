# Where an installed Velmora puts its files (Debian's layout under the install prefix), and the
# programs meant for users.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)

# The demo data sources, installed; the programs find them from their own folder. A build for a
# package turns the fallback to this source tree off (src/reference).
option(VELMORA_DEMO_FROM_SOURCES "Let the programs fall back to the demo data of this source tree" ON)
set(VELMORA_INSTALL_DEMODIR "${CMAKE_INSTALL_DATADIR}/velmora/demo")
file(RELATIVE_PATH VELMORA_DEMO_FROM_BINDIR "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}"
     "${CMAKE_INSTALL_PREFIX}/${VELMORA_INSTALL_DEMODIR}")

# The publisher's public key that signs installers of new versions (see FirmaInstalador.h). The
# publisher puts it at packaging/actualizaciones.pem; without it the program refuses every update.
set(VELMORA_INSTALL_CLAVE_ACTUALIZACIONES "${CMAKE_INSTALL_DATADIR}/velmora/actualizaciones.pem")
file(RELATIVE_PATH VELMORA_CLAVE_ACTUALIZACIONES_FROM_BINDIR "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}"
     "${CMAKE_INSTALL_PREFIX}/${VELMORA_INSTALL_CLAVE_ACTUALIZACIONES}")
if(EXISTS "${PROJECT_SOURCE_DIR}/packaging/actualizaciones.pem")
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/actualizaciones.pem"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/velmora")
endif()

# Every program for users, so that a package build can make just these (see scripts/package).
add_custom_target(velmora_programs)

# A program folder whose manual page is <folder>.1 holds a program for users of that name: it is
# built into bin/ of the build tree, beside the others (they start one another from their own
# folder), and installed with its manual page.
#
#   velmora_user_programs(<parent folder>)   after the folders' add_subdirectory()
function(velmora_user_programs parent)
  file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/man")
  file(GLOB pages CONFIGURE_DEPENDS "${parent}/*/*.1")
  foreach(page IN LISTS pages)
    get_filename_component(folder "${page}" DIRECTORY)
    get_filename_component(program "${folder}" NAME)
    get_filename_component(page_name "${page}" NAME_WE)
    if(NOT page_name STREQUAL program)
      continue()
    endif()
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
    install(TARGETS ${program} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

    set(compressed "${PROJECT_BINARY_DIR}/man/${program}.1.gz")
    add_custom_command(OUTPUT "${compressed}"
                       COMMAND gzip -9n -c "${page}" > "${compressed}"
                       DEPENDS "${page}" VERBATIM)
    add_custom_target(${program}_manual ALL DEPENDS "${compressed}")
    install(FILES "${compressed}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
    add_dependencies(velmora_programs ${program} ${program}_manual)
  endforeach()
endfunction()
