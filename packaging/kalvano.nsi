; The Windows installer of Kalvano, built by scripts/package-windows, which
; defines VERSION (the version text of the program's version resource),
; VERSION_QUAD, PROGRAM (Kalvano.exe), BIN (the build's bin folder), ICON,
; FILES (the catalogue list) and OUTFILE. A 64-bit installer for the 64-bit
; program: it installs into the 64-bit Program Files and registers in the
; 64-bit view.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "${FILES}"

!define COMPANY "Velunaria Regelsysteme"
!define PRODUCT "Kalvano"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define STARTMENU_DIR "$SMPROGRAMS\${COMPANY}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${COMPANY}\${PRODUCT}"
; An upgrade goes where the installed version is: one installation, one entry.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${COMPANY}"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1031 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1031 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "${COMPANY}"
VIAddVersionKey /LANG=1031 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "English"

LangString KalvanoRunning ${LANG_GERMAN} "Kalvano läuft noch:$\r$\n$INSTDIR\Kalvano.exe$\r$\n$\r$\nBitte beenden Sie Kalvano und klicken Sie dann auf Wiederholen. Bei Abbrechen bleibt alles, wie es ist."
LangString KalvanoRunning ${LANG_ENGLISH} "Kalvano is still running:$\r$\n$INSTDIR\Kalvano.exe$\r$\n$\r$\nPlease close Kalvano, then click Retry. Cancel leaves everything as it is."
LangString AdminNeeded ${LANG_GERMAN} "Zum Installieren und Deinstallieren von Kalvano sind Administratorrechte nötig.$\r$\nBitte starten Sie das Programm als Administrator."
LangString AdminNeeded ${LANG_ENGLISH} "Installing and uninstalling Kalvano needs administrator rights.$\r$\nPlease run the program as administrator."

; Both ends refuse without administrator rights: Program Files and the
; machine's uninstall entry are written.
!macro KALVANO_CHECKS UN
Function ${UN}RequireAdministrator
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "admin"
    MessageBox MB_OK|MB_ICONSTOP "$(AdminNeeded)" /SD IDOK
    SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
    Quit
  ${EndIf}
FunctionEnd

; A running Kalvano.exe keeps its file open: it can then not be opened for
; writing, and could not be replaced or removed either. Nothing has been
; changed when this asks, and Cancel changes nothing.
Function ${UN}WaitUntilKalvanoEnds
  ${Do}
    ${IfNot} ${FileExists} "$INSTDIR\Kalvano.exe"
      ${Break}
    ${EndIf}
    ClearErrors
    FileOpen $0 "$INSTDIR\Kalvano.exe" a
    ${IfNot} ${Errors}
      FileClose $0
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(KalvanoRunning)" /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
  retry:
  ${Loop}
FunctionEnd
!macroend
!insertmacro KALVANO_CHECKS ""
!insertmacro KALVANO_CHECKS "un."

Function .onInit
  SetRegView 64
  SetShellVarContext all
  Call RequireAdministrator
  Call WaitUntilKalvanoEnds
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
  Call un.RequireAdministrator
  Call un.WaitUntilKalvanoEnds
FunctionEnd

Section "Kalvano"
  ; The folder may have been changed on the way.
  Call WaitUntilKalvanoEnds

  ; Installed elsewhere before: that installation goes, so that its files are
  ; not left behind without an entry.
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $1 != ""
  ${AndIf} $1 != $INSTDIR
  ${AndIf} ${FileExists} "$1\Uninstall.exe"
    ClearErrors
    ExecWait '"$1\Uninstall.exe" /S _?=$1' $2
    ${If} ${Errors}
    ${OrIf} $2 != 0
      ; Its uninstaller said why (Kalvano runs there); nothing was changed here.
      SetErrorLevel 2
      Quit
    ${EndIf}
    Delete "$1\Uninstall.exe"
    RMDir "$1"
    RMDir "$PROGRAMFILES64\${COMPANY}"
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "/oname=Kalvano.exe" "${PROGRAM}"
  !insertmacro InstallCatalogues
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; The Start menu starts it as the design tool would not: without files it
  ; only says how it is started.
  SetOutPath "$INSTDIR"
  CreateDirectory "${STARTMENU_DIR}"
  CreateShortcut "${STARTMENU_DIR}\${PRODUCT}.lnk" "$INSTDIR\Kalvano.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Kalvano.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Only what the installer put there goes, so a folder chosen by hand that
; holds other files keeps them. The settings in the users' folders stay.
Section "Uninstall"
  Delete "${STARTMENU_DIR}\${PRODUCT}.lnk"
  RMDir "${STARTMENU_DIR}"
  Delete "$INSTDIR\Kalvano.exe"
  !insertmacro RemoveCatalogues
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  RMDir "$PROGRAMFILES64\${COMPANY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
