; .orv files open in orvallo.exe, for every user of the machine (HKLM), shown with the program's
; icon. The uninstaller takes away only what the installer added: the program's own class, its
; entry among the programs that open .orv, and the default of .orv while that is still ours, so
; a .orv entry of another program stays as it was.
!define ORVALLO_CLASSES "Software\Classes"
!define ORVALLO_PROGID "Orvallo.Configuration"
; SHChangeNotify's SHCNE_ASSOCCHANGED: Explorer shows the icon and opens the new way at once.
!define ORVALLO_ASSOCIATIONS_CHANGED "System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'"

!macro OrvalloRegisterFileType
  WriteRegStr HKLM "${ORVALLO_CLASSES}\${ORVALLO_PROGID}" "" "Orvallo V3 configuration"
  WriteRegStr HKLM "${ORVALLO_CLASSES}\${ORVALLO_PROGID}\DefaultIcon" "" "$INSTDIR\orvallo.exe,0"
  WriteRegStr HKLM "${ORVALLO_CLASSES}\${ORVALLO_PROGID}\shell\open\command" "" '"$INSTDIR\orvallo.exe" "%1"'
  WriteRegStr HKLM "${ORVALLO_CLASSES}\.orv" "" "${ORVALLO_PROGID}"
  WriteRegStr HKLM "${ORVALLO_CLASSES}\.orv\OpenWithProgids" "${ORVALLO_PROGID}" ""
  ${ORVALLO_ASSOCIATIONS_CHANGED}
!macroend

!macro OrvalloUnregisterFileType
  Push $0
  DeleteRegKey HKLM "${ORVALLO_CLASSES}\${ORVALLO_PROGID}"
  DeleteRegValue HKLM "${ORVALLO_CLASSES}\.orv\OpenWithProgids" "${ORVALLO_PROGID}"
  ReadRegStr $0 HKLM "${ORVALLO_CLASSES}\.orv" ""
  StrCmp $0 "${ORVALLO_PROGID}" 0 +2
    DeleteRegValue HKLM "${ORVALLO_CLASSES}\.orv" ""
  DeleteRegKey /ifempty HKLM "${ORVALLO_CLASSES}\.orv\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "${ORVALLO_CLASSES}\.orv"
  ${ORVALLO_ASSOCIATIONS_CHANGED}
  Pop $0
!macroend
