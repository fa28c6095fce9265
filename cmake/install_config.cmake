# Install step of the sample configuration: ammo_adjust.ltx goes to its folder of the
# prefix (install_layout.cmake) only where there is none, so that the one in which a
# user set the factors survives an install over an earlier one. A package is staged in
# an empty folder and so always gets the sample. AMMO_SAMPLE_CONFIG names the sample and
# AMMO_CONFIG_DIR its folder below the prefix ("." for the prefix itself); the install
# rules set them.
set(folder "${CMAKE_INSTALL_PREFIX}")
if(NOT AMMO_CONFIG_DIR STREQUAL ".")
  string(APPEND folder "/${AMMO_CONFIG_DIR}")
endif()
set(config "$ENV{DESTDIR}${folder}/ammo_adjust.ltx")
if(EXISTS "${config}")
  message(STATUS "Kept: ${config} (the configuration already there; the sample is not installed)")
else()
  message(STATUS "Installing: ${config} (the sample configuration)")
  file(INSTALL "${AMMO_SAMPLE_CONFIG}" DESTINATION "${folder}" MESSAGE_NEVER)
endif()
