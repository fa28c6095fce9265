# Install step of the sample configuration: ammo_adjust.ltx goes beside the tool only
# where there is none, so that the one in which a user set the factors survives an
# install over an earlier one. A package is staged in an empty folder and so always gets
# the sample. AMMO_SAMPLE_CONFIG names the sample; the install rules set it.
set(config "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/ammo_adjust.ltx")
if(EXISTS "${config}")
  message(STATUS "Kept: ${config} (the configuration already there; the sample is not installed)")
else()
  message(STATUS "Installing: ${config} (the sample configuration)")
  file(INSTALL "${AMMO_SAMPLE_CONFIG}" DESTINATION "${CMAKE_INSTALL_PREFIX}" MESSAGE_NEVER)
endif()
