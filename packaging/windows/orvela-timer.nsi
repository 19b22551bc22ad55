; The Windows installer: a per-user install (no administrator rights) into
; %LOCALAPPDATA%\Programs\ORVELA Timer with a Start menu shortcut, an entry in Apps & features and,
; when chosen, a start at sign-in. The uninstaller removes all of that and leaves the user's
; settings and places in %APPDATA%\ORVELA.
;
; The build runs makensis with these defined (see cmake/WindowsPackaging.cmake):
;   VERSION (1.0.0), PROGRAM (the stripped orvela-timer.exe), ICON (orvela-timer.ico),
;   LICENSE_FILE (LICENSE), OUTFILE (the setup program to write).
;
; Silent use: setup.exe /S [/StartAtSignIn] [/D=folder] and uninstall.exe /S.

; A 64-bit installer for the 64-bit program (and for Wine without its 32-bit part).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define PRODUCT "ORVELA Timer"
!define PUBLISHER "ORVELA"
!define EXE "orvela-timer.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "AGPL-3.0-or-later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Asks the running ORVELA Timers to close, as the user would (each saves its places), and waits up
; to ten seconds until the installed program can be replaced or removed. Windows keeps a running
; program's file locked.
!macro CloseRunningTimers
    ; By its full path: never a taskkill.exe that lies beside the installer (a downloads folder).
    nsExec::Exec '"$SYSDIR\taskkill.exe" /IM "${EXE}"'
    Pop $0
    ${If} ${FileExists} "$INSTDIR\${EXE}"
        StrCpy $1 0
        ${Do}
            ClearErrors
            FileOpen $0 "$INSTDIR\${EXE}" a
            ${IfNot} ${Errors}
                FileClose $0
                ${Break}
            ${EndIf}
            IntOp $1 $1 + 1
            ${If} $1 >= 50
                ${Break}
            ${EndIf}
            Sleep 200
        ${Loop}
    ${EndIf}
!macroend

Section "${PRODUCT}" SectionProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    !insertmacro CloseRunningTimers
    File "/oname=${EXE}" "${PROGRAM}"
    File "/oname=LICENSE.txt" "${LICENSE_FILE}"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"

    ; An install without the sign-in start takes back one an earlier install set.
    DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
SectionEnd

Section /o "Start at sign-in" SectionStartAtSignIn
    WriteRegStr HKCU "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\${EXE}"'
SectionEnd

; The sign-in start stays chosen when an earlier install set it; /StartAtSignIn chooses it for a
; silent install.
Function .onInit
    ReadRegStr $0 HKCU "${RUN_KEY}" "${PRODUCT}"
    ${GetParameters} $1
    ClearErrors
    ${GetOptions} $1 "/StartAtSignIn" $2
    ${If} $0 != ""
    ${OrIfNot} ${Errors}
        !insertmacro SelectSection ${SectionStartAtSignIn}
    ${EndIf}
FunctionEnd

Section "Uninstall"
    !insertmacro CloseRunningTimers
    Delete "${SHORTCUT}"
    DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    Delete "$INSTDIR\${EXE}"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\${UNINSTALLER}"
    ; Only when empty: files the user put there stay.
    RMDir "$INSTDIR"
SectionEnd
