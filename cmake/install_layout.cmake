# Where `cmake --install` puts what users run and read. On Linux the system's layout
# (GNUInstallDirs): bin/ammo_adjust and bin/ltx; the sample configuration in
# share/ammo_adjust/, where the tool looks from its bin/ (../share/ammo_adjust/); the
# documentation in share/doc/ammo_adjust/, the manual pages in share/man/man1/ and the
# bash completion in share/bash-completion/completions/ (packaging.cmake). On Windows
# one folder, as the release zip holds it: the tool with its configuration beside it,
# ltx.exe and the documentation. The LTX library goes below lib/ and include/ on both
# (ltx_package.cmake).
include(GNUInstallDirs)
if(WIN32)
  set(AMMO_INSTALL_BINDIR .)
  set(AMMO_INSTALL_CONFIGDIR .)
  set(AMMO_INSTALL_DOCDIR .)
else()
  set(AMMO_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(AMMO_INSTALL_CONFIGDIR ${CMAKE_INSTALL_DATADIR}/ammo_adjust)
  set(AMMO_INSTALL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
endif()
