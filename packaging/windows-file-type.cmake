# The installer registers .orv files for orvallo.exe (packaging/orvallo-file-type.nsh) and its
# uninstaller removes that again; the zip installs nothing and touches no registry. Appended, so
# other additions to the installer's sections stay.
string(APPEND CPACK_NSIS_EXTRA_INSTALL_COMMANDS
  "\n!include '${CMAKE_CURRENT_SOURCE_DIR}/orvallo-file-type.nsh'\n!insertmacro OrvalloRegisterFileType\n")
string(APPEND CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "\n!insertmacro OrvalloUnregisterFileType\n")
